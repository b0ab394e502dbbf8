#include "pages/PageCategoryBinding.h"

#include "core/AppGlobals.h"
#include "pages/MainWindowPort.h"

namespace {

// The category noted last, and how many times the page has left one: a
// window bound before a leave never holds again, even once the page comes
// back to its category.
std::int32_t notedCategory = 0;
std::uint64_t leaves = 0;

void Leave()
{
    ++leaves;
    PagePort().CloseCategoryWindows();
}

} // namespace

void NotePageCategory()
{
    if (CurrentCategoryId == notedCategory)
        return;
    notedCategory = CurrentCategoryId;
    Leave();
}

void LeavePageCategory()
{
    notedCategory = 0;
    Leave();
}

PageCategoryBinding::PageCategoryBinding() : categoryId_(CurrentCategoryId), turn_(leaves) {}

bool PageCategoryBinding::Holds() const { return turn_ == leaves && categoryId_ == CurrentCategoryId; }

#include "pages/PageSave.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSettings.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/PageCache.h"
#include "pages/PageModel.h"
#include "pages/ShownPages.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace {

// A page is on screen once its category's columns were read (which fills the
// header positions) and the tree holds a node for it.
bool PageOnScreen()
{
    return CurrentPage >= 0 && !HeaderPositions[0].empty() && EditPort().PageNodeCount() > CurrentPage;
}

// The header texts and the places the user dragged the header items to.
void StoreCategoryHeader()
{
    Recordset category =
        TheBookDatabase().OpenRecordset("select * from 类别  where ID=?", {FieldValue(CurrentCategoryId)});
    if (category.Eof())
        return;
    const std::pair<const char*, const std::string*> fields[] = {
        {"文本1", &CategoryHeaderText1}, {"文本2", &CategoryHeaderText2}, {"文本1xy", &HeaderPositions[0]},
        {"文本2xy", &HeaderPositions[1]}, {"注册名xy", &HeaderPositions[2]}, {"图标xy", &HeaderPositions[3]}};
    // Written only when changed: the same again would be no change of the book.
    if (std::all_of(std::begin(fields), std::end(fields),
                    [&](const auto& field) { return category.Text(field.first) == *field.second; }))
        return;
    category.Edit();
    for (const auto& [name, value] : fields)
        category.SetField(name, FieldValue(*value));
    category.Update();
}

} // namespace

void 保存页(bool withCategory)
{
    if (!PageOnScreen())
        return;
    const int page = CurrentPage;
    try {
        ShownPage shown = ShownPageOf(page);
        shown.filter = CurrentFilter;
        if (withCategory)
            shown.categoryId = CurrentCategoryId;
        shown.name = EditPort().PageNodeText(page);
        NoteShownPage(page, shown);
        BookDatabase& db = TheBookDatabase();
        // The page's settings and its category's header change together:
        // the first failure rolls every one of them back and is reported once.
        Transaction transaction(db);
        if (withCategory) {
            {
                // The page last shown is a place, not what the user keeps.
                const BookDatabase::BookkeepingWrites bookkeeping(db);
                StoreBookSetting(std::string(CurrentPageKey), std::to_string(page));
            }
            StoreCategoryHeader();
        }
        std::optional<BookDatabase::BookkeepingWrites> look;
        if (shown.forALook)
            look.emplace(db);
        if (withCategory)
            StoreBookSetting(PageCategoryKey(page), std::to_string(CurrentCategoryId));
        StoreBookSetting(PageFilterKey(page), CurrentFilter);
        StoreBookSetting(PageNameKey(page), shown.name);
        look.reset();
        transaction.Commit();
    } catch (const std::exception& error) {
        出错报告::报告("480", std::string("保存页:") + (withCategory ? "True" : "False"), "保存页", error.what());
    }
}

void StorePageSettings(int page, const ShownPage& settings)
{
    NoteShownPage(page, settings);
    std::optional<BookDatabase::BookkeepingWrites> look;
    if (settings.forALook)
        look.emplace(TheBookDatabase());
    WriteBookSetting(PageCategoryKey(page), std::to_string(settings.categoryId));
    WriteBookSetting(PageFilterKey(page), settings.filter);
    WriteBookSetting(PageNameKey(page), settings.name);
}

bool StoreCurrentPage()
{
    if (!OpenCellCommitted())
        return false;
    保存页(true);
    if (CurrentPage >= 0)
        保存缓存();
    return true;
}

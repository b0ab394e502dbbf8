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

#include <algorithm>
#include <exception>
#include <iterator>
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
        // The page's settings and its category's header change together:
        // the first failure rolls every one of them back and is reported once.
        Transaction transaction(TheBookDatabase());
        if (withCategory) {
            StoreBookSetting(PageCategoryKey(page), std::to_string(CurrentCategoryId));
            {
                // The page last shown is a place, not what the user keeps.
                const BookDatabase::BookkeepingWrites bookkeeping(TheBookDatabase());
                StoreBookSetting(std::string(CurrentPageKey), std::to_string(page));
            }
            StoreCategoryHeader();
        }
        StoreBookSetting(PageFilterKey(page), CurrentFilter);
        StoreBookSetting(PageNameKey(page), EditPort().PageNodeText(page));
        transaction.Commit();
    } catch (const std::exception& error) {
        出错报告::报告("480", std::string("保存页:") + (withCategory ? "True" : "False"), "保存页", error.what());
    }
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

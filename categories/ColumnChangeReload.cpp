/*
 * Empties the page cache, then either reloads the current category or, when its row is gone, shows
 * the current page afresh, and closes the column windows last, even when the reload threw a
 * std::exception.
 */
#include "categories/ColumnChangeReload.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/ScopedWindows.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/ColumnReader.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageCache.h"
#include "pages/PageDisplay.h"

#include <exception>

namespace {

bool CurrentCategoryExists()
{
    return !TheBookDatabase().OpenRecordset("select ID from 类别 where ID=?", {FieldValue(CurrentCategoryId)}).Eof();
}

void ReloadCurrentCategory()
{
    // A false here leaves the entries unloaded and the header, column strip and rows as they were
    // drawn before.
    if (!读取栏目属性())
        return;
    加载帐目();
    EditingPort& port = EditPort();
    port.RedrawHeader();
    port.RedrawColumnStrip();
    port.RedrawRows();
}

} // namespace

void ReloadPageAfterColumnChange()
{
    ChangedFlag = true;
    // Freed first: a page shown afresh must not come back from its old slot.
    FreeAllPageCacheSlots();
    try {
        if (CurrentCategoryExists())
            ReloadCurrentCategory();
        else if (CurrentPage >= 0)
            显示页内容(CurrentPage);
    } catch (const std::exception& error) {
        出错报告::报告("480", "ReloadPageAfterColumnChange", "重新加载帐目", error.what());
    }
    CloseScopedWindows(WindowScope::Columns);
}

#include "pages/DeletedCategory.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/SqlStatement.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/PageCache.h"
#include "pages/PageCategoryBinding.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "pages/PageTree.h"
#include "pages/RowWrite.h"
#include "pages/UndoHistory.h"

#include <exception>

std::string CategoryThereSql() { return "EXISTS (SELECT 1 FROM \"类别\" WHERE \"ID\"=?)"; }

bool CategoryThere(int categoryId)
{
    SqlStatement read = TheBookDatabase().Prepare("SELECT " + CategoryThereSql());
    read.Bind(1, FieldValue(categoryId));
    const bool there = read.Step() && read.ColumnInteger(0) != 0;
    read.Reset();
    return there;
}

bool CategoryGone(int categoryId)
{
    try {
        return !CategoryThere(categoryId);
    } catch (const std::exception&) {
        return false;
    }
}

void HoldPageCategory()
{
    if (!CategoryThere(CurrentCategoryId))
        throw RowWriteRefused(0, RowWriteRefused::Reason::CategoryDeleted);
}

void LeaveDeletedCategory(const char* told)
{
    // Showing the next page reads a category again; should that one be gone
    // too, the page stays as that showing leaves it.
    static bool leaving = false;
    if (leaving)
        return;
    leaving = true;
    LeavePageCategory();
    // A text typed in the cell editor and not committed has no entry left
    // to go into: the message shows it, as for an entry deleted elsewhere.
    CellEditorClosed(EditorClosing::PageChanged, told);
    FreeAllPageCacheSlots();
    加载类别();
    if (CurrentPage >= 0) {
        显示页内容(CurrentPage);
    } else {
        RecreateArray(PageEntries, 0);
        ClearUndoHistory();
        EditPort().RedrawRows();
    }
    leaving = false;
}

#include "pages/PageDisplay.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/Balances.h"
#include "pages/CellCommit.h"
#include "pages/ColumnReader.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageCache.h"
#include "pages/PageCategoryBinding.h"
#include "pages/PageSave.h"
#include "pages/PageState.h"
#include "pages/ShownPages.h"
#include "pages/UndoHistory.h"

#include <exception>
#include <stdexcept>

namespace {

// A switch that cannot finish.
struct PageSwitchStopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void LeavePage(int page)
{
    EditingPort& port = EditPort();
    if (page == CurrentPage)
        return;
    port.MarkPageNode(CurrentPage, false);
    保存页(true);
    if (CurrentPage >= 0)
        保存缓存();
    CurrentPage = page;
}

// Makes the stored category current; false when the book has no such row.
bool TakeCategory(int id)
{
    Recordset category = TheBookDatabase().OpenRecordset("select * from 类别 where ID=?", {FieldValue(id)});
    if (category.Eof())
        return false;
    CurrentCategoryId = id;
    CurrentCategoryName = category.Text("名称");
    return true;
}

// The page falls back to the book's first category and its newest entries.
void TakeFirstCategory()
{
    Recordset category = TheBookDatabase().OpenRecordset("select * from 类别");
    if (category.Eof()) {
        ShowMessage(NoCategoryMessage);
        throw PageSwitchStopped("no category");
    }
    CurrentCategoryId = static_cast<int>(category.Field("ID").ToInteger());
    CurrentCategoryName = category.Text("名称");
    CurrentFilter = "添加帐目";
}

// Once the category changed, the entries of the page left behind must not
// stay on screen: a commit would write them into the new category's table.
void EmptyPage()
{
    NotePageCategory();
    RecreateArray(PageEntries, 0);
    ClearUndoHistory();
    CellEditorClosed(EditorClosing::PageChanged);
    EditingPort& port = EditPort();
    port.SetVerticalScroll(false, -1, 0);
    port.RedrawColumnStrip();
    port.RedrawRows();
}

void ShowEntries()
{
    if (加载缓存())
        重新计算总计();
    else
        加载帐目();
    EditingPort& port = EditPort();
    port.RedrawHeader();
    port.RedrawColumnStrip();
    port.RedrawRows();
}

// The page as this program shows it, whatever another computer stored
// under its number since.
void ReadAndShow(int page, bool& categoryChanged)
{
    const ShownPage shown = ShownPageOf(page);
    CurrentFilter = shown.filter;
    const int id = shown.categoryId;
    categoryChanged = true;
    CurrentCategoryId = 0;
    CurrentCategoryName.clear();
    const bool found = id > 0 && TakeCategory(id);
    if (TrimSpaces(CurrentFilter).empty() || !found)
        TakeFirstCategory();
    if (!读取栏目属性())
        throw PageSwitchStopped("columns not read");
    ShowEntries();
}

} // namespace

bool 显示页内容(int page)
{
    EditingPort& port = EditPort();
    bool categoryChanged = false;
    try {
        if (!OpenCellCommitted())
            return false;
        LeavePage(page);
        port.ShowBusyPointer();
        port.MarkPageNode(page, true);
        port.RepaintPageTree();
        ReadAndShow(page, categoryChanged);
    } catch (const PageSwitchStopped&) {
        if (categoryChanged)
            EmptyPage();
    } catch (const std::exception& error) {
        if (categoryChanged)
            EmptyPage();
        出错报告::报告("480", "显示页内容", "转换编辑页", error.what());
    }
    CellEditorClosed(EditorClosing::PageChanged);
    port.ShowNormalPointer();
    return true;
}

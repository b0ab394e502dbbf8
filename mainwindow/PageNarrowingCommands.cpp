/*
 * Runs the commands that reduce the open page to some of its entries. Clearing copies the affected
 * rows into the undo store, describes them in a step string and lets the redo operation 清除操作 carry
 * out that same string, so doing and redoing share one path. The operator listing instead replaces
 * the current filter and reloads the page. Both first need the open cell to be committed and stop
 * with false when it is not.
 */
#include "mainwindow/PageNarrowingCommands.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "mainwindow/Form1.h"
#include "pages/Balances.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"
#include "pages/UndoRedo.h"

#include <exception>

namespace {

struct ClearCommand {
    const char* name;
    PageClearKind kind;
};
constexpr ClearCommand ClearCommands[] = {{"编辑页清除选取", PageClearKind::Selected},
                                          {"编辑页清除未选", PageClearKind::Unselected},
                                          {"清空编辑页", PageClearKind::All}};

void RunClearCommand(Form1& form, const ClearCommand& command)
{
    // A shortened page must not be reloaded by the sync for its row count.
    form.ReleaseSyncSwitch();
    EditingPort& port = EditPort();
    port.ShowBusyPointer();
    port.ProcessPendingEvents();
    try {
        ClearEntriesFromPage(command.kind);
    } catch (const std::exception& error) {
        // The failure ends here, so the normal pointer below is restored after a reported error as
        // well as after success.
        出错报告::报告("480", std::string(command.name) + "_Click", command.name, error.what());
    }
    port.ShowNormalPointer();
}

// The name of the category's operator column, "" when it has none.
std::string OperatorColumn()
{
    // The category ID is bound as a parameter; if several columns match, the first row's name is
    // used.
    Recordset column = TheBookDatabase().OpenRecordset("select * from 类别属性 where 类别ID=? and 类型='操作员'",
                                                       {FieldValue(CurrentCategoryId)});
    return column.Eof() ? std::string() : column.Text("栏目名");
}

} // namespace

const char* PageClearDescription(PageClearKind kind)
{
    switch (kind) {
    case PageClearKind::Selected: return "清除：选取的帐目(手动筛选；不删除帐目),";
    case PageClearKind::Unselected: return "清除：未选取的帐目(手动筛选；不删除帐目),";
    case PageClearKind::All: break;
    }
    return "清除：所有的帐目(手动筛选；不删除帐目),";
}

// Any value other than FlagFalse counts as selected, so Selected and Unselected split the entries
// with no overlap. All takes every entry through the final return.
bool TakesOff(PageClearKind kind, const EntryRecord& entry)
{
    switch (kind) {
    case PageClearKind::Selected: return entry.Selected != FlagFalse;
    case PageClearKind::Unselected: return entry.Selected == FlagFalse;
    case PageClearKind::All: break;
    }
    return true;
}

bool ClearEntriesFromPage(PageClearKind kind)
{
    if (!OpenCellCommitted())
        return false;
    // Remembers the store's size so that the copies appended below can be dropped again if the
    // step fails.
    const std::size_t storeBefore = UndoStore.size();
    std::string items;
    // Entries are counted from 1, and the step records these same row numbers.
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        // Each entry adds "row,copy|". If rows 2 and 5 are taken and their copies are numbered 40
        // and 41, items becomes "2,40|5,41|".
        if (TakesOff(kind, entry))
            items += std::to_string(row) + "," + std::to_string(AppendUndoCopy(entry)) + "|";
    }
    // Nothing was copied in this case, so the undo store needs no trimming.
    if (items.empty())
        return false;
    const std::string step = PageClearDescription(kind) + items;
    // The same operation as the step's redo: the rows leave the page, the
    // balances run over the kept ones and the editor closes.
    if (!清除操作(step)) {
        // Without a step that refers to them, the new copies would stay in the store unused.
        UndoStore.resize(storeBefore);
        return false;
    }
    // The step is pushed only after the operation succeeded, so a failed clearing leaves no undo
    // step behind.
    PushUndoStep(step);
    更新撤消与重做提示();
    重新计算总计();
    EditingPort& port = EditPort();
    port.RedrawColumnStrip();
    port.RedrawRows();
    return true;
}

bool ShowMyEntries()
{
    if (!OpenCellCommitted())
        return false;
    const std::string column = OperatorColumn();
    if (column.empty()) {
        ShowMessage(NoOperatorColumnText, "提示", MessageIcon::Warning);
        return false;
    }
    // Overwrites whatever filter was set, rather than adding to it. It must be in place before the
    // reload, which takes no arguments. For a column X and a user U the filter reads "X：＝U".
    CurrentFilter = column + "：＝" + CurrentUserName;
    加载帐目();
    EditingPort& port = EditPort();
    port.RedrawHeader();
    port.RedrawColumnStrip();
    port.RedrawRows();
    return true;
}

void InstallPageNarrowingCommands(Form1& form)
{
    CommandTable& commands = form.Commands();
    // Each handler keeps its own copy of the table entry, while the form is held by reference.
    for (const ClearCommand& command : ClearCommands)
        commands.SetHandler(command.name, [&form, command] { RunClearCommand(form, command); });
    commands.SetHandler("参与", [] {
        try {
            ShowMyEntries();
        } catch (const std::exception& error) {
            出错报告::报告("480", "参与_Click", "当前类别我修改过的帐目", error.what());
        }
    });
}

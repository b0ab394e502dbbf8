/*
 * Decides whether a cell is closed to typing and shows the warning that fits the reason.
 * JudgeCellLock returns the first reason that holds, and CellEditor::KeyDown passes its stored
 * lock to ShowCellLockWarning when a key would change the cell.
 */
#include "grid/CellLock.h"

#include "core/MessageBoxes.h"
#include "grid/CellEditor.h"
#include "grid/CellInputFilter.h"
#include "pages/EntryLock.h"
#include "pages/PageModel.h"

#include <string>

CellLock JudgeCellLock(std::string_view columnType, const EntryRecord& entry, bool changesAllowed)
{
    // Comes first so that a system column is never answered with the advice to switch changes on,
    // which would not open it.
    if (IsSystemFilledColumn(columnType))
        return {CellLock::Reason::SystemFilled, 0};
    if (!changesAllowed)
        return {CellLock::Reason::ChangesNotAllowed, 0};
    // Statuses are compared by order: ProtectedStaff and every higher value lock the entry.
    if (entry.状态 >= EntryStatus::ProtectedStaff)
        return {CellLock::Reason::Protected, entry.状态};
    return {};
}

void ShowCellLockWarning(const CellLock& lock)
{
    switch (lock.reason) {
    case CellLock::Reason::None:
        return;
    case CellLock::Reason::SystemFilled:
        ShowMessage(SystemFilledCellWarning(), ProgramTitle, MessageIcon::Warning);
        return;
    case CellLock::Reason::ChangesNotAllowed:
        ShowMessage("警告！\r\n\r\n    　　你的帐目处在不允许修改的状态，\r\n\r\n你要想修改内容，请先在［工具］菜单\r\n\r\n里点［允许修改］后才来修改帐目吧。",
                    ProgramTitle, MessageIcon::Warning);
        return;
    case CellLock::Reason::Protected:
        ShowMessage(ProtectedEntryMessage(lock.status), ProtectedEntryTitle, MessageIcon::Error);
        return;
    }
}

#pragma once
// Why the cell editor's cell takes no typing, judged when the editor locks,
// and the warning a key there is answered with. A column the system fills is
// never typed into; an entry stored before is changed only while changes are
// allowed; a protected entry takes a change from no one. The reasons are
// asked in that order, as 帐目编辑 asks them, and the warning names the first
// that holds: with 允许修改 on, a protected entry is told as protected, with
// the role its protection holds.
#include <string_view>

struct EntryRecord;

struct CellLock {
    enum class Reason { None, SystemFilled, ChangesNotAllowed, Protected };
    Reason reason = Reason::None;
    int status = 0; // the entry's protection, for Protected

    bool Locked() const { return reason != Reason::None; }
};

// `changesAllowed`: 允许修改 is on, or the entry's own flag stands in for it
// where the caller lets it (an entry just added).
CellLock JudgeCellLock(std::string_view columnType, const EntryRecord& entry, bool changesAllowed);

// The warning for a key that would change the locked cell.
void ShowCellLockWarning(const CellLock& lock);

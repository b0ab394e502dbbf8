#pragma once
// The protection of an entry: 状态 2, 3 or 4 protects it at the level of
// "员工", "经理" or "总裁". A protected entry takes no change of its cells,
// whoever asks (the cell editor opens locked on it, 帐目编辑 refuses it); its
// status is changed only by a user whose level reaches the protection.
// Another computer may protect an entry while this one holds a page read
// before: the row writer judges each write of an entry's own change by the
// row as the book holds it, inside the write (RowWrite.h), so a protection
// set anywhere holds at once. Contents that move through the rows carry their
// status with them and are checked whole instead.
#include <string>

// "员工" for 2, "经理" for 3, "总裁" for 4.
std::string ProtectorRoleName(int status);
// The refusal text for an entry protected at `status`.
std::string ProtectedEntryMessage(int status);
inline constexpr const char* ProtectedEntryTitle = "帐目已保护";
// What a step over several entries tells when it left the protected ones out:
// "有些帐目被保护了，所以这些帐目" + what became of them + "。".
std::string SomeEntriesProtectedMessage(const std::string& leftAs);

// What a write of an entry's own change does to its row: changes cells
// (with or without its status), or only its status and stamps.
enum class EntryWrite { Cells, Status };

// Whether a row holding `status` refuses this write from the logged-in user.
bool EntryLockRefuses(int status, EntryWrite write);

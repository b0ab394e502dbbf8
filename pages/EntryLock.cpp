/*
 * Judges whether an entry's protection status blocks a write, and words the messages that tell of
 * it.
 */
#include "pages/EntryLock.h"

#include "core/RoleToken.h"
#include "pages/PageModel.h"

std::string ProtectorRoleName(int status)
{
    switch (status) {
    case EntryStatus::ProtectedStaff: return "员工";
    case EntryStatus::ProtectedManager: return "经理";
    default: return "总裁";
    }
}

std::string ProtectedEntryMessage(int status)
{
    return "此条帐目被【" + ProtectorRoleName(status) + "】身份的用户保护，你不能对其操作。";
}

std::string SomeEntriesProtectedMessage(const std::string& leftAs)
{
    return "有些帐目被保护了，所以这些帐目" + leftAs + "。";
}

bool EntryLockRefuses(int status, EntryWrite write)
{
    if (status < EntryStatus::ProtectedStaff || !EntryStatus::IsLive(status))
        return false;
    // At status 3, a level 2 user is refused both writes, a level 3 user only the cell write.
    return write == EntryWrite::Cells || RoleLevel(CurrentRoleName()) < status;
}

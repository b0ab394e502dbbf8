/*
 * Stamps an entry in memory; the one-argument form passes the current local time to the other.
 */
#include "pages/EntryStamp.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "pages/PageModel.h"

void StampChange(EntryRecord& entry) { StampChange(entry, LocalDateTimeText()); }

void StampChange(EntryRecord& entry, const std::string& time)
{
    entry.操作员 = CurrentUserId;
    entry.修改时间 = time;
    entry.RowText.clear();
}

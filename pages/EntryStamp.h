#pragma once
// The stamp of a changed entry: who changed it last and when. Every writer of
// entries stamps through here, so all of them stamp alike.
#include <string>

struct EntryRecord;

// The entry takes the logged-in user as its operator and `time` (now, as
// "yyyy-mm-dd hh:mm:ss", by default) as its time of change; its drawn row is
// dropped, so the grid draws the new stamp. The book's changed flag belongs
// to the write that stores the entry, not to the stamp.
void StampChange(EntryRecord& entry);
void StampChange(EntryRecord& entry, const std::string& time);

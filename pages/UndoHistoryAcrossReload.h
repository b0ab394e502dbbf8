#pragma once
// The undo history across a reading again of the page that other computers'
// content moves made necessary. Its steps name rows by number and act on the
// row IDs found there (and on the IDs of their entry copies), so the history
// stays only while the reading again moved none of them: no raise the page
// had not seen touched one of those IDs, and each row a step names holds the
// same row ID afterwards. An entry that took in another computer's change
// with the reading again counts as refreshed then (RefreshedAt), so that no
// step writes over that change.
#include "pages/PageModel.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class UndoHistoryAcrossReload {
public:
    // Taken just before the page is read again.
    UndoHistoryAcrossReload();
    // Just after: puts the history back when it still names the same entries
    // (the reading emptied it).
    void PutBack();

private:
    bool keepable_ = false;
    std::vector<EntryRecord> store_;
    std::vector<std::string> steps_;
    std::int32_t undoCount_ = 0;
    std::int32_t redoCount_ = 0;
    std::vector<std::uint32_t> marks_;
    std::map<int, EntryRecord> named_; // row number → the entry it held (ID 0: no entry)
    // The page's entries that have a copy in the undo store, as they were:
    // a step may reach such an entry on another row than it names now (a
    // later step shifted it and is undone first).
    std::vector<EntryRecord> entries_;
};

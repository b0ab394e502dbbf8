#pragma once
// The status cycle of one entry, as a click on its status mark drives it:
// normal → "注销" (voided) → protected at the user's level → normal. Every
// change moves the number totals, stamps the entry, stores it in the book,
// and only once the book took it pushes its undo step, sets ChangedFlag and
// carries its balance into the later entries.
#include "pages/EntryLock.h"

struct StatusClickResult {
    enum class Kind {
        Ignored,     // the entry may not be changed (no editable flag, no allow-modification mark)
        Unchanged,   // a guest clicked a voided entry: it stays voided (stamped and stored)
        Refused,     // protected above the user's level; the message has been shown
        Changed,     // the new status is in the page and in the book
        WriteFailed, // told (a busy book in plain words) or reported; the entry,
                     // totals and balances are what the book holds
    };
    Kind kind = Kind::Ignored;
    int status = 0; // the entry's status afterwards
};

// Moves entry `row` of the page one step through the status cycle for the
// logged-in user (RoleToken). An entry without a row (ID 0) gets its whole
// row stored, so its cells survive the next load.
StatusClickResult ClickStatusMark(int row, bool allowModification);

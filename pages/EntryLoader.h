#pragma once
// Loading the page on screen: the page's filter text (CurrentFilter) becomes
// one query on the current category's entry table; the matching live entries
// fill PageEntries with their cells, the column totals, the running balances
// and the editable flags, under the main window's progress bar.

// 加载帐目: also closes the cell editor, empties the undo history, sets
// PageSql and PageWhere(), and restarts the sync timer; a customer's page
// first follows its customer renamed elsewhere (FollowRenamedCustomer,
// CustomerPage.h). With an empty filter or no current category the page
// stays empty and the sync timer off. Nothing is reported: a filter the book
// cannot answer leaves the page empty; but a category deleted on another
// computer is told and left (DeletedCategory.h).
void 加载帐目();

// A load keeps the memory of the page it replaces (and of a larger page
// before it) for its own entries. This gives that memory back (when a book is
// closed).
void ReleaseRecycledEntries();

// An entry changed by the current user less than this long ago (or with a
// time of change that is no date) may be edited without the allow-
// modification switch.
inline constexpr int EditableSeconds = 28800;

// Every entry on the page takes the editable flag a load by the current user
// would give it now: after a switch of user, the flags the page was loaded
// and edited under belong to the previous user's rights.
void ReapplyEditableFlags();

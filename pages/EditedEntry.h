#pragma once
// The entry an editor stands on (the cell editor, the entry form), held
// across a step that may be refused. A refusal may read the page again or
// take entries off it, and the rows then stand for other entries: the entry
// is found again by its row ID, never by the row number it had, so that
// nothing the user types afterwards lands in an entry the user did not open.
// Where other computers moved entries through the rows meanwhile, a row ID
// may hold another entry's contents: the book's record of moves tells
// whether the entry's row was among those rows. Never its contents: a
// pasted copy keeps its source's stamps, and entries alike in every field
// are different entries all the same.
#include "pages/PageModel.h"
#include "pages/PageOrder.h"

#include <cstdint>

class EditedEntry {
public:
    // Entry `row` of the page; none when the page has no such row.
    explicit EditedEntry(int row);
    // The entry the cell editor stands on, as its tag names it; none when
    // it stands on none.
    static EditedEntry UnderCellEditor();

    // Where the entry stands now: its row while that still shows it, else
    // the row that shows its row ID; on a page read again after entries
    // moved elsewhere, that row only while no move, addition or deletion
    // since touched its row ID. 0 when the page no longer shows it, or
    // nothing tells which row holds it (an entry not yet in the book is
    // found only on a page not read again, and none on a page of another
    // category).
    int RowNow() const;
    // The page's entries were read again since the entry was held.
    bool PageReadAgain() const;

private:
    int row_ = 0;
    std::int32_t id_ = 0;
    EntryRecord entry_;
    PageOrderState order_;
    int category_ = 0;
    std::uint32_t load_ = 0;
};

// Whether row ID `id` holds, on the page read again, the entry it held on
// the page as `held` was (its count of content moves and its own raises):
// no raise since touched it (RowTouchedSince). False when the record cannot
// tell.
bool RowIdStillHoldsItsEntry(std::int32_t id, const PageOrderState& held);

// The one door every step that may be refused passes the cell editor
// through once it ends (a new entry, a command over entries, a save of the
// entry form): where the step read the page again, the editor stands on
// the entry `was` it stood on before the step, found by its row ID, or it
// is closed; never on another entry. Each reading of the page closes it,
// and a text whose commit was refused is offered again on its own entry
// (CellCommit.h): this closes an editor left anywhere else.
void KeepCellEditorOnItsEntry(const EditedEntry& was);

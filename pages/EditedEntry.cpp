/*
 * Remembers an entry by row, ID, category, page order and load count, so that a later step can
 * find it again. RowNow weighs these against the current page, and KeepCellEditorOnItsEntry closes
 * the editor when the answer differs from its row.
 */
#include "pages/EditedEntry.h"

#include "core/AppGlobals.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/PageModel.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"

#include <exception>

EditedEntry::EditedEntry(int row)
    : order_(PageOrderMark), category_(CurrentCategoryId), load_(PageLoadCount)
{
    // An invalid row leaves row_ at 0, for which RowNow always gives 0.
    if (row < 1 || row > EntryCount())
        return;
    row_ = row;
    entry_ = PageEntries[static_cast<std::size_t>(row)];
    id_ = entry_.ID;
}

EditedEntry EditedEntry::UnderCellEditor()
{
    const auto cell = ParseCellAddress(EditPort().CellEditorTag());
    return EditedEntry(cell ? cell->row : 0);
}

bool EditedEntry::PageReadAgain() const { return PageLoadCount != load_; }

int EditedEntry::RowNow() const
{
    if (row_ == 0 || CurrentCategoryId != category_)
        return 0;
    // Without an ID to search by, only the old row number can identify the entry, so a page read
    // again loses it.
    if (id_ == 0)
        return !PageReadAgain() && row_ <= EntryCount() && PageEntries[static_cast<std::size_t>(row_)].ID == 0 ? row_
                                                                                                              : 0;
    // An unchanged readAt skips the record check, and the ID search below suffices.
    if (PageReadAgain() && PageOrderMark.readAt != order_.readAt)
        return RowIdStillHoldsItsEntry(id_, order_) ? PageRowOfId(id_) : 0;
    if (row_ <= EntryCount() && PageEntries[static_cast<std::size_t>(row_)].ID == id_)
        return row_;
    return PageRowOfId(id_);
}

bool RowIdStillHoldsItsEntry(std::int32_t id, const PageOrderState& held)
{
    try {
        return !RowTouchedSince(id, held.readAt, held.own);
    } catch (const std::exception&) {
        // The record cannot be read: nothing tells where the entry is.
        return false;
    }
}

void KeepCellEditorOnItsEntry(const EditedEntry& was)
{
    if (!was.PageReadAgain())
        return;
    const auto cell = ParseCellAddress(EditPort().CellEditorTag());
    // A lost entry gives 0, so an editor on row 3 closes then too.
    if (cell && cell->row != was.RowNow())
        CellEditorClosed(EditorClosing::PageChanged);
}

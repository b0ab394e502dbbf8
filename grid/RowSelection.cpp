/*
 * Changes the Selected flags of the page's entries and moves the anchor, an index the caller
 * keeps, with 0 for none. Both functions turn away rows outside 1 to the last entry and drop a
 * stale anchor before using it as an index.
 */
#include "grid/RowSelection.h"

#include <algorithm>

int SelectionAnchor = 0;

namespace {

int LastRow(const std::vector<EntryRecord>& entries) { return static_cast<int>(entries.size()) - 1; }

// An anchor left beyond the page's last entry (after a reload or a delete)
// names nothing: it is forgotten rather than followed.
void ForgetStaleAnchor(const std::vector<EntryRecord>& entries, int& anchor)
{
    if (anchor < 0 || anchor > LastRow(entries))
        anchor = 0;
}

EntryRecord& At(std::vector<EntryRecord>& entries, int row) { return entries[static_cast<std::size_t>(row)]; }

} // namespace

void ClickRowNumber(std::vector<EntryRecord>& entries, int row, bool shiftOnly, int& anchor)
{
    if (row < 1 || row > LastRow(entries))
        return;
    ForgetStaleAnchor(entries, anchor);
    if (shiftOnly && anchor != 0) {
        // With anchor 7 a click on 3 leaves 3 to 7 selected; the anchor stays, so a following
        // Shift-click on 9 gives 7 to 9.
        for (EntryRecord& entry : entries)
            entry.Selected = FlagFalse;
        const auto [low, high] = std::minmax(anchor, row);
        for (int r = low; r <= high; ++r)
            At(entries, r).Selected = FlagTrue;
        return;
    }
    if (shiftOnly) {
        At(entries, row).Selected = FlagTrue;
        anchor = row;
        return;
    }
    anchor = row;
    if (At(entries, row).Selected) {
        At(entries, row).Selected = FlagFalse;
        // Without an anchor, a drag that goes on from here deselects the rows it passes.
        anchor = 0;
    } else {
        At(entries, row).Selected = FlagTrue;
    }
}

bool DragOverRow(std::vector<EntryRecord>& entries, int row, int& anchor)
{
    if (row < 1 || row > LastRow(entries))
        return false;
    ForgetStaleAnchor(entries, anchor);
    const std::int16_t wanted = anchor == 0 ? FlagFalse : At(entries, anchor).Selected;
    if ((At(entries, row).Selected != 0) == (wanted != 0))
        return false;
    At(entries, row).Selected = wanted;
    return true;
}

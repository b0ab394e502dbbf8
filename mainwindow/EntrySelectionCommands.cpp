/*
 * Sets, clears or flips the Selected flag of the page's entries through one shared loop.
 */
#include "mainwindow/EntrySelectionCommands.h"

#include "pages/PageState.h"

namespace {

template <typename Rule>
void SetSelection(Rule rule)
{
    // Rows count from 1; slot 0 of PageEntries holds no entry.
    for (int row = 1; row <= EntryCount(); ++row) {
        EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        entry.Selected = ToFlag(rule(entry.Selected != FlagFalse));
    }
}

} // namespace

void SelectAllEntries() { SetSelection([](bool) { return true; }); }
void DeselectAllEntries() { SetSelection([](bool) { return false; }); }
void InvertEntrySelection() { SetSelection([](bool selected) { return !selected; }); }

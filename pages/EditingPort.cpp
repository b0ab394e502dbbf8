/*
 * Holds the installed editing port and fits the grid's vertical scroll bar through the loader's
 * port.
 */
#include "pages/EditingPort.h"

#include "pages/InstalledPort.h"

#include <algorithm>

namespace {
constinit InstalledPort<EditingPort> editPort;
} // namespace

EditingPort& EditPort() { return editPort.get(); }

EditingPort* SetEditPort(EditingPort* port)
{
    EditingPort* previous = editPort.install(port);
    // Both slots change together, or the loader would keep calling the previous port.
    SetPagePort(port);
    return previous;
}

void FitVerticalScrollToEntries(int entries, int position)
{
    // Ten entries give maximum 9, so position 12 becomes 9.
    if (entries < ScrollBarFromEntries)
        PagePort().SetVerticalScroll(false, entries - 1, 0);
    else
        PagePort().SetVerticalScroll(true, entries - 1, std::clamp(position, 0, entries - 1));
}

void FitVerticalScrollToEntries(int entries) { FitVerticalScrollToEntries(entries, EditPort().VerticalScrollValue()); }

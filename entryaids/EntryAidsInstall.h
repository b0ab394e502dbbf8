#pragma once
// Hands the date picker and the lunar calendar to the windows built before the
// entry aids: the grid's cell editor, hover hints and header texts, and the
// message manager's receive date. The program calls it once at start; tests
// that want the real picker or lunar texts call it too.
void InstallEntryAids();

#pragma once
// The in-place editing on the main window's page view: the cell editor, the
// row strip, the column header's menus and the grid hover, wired to the
// window's scroll bars, status line, wheel, hover timers and command table.
// The column menus' commands join the table (those whose windows come later
// stay disabled). The allow-modification switch is the entry commands'.
class Form1;
class PageEditing;

void InstallPageEditing(Form1& window);

// The window's editing (nullptr before InstallPageEditing).
PageEditing* PageEditingOf(Form1& window);


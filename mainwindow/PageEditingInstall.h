#pragma once
// The in-place editing on the main window's page view: the cell editor, the
// row strip, the column header's menus and the grid hover, wired to the
// window's scroll bars, status line, wheel, hover timers and command table.
// The column menus' commands join the table (those whose windows come later
// stay disabled), and so does the allow-modification switch.
class Form1;
class PageEditing;

void InstallPageEditing(Form1& window);

// The window's editing (nullptr before InstallPageEditing).
PageEditing* PageEditingOf(Form1& window);

// The refusal of the allow-modification switch for a role that may not change entries.
inline constexpr const char* StaffMayNotModifyText = "抱歉，你是【员工】身份的用户，不能修改帐目。";
inline constexpr const char* GuestMayNotModifyText = "抱歉，你是【客人】身份的用户，不能修改帐目。";

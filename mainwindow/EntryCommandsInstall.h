#pragma once
// Registers the entry commands in the main window's command table: the batch
// status commands, the selection commands, 帐目抄写上一条, 帐目允许修改,
// insert, delete, move up and down, copy, cut and paste. Call it after
// InstallPageEditing (the commands reach the cell editor through it).
class Form1;
struct EntryEditorAccess;

void InstallEntryCommands(Form1& form);

// The window's cell editor as the entry commands see it (closed and empty
// while the window has no in-place editing).
EntryEditorAccess EntryEditorOf(Form1& form);

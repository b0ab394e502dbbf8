#pragma once
// 帐目输出到文件 and 帐目输入: the selected entries of the page into a new
// workbook, and a workbook's rows appended to the page as new entries.
// They reach the window through the page engine's port; `owner` is the
// window the file dialogs belong to.
class Form1;
class QWidget;

// Writes the selected entries. Nothing selected, or more than one sheet
// holds, is refused before any dialog; the workbook replaces an existing
// file only once it is complete. The page, the book and the undo history
// stay as they are. True when a workbook was written.
bool ExportSelectedEntries(QWidget* owner);

// Appends the rows of a workbook: refused without the allow-modification
// switch; the whole sheet is read and checked before anything changes, then
// the rows go into the page and the book together, with one undo step, or
// not at all. True when entries were added.
bool ImportEntriesFromWorkbook(QWidget* owner, bool allowModification);

// Registers both commands in the main window's command table.
void InstallExcelCommands(Form1& form);

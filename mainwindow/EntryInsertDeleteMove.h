#pragma once
// Inserting a blank entry at the cell editor's row, deleting the selected
// entries, and moving the selected entries (or the editor's entry) one row up
// or down, on the page on screen and its entry table together. Row IDs stay
// in their places and the contents move through them; a delete marks its rows
// with status + 200. Each command is one transaction with its undo step: a
// failure leaves book, page, totals, balances and undo history as they were.
// No widgets: the window passes its editor and its switch.
#include "mainwindow/EntryCommandSupport.h"

#include <QDate>

#include <string>
#include <vector>

// The blank entry an insert puts in: the current user and time, "0" in every
// "数字" column, today in every "日期" column, the customer of the entry it
// goes before, everything else empty.
EntryRecord BlankInsertedEntry(const std::vector<ColumnRecord>& columns, const EntryRecord& before, int userId,
                               const std::string& now, const QDate& today);

// Each returns true when the page and the book changed.
bool InsertEntryAtEditor(const EntryEditorAccess& editor, bool allowModification);
bool DeleteSelectedEntries(bool allowModification);
bool MoveEntriesUp(const EntryEditorAccess& editor, bool allowModification);
bool MoveEntriesDown(const EntryEditorAccess& editor, bool allowModification);

/*
 * Drives a Form20 over a Form1: Open builds the editor and moves it to an entry, after which Type,
 * Text and Save act on its fields. Open has to come first, because it creates the editor the
 * others use.
 */
#include "EntryFormDriver.h"

#include "MainWindowFixture.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form20.h"
#include "mainwindow/EntryCommandsInstall.h"
#include "mainwindow/Form1.h"
#include "pages/PageState.h"

#include <QString>
#include <QTimer>

EntryFormDriver::EntryFormDriver() = default;

EntryFormDriver::~EntryFormDriver()
{
    if (editor_)
        editor_->Discard();
}

bool EntryFormDriver::Open(Form1& window, int row)
{
    editor_ = std::make_unique<Form20>(&window, EntryEditorOf(window));
    editor_->show();
    // The fields are complete only when their count matches the columns and the timer has stopped.
    const bool built = WaitUntil([this] {
        return editor_->FieldCount() == ColumnCount() && !editor_->Timer1->isActive();
    });
    if (!built)
        return false;
    // The entry's number typed into the first field, as the user moves there.
    if (editor_->ShownEntryRow != row)
        Type(1, std::to_string(row));
    // Checked again because the typed number may not have moved the editor.
    return editor_->ShownEntryRow == row;
}

void EntryFormDriver::Type(int column, const std::string& text)
{
    EntryFieldBox* field = editor_->Text1.at(static_cast<std::size_t>(column));
    field->setFocus();
    // With everything selected, insert replaces the old text, and an empty text clears the field.
    field->selectAll();
    field->insert(QString::fromStdString(text));
}

std::string EntryFormDriver::Text(int column) const
{
    return editor_->Text1.at(static_cast<std::size_t>(column))->text().toStdString();
}

void EntryFormDriver::Save() { editor_->Command3_Click(); }

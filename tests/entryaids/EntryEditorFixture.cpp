/*
 * Opens the entry editor through whatever action a test supplies and works it while that action is
 * still blocked in the editor's modal wait. WithEditor queues the drive first, then runs the
 * action, and closes an editor that is left open. The remaining helpers reach the editor's fields
 * by column and send them focus, keys and clicks.
 */
#include "EntryEditorFixture.h"

#include "controls/Command.h"
#include "entryaids/EntryEditorInstall.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form20.h"
#include "pages/PageState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

Form1& EntryEditorTest::OpenBook(int page)
{
    Form1& form = Open(page);
    InstallEntryEditor(form);
    return form;
}

bool EntryEditorTest::WithEditor(const std::function<void()>& open, const std::function<void(Form20&)>& drive)
{
    bool driven = false;
    QTimer driveTimer;
    driveTimer.setSingleShot(true);
    QObject::connect(&driveTimer, &QTimer::timeout, [&] {
        Form20* editor = nullptr;
        const bool built = WaitUntil([&] {
            editor = window->findChild<Form20*>();
            // A visible editor is not enough: its fields must match the column count and Timer1
            // must have stopped, or the drive could address a field that is not there yet.
            return editor && editor->isVisible() && editor->FieldCount() == ColumnCount() && !editor->Timer1->isActive();
        });
        if (!built)
            return;
        // Set only once the editor is ready, so false covers both a refused editor and one that
        // never finished building.
        driven = true;
        drive(*editor);
        if (editor->isVisible())
            editor->reject();
    });
    driveTimer.start(0);
    open();
    // A refused editor never started the modal wait the drive runs in.
    driveTimer.stop();
    // A drive that never ran leaves no editor behind either.
    if (Form20* editor = window->findChild<Form20*>(); editor && editor->isVisible())
        editor->reject();
    return driven;
}

bool EntryEditorTest::WithEditor(const std::function<void(Form20&)>& drive)
{
    return WithEditor([this] { Menu("帐目编辑"); }, drive);
}

EntryFieldBox* EntryEditorTest::Field(Form20& editor, int column) { return editor.Text1.at(static_cast<std::size_t>(column)); }

std::string EntryEditorTest::Text(Form20& editor, int column) { return Field(editor, column)->text().toStdString(); }

void EntryEditorTest::Type(Form20& editor, int column, const QString& text)
{
    EntryFieldBox* field = Field(editor, column);
    field->setFocus();
    TypeKeys(field, text);
}

void EntryEditorTest::TypeKeys(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        // Only ASCII has a key code that keyClick can take from toLatin1; other characters travel
        // as the event's text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
}

void EntryEditorTest::Key(Form20& editor, int column, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(Field(editor, column), key, modifiers);
}

void EntryEditorTest::Click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
}

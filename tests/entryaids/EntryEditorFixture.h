#pragma once
// The entry editor over the main window on the fixture book (see
// EntryCommandsFixture.h), opened as the user opens it and driven while its
// modal wait runs.
#include "EntryCommandsFixture.h"

#include <functional>
#include <string>

class EntryFieldBox;
class Form20;

class EntryEditorTest : public EntryCommandsTest {
protected:
    // The window open for the president on `page`, with the entry editor installed.
    Form1& OpenBook(int page = 0);

    // Runs `open` (a menu command, a key, a button) and, once the editor
    // shows with its fields built, `drive`; closes the editor afterwards if
    // the drive left it open. False when no editor came up.
    bool WithEditor(const std::function<void()>& open, const std::function<void(Form20&)>& drive);
    // The same, opened from the menu item 帐目编辑.
    bool WithEditor(const std::function<void(Form20&)>& drive);

    // Typing into a field as the user types: the focus, then the keys.
    static void Type(Form20& editor, int column, const QString& text);
    // The keys of a text, typed into any box (characters beyond ASCII come as
    // the text of an unknown key, as an input method gives them).
    static void TypeKeys(QWidget* box, const QString& text);
    static void Key(Form20& editor, int column, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static EntryFieldBox* Field(Form20& editor, int column);
    static std::string Text(Form20& editor, int column);
    static void Click(QWidget* button);
};

/*
 * Widgets and key presses are sorted here by what they are, without changing either. A widget is
 * judged by its own class and not by its parents.
 */
#include "TextBoxKeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

bool TakesTyping(const QWidget& widget)
{
    // The first class that matches decides, so a read-only line edit returns false at once.
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(&widget))
        return !rich->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget))
        return !spin->isReadOnly();
    // Only an editable combo box has a text field to type in.
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return combo->isEditable();
    return false;
}

bool IsTextBox(const QWidget& widget)
{
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget)
        || qobject_cast<const QTextEdit*>(&widget);
}

bool IsTextEditingKey(const QKeyEvent& key)
{
    // Matching by standard key follows the platform's own shortcuts instead of fixed key codes.
    for (const QKeySequence::StandardKey standard :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo})
        if (key.matches(standard))
            return true;
    return false;
}

#include "entryaids/EntryFieldBox.h"

#include "core/Colours.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>

#include <climits>

namespace {

constexpr ColorRef kLockedBack = Rgb(224, 224, 224);
constexpr ColorRef kEditableBack = Rgb(255, 255, 255);

} // namespace

EntryFieldBox::EntryFieldBox(QWidget* parent) : QLineEdit(parent)
{
    setMouseTracking(true);
    setMaxLength(INT_MAX);
}

void EntryFieldBox::SetTypingLimit(int characters)
{
    limit_ = characters;
}

void EntryFieldBox::InsertTyped(const QString& text)
{
    const int selected = static_cast<int>(selectedText().size());
    if (limit_ > 0 && static_cast<int>(this->text().size()) - selected + static_cast<int>(text.size()) > limit_)
        return;
    insert(text);
}

bool EntryFieldBox::AllSelected() const
{
    return selectedText().size() == text().size();
}

void EntryFieldBox::SelectAllFromStart()
{
    setSelection(static_cast<int>(text().size()), -static_cast<int>(text().size()));
    if (text().isEmpty())
        setCursorPosition(0);
}

void EntryFieldBox::SetLocked(bool locked)
{
    locked_ = locked;
    setReadOnly(locked);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ToQColor(locked ? kLockedBack : kEditableBack));
    setPalette(colours);
}

void EntryFieldBox::keyPressEvent(QKeyEvent* event)
{
    if (keyDown && keyDown(event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool enterOrEscape = text == "\r" || text == "\n" || text == "\x1b";
    const bool printable = !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
    if (typed && (printable || enterOrEscape)) {
        for (const char32_t c : text.toStdU32String())
            typed(c == U'\n' ? U'\r' : c);
        // Enter and Esc stay in the field: the window has no default or cancel button.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryFieldBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || !typed) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The composition ends without inserting; the committed text is judged
    // character by character as typed keys are.
    QInputMethodEvent ending(QString(), event->attributes());
    QLineEdit::inputMethodEvent(&ending);
    for (const char32_t c : committed.toStdU32String())
        typed(c);
}

void EntryFieldBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (doubleClicked)
        doubleClicked();
}

void EntryFieldBox::mouseMoveEvent(QMouseEvent* event)
{
    QLineEdit::mouseMoveEvent(event);
    if (mouseMoved)
        mouseMoved();
}

void EntryFieldBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (gotFocus)
        gotFocus();
}

/*
 * A key goes first to keyDown, then to typed through SendTypedKey, and reaches QLineEdit only when
 * neither takes it. The typed hook puts text in by calling InsertTyped, which is where the limit
 * is checked. Mouse and focus events run QLineEdit's own handling first, so their hooks see the
 * box already updated.
 */
#include "entryaids/EntryFieldBox.h"

#include "core/Colours.h"
#include "grid/TypedKeys.h"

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
    // QLineEdit cuts text at 32767 characters by default; lifting that keeps the typing limit
    // apart, in limit_.
    setMaxLength(INT_MAX);
}

void EntryFieldBox::SetTypingLimit(int characters)
{
    limit_ = characters;
}

void EntryFieldBox::InsertTyped(const QString& text)
{
    const int selected = static_cast<int>(selectedText().size());
    // The selection is about to be replaced, so it does not count: with limit 10 and 3 of 10
    // characters selected, 3 typed characters fit, while 4 are dropped whole.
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
    // A negative length selects backwards from the end, which leaves the caret at position 0.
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
    // Enter and Esc stay in the field: the window has no default or cancel button.
    if ((keyDown && keyDown(event)) || SendTypedKey(*event, typed)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryFieldBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (!SendCommittedText(*event, [this](QInputMethodEvent* ending) { QLineEdit::inputMethodEvent(ending); }, typed))
        QLineEdit::inputMethodEvent(event);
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

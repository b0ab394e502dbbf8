#include "grid/TypedKeys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

bool SendTypedKey(const QKeyEvent& event, const TypedTextHook& typed)
{
    const QString text = event.text();
    const bool enterOrEscape = text == "\r" || text == "\n" || text == "\x1b";
    // A character typed with Ctrl held is a shortcut of the box, not text.
    const bool printable = !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127
        && !(event.modifiers() & Qt::ControlModifier);
    if (!typed || !(printable || enterOrEscape))
        return false;
    typed(text == "\n" ? QString("\r") : text);
    return true;
}

bool SendCommittedText(const QInputMethodEvent& event, const std::function<void(QInputMethodEvent*)>& ownHandling,
                       const TypedTextHook& typed)
{
    const QString committed = event.commitString();
    if (committed.isEmpty() || !typed)
        return false;
    // The composition ends without inserting; the committed text is judged
    // character by character as typed keys are.
    QInputMethodEvent ending(QString(), event.attributes());
    ownHandling(&ending);
    typed(committed);
    return true;
}

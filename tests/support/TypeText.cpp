/*
 * Sends key events directly to the receiver, so it needs no focus.
 */
#include "support/TypeText.h"

#include <QCoreApplication>
#include <QKeyEvent>

void TypeText(QObject* receiver, const QString& text)
{
    // Goes by UTF-16 unit: a character outside the basic plane arrives as two presses.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(receiver, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(receiver, &release);
    }
}

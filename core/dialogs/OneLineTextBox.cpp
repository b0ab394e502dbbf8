/*
 * Keeps line breaks out of the text box on two ways in, the Enter key and pasted or dropped text.
 */
#include "core/dialogs/OneLineTextBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>

QString WithoutLineBreaks(QString text)
{
    // Each character goes singly, so "a\r\nb" becomes "ab".
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    return text.remove(lineBreak);
}

void OneLineTextBox::keyPressEvent(QKeyEvent* event)
{
    // With any modifier: Shift+Enter would otherwise start a new line.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key passes to the parent, so InputBox can confirm.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void OneLineTextBox::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertPlainText(WithoutLineBreaks(source->text()));
}

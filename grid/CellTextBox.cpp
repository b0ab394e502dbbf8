#include "grid/CellTextBox.h"

#include "core/Drawing.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

CellTextBox::CellTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName("Text1");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFont(MakeControlFont(9, "宋体"));
    document()->setDocumentMargin(0);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    hide();
}

bool CellTextBox::InsertTyped(const QString& text)
{
    QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    if (maxLength > 0 && toPlainText().size() - selected + text.size() > maxLength)
        return false;
    cursor.insertText(text);
    setTextCursor(cursor);
    return true;
}

bool CellTextBox::AllSelected() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart() == toPlainText().size();
}

void CellTextBox::SelectAll()
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void CellTextBox::CaretToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

int CellTextBox::LineCount() const
{
    // The layout is made lazily: lay each block out now, at the box's width.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (layout)
            layout->ensureBlockLayout(block);
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    return std::max(1, lines);
}

void CellTextBox::keyPressEvent(QKeyEvent* event)
{
    if (keyDown && keyDown(event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool enterOrEscape = text == "\r" || text == "\n" || text == "\x1b";
    const bool printable = !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
    if (typed && (printable || enterOrEscape)) {
        typed(text == "\n" ? QString("\r") : text);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CellTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || !typed) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The composition ends without inserting; the committed text is judged
    // character by character as typed keys are.
    QInputMethodEvent ending(QString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&ending);
    typed(committed);
}

void CellTextBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    QString text = source->text();
    if (maxLength > 0) {
        const QTextCursor cursor = textCursor();
        const int room = maxLength - (toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart()));
        text = text.left(std::max(0, room));
    }
    textCursor().insertText(text);
}

void CellTextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (doubleClicked)
        doubleClicked();
}

void CellTextBox::mouseMoveEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    if (mouseMoved)
        mouseMoved(event);
}

void CellTextBox::wheelEvent(QWheelEvent* event)
{
    if (wheelTurned)
        wheelTurned(event);
    event->accept();
}

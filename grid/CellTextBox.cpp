#include "grid/CellTextBox.h"

#include "core/Drawing.h"
#include "grid/TypedKeys.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Lays the text out in the grid's character cells: half the font's pixel
// height for an ASCII character and the whole height for any other, as the
// rows draw it, so that a text that fits its cell in the grid fits the
// editor too. The font's own advances (7 pixels for a digit of the 12-pixel
// font) would wrap a full date onto a second line.
class CellWidthLayout : public QSyntaxHighlighter {
public:
    CellWidthLayout(QTextDocument* document, const QFont& font)
        : QSyntaxHighlighter(document), metrics_(font), pixel_(std::max(2, font.pixelSize()))
    {
    }

protected:
    void highlightBlock(const QString& text) override
    {
        for (qsizetype i = 0; i < text.size();) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const qsizetype length = pair ? 2 : 1;
            const int cell = text[i].unicode() < 0x80 ? pixel_ / 2 : pixel_;
            QTextCharFormat format;
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(cell - metrics_.horizontalAdvance(text.mid(i, length)));
            setFormat(static_cast<int>(i), static_cast<int>(length), format);
            i += length;
        }
    }

private:
    QFontMetrics metrics_;
    int pixel_;
};

// The grid's font with whole-pixel advances, so the cells add up exactly.
QFont CellFont()
{
    QFont font = MakeControlFont(9, "宋体");
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

CellTextBox::CellTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName("Text1");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFont(CellFont());
    new CellWidthLayout(document(), font());
    document()->setDocumentMargin(0);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Tab moves the focus on, as in any text box of a window; it is never
    // typed, where it would replace the selected text (a cell opens with its
    // whole text selected) and then be cleaned away with it.
    setTabChangesFocus(true);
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

int CellTextBox::LineStep() const
{
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    const QTextBlock first = document()->begin();
    if (layout)
        layout->ensureBlockLayout(first);
    if (first.layout() && first.layout()->lineCount() > 0)
        return static_cast<int>(std::ceil(first.layout()->lineAt(0).height()));
    return fontMetrics().lineSpacing();
}

void CellTextBox::keyPressEvent(QKeyEvent* event)
{
    // A Tab the focus move left over (with Ctrl or Alt held) types nothing either.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    if ((keyDown && keyDown(event)) || SendTypedKey(*event, typed)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CellTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (!SendCommittedText(*event, [this](QInputMethodEvent* ending) { QPlainTextEdit::inputMethodEvent(ending); },
                           typed))
        QPlainTextEdit::inputMethodEvent(event);
}

void CellTextBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    if (pasted)
        pasted(source->text());
    else
        InsertPasted(source->text());
}

void CellTextBox::InsertPasted(const QString& pastedText)
{
    QString text = pastedText;
    if (maxLength > 0) {
        const QTextCursor cursor = textCursor();
        int room = maxLength - (toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart()));
        if (room > 0 && room < text.size() && text[room - 1].isHighSurrogate() && text[room].isLowSurrogate())
            --room;
        text = text.left(std::max(0, room));
    }
    textCursor().insertText(text);
}

QString CellTextBox::TextBeforeSelection() const
{
    return toPlainText().left(textCursor().selectionStart());
}

QString CellTextBox::TextAfterSelection() const
{
    return toPlainText().mid(textCursor().selectionEnd());
}

void CellTextBox::mousePressEvent(QMouseEvent* event)
{
    pressBefore_ = lastPress_;
    lastPress_ = std::max<quint64>(event->timestamp(), 1);
    QPlainTextEdit::mousePressEvent(event);
}

void CellTextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A click that opened the box over its cell and a second click on the box
    // make no double click of the box. The second press may or may not have
    // come as a press of its own before this event.
    const quint64 at = event->timestamp();
    const quint64 first = lastPress_ == std::max<quint64>(at, 1) ? pressBefore_ : lastPress_;
    const auto interval = static_cast<quint64>(QApplication::doubleClickInterval());
    if (first == 0 || at < first || at - first > interval) {
        event->accept();
        return;
    }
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

#pragma once
// The input box's text box: drawn as a tall box with both scroll bars, yet it
// holds one line, since what it takes is a name. Enter and Return are left to
// its window (they finish the input), and a line break in pasted or dropped
// text is dropped.
#include <QPlainTextEdit>

// The text with every line break taken out.
QString WithoutLineBreaks(QString text);

class OneLineTextBox : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

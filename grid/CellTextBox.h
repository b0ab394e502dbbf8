#pragma once
// Text1, the in-place editor's text box: multi-line, borderless, wrapping.
// It keeps no rules of its own: keys, typed characters (also those an input
// method commits), pasted and dropped text, double clicks, mouse moves and
// the wheel go to the hooks the cell editor sets; what is left is the plain
// text box.
#include <QPlainTextEdit>

#include <functional>

class CellTextBox : public QPlainTextEdit {
public:
    explicit CellTextBox(QWidget* parent);

    // KeyDown: true when the key was swallowed.
    std::function<bool(QKeyEvent*)> keyDown;
    // KeyPress: printable text typed or committed by an input method, and
    // Enter and Esc; the hook decides what is inserted.
    std::function<void(const QString&)> typed;
    // Text pasted (Shift+Insert, the context menu) or dropped on the box: the
    // hook decides what is inserted; without one, all of it is.
    std::function<void(const QString&)> pasted;
    std::function<void()> doubleClicked;
    std::function<void(QMouseEvent*)> mouseMoved;
    std::function<void(QWheelEvent*)> wheelTurned;

    // MaxLength: the most characters typing and pasting may leave (0: no limit).
    int maxLength = 0;

    QString Text() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }
    // Inserts at the caret in place of the selection unless the text would
    // pass MaxLength; false when refused.
    bool InsertTyped(const QString& text);
    // Inserts at the caret in place of the selection, cut to MaxLength at a
    // whole character (an emoji is never split into half a pair).
    void InsertPasted(const QString& text);
    // The text before and after the selection (or the caret).
    QString TextBeforeSelection() const;
    QString TextAfterSelection() const;
    bool AllSelected() const;
    void SelectAll();
    void CaretToEnd();
    // The number of lines as shown (wrapped lines count).
    int LineCount() const;
    // The height of one laid-out line, whole pixels (the box scrolls by lines).
    int LineStep() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Times of the last two presses on the box: a double click counts only
    // when its first click was on the box too, not on the cell the box
    // opened over.
    quint64 lastPress_ = 0;
    quint64 pressBefore_ = 0;
};

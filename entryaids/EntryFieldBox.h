#pragma once
// One field of the entry editor: a single-line text box that keeps no rules
// of its own. Keys, typed characters (also those an input method commits),
// double clicks, mouse moves and the focus go to the hooks the editor sets.
// Its length limit holds for typing only: a longer text put in by the editor
// is shown whole.
#include <QLineEdit>

#include <functional>

class EntryFieldBox : public QLineEdit {
public:
    explicit EntryFieldBox(QWidget* parent);

    // KeyDown: true when the key was swallowed.
    std::function<bool(QKeyEvent*)> keyDown;
    // KeyPress: printable text typed or committed by an input method, Enter
    // ("\r") or Esc; the hook decides what is inserted.
    std::function<void(const QString&)> typed;
    std::function<void()> doubleClicked;
    std::function<void()> mouseMoved;
    std::function<void()> gotFocus;

    // The most characters typing leaves (0: no limit).
    void SetTypingLimit(int characters);
    // Inserts at the caret in place of the selection, within the limit.
    void InsertTyped(const QString& text);
    // The whole text is selected (an empty box counts).
    bool AllSelected() const;
    // Caret at the start, the whole text selected.
    void SelectAllFromStart();

    // Locked: read-only with the grey background of the fields the system fills in.
    void SetLocked(bool locked);
    bool Locked() const { return locked_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int limit_ = 0;
    bool locked_ = false;
};

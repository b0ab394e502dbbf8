#pragma once
// The message pop-up "提醒": one due message (sender, title, text). It starts
// just below the bottom of the screen, slides up 3 pixels a tick and stops
// with its right edge 500 twips from the screen's right edge and its bottom
// edge more than 500 and at most 545 twips above the screen's bottom edge.
// Topmost whatever AlwaysOnTop says. Modeless, deleted when closed.
#include <QDialog>
#include <QRect>

#include <string>

class QLabel;
class QTextEdit;
class QTimer;

class Form23 : public QDialog {
    Q_OBJECT
public:
    Form23(const std::string& sender, const std::string& title, const std::string& content,
           QWidget* owner = nullptr);

    QLabel* senderLabel() const { return label2_; } // Label2: "发送者：" + sender
    QLabel* titleLabel() const { return label1_; }  // Label1
    QTextEdit* contentBox() const { return text1_; } // Text1
    QTimer* slideTimer() const { return timer1_; }
    bool sliding() const;

    // Where the slide ends for a screen area (pixels): the window's top left.
    // Where the pop-up in place `slot` (0: the first one open) starts its
    // slide and where it stops, inside the screen's available area `screen`.
    static QPoint EndPosition(const QRect& screen, const QSize& windowSize, int slot = 0);
    static QPoint StartPosition(const QRect& screen, const QSize& windowSize, int slot = 0);
    int slot() const { return slot_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void slide();
    QRect screenArea() const;
    int FreeSlot() const;

    QLabel* label2_;
    QLabel* label1_;
    QTextEdit* text1_;
    QTimer* timer1_;
    QTimer* timerOk_;
    int slot_ = 0;
};

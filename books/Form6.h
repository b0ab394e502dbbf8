#pragma once
// The reset dialog "重新设定用户密码": whoever knows a user's name and second
// password sets a new first password in the book at CurrentBookPath. It opens
// the book database itself, marked as open by this program (HeldBookDatabase),
// and closes it when it closes (after a success and after a cancel alike). A
// book another computer holds alone is refused before the dialog shows. The
// success is told only once the new password is in the book. Wrong answers
// climb the reset LoginAttemptLadder, one counter for all its callers.
#include "books/HeldBookDatabase.h"

#include <QDialog>

class Command;
class QLineEdit;
class QTimer;

class Form6 : public QDialog {
    Q_OBJECT
public:
    // BookNotOpened: the book could not be opened and the dialog was not
    // shown (the open routine has said why).
    enum class Outcome { BookNotOpened, NotSet, PasswordSet };
    // Shows the dialog modally over `owner`. The book database is closed
    // afterwards.
    static Outcome Reset(QWidget* owner = nullptr);

    explicit Form6(QWidget* owner = nullptr);
    ~Form6() override;

    bool succeeded() const { return succeeded_; }
    QLineEdit* bookNameBox() const { return text1_; } // Text1(1)
    // Text2(0) user name, (1) second password, (2)/(3) the new password twice.
    QLineEdit* text2(int index) const { return text2_[index]; }
    Command* okButton() const { return command1_; }
    Command* helpButton() const { return help_; }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void reset();

    HeldBookDatabase book_;
    bool succeeded_ = false;
    QLineEdit* text1_;
    QLineEdit* text2_[4] = {};
    Command* command1_;
    Command* help_;
    QTimer* timer1_;
};

#pragma once
// The change dialog "修改密码": the logged-in user (CurrentUserName) changes
// the own first or second password in the open book by typing the old one
// (masked). The book stays open. Wrong answers climb the change ladder.
#include <QDialog>

class Command;
class QLineEdit;
class QRadioButton;
class QTimer;

class Form7 : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally over `owner`; true when a password was changed.
    static bool Change(QWidget* owner = nullptr);

    explicit Form7(QWidget* owner = nullptr);

    bool succeeded() const { return succeeded_; }
    // Text1(0) user (disabled), (1) old password, (2)/(3) the new one twice.
    QLineEdit* text1(int index) const { return text1_[index]; }
    QRadioButton* firstPassword() const { return option1_[0]; }  // 我要修改的是第一密码
    QRadioButton* secondPassword() const { return option1_[1]; } // 我要修改的是第二密码
    Command* okButton() const { return command1_; }
    Command* helpButton() const { return help_; }

private:
    void buildControls();
    void firstTick();
    void change();

    bool succeeded_ = false;
    QLineEdit* text1_[4] = {};
    QRadioButton* option1_[2] = {};
    Command* command1_;
    Command* help_;
    QTimer* timerOk_;
};

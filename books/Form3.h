#pragma once
// The login window "用户登录": admits one user of the book at CurrentBookPath.
// It opens the book database itself and closes it whenever it closes; the
// caller opens the book again. Results go to AppGlobals: after it has closed,
// CurrentUserName is non-empty exactly when a user logged in, and then
// CurrentUserId and RoleToken belong to that user; otherwise all three are
// cleared (0, "", ""). Wrong passwords climb the login's LoginAttemptLadder.
#include <QDialog>

class Command;
class QComboBox;
class QLineEdit;
class QTimer;

class Form3 : public QDialog {
    Q_OBJECT
public:
    enum class Outcome {
        LoggedIn,
        NotLoggedIn,   // cancelled, refused or stopped by the ladder
        BookNotOpened, // the window closed at once; the open routine showed why
    };
    // Shows the window modally over `owner`. The book database is closed
    // afterwards in every case.
    static Outcome Login(QWidget* owner = nullptr);

    explicit Form3(QWidget* owner = nullptr);
    ~Form3() override;

    QLineEdit* bookNameBox() const { return text1_[1]; } // Text1(1)
    QComboBox* userList() const { return combo1_; }      // Combo1
    QLineEdit* passwordBox() const { return text1_[2]; } // Text1(2)
    Command* loginButton() const { return command1_; }   // 登录
    Command* resetButton() const { return command3_; }   // 密码重设
    Command* exitButton() const { return command2_; }    // 退出
    Command* helpButton() const { return help_; }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void load();
    void firstTick();
    void login();
    void resetPassword();
    void focusPassword();

    bool openFailed_ = false;
    QLineEdit* text1_[3] = {};
    QComboBox* combo1_;
    Command* command1_;
    Command* command2_;
    Command* command3_;
    Command* help_;
    QTimer* timer1_;
};

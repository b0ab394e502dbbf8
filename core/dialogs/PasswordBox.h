#pragma once
// The book-password box. In verify mode (an expected digest is given) the user
// types a password that is accepted when its digest equals the expected one;
// wrong entries count across the whole run and from the sixth one on lock
// the box for three minutes. In set mode the user types a new password twice.
#include "core/dialogs/PictureDialog.h"

#include <string>

class Command;
class ProgressBar;
class QLabel;
class QLineEdit;
class QTimer;

class PasswordBox : public PictureDialog
{
    Q_OBJECT
public:
    // Verify mode returns the digest (Md5Hex mode 2) of the accepted password,
    // or of the empty text when the box was closed without acceptance; the
    // caller compares it with the expected digest. Set mode returns the
    // password typed twice, or the empty text.
    static std::string InputBX(const std::string& caption = {}, const std::string& subject = {},
                               const std::string& expectedDigest = {}, QWidget* owner = nullptr);

    explicit PasswordBox(QWidget* owner = nullptr);

    bool verifyMode() const { return !expected_.empty(); }
    bool locked() const;
    int lockTicks() const { return lockTicks_; }

    QLineEdit* subjectBox() const { return text1_; }
    QLineEdit* passwordBox() const { return text2_; }
    QLineEdit* confirmBox() const { return text3_; }
    Command* okButton() const { return command1_; }
    Command* cancelButton() const { return command2_; }
    ProgressBar* lockProgress() const { return progress_; }
    QTimer* lockTimer() const { return lockTimer_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterVerifyMode(const std::string& expectedDigest);
    void finishSetUp();
    void confirm();
    void acceptEntry(const std::string& typed);
    void wrongEntry();
    void lockTick();

    QLineEdit* text1_;
    QLineEdit* text2_;
    QLineEdit* text3_;
    QLabel* labels_[3];
    Command* command1_;
    Command* command2_;
    ProgressBar* progress_;
    QTimer* setUpTimer_;
    QTimer* lockTimer_;
    std::string typed_;
    std::string expected_;
    int lockTicks_ = 0;
};

using 密码输入框 = PasswordBox;

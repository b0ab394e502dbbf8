#pragma once
// The about box: the program's title and version, and a button that starts
// the desktop's system-information tool. Shown without waiting, one at a
// time, always above ordinary windows. A modal window (the login, say) that
// comes up while it is open does not block it, and the box stays beneath
// that window, a click on the box too: either can be used and closed first.
#include <QDialog>
#include <QPointer>
#include <QWindow>
#include <string>

class Command;
class QLabel;

// The system-information programs looked for on the PATH, in this order.
inline constexpr const char* SystemInfoPrograms[] = {"hardinfo", "kinfocenter", "gnome-system-monitor"};

// Starts the first system-information program found; when none is found or
// it does not start, says so ("此时系统信息不可用"). True when one started.
bool StartSysInfo();

class AboutBox : public QDialog
{
    Q_OBJECT
public:
    // Shows the box owned by the window, or brings the one already open back.
    static AboutBox* ShowAbout(QWidget* owner);

    explicit AboutBox(QWidget* owner = nullptr);

    QLabel* titleLabel() const { return lblTitle_; }
    QLabel* versionLabel() const { return lblVersion_; }
    Command* okButton() const { return cmdOK_; }
    Command* sysInfoButton() const { return cmdSysInfo_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void JoinModalWindow();
    void StayBeneathModalWindow();
    void ReturnToOwner();

    QMetaObject::Connection modalHidden_;
    QPointer<QWindow> joinedModal_;
    QLabel* lblTitle_;
    QLabel* lblVersion_;
    Command* cmdOK_;
    Command* cmdSysInfo_;
};

using frmAbout = AboutBox;

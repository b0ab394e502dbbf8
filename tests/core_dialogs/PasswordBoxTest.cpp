/*
 * Drives the password box through its real widgets and checks the text InputBX returns, the
 * messages recorded and the miss count that outlives a single box. A test first hands its steps to
 * WhenShown and then calls InputBX, which returns once those steps have closed the box. Given a
 * digest, the box verifies an entry and counts misses; without one it asks for a new password
 * twice and leaves the count alone. The count is shared by all calls in the process, so the
 * fixture sets it to zero around each test.
 */
#include "DialogDriver.h"
#include "controls/Command.h"
#include "controls/ProgressBar.h"
#include "core/MessageBoxes.h"
#include "core/PasswordDigest.h"
#include "core/dialogs/PasswordBox.h"
#include "core/dialogs/PasswordMisses.h"

#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// The capital S matters: the lock test types "secret" and expects it to be refused.
const std::string Secret = "Secret";
const std::string OneLine = "密码不对，无法打开文件，请再试一次！(请注意大小写)";

// The warning from the third miss on. The third, fourth and fifth misses show 2, 1 and 0 chances
// left, and the sixth locks the box.
std::string Chances(int left)
{
    return OneLine + "\r\n\r\n您还有" + std::to_string(left) + "次机会，否则会锁死软件3分钟.";
}

// Chinese text arrives from the input method, committed whole.
void TypeChinese(QWidget* widget, const QString& text)
{
    // sendEvent delivers the commit before it returns, so callers can read the text or press a key
    // straight away.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

void TypeAndConfirm(PasswordBox& box, const QString& text)
{
    // Clearing first keeps whatever an earlier attempt left in the field from being joined to the
    // new text.
    box.passwordBox()->clear();
    QTest::keyClicks(box.passwordBox(), text);
    QTest::keyClick(box.passwordBox(), Qt::Key_Return);
}

// Lets a running lock run out at once instead of after three minutes.
void RunOutLock(PasswordBox& box)
{
    // With an interval of 0 the timer is due on each pass of the event loop, so the processEvents
    // calls below are what bring the lock to its end. The 20-second guard turns a lock that never
    // ends into a failed assertion instead of a hang.
    box.lockTimer()->setInterval(0);
    QElapsedTimer guard;
    guard.start();
    while (box.locked() && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_FALSE(box.locked());
}

class PasswordBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { PasswordMissCount() = 0; }
    void TearDown() override { PasswordMissCount() = 0; }

    // Runs the box in verify mode against the digest of Secret. The steps must end by closing the
    // box, through an accepted entry, Cancel or close(), or InputBX would not return.
    std::string Verify(std::function<void(PasswordBox&)> steps)
    {
        WhenShown<PasswordBox>(std::move(steps));
        return PasswordBox::InputBX("", "", Md5Hex(Secret));
    }

    std::vector<std::string> ShownTexts()
    {
        std::vector<std::string> texts;
        for (const MessageRequest& request : messages->shown)
            texts.push_back(request.text);
        return texts;
    }

    ScopedMessageRecorder messages;
};

} // namespace

TEST_F(PasswordBoxTest, CorrectPasswordReturnsTheExpectedDigest)
{
    // Visibility has to be read while the box is up, so the steps store it here and it is judged
    // after InputBX returns.
    bool confirmHidden = false, buttonsInside = false, questionMarks = false;
    const std::string result = Verify([&](PasswordBox& box) {
        confirmHidden = !box.confirmBox()->isVisible();
        // geometry() is relative to the button's parent, so the comparison with box.rect() holds
        // as long as the button is a direct child of the box.
        buttonsInside = box.rect().contains(box.okButton()->geometry()) && box.okButton()->isVisible();
        questionMarks = box.passwordBox()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                               box.passwordBox())
            == '?';
        EXPECT_TRUE(box.passwordBox()->hasFocus());
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("密码输入框"));
        EXPECT_EQ(box.subjectBox()->text(), QStringLiteral("所有人士"));
        QTest::keyClicks(box.passwordBox(), QString::fromStdString(Secret));
        ClickOn(box.okButton());
    });
    EXPECT_EQ(result, Md5Hex(Secret));
    EXPECT_EQ(PasswordMissCount(), 0);
    EXPECT_TRUE(confirmHidden);
    EXPECT_TRUE(buttonsInside) << "the buttons stay usable in verify mode";
    EXPECT_TRUE(questionMarks);
    EXPECT_TRUE(messages->shown.empty());
}

// Seven wrong entries give five messages: two plain warnings, then three with the chances left.
// The sixth and seventh lock the box without a message, because running out a lock does not reset
// the count.
TEST_F(PasswordBoxTest, WrongEntriesWarnThenLockAndLockAgain)
{
    bool lockedAfterSixth = false, disabledWhileLocked = false, progressShown = false, stillOpen = false;
    bool enabledAfterLock = false, lockedAgain = false;
    const std::string result = Verify([&](PasswordBox& box) {
        for (int i = 0; i < 5; ++i)
            TypeAndConfirm(box, "secret"); // letter case counts
        TypeAndConfirm(box, "wrong");
        lockedAfterSixth = box.locked();
        disabledWhileLocked = !box.isEnabled();
        progressShown = box.lockProgress()->isVisible();
        box.close(); // a locked box cannot be closed
        stillOpen = box.isVisible();
        RunOutLock(box);
        enabledAfterLock = box.isEnabled() && !box.lockProgress()->isVisible();
        TypeAndConfirm(box, "wrong");
        lockedAgain = box.locked();
        // The second lock must run out too, since a locked box is disabled and cannot be closed.
        RunOutLock(box);
        ClickOn(box.cancelButton());
    });
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{OneLine, OneLine, Chances(2), Chances(1), Chances(0)}));
    EXPECT_EQ(messages->shown[0].title, "验证密码");
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(lockedAfterSixth);
    EXPECT_TRUE(disabledWhileLocked);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(enabledAfterLock);
    EXPECT_TRUE(lockedAgain);
    EXPECT_EQ(result, Md5Hex("")) << "cancelled: the digest of the empty text";
}

TEST_F(PasswordBoxTest, MissesCountAcrossCallsUntilAPasswordIsAccepted)
{
    Verify([](PasswordBox& box) {
        for (int i = 0; i < 5; ++i)
            TypeAndConfirm(box, "x");
        // Five misses are one short of a lock, so the box still closes and the count of 5 carries
        // over to the next call.
        box.close();
    });
    bool lockedAtOnce = false;
    Verify([&](PasswordBox& box) {
        TypeAndConfirm(box, "x");
        lockedAtOnce = box.locked();
        RunOutLock(box);
        TypeAndConfirm(box, QString::fromStdString(Secret));
    });
    EXPECT_TRUE(lockedAtOnce) << "the first wrong entry of the next call locks";
    EXPECT_EQ(PasswordMissCount(), 0);

    // Leaves only the last call's messages. With the count back at 0, a single miss gives the
    // plain warning again.
    messages->shown.clear();
    Verify([](PasswordBox& box) {
        TypeAndConfirm(box, "x");
        box.close();
    });
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{OneLine});
}

TEST_F(PasswordBoxTest, EnterMovesFromSubjectToPasswordAndConfirms)
{
    const std::string result = Verify([](PasswordBox& box) {
        // The box opens with the focus on the password field, so the move from the subject has to
        // start by going back there.
        box.subjectBox()->setFocus();
        QTest::keyClick(box.subjectBox(), Qt::Key_Return);
        EXPECT_TRUE(box.passwordBox()->hasFocus());
        QTest::keyClicks(box.passwordBox(), QString::fromStdString(Secret));
        QTest::keyClick(box.passwordBox(), Qt::Key_Enter);
    });
    EXPECT_EQ(result, Md5Hex(Secret));
}

TEST_F(PasswordBoxTest, SetModeReturnsThePasswordTypedTwice)
{
    WhenShown<PasswordBox>([](PasswordBox& box) {
        EXPECT_TRUE(box.confirmBox()->isVisible());
        TypeChinese(box.passwordBox(), QStringLiteral("新密码1"));
        QTest::keyClick(box.passwordBox(), Qt::Key_Return);
        EXPECT_TRUE(box.confirmBox()->hasFocus());
        TypeChinese(box.confirmBox(), QStringLiteral("新密码2"));
        QTest::keyClick(box.confirmBox(), Qt::Key_Return); // differs: told, box stays
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.passwordBox()->text(), QStringLiteral("新密码1"));
        // A commit inserts at the cursor, so leftover text would become part of the second
        // attempt.
        box.confirmBox()->clear();
        TypeChinese(box.confirmBox(), QStringLiteral("新密码1"));
        ClickOn(box.okButton());
    });
    // Set mode returns the typed text itself, whereas verify mode returns a digest.
    EXPECT_EQ(PasswordBox::InputBX("设置密码", "总裁"), "新密码1");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "验证密码");
    EXPECT_EQ(messages->shown[0].text,
              "验证时发现您两次输入的密码不对，\r\n为了密码不被错误设置，导致无法打\r\n开文件，请再试一次！");
    EXPECT_EQ(PasswordMissCount(), 0) << "set mode never counts";

    WhenShown<PasswordBox>([](PasswordBox& box) {
        QTest::keyClicks(box.passwordBox(), "abc");
        box.close();
    });
    EXPECT_EQ(PasswordBox::InputBX(), "") << "closed without acceptance";
}

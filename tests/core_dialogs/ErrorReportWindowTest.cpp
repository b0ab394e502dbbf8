/*
 * Exercises the window that shows an error record and, on request, submits it by HTTP to the
 * server named in the settings file. The fixture points AppDir at a temporary folder, so a test
 * that wants a server writes its address with UseServer before it opens the window. The outcome
 * comes back as a message box text caught by the recorder. LocalHttpServer runs in the same thread
 * as the window, so a reply can only arrive while a test lets the event loop run. The last test
 * goes through the report sink instead of creating the window itself.
 */
#include "DialogDriver.h"
#include "LocalHttpServer.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/Gbk.h"
#include "core/MessageBoxes.h"
#include "core/SettingsFile.h"
#include "core/dialogs/ErrorReportWindow.h"

#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The first text returns as ID=480 in the request; the second appears in the report as the place
// of the error, the third as the action that failed.
const ErrorReportRecord OpenFailed{ErrorContext{"480", "DAO数据库", "打开数据库"}, "文件不存在"};

// A program folder whose settings file names the report server (or none).
class ErrorReportFixture : public ::testing::Test
{
protected:
    // AppDir is shared by the whole process, so the old value is kept here and put back in
    // TearDown. QTemporaryDir gives its path without a final slash, hence the one added.
    void SetUp() override
    {
        savedAppDir = AppDir;
        AppDir = dir.path().toStdString() + "/";
    }
    void TearDown() override { AppDir = savedAppDir; }

    void UseServer(const std::string& address)
    {
        // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs
        // on.
        ASSERT_NE(IniWrite(SettingsFilePath(), ErrorReportServerSection, ErrorReportServerKey, address), 0);
    }

    // Opens the submission part of a fresh window and clicks submit.
    void Submit(ErrorReportWindow& window)
    {
        window.show();
        // The submit button is hidden until this click, so the two clicks cannot change places.
        ClickOn(window.openSubmissionButton());
        ClickOn(window.submitButton());
    }

    bool WaitForMessage(int ms = 5000)
    {
        // Any message already recorded ends the wait at once, so a test that submits more than
        // once has to clear the list in between.
        return QTest::qWaitFor([&] { return !messages->shown.empty(); }, ms);
    }

    // The report text the server received, decoded from its GBK percent-encoding.
    static std::string ReceivedReport(const QByteArray& head)
    {
        const QByteArray line = head.left(head.indexOf("\r\n"));
        // The line reads "GET /sjtt.asp?ID=480&cn=... HTTP/1.1": the 4 skips "&cn=", and the last
        // space is the one before the version, because spaces inside the value are sent as %20.
        const qsizetype start = line.indexOf("&cn=") + 4;
        const QByteArray encoded = line.mid(start, line.lastIndexOf(' ') - start);
        // Percent signs are undone first, since they encode bytes and not characters: %C4%E4
        // becomes the two bytes C4 E4, which GBK then reads as one character.
        const QByteArray gbk = QByteArray::fromPercentEncoding(encoded);
        return GbkDecode(std::string_view(gbk.constData(), gbk.size()));
    }

    QTemporaryDir dir;
    std::string savedAppDir;
    ScopedMessageRecorder messages;
};

} // namespace

TEST_F(ErrorReportFixture, ShowsTitleReasonAndPlaceThenOffersTheSubmission)
{
    ErrorReportWindow window(OpenFailed);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("发生了意外的错误"));
    EXPECT_EQ(window.reportText()->toPlainText().toStdString(),
              "【打开数据库】时发生了错误！\n\n错误原因如下：  \n\n文件不存在\n\n发生错误的代码：  \n\nDAO数据库\n\n");
    EXPECT_TRUE(window.firstChoice()->isVisible());
    EXPECT_FALSE(window.submitButton()->isVisible());
    // Taken before the submission part opens, to show below that the window grows for it.
    const int firstHeight = window.height();

    ClickOn(window.openSubmissionButton());
    EXPECT_FALSE(window.firstChoice()->isVisible());
    EXPECT_TRUE(window.submitButton()->isVisible());
    EXPECT_GT(window.height(), firstHeight);
    EXPECT_EQ(window.nameBox()->text(), QStringLiteral("匿名"));
    EXPECT_EQ(window.contactBox()->text(), QStringLiteral("无"));
    EXPECT_EQ(window.descriptionBox()->toPlainText(), QStringLiteral("描述"));
    // Waited for rather than checked at once, so the flag may also be set by something that runs
    // later from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }, 5000));

    ClickOn(window.copyButton());
    EXPECT_EQ(QApplication::clipboard()->text(), window.reportText()->toPlainText());
}

TEST_F(ErrorReportFixture, NoServerSetMeansNothingSentAndTheFailureText)
{
    // UseServer is not called, so the temporary folder holds no server address. The message must
    // be there as soon as Submit returns, with no waiting.
    ErrorReportWindow window(OpenFailed);
    Submit(window);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, ErrorReportTexts::Failed);
    EXPECT_EQ(messages->shown[0].title, "澄岚记簿8");
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::None);
    EXPECT_FALSE(window.submitButton()->Enabled());
    EXPECT_FALSE(window.webPageButton()->Enabled()) << "no server: no page to look at";
}

TEST_F(ErrorReportFixture, UntouchedFieldsGoOutAsOneEncodedGet)
{
    LocalHttpServer server;
    // Status 200 with an empty body is the reply that counts as an acceptance.
    server.setReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    UseServer(server.hostAndPort());
    ErrorReportWindow window(OpenFailed);
    Submit(window);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(messages->shown[0].text, ErrorReportTexts::Accepted);
    ASSERT_EQ(server.requestCount(), 1);

    const QByteArray head = server.lastRequest();
    // Latin-1 maps each byte to one character, so a raw GBK byte in the line would survive to fail
    // the pattern below.
    const QString line = QString::fromLatin1(head.left(head.indexOf("\r\n")));
    // 提交者：匿名<BR> in GBK bytes, every byte outside the unreserved set encoded.
    EXPECT_TRUE(line.startsWith("GET /sjtt.asp?ID=480&cn=%CC%E1%BD%BB%D5%DF%A3%BA%C4%E4%C3%FB%3CBR%3E")) << line.toStdString();
    // The class leaves out "&", "+" and the space, so a report text that slipped through unencoded
    // cannot match.
    EXPECT_TRUE(QRegularExpression("^GET /sjtt\\.asp\\?ID=480&cn=[A-Za-z0-9%._~-]+ HTTP/1\\.1$").match(line).hasMatch())
        << line.toStdString();
    // The line breaks of the window's text travel as <BR>, so the report stays one line.
    EXPECT_EQ(ReceivedReport(head),
              "提交者：匿名<BR>联系方法：无<BR><BR>软件：澄岚记簿8V8.0.0<BR><BR>【打开数据库】时发生了错误！<BR>"
              "错误原因如下：<BR>文件不存在<BR><BR>发生错误的代码：  <BR><BR>DAO数据库<BR><BR>故障描述：<BR>描述");
    EXPECT_FALSE(window.submitButton()->Enabled()) << "sent at most once";
}

TEST_F(ErrorReportFixture, FieldsAreCleanedAndCutBeforeSending)
{
    LocalHttpServer server;
    server.setReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    UseServer(server.hostAndPort());
    ErrorReportWindow window(OpenFailed);
    window.show();
    ClickOn(window.openSubmissionButton());
    // Without the outer spaces and the dropped marks twelve characters remain, 24 GBK bytes; the
    // limit of 20 cuts off the last two, 孙八.
    window.nameBox()->setText(QStringLiteral("  张.三[李]'四王五赵六钱七孙八  "));
    window.contactBox()->setText(QStringLiteral("a.b@c.d"));
    ClickOn(window.submitButton());
    ASSERT_TRUE(WaitForMessage());
    const std::string report = ReceivedReport(server.lastRequest());
    // 20 GBK bytes: ten Chinese characters, the dropped ones not counted.
    EXPECT_EQ(report.rfind("提交者：张三李四王五赵六钱七<BR>联系方法：ab@cd<BR>", 0), 0u) << report;
}

TEST_F(ErrorReportFixture, RepliesDecideBetweenSuccessAndFailure)
{
    struct Case
    {
        const char* what;
        QByteArray reply;
        const char* expected;
    };
    // The 503 case has an empty body like the accepted one, so it fails only if the status is
    // looked at too. The "abc" case has no length, so its body ends where the server closes the
    // connection.
    const Case cases[] = {
        {"empty body, no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", ErrorReportTexts::Accepted},
        {"text without length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc", ErrorReportTexts::Failed},
        {"text with length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno", ErrorReportTexts::Failed},
        {"server error", "HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n", ErrorReportTexts::Failed},
    };
    for (const Case& c : cases) {
        LocalHttpServer server;
        server.setReply(c.reply);
        UseServer(server.hostAndPort());
        // Otherwise WaitForMessage would return on the previous round's message and the wrong text
        // would be compared.
        messages->shown.clear();
        ErrorReportWindow window(OpenFailed);
        Submit(window);
        ASSERT_TRUE(WaitForMessage()) << c.what;
        EXPECT_EQ(messages->shown[0].text, c.expected) << c.what;
    }
}

TEST_F(ErrorReportFixture, SilentServerDoesNotHoldTheWindow)
{
    LocalHttpServer server;
    server.neverAnswer();
    UseServer(server.hostAndPort());
    {
        ErrorReportWindow window(OpenFailed);
        window.setUploadTimeoutMs(400);
        Submit(window);
        // Waits until the request has reached the server, so what follows tests the wait for a
        // reply and not the connecting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 10000));
        EXPECT_TRUE(window.uploading());
        // The window answers while it waits.
        ClickOn(window.copyButton());
        EXPECT_EQ(QApplication::clipboard()->text(), window.reportText()->toPlainText());
        EXPECT_FALSE(window.submitButton()->Enabled());
        ASSERT_TRUE(WaitForMessage());
        EXPECT_EQ(messages->shown[0].text, ErrorReportTexts::Failed);
        EXPECT_FALSE(window.uploading());
    }
    {
        messages->shown.clear();
        ErrorReportWindow window(OpenFailed);
        // Far longer than the test runs, so the timeout cannot be what ends this upload.
        window.setUploadTimeoutMs(60000);
        Submit(window);
        // The server is the one from the first block, so its count goes on from 1 to 2.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 2; }, 10000));
        ClickOn(window.closeButton()); // closing gives up the wait at once
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.uploading());
        // Gives a late failure message time to show up; giving up by closing must not be reported.
        QTest::qWait(50);
        EXPECT_TRUE(messages->shown.empty());
    }
}

TEST_F(ErrorReportFixture, InstalledWindowShowsEveryReportModally)
{
    // Keeps the sink that was set before, so that it can be put back at the end for other tests.
    const ErrorReportSink previous = SetErrorReportSink(nullptr);
    ErrorReportWindow::Install();
    std::string shownText;
    // Has to be armed before the report call, which does not return until the dialog is dismissed.
    // The captured string outlives the steps for the same reason.
    WhenShown<ErrorReportWindow>([&](ErrorReportWindow& window) {
        shownText = window.reportText()->toPlainText().toStdString();
        ClickOn(window.dismissButton());
    });
    出错报告::报告(OpenFailed.context, OpenFailed.reason);
    EXPECT_EQ(shownText.rfind("【打开数据库】时发生了错误！", 0), 0u);
    SetErrorReportSink(previous);
}

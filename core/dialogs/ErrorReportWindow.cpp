/*
 * Shows one error report in a modal window and, if the user agrees, sends it with a GET request.
 * The constructor builds both parts at once: the first holds the report and two choices, the
 * second stays hidden until openSubmission() swaps it in. submit() gathers the fields, builds the
 * URL and starts upload_; the reply comes back through the event loop to submitted(), which tells
 * the user the outcome. record_ and server_ are filled at construction and feed both the upload
 * and the address of the web page.
 */
#include "core/dialogs/ErrorReportWindow.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/MessageBoxes.h"
#include "core/NameAndPath.h"
#include "core/SettingsFile.h"
#include "core/dialogs/DialogButton.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/ErrorReportUpload.h"
#include "core/dialogs/HttpGet.h"
#include "core/dialogs/ProgramVersion.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
constexpr int SetUpDelayMs = 10;
constexpr int Width = 420;
constexpr int Margin = 12;
// 420 less a margin of 12 on both sides leaves 396; buttons at the right edge are placed by
// counting back from this width.
constexpr int InnerWidth = Width - 2 * Margin;
// Frame1 ends at 226 + 40 = 266, which leaves 8 pixels below it.
constexpr int FirstPartHeight = 274;
// The window grows to show the submission part (5580 twips with its frame).
constexpr int SubmissionHeight = 400;

QLabel* MakeLabel(QWidget* parent, const char* text, const QRect& place, bool wrap = false)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(place);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

Command* MakeHintedButton(QWidget* parent, const char* caption, const char* hint, const QRect& place,
                          std::function<void()> onClick)
{
    Command* button = MakeDialogButton(parent, caption, place, std::move(onClick));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}
} // namespace

std::string ErrorReportServer()
{
    // IniNoRecord as the default marks a missing key. It is turned into an empty string, so
    // callers see a missing and an empty setting alike as no server.
    const std::string server = IniRead(SettingsFilePath(), ErrorReportServerSection, ErrorReportServerKey, IniNoRecord);
    return server == IniNoRecord ? std::string() : server;
}

void ErrorReportWindow::Report(const ErrorReportRecord& record, QWidget* owner)
{
    // Without an owner the active window is taken, which is the case for reports arriving through
    // the sink. The beep comes before exec() because that call blocks until the window closes.
    ErrorReportWindow window(record, owner ? owner : QApplication::activeWindow());
    QApplication::beep();
    window.exec();
}

void ErrorReportWindow::Install()
{
    SetErrorReportSink([](const ErrorReportRecord& record) { Report(record); });
}

ErrorReportWindow::ErrorReportWindow(const ErrorReportRecord& record, QWidget* owner)
    : ModalDialog(owner), record_(record), server_(ErrorReportServer()),
      upload_(new HttpGetRequest(this)), uploadTimeoutMs_(HttpGetText::DefaultTimeoutMs)
{
    setWindowTitle(QStringLiteral("发生了意外的错误"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(MakeControlFont(9, "宋体"));
    setFixedSize(Width, FirstPartHeight);
    buildFirstPart();
    buildSubmissionPart();
    connect(upload_, &HttpGetRequest::finished, this,
            [this](const QString& reply) { submitted(reply.toStdString()); });
    // Closing the window gives up a submission under way.
    connect(this, &QDialog::finished, upload_, &HttpGetRequest::cancel);

    // The timeout is delivered by an event loop, so makeTopmost() runs once exec() has shown the
    // window, not during construction.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setSingleShot(true);
    timer1_->setInterval(SetUpDelayMs);
    // Topmost always, whatever the always-on-top option says.
    connect(timer1_, &QTimer::timeout, this, [this] { makeTopmost(); });
    timer1_->start();
}

ErrorReportWindow::~ErrorReportWindow()
{
    // cancel() drops the reply without emitting finished(), so submitted() cannot run on a window
    // that is being destroyed.
    upload_->cancel();
}

bool ErrorReportWindow::uploading() const
{
    return upload_->isRunning();
}

void ErrorReportWindow::buildFirstPart()
{
    QLabel* heading = MakeLabel(this, "发生意外的错误，等待您的处理", QRect(Margin, 8, InnerWidth, 18));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setObjectName(QStringLiteral("Label5"));

    text1_ = new QPlainTextEdit(QString::fromStdString(ErrorReportText(record_)), this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(Margin, 30, InnerWidth, 150);
    // Read-only keeps the box equal to the text made from record_; the copy button takes its text
    // from here.
    text1_->setReadOnly(true);

    MakeLabel(this,
              "你可以将此信息发送给澄岚，以便澄岚能快速找到原因好修正他。只要你按一下【提交出错信息】按钮，"
              "就会将以上内容发送到澄岚网站。",
              QRect(Margin, 186, InnerWidth, 36), true)
        ->setObjectName(QStringLiteral("Label4"));

    frame1_ = new QFrame(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(Margin, 226, InnerWidth, 40);
    command6_ = MakeDialogButton(frame1_, "我要提交出错信息给澄岚", QRect(0, 8, 160, 24), [this] { openSubmission(); });
    command5_ = MakeDialogButton(frame1_, "知道了，我自己处理，不必麻烦澄岚", QRect(InnerWidth - 210, 8, 210, 24),
                                 [this] { close(); });
}

void ErrorReportWindow::buildSubmissionPart()
{
    submission_ = new QWidget(this);
    // Lies at the same place as Frame1. Its height of 400 - 226 = 174 holds the button row, which
    // ends at 144 + 24 = 168.
    submission_->setGeometry(Margin, 226, InnerWidth, SubmissionHeight - 226);
    submission_->hide();

    MakeLabel(submission_, "用户名：", QRect(0, 4, 60, 18));
    name_ = new QLineEdit(QStringLiteral("匿名"), submission_);
    name_->setGeometry(60, 0, 130, 22);
    MakeLabel(submission_, "联系方法：", QRect(200, 4, 66, 18));
    contact_ = new QLineEdit(QStringLiteral("无"), submission_);
    contact_->setGeometry(266, 0, InnerWidth - 266, 22);

    MakeLabel(submission_, "故障描述（200字之内）", QRect(0, 28, InnerWidth, 18));
    description_ = new QPlainTextEdit(QStringLiteral("描述"), submission_);
    description_->setGeometry(0, 46, InnerWidth, 52);
    MakeLabel(submission_,
              "最好是输入你的名称和联系方法，以便澄岚能将处理后的信息返回给你，为了保密，你也可以用匿名提交，"
              "自己能处理的话，无需提交。",
              QRect(0, 102, InnerWidth, 36), true);

    const int top = 144;
    command2_ = MakeHintedButton(submission_, "提交出错信息", "自己能处理的，无需提交", QRect(0, top, 100, 24),
                                 [this] { submit(); });
    command3_ = MakeHintedButton(submission_, "查看网页", "查看提交到的网页", QRect(110, top, 80, 24),
                                 [this] { openWebPage(); });
    command4_ = MakeHintedButton(submission_, "复制", "复制出错信息到系统粘贴板。", QRect(200, top, 80, 24),
                                 [this] { QApplication::clipboard()->setText(text1_->toPlainText()); });
    command1_ = MakeHintedButton(submission_, "关闭", "这些错误自己能处理，无需澄岚处理。",
                                 QRect(InnerWidth - 80, top, 80, 24), [this] { close(); });
    // Without a server there is no page to look at.
    command3_->SetEnabled(ErrorReportPageUrl(server_, record_.context.code).isValid());
}

void ErrorReportWindow::openSubmission()
{
    // Both parts start at 226, so one must be hidden as the other appears. The window grows from
    // 274 to 400 pixels, and no step leads back to the first part.
    setFixedSize(Width, SubmissionHeight);
    frame1_->hide();
    submission_->show();
}

void ErrorReportWindow::submit()
{
    // A report is sent at most once per window, also while the first waits.
    command2_->SetEnabled(false);
    const ErrorReportSubmission fields{
        SanitizeJetName(name_->text().toStdString(), 20),
        SanitizeJetName(contact_->text().toStdString(), 40),
        SanitizeJetName(description_->toPlainText().toStdString(), 200),
    };
    const std::string programAndVersion = std::string(ProgramTitle) + "V" + ProgramVersionText();
    const std::string html = ErrorReportHtml(fields, programAndVersion, record_.context.title, record_.reason,
                                             record_.context.place);
    const QUrl url = ErrorReportUploadUrl(server_, record_.context.code, html);
    if (!url.isValid()) {
        // An unusable server ends the same way as a failed upload: the text is not empty, so
        // submitted() shows the failure message. The button stays disabled here too.
        submitted(HttpGetText::CannotCreate.toStdString()); // no server set: nothing is sent
        return;
    }
    // The pointer is set both in the button's model and on the widget; submitted() has to reset
    // both.
    command2_->model().SetMousePointer(11);
    command2_->setCursor(Qt::WaitCursor);
    // Read at the click, so setUploadTimeoutMs() has effect until then.
    upload_->setTimeoutMs(uploadTimeoutMs_);
    upload_->start(url);
}

void ErrorReportWindow::submitted(const std::string& reply)
{
    command2_->model().SetMousePointer(0);
    command2_->unsetCursor();
    // An empty reply means accepted. Failure texts of the request are not empty, and any text the
    // server sends back also counts as a failure.
    ShowMessage(reply.empty() ? ErrorReportTexts::Accepted : ErrorReportTexts::Failed);
}

void ErrorReportWindow::openWebPage()
{
    const QUrl page = ErrorReportPageUrl(server_, record_.context.code);
    if (page.isValid())
        QDesktopServices::openUrl(page);
}

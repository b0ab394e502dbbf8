#pragma once
// The error report window: shows what failed, why and where, and offers to
// send the report to the maker's web server with a name, a contact and a
// description. Installed as the sink of every error report at start-up.
#include "core/ErrorReport.h"

#include "core/dialogs/ModalDialog.h"

#include <string>

class Command;
class HttpGetRequest;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

// Where reports go: section and key of the settings file; the value is a host
// with an optional port. Empty (the default): reports are never sent.
inline constexpr const char* ErrorReportServerSection = "出错报告";
inline constexpr const char* ErrorReportServerKey = "服务器地址";
std::string ErrorReportServer();

namespace ErrorReportTexts {
inline constexpr const char* Accepted =
    "提交成功！非常感谢您的参与！\r\n\r\n以将出错的信息提交到澄岚主页，\r\n\r\n你也可以上澄岚网站的论坛看你\r\n\r\n"
    "提交的信息。请等待澄岚修正错误";
inline constexpr const char* Failed =
    "提交失败！非常感谢您的参与！\r\n\r\n今天你提交过了，请等待澄岚修正错误\r\n\r\n不要重复提交出错信息，如果是不同的\r\n\r\n"
    "错误，请明天再提交或到澄岚网提交。";
}

class ErrorReportWindow : public ModalDialog
{
    Q_OBJECT
public:
    // Beeps and shows the report modally; returns when the window has closed.
    static void Report(const ErrorReportRecord& record, QWidget* owner = nullptr);
    // Makes the window the sink of every error report.
    static void Install();

    ErrorReportWindow(const ErrorReportRecord& record, QWidget* owner = nullptr);
    ~ErrorReportWindow() override;

    // How long a submission may wait for the server.
    void setUploadTimeoutMs(int ms) { uploadTimeoutMs_ = ms; }
    bool uploading() const;

    QPlainTextEdit* reportText() const { return text1_; }
    QFrame* firstChoice() const { return frame1_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* contactBox() const { return contact_; }
    QPlainTextEdit* descriptionBox() const { return description_; }
    Command* openSubmissionButton() const { return command6_; }
    Command* dismissButton() const { return command5_; }
    Command* submitButton() const { return command2_; }
    Command* webPageButton() const { return command3_; }
    Command* copyButton() const { return command4_; }
    Command* closeButton() const { return command1_; }

private:
    void buildFirstPart();
    void buildSubmissionPart();
    void openSubmission();
    void submit();
    void submitted(const std::string& reply);
    void openWebPage();

    ErrorReportRecord record_;
    std::string server_;
    QPlainTextEdit* text1_;
    QFrame* frame1_;
    Command* command6_;
    Command* command5_;
    QWidget* submission_;
    QLineEdit* name_;
    QLineEdit* contact_;
    QPlainTextEdit* description_;
    Command* command2_;
    Command* command3_;
    Command* command4_;
    Command* command1_;
    QTimer* timer1_;
    HttpGetRequest* upload_;
    int uploadTimeoutMs_;
};

#pragma once
// What the error report sends to the maker's web server and where it goes.
#include <QUrl>
#include <string>

struct ErrorReportSubmission
{
    std::string name;        // "用户名："
    std::string contact;     // "联系方法："
    std::string description; // "故障描述"
};

// The report as the HTML text the server keeps.
std::string ErrorReportHtml(const ErrorReportSubmission& fields, const std::string& programAndVersion,
                            const std::string& title, const std::string& reason,
                            const std::string& place);

// The server is given as a host with an optional port ("example.com",
// "127.0.0.1:8080"). An empty or unusable address gives an invalid URL, and
// nothing is sent.
// The upload: http://server/sjtt.asp?ID=<code>&cn=<report>, each query value
// percent-encoded from its GBK bytes (the server reads GBK).
QUrl ErrorReportUploadUrl(const std::string& server, const std::string& code,
                          const std::string& reportHtml);
// The maker's page about the error code: http://server/bbs/10_<code>.htm
QUrl ErrorReportPageUrl(const std::string& server, const std::string& code);

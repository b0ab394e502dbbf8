#pragma once
// The one place where trapped run-time errors go. Every operation that traps
// an error calls 出错报告::报告 with its ErrorContext and the reason; the call
// records the report and hands it to the sink, which the error-report window
// replaces when the program starts (until then it writes to the log). The
// failing operation then returns its failure value and the program carries on.
#include <functional>
#include <string>
#include <vector>

struct ErrorContext {
    std::string code = "480"; // sent as the query key "ID" of an upload
    std::string place;        // module, procedure or window.control_event
    std::string title;        // what was being done, e.g. "打开数据库"
};

struct ErrorReportRecord {
    ErrorContext context;
    std::string reason;       // the message of the error being handled
};

using ErrorReportSink = std::function<void(const ErrorReportRecord&)>;

namespace 出错报告 {
void 报告(const ErrorContext& context, const std::string& reason);
void 报告(const std::string& code, const std::string& place, const std::string& title, const std::string& reason);
} // namespace 出错报告

// Replaces the sink (nullptr: back to writing a warning to the log). Returns
// the previous one, so a test can put it back.
ErrorReportSink SetErrorReportSink(ErrorReportSink sink);

// The reports made so far (the latest 100), oldest first; for tests.
const std::vector<ErrorReportRecord>& RecordedErrorReports();
void ClearRecordedErrorReports();

// The report text the window shows: "【" + title + "】时发生了错误！", the reason
// and the place, each block followed by an empty line (CR LF line ends).
std::string ErrorReportText(const ErrorReportRecord& record);

/*
 * Records trapped errors in a process-wide list and passes each one to a replaceable sink, or to
 * the log when none is set. The list and the sink sit behind accessor functions and take no lock.
 */
#include "core/ErrorReport.h"

#include "core/ShowingWatch.h"

#include <QtGlobal>

namespace {

constexpr std::size_t KeptReports = 100;

std::vector<ErrorReportRecord>& Records()
{
    // Built on first use, so a report made while other static objects are still being set up finds
    // the list ready.
    static std::vector<ErrorReportRecord> records;
    return records;
}

ErrorReportSink& SinkSlot()
{
    static ErrorReportSink sink;
    return sink;
}

void LogReport(const ErrorReportRecord& r)
{
    qWarning("error %s at %s while %s: %s", r.context.code.c_str(), r.context.place.c_str(),
             r.context.title.c_str(), r.reason.c_str());
}

} // namespace

void 出错报告::报告(const ErrorContext& context, const std::string& reason)
{
    WatchShowing(reason);
    ErrorReportRecord record{context, reason};
    auto& records = Records();
    // At 100 records the oldest goes before the new one is added, so the list stays at 100.
    if (records.size() >= KeptReports)
        records.erase(records.begin());
    // Stored before the sink runs, so a sink that reads the recorded reports already finds this
    // one.
    records.push_back(record);
    const ErrorReportSink sink = SinkSlot(); // a copy: the sink may replace itself
    if (sink)
        sink(record);
    else
        LogReport(record);
}

void 出错报告::报告(const std::string& code, const std::string& place, const std::string& title,
                    const std::string& reason)
{
    报告(ErrorContext{code, place, title}, reason);
}

ErrorReportSink SetErrorReportSink(ErrorReportSink sink)
{
    ErrorReportSink previous = std::move(SinkSlot());
    SinkSlot() = std::move(sink);
    return previous;
}

const std::vector<ErrorReportRecord>& RecordedErrorReports()
{
    return Records();
}

void ClearRecordedErrorReports()
{
    Records().clear();
}

std::string ErrorReportText(const ErrorReportRecord& record)
{
    const std::string crlf = "\r\n";
    return "【" + record.context.title + "】时发生了错误！" + crlf + crlf + "错误原因如下：  " + crlf + crlf +
           record.reason + crlf + crlf + "发生错误的代码：  " + crlf + crlf + record.context.place + crlf + crlf;
}

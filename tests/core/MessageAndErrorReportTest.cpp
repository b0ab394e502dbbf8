/*
 * Checks how messages are answered without a user and how error reports are kept. A recorder
 * answers boxes from its queue, and with neither an answerer nor a default box a message gets the
 * dismissing answer. Reports go to a bounded list and to a replaceable sink. These hooks outlive a
 * single call, so the sinks and the default box are put back after use.
 */
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"

#include <gtest/gtest.h>

TEST(MessageBoxes, RecorderSeesEveryBoxAndAnswersFromItsQueue)
{
    ScopedMessageRecorder recorder;
    recorder->answers = {MessageAnswer::No};
    EXPECT_EQ(ShowMessage("删除吗？", "提示", MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(ShowMessage("完成"), MessageAnswer::Ok); // queue empty: first button
    ASSERT_EQ(recorder->shown.size(), 2u);
    EXPECT_EQ(recorder->shown[0].text, "删除吗？");
    EXPECT_EQ(recorder->shown[0].title, "提示");
    EXPECT_EQ(recorder->shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(recorder->shown[1].title, "澄岚记簿8");
}

TEST(MessageBoxes, DismissingChoosesTheSafeAnswer)
{
    // Dismissing must not confirm anything: Cancel is taken where there is one, otherwise No, and
    // Ok only where it is the sole button.
    EXPECT_EQ(DismissAnswer(MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(DismissAnswer(MessageButtons::YesNoCancel), MessageAnswer::Cancel);
    EXPECT_EQ(DismissAnswer(MessageButtons::Ok), MessageAnswer::Ok);
}

TEST(MessageBoxes, WithoutAScreenAMessageIsLoggedAndDismissed)
{
    // A program linking no windows has no box to show; it must not hang or
    // take the first button (Yes) for the user.
    SetMessageAnswerer(nullptr);
    // The call returns the box it replaces, which is needed to restore it at the end.
    const MessageBoxFunction screen = SetDefaultMessageBox(nullptr);
    EXPECT_NE(screen, nullptr); // this program links the window library
    EXPECT_EQ(ShowMessage("删除吗？", "提示", MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(ShowMessage("完成"), MessageAnswer::Ok);
    SetDefaultMessageBox(screen);
}

TEST(ErrorReport, RecordsAndForwardsToTheSink)
{
    ClearRecordedErrorReports();
    std::vector<ErrorReportRecord> seen;
    // The sink holds a reference to seen, so it must be replaced before seen goes out of scope.
    const auto previous = SetErrorReportSink([&](const ErrorReportRecord& r) { seen.push_back(r); });
    出错报告::报告("480", "DAO数据库", "打开数据库", "文件不存在");
    SetErrorReportSink(previous);
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.place, "DAO数据库");
    EXPECT_EQ(ErrorReportText(seen[0]),
              "【打开数据库】时发生了错误！\r\n\r\n错误原因如下：  \r\n\r\n文件不存在\r\n\r\n"
              "发生错误的代码：  \r\n\r\nDAO数据库\r\n\r\n");
}

TEST(ErrorReport, KeepsOnlyTheLatestReports)
{
    ClearRecordedErrorReports();
    const auto previous = SetErrorReportSink([](const ErrorReportRecord&) {});
    // The titles run from 0 to 149; keeping 100 drops 0 to 49, so the oldest one left is "50".
    for (int i = 0; i < 150; ++i)
        出错报告::报告(ErrorContext{"480", "p", std::to_string(i)}, "r");
    SetErrorReportSink(previous);
    ASSERT_EQ(RecordedErrorReports().size(), 100u);
    EXPECT_EQ(RecordedErrorReports().front().context.title, "50");
    ClearRecordedErrorReports();
}

// Book settings in table 配置.
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookSettings.h"
#include "core/MessageBoxes.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

// Checks reading and writing settings by name. A write returns 1 when stored and 0 on failure, and
// a failed read gives empty text; failures also show a box, which the recorder collects afresh for
// each test.
class BookSettings : public FixtureBookTest {
protected:
    ScopedMessageRecorder messages;
};

TEST_F(BookSettings, ReadsWhatWasWrittenAndStoresAnEmptyValueAsOneBlank)
{
    EXPECT_EQ(ReadBookSetting("页1筛选"), "摘要：≈工资");
    EXPECT_EQ(ReadBookSetting("从未写过"), "");

    // The caller's string is changed to the blank that is stored. A setting never written reads as
    // empty, so the two stay distinct.
    std::string value;
    EXPECT_EQ(WriteBookSetting("页号", value), 1);
    EXPECT_EQ(value, " ");
    EXPECT_EQ(ReadBookSetting("页号"), " ");

    EXPECT_EQ(WriteBookSetting("页号", std::string("2")), 1);
    EXPECT_EQ(WriteBookSetting("页号", std::string("3")), 1);
    EXPECT_EQ(ReadBookSetting("页号"), "3");
    // Repeated writes change the one row instead of adding more.
    EXPECT_EQ(TheBookDatabase().OpenRecordset("select * from 配置 where 名称=?", {"页号"}).RecordCount(), 1);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(BookSettings, KeysAndValuesAreTakenAsTheyAre)
{
    const std::string key = "键'\" or 1=1 --";
    const std::string value = std::string(Fixture::SpecialText) + "\r\n第二行";
    EXPECT_EQ(WriteBookSetting(key, value), 1);
    EXPECT_EQ(ReadBookSetting(key), value);
    // Other settings keep their values, so the odd key matched only its own row.
    EXPECT_EQ(ReadBookSetting("页0筛选"), "全部的帐目");
    EXPECT_EQ(ReadBookSetting("页号"), "0");
}

TEST_F(BookSettings, FailuresShowTheirMessageAndLeaveTheRow)
{
    EXPECT_EQ(WriteBookSetting(std::string(51, 'k'), std::string("x")), 0); // 名称 holds 50 characters
    ASSERT_EQ(messages->shown.size(), 1u);
    // Only the start of the text is compared; the reason that follows is left open.
    EXPECT_EQ(messages->shown[0].text.rfind("无法修改设置！\r\n错误原因如下： \r\n\r\n", 0), 0u);
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);

    // With the book closed, the read and the write each add a box to the first one, making three.
    book.Close();
    EXPECT_EQ(ReadBookSetting("页号"), "");
    EXPECT_EQ(WriteBookSetting("页号", std::string("9")), 0);
    ASSERT_EQ(messages->shown.size(), 3u);
    EXPECT_EQ(messages->shown[1].text.rfind("无法读设置！\r\n错误原因如下： \r\n\r\n", 0), 0u);
    book.Open();
    // Still the fixture's value: the failed write of 9 left nothing behind.
    EXPECT_EQ(ReadBookSetting("页号"), "0");
}

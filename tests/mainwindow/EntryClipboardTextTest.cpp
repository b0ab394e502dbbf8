// The clipboard text of copied entries: what the writer puts out, and what
// the reader takes and refuses.
#include "mainwindow/EntryClipboardText.h"

#include <gtest/gtest.h>

namespace {

// Slot 0 stays an empty record, so columns count from 1 and agree with the index into Cells: in
// Example 日期 is column 2 and its value sits in Cells[2].
std::vector<ColumnRecord> Columns(std::initializer_list<std::pair<const char*, const char*>> columns)
{
    std::vector<ColumnRecord> result(1);
    for (const auto& [name, type] : columns) {
        ColumnRecord column;
        column.栏目名 = name;
        column.类型 = type;
        result.push_back(column);
    }
    return result;
}

const std::vector<ColumnRecord> Example =
    Columns({{"序号", "序号"}, {"日期", "日期"}, {"金额", "数字"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}});

// Only the date and the amount go into Cells; operator and time have fields of their own. 状态 is
// set to 3 so that a writer that let it into the text would miss ExampleText.
EntryRecord ExampleEntry(const std::string& date, const std::string& amount, int op, const std::string& time)
{
    EntryRecord entry;
    entry.Cells[2] = date;
    entry.Cells[3] = amount;
    entry.操作员 = op;
    entry.修改时间 = time;
    entry.Selected = FlagTrue;
    entry.状态 = 3;
    return entry;
}

// The marker and the run-together column names each end in CR. Every value of an entry then ends
// in CR too, and an LF closes the entry. 序号 is written as an empty value, hence the two CRs before
// the date.
constexpr const char* ExampleText = "澄岚记簿8\r序号日期金额操作员修改时间\r\r2013-08-06\r12.5\r3\r2013-08-06 09:30:00\r\n";

TEST(EntryClipboardTextTest, WritesTheSelectedEntriesValueByValue)
{
    // Slot 0 of a page is no entry; the first real one is page[1].
    std::vector<EntryRecord> page(1);
    page.push_back(ExampleEntry("2013-08-06", "12.5", 3, "2013-08-06 09:30:00"));
    page.push_back(ExampleEntry("2013-08-07", "1", 4, "x"));
    page.back().Selected = FlagFalse;
    EXPECT_EQ(WriteEntryClipboardText(page, Example), ExampleText);

    // A second entry adds only its own five values and its LF; marker and names are not repeated.
    page.back().Selected = FlagTrue;
    EXPECT_EQ(WriteEntryClipboardText(page, Example),
              std::string(ExampleText) + "\r2013-08-07\r1\r4\rx\r\n");
}

TEST(EntryClipboardTextTest, ReadsBackWhatItWroteWithLineFeedsInsideValues)
{
    const auto columns = Columns({{"序号", "序号"}, {"摘要", "文本"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}});
    std::vector<EntryRecord> page(1);
    // One value with a CR LF inside, one empty and one ending in LF, the places where a value
    // could be confused with the text's own separators.
    for (const char* text : {"两行\r\n文本", "", "末\n"}) {
        EntryRecord entry;
        entry.Cells[2] = text;
        entry.操作员 = 7;
        entry.修改时间 = "2020-02-02 02:02:02";
        entry.Selected = FlagTrue;
        entry.状态 = 1;
        page.push_back(entry);
    }
    // CR ends a value in the text, so none may remain inside one when it is written. The LF stays,
    // as the check below shows.
    for (std::size_t row = 1; row < page.size(); ++row)
        RemoveCarriageReturns(page[row], 3);
    EXPECT_EQ(page[1].Cells[2], "两行\n文本");

    const EntryClipboardReading reading = ReadEntryClipboardText(WriteEntryClipboardText(page, columns), columns);
    ASSERT_EQ(reading.result, EntryClipboardReading::Result::Entries);
    ASSERT_EQ(reading.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const EntryRecord& entry = reading.entries[i];
        EXPECT_EQ(entry.Cells[1], "");
        // The reader's entries count from 0 and the page from 1, so entry i is compared with
        // page[i + 1].
        EXPECT_EQ(entry.Cells[2], page[i + 1].Cells[2]);
        EXPECT_EQ(entry.操作员, 7);
        EXPECT_EQ(entry.修改时间, "2020-02-02 02:02:02");
        // The source entries had 状态 1 and were selected. Neither is carried over: an entry read
        // back starts as a plain, unselected, editable one without a row ID.
        EXPECT_EQ(entry.状态, 0);
        EXPECT_EQ(entry.Selected, FlagFalse);
        EXPECT_EQ(entry.EditableFlag, FlagTrue);
        EXPECT_EQ(entry.ID, 0);
    }
}

TEST(EntryClipboardTextTest, RefusesEveryTextItDidNotWrite)
{
    using R = EntryClipboardReading::Result;
    // Ends just after the signature's CR, so a case appends whole groups of five values, the first
    // of them the empty 序号.
    const std::string head = "澄岚记簿8\r序号日期金额操作员修改时间\r";
    // One bad group refuses the whole text: the short last group has three of its five values, and
    // the complete entry before it is dropped as well. The signature is compared before entries
    // are looked for, since an extra name gives ColumnMismatch even with no entry behind it, while
    // the right names alone give NoData.
    const struct {
        const char* what;
        std::string text;
        R result;
    } cases[] = {
        {"the example", ExampleText, R::Entries},
        {"no closing LF", head + "\r2013-08-06\r12.5\r3\rt\r", R::Entries},
        {"empty", "", R::NoData},
        {"foreign text", "hello\rworld\r", R::NoData},
        {"marker without CR", "澄岚记簿8", R::NoData},
        {"marker followed by a blank", "澄岚记簿8 \r序号日期金额操作员修改时间\r\r\r\r1\r\r\n", R::NoData},
        {"no CR after the signature", "澄岚记簿8\r序号日期金额操作员修改时间", R::NoData},
        {"no entries", head, R::NoData},
        {"a short last group", std::string(ExampleText) + "\r2013-08-07\r1\r", R::NoData},
        {"operator no number", head + "\r2013-08-06\r12.5\r老板\rt\r\n", R::NoData},
        {"operator not whole", head + "\r2013-08-06\r12.5\r3.5\rt\r\n", R::NoData},
        {"operator empty", head + "\r2013-08-06\r12.5\r\rt\r\n", R::NoData},
        {"operator beyond range", head + "\r2013-08-06\r12.5\r99999999999\rt\r\n", R::NoData},
        {"names in another order", "澄岚记簿8\r序号金额日期操作员修改时间\r\r1\r2013-08-06\r3\rt\r\n", R::ColumnMismatch},
        {"a signature with a name more", "澄岚记簿8\r序号日期金额操作员修改时间X\r", R::ColumnMismatch},
    };
    for (const auto& c : cases) {
        const EntryClipboardReading reading = ReadEntryClipboardText(c.text, Example);
        EXPECT_EQ(reading.result, c.result) << c.what;
        // A refusal must hand back no entries, not even those read before the fault.
        EXPECT_EQ(reading.entries.empty(), c.result != R::Entries) << c.what;
    }
}

TEST(EntryClipboardTextTest, SignatureComparesLetterCaseExactly)
{
    const auto lower = Columns({{"序号", "序号"}, {"amount", "数字"}});
    const auto upper = Columns({{"序号", "序号"}, {"Amount", "数字"}});
    std::vector<EntryRecord> page(1);
    page.push_back(ExampleEntry("", "1", 0, ""));
    EXPECT_EQ(ReadEntryClipboardText(WriteEntryClipboardText(page, lower), upper).result,
              EntryClipboardReading::Result::ColumnMismatch);
}

} // namespace

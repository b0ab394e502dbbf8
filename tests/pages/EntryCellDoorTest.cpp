// The door of an entry's cells: every way the row writer stores cells (a
// changed row, a new row, contents moved through a row, single fields) takes
// each through the column's one check, so a value the column refuses is
// never stored, whatever the path checked before; and a path that hands it
// one tells the refusal by name.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/Gbk.h"
#include "pages/EntryCellDoor.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace DailyColumn;

class EntryCellDoorTest : public EditablePageTest {
protected:
    void SetUp() override
    {
        EditablePageTest::SetUp();
        port.allowModification = true;
    }
};

struct DoorCase {
    const char* name;
    int column;
    std::string value;
    const char* refusal; // the words naming it; nullptr: stored
    std::string stored;  // read back, when stored
};

const std::string LongText = std::string(150, 'x') + "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";

std::vector<DoorCase> DoorCases()
{
    return {
        {"a plain number", 收入, "12", nullptr, "12"},
        {"full-width digits", 收入, "１２", nullptr, "12"},
        {"a number with a thousands separator", 收入, "1,234", "［收入］：“1,234”不是数字", ""},
        {"a Chinese numeral", 收入, "一千", "［收入］：“一千”不是数字", ""},
        {"a date into a number", 收入, "2024-03-05", "［收入］：“2024-03-05”不是数字", ""},
        {"past the range", 收入, "1000000000000", "［收入］：“1000000000000”超出了数字的范围（±999,999,999,999）", ""},
        {"a text that is no date", 日期, "2024-13-45", "［日期］：“2024-13-45”不是日期", ""},
        {"a long text", 摘要, LongText, nullptr, LongText.substr(0, 150 + 3 * 25)},
    };
}

// Each way of the row writer, with the value put into the cell of entry
// `row` (ID 5 for the existing rows) and stored; the ID of the row written.
struct WriterWay {
    const char* name;
    std::function<int(const DoorCase&)> write;
};

TEST_F(EntryCellDoorTest, EveryWayOfTheRowWriterStoresOnlyWhatTheColumnTakes)
{
    UnprotectEntries();
    const std::vector<WriterWay> ways{
        {"a changed row",
         [](const DoorCase& c) {
             EntryRecord entry = PageEntries[5];
             entry.Cells[c.column] = c.value;
             WriteWholeEntry(entry, PageEntries[5], ColumnsOf({c.column}));
             return entry.ID;
         }},
        {"a new row",
         [](const DoorCase& c) {
             EntryRecord entry = PageEntries[5];
             entry.ID = 0;
             entry.Cells[c.column] = c.value;
             RowWriter().Add(entry);
             return entry.ID;
         }},
        {"contents moved through a row",
         [](const DoorCase& c) {
             EntryRecord entry = PageEntries[5];
             entry.Cells[c.column] = c.value;
             RowWriter().Replace(entry, PageEntries[5]);
             return entry.ID;
         }},
        {"one field",
         [](const DoorCase& c) {
             EntryRecord entry = PageEntries[5];
             WriteEntryFields(entry, {{ColumnAttributes[c.column].栏目名, FieldValue(c.value)}}, PageEntries[5]);
             return entry.ID;
         }},
    };
    const std::string field[] = {"", "", "日期", "摘要", "", "", "收入"};
    for (const WriterWay& way : ways) {
        for (const DoorCase& c : DoorCases()) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            const BookRow before = ReadBookRow(Fixture::DailyCategory, 5);
            const int rows = RowCount(Fixture::DailyCategory);
            if (c.refusal) {
                try {
                    way.write(c);
                    ADD_FAILURE() << "stored";
                } catch (const EntryCellRefused& refused) {
                    EXPECT_EQ(std::string(refused.what()), c.refusal);
                }
                EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 5), before);
                EXPECT_EQ(RowCount(Fixture::DailyCategory), rows);
                continue;
            }
            const int id = way.write(c);
            const FieldValue stored = ReadBookRow(Fixture::DailyCategory, id).at(field[c.column]);
            if (c.column == 收入)
                EXPECT_EQ(stored.ToCurrency(), MoneyOf(c.stored.c_str()));
            else
                EXPECT_EQ(stored.ToText(), c.stored);
            Reload(); // the next case starts from the book
        }
    }
}

// A path whose own check passes a value can still make the row writer
// compute one it refuses: a formula cell past the range. The commit tells
// it, naming the formula's column, keeps the typed text in the editor and
// stores nothing.
TEST_F(EntryCellDoorTest, AFormulaCellPastTheRangeIsToldAndTheCommitStoresNothing)
{
    UnprotectEntries();
    Commit(支出, 5, "-1");
    const BookRow before = ReadBookRow(Fixture::DailyCategory, 5);
    const EntryRecord shown = PageEntries[5];
    messages->shown.clear();
    Commit(收入, 5, "999999999999"); // 差额 = [6]-[7] would be 1,000,000,000,000
    ASSERT_EQ(messages->ShownTexts().size(), 1u);
    // Nobody typed the result: its formula is named, not the typed characters.
    EXPECT_NE(messages->ShownTexts()[0].find(
                  "［差额］栏目的计算公式算出了“1000000000000”，超出了数字的范围（±999,999,999,999）"),
              std::string::npos)
        << messages->ShownTexts()[0];
    EXPECT_EQ(messages->ShownTexts()[0].find("只允许输入数字"), std::string::npos) << messages->ShownTexts()[0];
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_TRUE(EditorDirty) << "the typed text stays to be corrected";
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 5), before);
    EXPECT_EQ(PageEntries[5].Cells[收入], shown.Cells[收入]);
    EXPECT_EQ(PageEntries[5].Cells[差额], shown.Cells[差额]);
    EditorDirty = false;
    ExpectDerivedNumbersConsistent();
}

// 直接保存帐目, the save of an entry as the page holds it, tells a refused
// cell by name rather than report an error.
TEST_F(EntryCellDoorTest, TheSaveOfAnEntryTellsARefusedCell)
{
    const BookRow before = ReadBookRow(Fixture::DailyCategory, 5);
    const EntryRecord shown = PageEntries[5];
    PageEntries[5].Cells[收入] = "1,234";
    EXPECT_FALSE(直接保存帐目(5, shown, ColumnsOf({收入})));
    ASSERT_EQ(messages->ShownTexts().size(), 1u);
    EXPECT_NE(messages->ShownTexts()[0].find("［收入］：“1,234”不是数字"), std::string::npos);
    EXPECT_TRUE(RecordedErrorReports().empty());
    EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 5), before);
}

} // namespace

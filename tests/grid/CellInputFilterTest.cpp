// Characters typed into the cell editor, judged by the column's type: the
// number and date filters, the full-width and Chinese digit mapping, and the
// + - * / stepping of fully selected numbers, dates and digit-only texts.
#include "grid/CellInputFilter.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using Kind = TypedCharacterOutcome::Kind;

struct Case {
    const char* type;
    const char* text;
    bool allSelected;
    char32_t typed;
    Kind kind;
    const char* result; // the character typed or the stepped text
};

std::string Utf8(char32_t c) { return QString::fromStdU32String(std::u32string(1, c)).toStdString(); }

TEST(CellInputFilterTest, JudgesEachCharacterByColumnType)
{
    const Case cases[] = {
        // Number cells: mapping first, then only digits, ".", "-" and backspace.
        {"数字", "", true, U'五', Kind::Type, "5"},
        {"数字", "", true, U'５', Kind::Type, "5"},
        {"数字", "1", false, U'十', Kind::Type, "0"},
        {"数字", "1", false, U'负', Kind::Type, "-"},
        {"数字", "1", false, U'—', Kind::Type, "-"},
        {"数字", "1", false, U'。', Kind::Type, "."},
        {"数字", "1", false, U'点', Kind::Type, "."},
        {"数字", "1", false, 8, Kind::Type, "\b"},
        {"数字", "1", false, U'a', Kind::Refuse, ""},
        {"数字", "1", false, U'元', Kind::Refuse, ""},
        // Stepping a fully selected number; a partial selection filters instead.
        {"数字", "12", true, U'+', Kind::Step, "13"},
        {"数字", "12", true, U'*', Kind::Step, "22"},
        {"数字", "12", true, U'/', Kind::Step, "2"},
        {"数字", "12", true, U'-', Kind::Step, "11"},
        {"数字", "2.5", true, U'-', Kind::Step, "1.5"},
        {"数字", "12", false, U'+', Kind::Refuse, ""},
        {"数字", "12", false, U'-', Kind::Type, "-"},
        // An empty cell has nothing to step: the key is typed as it is.
        {"数字", "", true, U'-', Kind::Type, "-"},
        {"数字", "", true, U'+', Kind::Type, "+"},
        // Dates: day and calendar month steps; otherwise digits and "-" only, unmapped.
        {"日期", "2024-01-31", true, U'*', Kind::Step, "2024-02-29"},
        {"日期", "2024-01-31", true, U'+', Kind::Step, "2024-02-01"},
        {"日期", "2024-01-31", true, U'/', Kind::Step, "2023-12-31"},
        {"日期", "2024-03-01", true, U'-', Kind::Step, "2024-02-29"},
        {"日期", "2024", false, U'-', Kind::Type, "-"},
        {"日期", "2024", false, U'五', Kind::Refuse, ""},
        {"日期", "2024", false, U'/', Kind::Refuse, ""},
        // Text and customer cells step only a text made of digits.
        {"文本", "007", true, U'+', Kind::Step, "8"},
        {"文本", "a7", true, U'+', Kind::Type, "+"},
        {"客户", "12", true, U'*', Kind::Step, "22"},
        {"文本", "007", false, U'+', Kind::Type, "+"},
        // Goods and system columns type everything unchanged; Enter and Esc never type.
        {"物品", "12", true, U'+', Kind::Type, "+"},
        {"文本", "x", false, U'五', Kind::Type, "五"},
        {"文本", "x", false, 13, Kind::Drop, ""},
        {"数字", "x", false, 27, Kind::CloseList, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " \"" + c.text + "\" + " + Utf8(c.typed));
        const TypedCharacterOutcome outcome = JudgeTypedCharacter(c.type, c.text, c.allSelected, false, c.typed);
        EXPECT_EQ(outcome.kind, c.kind);
        if (c.kind == Kind::Type) {
            EXPECT_EQ(Utf8(outcome.character), c.result);
        }
        if (c.kind == Kind::Step) {
            EXPECT_EQ(outcome.text, c.result);
        }
    }
}

TEST(CellInputFilterTest, RefusalsCarryTheTypesWarning)
{
    const auto number = JudgeTypedCharacter("数字", "", true, false, U'x');
    EXPECT_EQ(number.warning, NumberCellWarning());
    EXPECT_NE(number.warning.find("本栏目是数字类型，只允许输入数字。"), std::string::npos);
    const auto date = JudgeTypedCharacter("日期", "", true, false, U'x');
    EXPECT_NE(date.warning.find("本栏目是日期类型"), std::string::npos);
}

TEST(CellInputFilterTest, LockedEditorTakesNothingNotEvenSteps)
{
    for (char32_t key : {U'+', U'5', U'a'}) {
        EXPECT_EQ(JudgeTypedCharacter("数字", "12", true, true, key).kind, Kind::Drop);
        EXPECT_EQ(JudgeTypedCharacter("日期", "2024-01-31", true, true, key).kind, Kind::Drop);
    }
    // Esc still closes the list of a locked editor.
    EXPECT_EQ(JudgeTypedCharacter("数字", "12", true, true, 27).kind, Kind::CloseList);
}

TEST(CellInputFilterTest, SteppingStopsAtTheEdgesOfWhatCanBeHeld)
{
    EXPECT_FALSE(StepDateText("9999-12-31", U'+'));
    EXPECT_FALSE(StepDateText("not a date", U'+'));
    EXPECT_FALSE(StepNumberText("12a", U'+'));
    EXPECT_FALSE(StepNumberText("922337203685477", U'*')); // beyond the money range
    EXPECT_EQ(StepNumberText(" 12 ", U'+'), "13");
}

} // namespace

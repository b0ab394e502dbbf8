// Contents that move through the rows (an insert moving the rows below down,
// taking it back moving them up again, a move up or down, the undo and redo
// of each) are stored exactly as they were: nothing is computed again or
// normalised. An empty field stays empty (not 0, a blank or today), and a
// result stored apart from its formula (0.6666 where 甲 / 3 now gives
// 0.6667) stays as stored. The book is read back after every step, each
// field as SQLite holds it.
#include "EntryCommandsFixture.h"

#include "core/AppGlobals.h"
#include "core/Currency.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/FieldValue.h"
#include "core/storage/SqlStatement.h"
#include "pages/PageState.h"
#include "support/SimpleCategory.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int Page = 3;
constexpr int Summary = 3; // 摘要
const std::vector<int> Numbers{4, 5, 6}; // 甲 乙 丙
const char* const Fields = "日期,摘要,甲,乙,丙,操作员,修改时间";

// One entry's contents: the book's fields exactly as stored, and the page's cells.
struct Contents {
    std::string stored;
    std::string shown;
    bool operator==(const Contents&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Contents& contents)
{
    return out << contents.stored << " / " << contents.shown;
}

class MovedContentsTest : public EntryCommandsTest {
protected:
    // The page shows a category whose 乙 = [4]/3 and whose balance sums 乙,
    // holding an entry for each case of a cell that contents carry.
    void ShowCases()
    {
        BookDatabase& db = TheBookDatabase();
        category = AddFormulaCategory(db, "移动", "[4]/3", "", {});
        const auto money = [](const char* text) { return FieldValue(*Currency::parse(text)); };
        const auto day = [](const char* text) { return FieldValue::StoredDateTime(std::string(text) + " 00:00:00"); };
        const FieldValue none;
        const struct {
            FieldValue date, summary, first, second, third;
        } cases[] = {
            {day("2024-03-05"), FieldValue("三分之二"), money("2"), money("0.6666"), money("1")}, // a result apart from 2/3
            {day("2024-03-06"), FieldValue("空数字"), none, none, none},                          // empty number cells
            {day("2024-03-07"), FieldValue("  前后 有空格  "), money("3"), money("1"), money("0")}, // a text with blanks
            {day("2023-12-31"), FieldValue(" "), money("9"), money("3"), none},                  // a date, a blank text
            {none, none, money("1"), money("0.3333"), money("2")},                               // no date, no text
        };
        for (const auto& c : cases)
            db.Execute("INSERT INTO [" + std::to_string(category) + "] (状态,日期,摘要,甲,乙,丙,操作员,修改时间) "
                       "VALUES (0,?,?,?,?,?,1,?)",
                       {c.date, c.summary, c.first, c.second, c.third, FieldValue::StoredDateTime("2024-01-06 10:00:00")});
        db.Execute("UPDATE 配置 SET 内容=? WHERE 名称=?",
                   {std::to_string(category), BookSchema::SettingKey::PageCategoryId(Page)});
        Open(Page);
        SwitchOn();
    }

    // The live entries in page order (the book's ID order): each row's fields
    // as SQLite holds them (quote(): NULL, '', ' ' and 0 are all told apart)
    // beside the page's cells of the same entry.
    std::vector<Contents> Entries() const
    {
        std::string quoted;
        for (const char* name : {"日期", "摘要", "甲", "乙", "丙", "操作员", "修改时间"})
            quoted += std::string(quoted.empty() ? "" : "||'|'||") + "quote(" + name + ")";
        SqlStatement read = TheBookDatabase().Prepare("SELECT " + quoted + " FROM [" + std::to_string(category) +
                                                      "] WHERE 状态<200 ORDER BY ID");
        std::vector<Contents> entries;
        while (read.Step())
            entries.push_back({std::string(read.ColumnText(0)), {}});
        for (int row = 1; row <= EntryCount(); ++row) {
            const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
            std::string shown;
            for (int k = 2; k <= 6; ++k)
                shown += std::string(entry.Cells.View(k)) + "|";
            shown += std::to_string(entry.操作员) + "|" + entry.修改时间;
            if (static_cast<std::size_t>(row) > entries.size())
                entries.push_back({"<not in the book>", {}});
            entries[static_cast<std::size_t>(row) - 1].shown = shown;
        }
        return entries;
    }

    // Only these rows selected.
    static void SelectOnly(std::initializer_list<int> rows)
    {
        for (int row = 1; row <= EntryCount(); ++row)
            PageEntries[static_cast<std::size_t>(row)].Selected = FlagFalse;
        Select(rows);
    }

    int category = 0;
};

TEST_F(MovedContentsTest, ContentsMovedThroughTheRowsKeepEveryFieldAsStored)
{
    ShowCases();
    std::vector<Contents> expected = Entries();
    ASSERT_EQ(expected.size(), 5u);
    // The cases as the page reads them: an empty number cell is empty, not 0.
    EXPECT_EQ(expected[0].shown, "2024-03-05|三分之二|2|0.6666|1|1|2024-01-06 10:00:00");
    EXPECT_EQ(expected[1].shown, "2024-03-06|空数字||||1|2024-01-06 10:00:00");
    EXPECT_EQ(expected[4].shown, "||1|0.3333|2|1|2024-01-06 10:00:00");
    const std::vector<Contents> original = expected;

    // What each step does to the entries in page order (rows from 1).
    const auto swapUp = [&expected](std::vector<int> rows) {
        return [&expected, rows] {
            for (const int row : rows)
                std::swap(expected[static_cast<std::size_t>(row) - 2], expected[static_cast<std::size_t>(row) - 1]);
        };
    };
    const auto swapDown = [&expected](std::vector<int> rows) {
        return [&expected, rows] {
            for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                std::swap(expected[static_cast<std::size_t>(*row) - 1], expected[static_cast<std::size_t>(*row)]);
        };
    };
    Contents inserted; // the new entry, written anew: taken from the first insert
    const auto insertAt = [&](int row) {
        return [&, row] { expected.insert(expected.begin() + row - 1, inserted); };
    };
    const auto takeOut = [&](int row) { return [&, row] { expected.erase(expected.begin() + row - 1); }; };
    const struct {
        const char* what;
        std::function<void()> run;
        std::function<void()> expect;
    } steps[] = {
        {"an insert at row 2", [&] { OpenEditor(Summary, 2); Menu("帐目插入"); }, insertAt(2)},
        {"its undo", [&] { Shortcut(Qt::Key_Z); }, takeOut(2)},
        {"its redo", [&] { Shortcut(Qt::Key_W); }, insertAt(2)},
        {"a move up of row 4", [&] { OpenEditor(Summary, 4); Menu("帐目上移"); }, swapUp({4})},
        {"a move down of row 1", [&] { OpenEditor(Summary, 1); Menu("帐目下移"); }, swapDown({1})},
        {"the move down undone", [&] { Shortcut(Qt::Key_Z); }, swapDown({1})},
        {"the move up undone", [&] { Shortcut(Qt::Key_Z); }, swapUp({4})},
        {"the move up redone", [&] { Shortcut(Qt::Key_W); }, swapUp({4})},
        {"the move down redone", [&] { Shortcut(Qt::Key_W); }, swapDown({1})},
        {"rows 3 and 5 moved up", [&] { SelectOnly({3, 5}); Menu("帐目上移"); }, swapUp({3, 5})},
        {"rows 2 and 5 moved down", [&] { SelectOnly({2, 5}); Menu("帐目下移"); }, swapDown({2, 5})},
        {"an insert at row 1, passing every entry", [&] { SelectOnly({}); OpenEditor(Summary, 1); Menu("帐目插入"); }, insertAt(1)},
        {"its undo", [&] { Shortcut(Qt::Key_Z); }, takeOut(1)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ForgetShown();
        step.run();
        EXPECT_EQ(ShownTexts(), std::vector<std::string>());
        if (inserted.stored.empty()) {
            // The new entry is the one written: 0 in its number cells, the
            // page showing what the book holds.
            inserted = Entries().at(1);
            EXPECT_EQ(inserted.shown, "2030-01-02| |0|0|0|" + std::to_string(CurrentUserId) + "|" + Now);
        }
        step.expect();
        EXPECT_EQ(Entries(), expected);
        EXPECT_EQ(PageNumbers(Numbers), BookNumbers(std::to_string(category), {"甲", "乙", "丙"}, "乙"));
    }
    EXPECT_NE(expected, original) << "the steps end with the entries in another order";
}

} // namespace

// Every command that writes entries, and the undo and the redo of each,
// tells other computers what it did to the order of the entries: inside its
// own transaction the category's count of content moves rises once and its
// record covers every row the command changed. A command whose commit
// failed because the book was busy leaves this computer's idea of the book
// where it was, so another computer's move after it is never taken for its
// own.
#include "EntryCommandsFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "pages/CellCommit.h"
#include "pages/NewEntry.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "support/FixtureBook.h"
#include "support/TypeText.h"

#include <QWindow>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Summary = 3, Income = 6;

// Every field of every row of the daily table, by row ID.
std::map<int, std::string> RowsById()
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 1 order by ID");
    std::map<int, std::string> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        std::string text;
        for (int i = 0; i < rs.FieldCount(); ++i)
            text += rs.Text(rs.FieldName(i)) + "|";
        rows[static_cast<int>(rs.Field("ID").ToInteger())] = text;
    }
    return rows;
}

// The rows of the book's last recorded raise, and its count.
std::pair<std::int64_t, std::vector<RowIdRange>> LastRaise()
{
    Recordset rs = TheBookDatabase().OpenRecordset("select 内容 from 配置 where 名称=?", {FieldValue("帐目次序记录1")});
    const std::string record = rs.Eof() ? "" : rs.Field("内容").ToText();
    const std::size_t end = record.rfind(';', record.size() - 2);
    const std::string last = record.substr(end == std::string::npos ? 0 : end + 1);
    std::pair<std::int64_t, std::vector<RowIdRange>> raise{std::stoll(last), {}};
    for (std::size_t at = last.find(':') + 1; at < last.size() && last[at] != ';';) {
        RowIdRange range;
        range.first = std::stoi(last.substr(at));
        at = last.find('-', at) + 1;
        range.last = std::stoi(last.substr(at));
        raise.second.push_back(range);
        at = last.find_first_of(",;", at) + 1;
    }
    return raise;
}

struct Command {
    const char* name;
    std::function<void()> run;
};

class EntryOrderRaiseTest : public EntryCommandsTest {
protected:
    // Runs the step and checks that the count rose by one and the last
    // raise's rows cover every row the step changed.
    void ExpectRaiseCovers(const std::string& name, const std::function<void()>& step)
    {
        SCOPED_TRACE(name);
        const std::map<int, std::string> before = RowsById();
        const std::int64_t count = ReadPageOrderMark();
        ForgetShown();
        step();
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{});
        const std::map<int, std::string> after = RowsById();
        ASSERT_NE(after, before) << "the step changed nothing";
        EXPECT_EQ(ReadPageOrderMark(), count + 1);
        const auto [raised, ranges] = LastRaise();
        EXPECT_EQ(raised, count + 1);
        for (const auto& [id, row] : after) {
            const auto was = before.find(id);
            if (was != before.end() && was->second == row)
                continue;
            EXPECT_TRUE(std::any_of(ranges.begin(), ranges.end(), [id = id](const RowIdRange& r) { return r.Holds(id); }))
                << "row " << id << " changed but is not recorded";
        }
    }
};

TEST_F(EntryOrderRaiseTest, EveryCommandThatWritesEntriesAndItsUndoAndRedoRaiseTheCountOverItsRows)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    Open();
    SwitchOn();
    const std::vector<Command> commands{
        {"an insert", [&] { OpenEditor(Summary, 2); Menu("帐目插入"); }},
        {"a delete", [&] { Select({3}); Menu("帐目删除"); }},
        {"a move up", [&] { Select({3}); Menu("帐目上移"); }},
        {"a move down", [&] { Select({2}); Menu("帐目下移"); }},
        {"a paste", [&] { Select({1, 2}); Menu("帐目复制"); ForgetShown(); Menu("帐目粘贴"); }},
        {"a new entry", [] { 新增一条帐目(); }},
    };
    for (const Command& command : commands) {
        ExpectRaiseCovers(command.name, command.run);
        ExpectRaiseCovers(std::string(command.name) + " undone", [&] { Menu("工具恢复"); });
        ExpectRaiseCovers(std::string(command.name) + " redone", [&] { Menu("工具重做"); });
    }
}

// Another program holds a read of the book (so a commit fails busy) or a
// write (so a transaction cannot begin) while a command writes; once it lets
// go, another computer moves 第13条 above 第12条. A typed amount on the row
// that showed 第12条 is then refused as moved, never written into 第13条.
TEST_F(EntryOrderRaiseTest, AWriteThatFailedBusyLeavesThePageBehindAMoveElsewhere)
{
    const std::vector<Command> commands{
        {"an insert", [&] { OpenEditor(Summary, 4); Menu("帐目插入"); }},
        {"a delete", [&] { Select({4}); Menu("帐目删除"); }},
        {"a move", [&] { Select({5}); Menu("帐目上移"); }},
        {"a paste", [&] { Select({1}); Menu("帐目复制"); Menu("帐目粘贴"); }},
        {"a new entry", [] { 新增一条帐目(); }},
        {"an undo", [&] { Select({5}); Menu("帐目上移"); Menu("工具恢复"); }},
    };
    for (const bool writeHold : {false, true}) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(command.name) + (writeHold ? ", a write held" : ", a read held"));
            ReplaceDailyEntries({11, 12, 13, 14, 15});
            Open();
            SwitchOn();
            // The book waits for the other program briefly, not the seconds a user's would.
            sqlite3_busy_timeout(TheBookDatabase().handle(), 50);
            BookDatabase other;
            other.Open(book.path(), FixtureBook::password());
            other.RunSql(writeHold ? "BEGIN IMMEDIATE" : "BEGIN");
            other.RunSql("SELECT count(*) FROM \"1\"");
            ForgetShown();
            command.run();
            EXPECT_NE(ShownTexts(), std::vector<std::string>{}) << "the busy book was not told";
            other.RunSql("ROLLBACK");
            // Another computer exchanges rows 12 and 13 and raises the count.
            other.RunSql("UPDATE \"1\" SET 摘要=CASE ID WHEN 12 THEN '第13条' ELSE '第12条' END, "
                         "收入=CASE ID WHEN 12 THEN 130000 ELSE 120000 END WHERE ID IN (12,13)");
            const std::int64_t raised = ReadPageOrderMark() + 1;
            other.RunSql("INSERT OR REPLACE INTO 配置 (名称,内容) VALUES ('帐目次序1',?)", {FieldValue(std::to_string(raised))});
            other.RunSql("DELETE FROM 配置 WHERE 名称='帐目次序记录1'");
            other.RunSql("INSERT INTO 配置 (名称,内容) VALUES ('帐目次序记录1',?)",
                         {FieldValue(std::to_string(raised) + ":12-13;")});
            other.Close();
            const int row = PageRowOfId(12);
            ASSERT_NE(row, 0);
            ASSERT_EQ(PageEntries[static_cast<std::size_t>(row)].Cells[Summary], "第12条");
            ForgetShown();
            OpenEditor(Income, row);
            TypeText(window->windowHandle(), "7");
            保存帐条();
            EXPECT_EQ(BookField("1", 12, "收入"), "13") << "the typed amount went into 第13条";
            EXPECT_EQ(BookField("1", 13, "收入"), "12");
            const std::vector<std::string> told = ShownTexts();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told.front().rfind(MovedElsewhereText, 0), 0u) << told.front();
            sqlite3_busy_timeout(TheBookDatabase().handle(), BookDatabase::BusyTimeout());
            window.reset();
        }
    }
}

} // namespace

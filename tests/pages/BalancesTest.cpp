// Running balances, formula columns and totals of the page in memory. The
// expected numbers are worked out here from the entries' own values.
#include "CurrencyPrinting.h"
#include "pages/Balances.h"
#include "pages/EntryCellDoor.h"
#include "pages/PageState.h"
#include "pages/RowFormulas.h"

#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid number; callers with a
// possibly empty cell pass "0" instead.
Currency Money(const char* text) { return *Currency::parse(text); }

// The formula defaults to empty, so a spec of just a type makes a column whose cells are typed in.
struct ColumnSpec {
    const char* type;
    const char* formula = "";
};

// Column 1 is always the row-number column.
std::vector<ColumnRecord> Columns(std::initializer_list<ColumnSpec> specs)
{
    // Slot 0 is a filler, so that a column's index equals its number. With the row-number column
    // at 1, the first spec becomes column 2, which is the numbering the formulas in these tests
    // use.
    std::vector<ColumnRecord> columns(1);
    ColumnRecord first;
    first.栏目名 = "序号";
    first.类型 = "序号";
    first.栏目位置 = 1;
    columns.push_back(first);
    for (const ColumnSpec& spec : specs) {
        ColumnRecord column;
        // Read before the push_back, the size is the index this column is about to get.
        column.栏目位置 = static_cast<int>(columns.size());
        column.栏目名 = "c" + std::to_string(column.栏目位置);
        column.类型 = spec.type;
        column.公式 = spec.formula;
        columns.push_back(column);
    }
    return columns;
}

// Builds an entry from pairs of column number and text; columns not named keep their default
// cells. Status 1 means voided in these tests, and other values count like a live entry.
EntryRecord Entry(std::initializer_list<std::pair<int, const char*>> cells, int status = 0)
{
    EntryRecord entry;
    for (const auto& [column, text] : cells)
        entry.Cells[column] = text;
    entry.状态 = static_cast<std::uint8_t>(status);
    // A visible mark in the cached row text lets a test see whether a later settlement cleared it.
    entry.RowText = "cached";
    return entry;
}

// Income in column 2, spending in column 3, balance formula [2]-[3].
class BalancePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The columns and entries are the page's shared state, which the page functions called
        // below work on without being handed it, so each test sets both afresh. The filler entry
        // at index 0 makes row numbers start at 1.
        ColumnAttributes = Columns({{"数字"}, {"数字"}, {"余额", "[2]-[3]"}, {"文本"}});
        PageEntries = {EntryRecord()};
    }
    void Add(const char* income, const char* spending, int status = 0)
    {
        PageEntries.push_back(Entry({{2, income}, {3, spending}}, status));
        // Only the new last row is settled, on top of the balance of the row above it. Rows must
        // therefore be added from top to bottom.
        结算余额(EntryCount());
    }
    // Balances worked out from the cells: each live entry adds income -
    // spending, a voided one carries the one before it.
    std::vector<Currency> ExpectedBalances() const
    {
        // This works from the cells and status alone and does not read a stored balance or the
        // formula, so it stays an independent check on the code under test.
        std::vector<Currency> balances;
        Currency running;
        for (int r = 1; r <= EntryCount(); ++r) {
            const EntryRecord& e = PageEntries[r];
            if (e.状态 != 1)
                running = running + Money(e.Cells[2].empty() ? "0" : e.Cells[2].c_str())
                          - Money(e.Cells[3].empty() ? "0" : e.Cells[3].c_str());
            balances.push_back(running);
        }
        return balances;
    }
    // Collects the stored balances without settling anything, so a balance left stale shows up in
    // the comparison.
    std::vector<Currency> Balances() const
    {
        std::vector<Currency> balances;
        for (int r = 1; r <= EntryCount(); ++r)
            balances.push_back(PageEntries[r].Balance);
        return balances;
    }
};

TEST_F(BalancePage, RunningBalanceSkipsVoidedEntries)
{
    Add("100", "", 1); // a voided first entry: balance 0
    Add("50", "20");
    Add("7.5", "", 1);
    Add("", "0.0001", 3); // protected entries count
    Add("1000", "999.9999");
    // The balances run 0, 30, 30, 29.9999, 30: the voided 100 and 7.5 add nothing, an empty cell
    // counts 0, and the last row adds 1000 - 999.9999 = 0.0001.
    EXPECT_EQ(PageEntries[1].Balance, Currency());
    EXPECT_EQ(PageEntries[2].Balance, Money("30"));
    EXPECT_EQ(PageEntries[3].Balance, PageEntries[2].Balance);
    EXPECT_EQ(Balances(), ExpectedBalances());
}

TEST_F(BalancePage, RebalancingFromARowRebuildsEveryLaterBalance)
{
    Add("100", "", 1);
    Add("50", "20");
    Add("7.5", "", 1);
    Add("", "0.0001", 3);
    Add("1000", "999.9999");
    // Rows 2.. changed behind the balances' back (as entries moved or came
    // back): the rebuild starts from the balance above row 2 and walks down.
    std::swap(PageEntries[2], PageEntries[5]);
    PageEntries[3].状态 = 0;
    // A wrong balance is planted in each row to be rebuilt, so a row the rebuild missed would
    // show. With rows 2 and 5 swapped and row 3 live again, the right balances are 0, 0.0001,
    // 7.5001, 7.5 and 37.5.
    for (int r = 2; r <= EntryCount(); ++r)
        PageEntries[r].Balance = Money("12345");
    SettleBalancesFrom(PageEntries, ColumnAttributes, 2);
    EXPECT_EQ(Balances(), ExpectedBalances());
    // Rows above the first one rebuilt keep their balance.
    PageEntries[1].Balance = Money("1");
    // A start one past the last row is allowed and rebuilds nothing. The planted 1 in row 1 would
    // be replaced if the walk began any higher.
    SettleBalancesFrom(PageEntries, ColumnAttributes, EntryCount() + 1);
    EXPECT_EQ(PageEntries[1].Balance, Money("1"));
}

TEST_F(BalancePage, VoidingAndRestoringShiftsEveryLaterBalance)
{
    Add("100", "");
    Add("40", "10");
    Add("5", "");
    Add("", "1");
    // The old balance must be saved before the row is settled, because settling overwrites it and
    // the later rows are shifted by the difference between the two.
    const Currency oldBalance = PageEntries[2].Balance;
    PageEntries[2].状态 = 1;
    // Settling changes this row only; the call after it carries the difference down. The balances
    // go from 100, 130, 135, 134 to 100, 100, 105, 104, a shift of -30 from row 2 on.
    结算余额(2);
    余额改变(2, oldBalance);
    EXPECT_EQ(PageEntries[2].Balance, PageEntries[1].Balance);
    EXPECT_EQ(Balances(), ExpectedBalances());
    // Row 3 got a new balance, so its cached text is dropped; row 1 lies above the change and
    // keeps its own.
    EXPECT_EQ(PageEntries[3].RowText, "");
    EXPECT_EQ(PageEntries[1].RowText, "cached");

    // For the way back the old balance is the voided one, 100, so the rows below move up by 30
    // again.
    const Currency voided = PageEntries[2].Balance;
    PageEntries[2].状态 = 0;
    结算余额(2);
    余额改变(2, voided);
    EXPECT_EQ(Balances(), ExpectedBalances());
}

TEST_F(BalancePage, UnchangedBalanceOrLastEntryCarriesNothing)
{
    Add("1", "");
    Add("2", "");
    // Set again after the rows were added, so the check does not depend on what settling did to
    // the mark.
    PageEntries[2].RowText = "cached";
    // The old balance passed equals the current one, so there is no difference to carry and row 2
    // keeps its cached text.
    余额改变(1, PageEntries[1].Balance);
    EXPECT_EQ(PageEntries[2].RowText, "cached");
    PageEntries[2].Balance = Money("99");
    // Here the difference is real, 99 against 3, but row 2 is the last one. The call must leave
    // that row's own balance as it is.
    余额改变(2, Money("3"));
    EXPECT_EQ(PageEntries[2].Balance, Money("99"));
}

TEST_F(BalancePage, EditingAVoidedEntryKeepsThePreviousBalance)
{
    Add("100", "");
    Add("50", "", 1);
    Add("1", "");
    const std::vector<Currency> before = Balances();
    PageEntries[2].Cells[2] = "70";
    // The new 70 is in a voided row, which repeats the balance above it, so the balances stay 100,
    // 100, 101.
    栏目结算(2, 2);
    EXPECT_EQ(Balances(), before);
}

TEST_F(BalancePage, ColumnSettleCarriesANewBalanceForward)
{
    Add("100", "");
    Add("50", "5");
    Add("1", "");
    PageEntries[3].RowText = "cached";
    PageEntries[2].Cells[2] = "500";
    // Unlike 结算余额, this call carries the change down by itself, with no separate 余额改变. Income
    // going from 50 to 500 turns 100, 145, 146 into 100, 595, 596.
    栏目结算(2, 2);
    EXPECT_EQ(Balances(), ExpectedBalances());
    EXPECT_EQ(PageEntries[3].RowText, "");
}

TEST(Balances, ReferencesAndValues)
{
    const auto columns = Columns({{"数字"}, {"文本"}, {"数字"}, {"余额", "[2]+[3]-[4]"}});
    // The text column counts 0; a negative value after "-" reads as minus a negative number.
    std::vector<EntryRecord> entries = {EntryRecord(), Entry({{2, "10"}, {3, "500"}, {4, "-5"}})};
    // Worked out as 10 + 0 - (-5) = 15: the 500 sits in a text column and does not count, and the
    // second minus belongs to the cell's value.
    SettleBalance(entries, columns, 1);
    EXPECT_EQ(entries[1].Balance, Money("15"));

    // Numbers are read from the start of a cell; a date gives its year.
    const auto dated = Columns({{"日期"}, {"余额", "[2]*1"}});
    entries = {EntryRecord(), Entry({{2, "2014-02-03"}})};
    SettleBalance(entries, dated, 1);
    EXPECT_EQ(entries[1].Balance, Money("2014"));

    // The vector is indexed by column number, so two fillers stand for columns 0 and 1. Blanks and
    // a leading zero inside the brackets still name column 2, giving 1.5 + (-2) = -0.5.
    EXPECT_EQ(EvaluateFormula("[ 02 ]+[3]", {Currency(), Currency(), Money("1.5"), Money("-2")}), Money("-0.5"));
    EXPECT_EQ(EvaluateFormula("]x[2]", {Currency(), Currency(), Money("1")}), Currency()); // not read whole
    // The two failures differ: a formula that cannot be read whole evaluates to 0, while one
    // naming a column past the end of the values has no result at all.
    EXPECT_EQ(EvaluateFormula("[4]", {Currency(), Currency()}), std::nullopt);
    // With several balance columns the last one's formula is used; with none the formula is empty.
    EXPECT_EQ(BalanceFormula(Columns({{"余额", "[2]"}, {"余额", "[3]"}})), "[3]");
    EXPECT_EQ(BalanceFormula(Columns({{"数字"}})), "");
}

TEST(Balances, FormulaNamingAMissingColumnLeavesTheBalanceOrFailsTheRun)
{
    const auto columns = Columns({{"数字"}, {"余额", "[9]"}, {"数字", "[9]+[2]"}});
    std::vector<EntryRecord> entries = {EntryRecord(), Entry({{2, "1"}})};
    // A value other than 0 tells a balance that was left alone from one that was reset.
    entries[1].Balance = Money("42");
    SettleBalance(entries, columns, 1);
    EXPECT_EQ(entries[1].Balance, Money("42"));
    // Column 4 depends on the changed column 2 but also names column 9, which does not exist. For
    // a dependent cell that ends the run with an exception, where the balance above was simply
    // left.
    EXPECT_THROW(SettleDependentColumns(entries, columns, 1, 2), PageComputationError);
    // Row 5 does not exist either, as the entries hold row 1 only; this is reported by the same
    // exception.
    EXPECT_THROW(SettleDependentColumns(entries, columns, 5, 2), PageComputationError);
    EXPECT_THROW(DependentCells(columns, 2).Settle(entries, 1), PageComputationError);
}

TEST(Balances, DependentColumnsAreRecomputedDepthFirstOncePerRun)
{
    // `changed` is the column whose edit starts the run, and `expected` lists the cells to look at
    // afterwards, including some that must stay unchanged.
    struct Case {
        const char* name;
        std::vector<ColumnRecord> columns;
        EntryRecord entry;
        int changed;
        std::vector<std::pair<int, const char*>> expected;
    };
    // 13 columns where column 12 is recomputed before column 2 is reached.
    auto wide = Columns({{"数字", "[12]+1"}, {"数字"}, {"数字", "[3]"}, {"文本"}, {"文本"}, {"文本"}, {"文本"},
                         {"文本"}, {"文本"}, {"文本"}, {"数字", "[4]*2"}});
    // Dependents are taken in column order, and each one's own dependents come before the next. A
    // column is computed once per run, even if a value it read changes later: in the first case
    // column 3 becomes 10 + 1 = 11 from the old column 5, which only then becomes 20. The changed
    // column itself is not recomputed, and that is also what ends a cycle.
    const Case cases[] = {
        {"column 3 first with the old column 5, then column 5",
         Columns({{"数字"}, {"数字", "[2]+[5]"}, {"数字"}, {"数字", "[2]*2"}}),
         Entry({{2, "10"}, {3, "0"}, {5, "1"}}), 2, {{3, "11"}, {5, "20"}}},
        {"two columns naming each other: each once",
         Columns({{"数字"}, {"数字"}, {"数字", "[2]+[5]"}, {"数字", "[2]+[4]"}}),
         Entry({{2, "1"}, {4, "100"}, {5, "1000"}}), 2, {{4, "1001"}, {5, "1002"}}},
        {"a cycle of three ends",
         Columns({{"数字"}, {"数字", "[5]+[2]"}, {"数字", "[3]+1"}, {"数字", "[4]+1"}}),
         Entry({{2, "1"}, {3, "0"}, {4, "0"}, {5, "0"}}), 2, {{3, "1"}, {4, "2"}, {5, "3"}}},
        {"a formula naming its own column is not recomputed when that column changes",
         Columns({{"数字"}, {"数字", "[3]+[2]"}}), Entry({{2, "1"}, {3, "5"}}), 3, {{3, "5"}}},
        {"a formula naming its own column is recomputed from its current cell",
         Columns({{"数字"}, {"数字", "[3]+[2]"}}), Entry({{2, "1"}, {3, "5"}}), 2, {{3, "6"}}},
        {"a reference with a leading zero makes the dependency",
         Columns({{"数字"}, {"数字", "[02]*3"}}), Entry({{2, "4"}, {3, "0"}}), 2, {{3, "12"}}},
        {"a reference with blanks or a fraction makes the dependency",
         Columns({{"数字"}, {"数字", "[ 2 ]*3+[2.0]"}}), Entry({{2, "4"}, {3, "0"}}), 2, {{3, "16"}}},
        {"a reference to another column whose number starts alike makes none",
         Columns({{"数字"}, {"数字", "[20]*3+[ 12 ]"}}), Entry({{2, "4"}, {3, "7"}}), 2, {{3, "7"}}},
        {"text and date columns get the number text but count 0 further down",
         Columns({{"数字"}, {"文本", "[2]*2"}, {"数字", "[3]+1"}, {"客户", "[2]"}}),
         Entry({{2, "4"}, {5, "7"}}), 2, {{3, "8"}, {4, "1"}, {5, "7"}}},
        {"column 12 recomputed before column 2 does not hide column 2",
         wide, Entry({{3, "5"}}), 3, {{4, "5"}, {12, "10"}, {2, "11"}}},
    };
    for (const Case& c : cases) {
        // Settling writes into the entry, so each of the two ways starts from its own copy of the
        // case.
        std::vector<EntryRecord> entries = {EntryRecord(), c.entry};
        SettleDependentColumns(entries, c.columns, 1, c.changed);
        for (const auto& [column, text] : c.expected)
            EXPECT_EQ(entries[1].Cells[column], text) << c.name << ", column " << column;
        // The formulas read once for many entries give the same cells.
        std::vector<EntryRecord> many = {EntryRecord(), c.entry};
        DependentCells(c.columns, c.changed).Settle(many, 1);
        // The whole cell sets are compared, so a difference in a column that `expected` does not
        // list is found too.
        EXPECT_TRUE(many[1].Cells == entries[1].Cells) << c.name;
    }
}

TEST(Balances, DependentCellsLeaveTheBalancesToTheCaller)
{
    const auto columns = Columns({{"数字"}, {"数字", "[2]*2"}, {"余额", "[3]"}});
    std::vector<EntryRecord> entries = {EntryRecord(), Entry({{2, "1"}, {3, "2"}}), Entry({{2, "1"}, {3, "2"}})};
    // The starting balances are 2 and 4, each row adding its column 3.
    SettleBalancesFrom(entries, columns, 1);
    entries[1].Cells[2] = "5";
    DependentCells(columns, 2).Settle(entries, 1);
    EXPECT_EQ(entries[1].Cells[3], "10");
    // Row 1's column 3 is now 10, yet row 2 still holds the old 4. A caller using DependentCells
    // must rebuild the balances itself, from the first row it changed, which gives 10 and then 10
    // + 2 = 12.
    EXPECT_EQ(entries[2].Balance, Money("4"));
    SettleBalancesFrom(entries, columns, 1);
    EXPECT_EQ(entries[1].Balance, Money("10"));
    EXPECT_EQ(entries[2].Balance, Money("12"));
}

// The row writer's computation of a row's formula cells: each from the row's
// values, after the formula columns it names, whatever the column order.
TEST(RowFormulas, EveryFormulaCellHoldsItsFormulaOfTheRow)
{
    // The formulas a cell names are computed before the cell, unlike the one-pass run after a
    // single change. In the chain, column 3 becomes 2 * 3 = 6 first and column 2 then 6 / 10 =
    // 0.6; reading the old 9 would have given 0.9. In the diamond, -1.5 and -3 are both ready
    // before they are added to -4.5. Cells in a ring keep their contents, and a formula outside it
    // reads those: 5 * 2 = 10.
    const struct {
        const char* what;
        std::vector<ColumnRecord> columns;
        EntryRecord entry;
        std::vector<std::pair<int, const char*>> expected;
    } cases[] = {
        {"a chain, named before it is computed",
         Columns({{"数字", "[3]/10"}, {"数字", "[4]*[5]"}, {"数字"}, {"数字"}}),
         Entry({{2, "9"}, {3, "9"}, {4, "2"}, {5, "3"}}), {{2, "0.6"}, {3, "6"}}},
        {"a diamond: both ways in before the cell that joins them",
         Columns({{"数字", "[3]+[4]"}, {"数字", "[5]"}, {"数字", "[5]*2"}, {"数字"}}),
         Entry({{2, "0"}, {3, "0"}, {4, "0"}, {5, "-1.5"}}), {{2, "-4.5"}, {3, "-1.5"}, {4, "-3"}}},
        {"a text column shows its number as text, counting 0 for other formulas",
         Columns({{"数字"}, {"文本", "[2]*3"}, {"数字", "[3]+1"}}), Entry({{2, "2.5"}, {3, "摘要"}, {4, "9"}}),
         {{3, "7.5"}, {4, "1"}}},
        {"a date, a customer and a stamp are never changed by a formula",
         Columns({{"数字"}, {"日期", "[2]+1"}, {"客户", "[2]"}, {"操作员", "[2]"}}),
         Entry({{2, "7"}, {3, "2024-01-06"}, {4, "3"}, {5, "1"}}), {{3, "2024-01-06"}, {4, "3"}, {5, "1"}}},
        {"formulas naming each other in a ring, or themselves, leave their cells; one that reads them goes on",
         Columns({{"数字", "[3]+1"}, {"数字", "[2]+1"}, {"数字", "[4]+[5]"}, {"数字", "[2]*2"}, {"数字"}}),
         Entry({{2, "5"}, {3, "8"}, {4, "1"}, {5, "0"}, {6, "1"}}), {{2, "5"}, {3, "8"}, {4, "1"}, {5, "10"}}},
        {"a text column naming itself (once a number column) leaves its cell too",
         Columns({{"数字"}, {"文本", "62-[3]"}}), Entry({{2, "5"}, {3, "1377"}}), {{3, "1377"}}},
        {"a formula not read whole, or naming no column of the category, leaves what was typed",
         Columns({{"数字"}, {"数字", "[2]×2"}, {"数字", "[2]+[9]"}}), Entry({{2, "4"}, {3, "x"}, {4, "y"}}),
         {{3, "x"}, {4, "y"}}},
        {"an empty formula cell stays empty for 0, any other cell takes the number",
         Columns({{"数字"}, {"数字", "[2]*2"}, {"数字", "[2]*3"}, {"文本", "[2]"}}), Entry({{4, "12"}}),
         {{3, ""}, {4, "0"}, {5, ""}}},
    };
    for (const auto& c : cases) {
        // ComputeAll writes its results into the entry it is given, so it works on a copy of the
        // case's entry.
        EntryRecord entry = c.entry;
        RowFormulas(c.columns).ComputeAll(entry);
        for (const auto& [column, text] : c.expected)
            EXPECT_EQ(entry.Cells[column], text) << c.what << ", column " << column;
    }
}

// What a write does with the formula cells of an entry: a cell written
// holds what was written, whatever else is written with it; a cell not
// written naming a written column follows it, the others stay as the row
// holds them; the numbers the results read are told, for the write to hold
// them.
TEST(RowFormulas, AWrittenFormulaCellIsKeptTheOthersFollowWhatIsWritten)
{
    // 数量 单价 金额 = [2]*[3], 税 = [4]/10.
    const auto columns = Columns({{"数字"}, {"数字"}, {"数字", "[2]*[3]"}, {"数字", "[4]/10"}});
    // The row as stored, consistent with its formulas: 2 * 3 = 6 and 6 / 10 = 0.6. A written value
    // counts as a change only where it differs from this row.
    const EntryRecord row = Entry({{2, "2"}, {3, "3"}, {4, "6"}, {5, "0.6"}});
    // Bit k of the set stands for column k.
    const auto bits = [](std::initializer_list<int> columns) {
        ColumnSet set;
        for (int k : columns)
            set.set(static_cast<std::size_t>(k));
        return set;
    };
    const struct {
        const char* what;
        EntryRecord entry;
        // Decides whether Settle is given the stored row or null.
        bool shown; // an existing row (else new contents)
        ColumnSet written;
        std::vector<const char*> expected; // 金额, 税
        // `kept` are formula cells holding what was written, `computed` those given a result, and
        // `read` the columns those results used. A computed column is also in `read` when another
        // formula uses it: with 数量 written, 4 * 3 = 12 goes into column 4, and column 5 reads it
        // for 1.2.
        ColumnSet kept, computed, read;
    } cases[] = {
        {"金额 written: kept, 税 follows it", Entry({{2, "2"}, {3, "3"}, {4, "100"}, {5, "0.6"}}), true, bits({4}),
         {"100", "10"}, bits({4}), bits({5}), bits({4})},
        {"数量 written, both follow, reading 单价", Entry({{2, "4"}, {3, "3"}, {4, "6"}, {5, "0.6"}}), true, bits({2}),
         {"12", "1.2"}, {}, bits({4, 5}), bits({2, 3, 4})},
        {"数量 and 金额 written: 金额 kept as written, 税 follows it",
         Entry({{2, "4"}, {3, "3"}, {4, "50"}, {5, "0.6"}}), true, bits({2, 4}), {"50", "5"}, bits({4}), bits({5}),
         bits({4})},
        {"金额 written as the row holds it, with 数量: no write of it, it follows 数量",
         Entry({{2, "4"}, {3, "3"}, {4, "6"}, {5, "0.6"}}), true, bits({2, 4}), {"12", "1.2"}, {}, bits({4, 5}),
         bits({2, 3, 4})},
        {"new contents: every result computed", Entry({{2, "2"}, {3, "3"}, {4, "100"}}), false, bits({2, 3}),
         {"6", "0.6"}, {}, bits({4, 5}), bits({2, 3, 4})},
    };
    for (const auto& c : cases) {
        EntryRecord entry = c.entry;
        // Settle both changes the entry and reports what it did. In the case without a row, the
        // 100 in column 4 is not in the written set, so it gives way to 2 * 3 = 6.
        const RowFormulas::Settled settled =
            RowFormulas(columns).Settle(entry, c.shown ? &row : nullptr, c.written);
        EXPECT_EQ(entry.Cells[4], c.expected[0]) << c.what;
        EXPECT_EQ(entry.Cells[5], c.expected[1]) << c.what;
        EXPECT_EQ(settled.kept, c.kept) << c.what;
        EXPECT_EQ(settled.computed, c.computed) << c.what;
        EXPECT_EQ(settled.read, c.read) << c.what;
    }
}

TEST(RowFormulas, AResultPastTheRangeOfANumberCellIsRefusedNamingTheFormulasColumn)
{
    auto columns = Columns({{"数字"}, {"数字"}, {"数字", "[2]*[3]"}, {"文本", "[2]*[3]"}});
    // The column gets a name of its own, so the checks can tell that the refusal names the column
    // with the formula and not the ones it reads.
    columns[4].栏目名 = "金额";
    EntryRecord entry = Entry({{2, "999999999999"}, {3, "2"}});
    try {
        RowFormulas(columns).ComputeAll(entry);
        // Reached only if nothing was thrown; without it a result that was stored would pass the
        // test unnoticed.
        ADD_FAILURE() << "stored past the range";
    } catch (const EntryCellRefused& refusal) {
        EXPECT_EQ(refusal.column(), "金额");
        EXPECT_EQ(refusal.why(), CellRefusal::FormulaBeyondRange);
        EXPECT_STREQ(refusal.what(), "［金额］栏目的计算公式算出了“1999999999998”，超出了数字的范围（±999,999,999,999）");
    }
    // The limit itself is still allowed: -999999999999 * 1 is stored in the number column and,
    // with the same formula, in the text column.
    entry.Cells[2] = "-999999999999";
    entry.Cells[3] = "1";
    RowFormulas(columns).ComputeAll(entry);
    EXPECT_EQ(entry.Cells[4], "-999999999999") << "the range's own ends are numbers";
    EXPECT_EQ(entry.Cells[5], "-999999999999");
}

// The row writer (every path) and a commit's recomputation on the page
// compute the same arithmetic: negative values keep their sign, and a
// formula not read whole leaves its cell as it arrived.
TEST(Balances, EveryPathComputesNegativeValuesAsNumbers)
{
    // 数量 单价 金额 = -[2]*[3], 差 = [3]+-[2], a glued formula, the balance -[4]+[3].
    const auto columns = Columns({{"数字"}, {"数字"}, {"数字", "-[2]*[3]"}, {"数字", "[3]+-[2]"}, {"数字", "[2]  [3]"},
                                  {"余额", "-[4]+[3]"}});
    // Gives a fresh entry at each call, so both paths start from the same cells and neither sees
    // the other's results.
    const auto arrived = [] { return Entry({{2, "-3"}, {3, "2"}, {4, "0"}, {5, "0"}, {6, "99"}}); };
    std::vector<EntryRecord> entries = {EntryRecord(), arrived()};
    RowFormulas(columns).ComputeAll(entries[1]);
    // The balance reads column 4, so the cells have to be computed first; with the arrived 0 still
    // there it would be 2 instead of -6 + 2 = -4.
    SettleBalancesFrom(entries, columns, 1);
    std::vector<EntryRecord> committed = {EntryRecord(), arrived()};
    // The second path starts from a change to column 2, which both readable formulas name: -(-3) *
    // 2 = 6 and 2 - (-3) = 5. The formula with no operator between its references leaves the 99.
    SettleDependentColumns(committed, columns, 1, 2);
    SettleBalance(committed, columns, 1);
    for (const auto* settled : {&entries, &committed}) {
        const EntryRecord& entry = (*settled)[1];
        EXPECT_EQ(entry.Cells[4], "6");
        EXPECT_EQ(entry.Cells[5], "5");
        EXPECT_EQ(entry.Cells[6], "99");
        EXPECT_EQ(entry.Balance, Money("-4")); // -6 + 2
    }
}

TEST(Balances, TotalsCountEveryEntryButVoidedOnes)
{
    auto columns = Columns({{"数字"}, {"文本"}, {"数字"}});
    // The text column gets a total in advance, to show that the recomputation writes to number
    // columns only.
    columns[3].Total = Money("5");
    std::vector<EntryRecord> entries = {EntryRecord()};
    // With no entries, the number columns are set to 0.
    RecomputeTotals(entries, columns);
    EXPECT_EQ(columns[2].Total, Currency());
    EXPECT_EQ(columns[4].Total, Currency());
    EXPECT_EQ(columns[3].Total, Money("5")); // other types keep theirs

    const struct { const char* a; const char* b; int status; } rows[] = {
        {"1.5", "x", 0}, {"100", "2", 1}, {"-0.25", "", 2}, {"3abc", "1e2", 4}, {"", "0.0001", 3},
    };
    Currency expectedA, expectedB;
    for (const auto& row : rows) {
        entries.push_back(Entry({{2, row.a}, {4, row.b}}, row.status));
        if (row.status != 1) {
            // atof reads the number a text starts with and gives 0 for none, so "3abc" counts 3,
            // "x" counts 0 and "1e2" counts 100. The sums come to 4.25 and 100.0001, without the
            // voided row's 100 and 2.
            expectedA += Currency::fromDouble(std::atof(row.a)).value();
            expectedB += Currency::fromDouble(std::atof(row.b)).value();
        }
    }
    RecomputeTotals(entries, columns);
    EXPECT_EQ(columns[2].Total, expectedA);
    EXPECT_EQ(columns[4].Total, expectedB);

    // One entry leaving and coming back keeps the totals the full sums; a
    // voided one moves nothing either way.
    for (std::size_t r = 1; r < entries.size(); ++r) {
        // False takes the entry out of the totals and true puts it back, so after each pair the
        // sums must be where they were.
        CountInTotals(entries[r], columns, false);
        CountInTotals(entries[r], columns, true);
    }
    CountInTotals(entries[2], columns, false); // voided
    EXPECT_EQ(columns[2].Total, expectedA);
    CountInTotals(entries[1], columns, false);
    EXPECT_EQ(columns[2].Total, expectedA - Money("1.5"));
    EXPECT_EQ(columns[3].Total, Money("5"));

    // A total at the edge of the money range keeps its value rather than wrap.
    columns[2].Total = Currency::fromRaw(INT64_MAX - 1);
    entries.push_back(Entry({{2, "1"}}, 0));
    CountInTotals(entries.back(), columns, true);
    EXPECT_EQ(columns[2].Total, Currency::fromRaw(INT64_MAX - 1));
    CountInTotals(entries.back(), columns, false);
    EXPECT_EQ(columns[2].Total, Currency::fromRaw(INT64_MAX - 10001));
}

} // namespace

namespace {

// Additive formulas give the sum of their columns, whatever the values
// (negative ones, the smallest unit), and 0 when the sum overflows; a
// formula not read whole gives 0.
TEST(Balances, PreparedFormulasAddWithTheirSignsAndGiveZeroOnOverflow)
{
    // The factors belong to columns 2, 3 and 4 and are 1, -1 or 0 for a column the formula does
    // not name. All three are 0 for formulas that must evaluate to 0 whatever the values, such as
    // "[2]-", which breaks off after its operator.
    const struct {
        const char* formula;
        int a, b, c; // each column's factor, in the formula's order
    } formulas[] = {{"[2]-[3]", 1, -1, 0},      {"[2]+[3]-[4]", 1, 1, -1}, {"[4]", 0, 0, 1},
                    {"-[2]+[3]", -1, 1, 0},   {" [2]+[ 3 ]\t-[4] ", 1, 1, -1},
                    {"([2]-[3])", 1, -1, 0},    {"+[2]", 1, 0, 0},         {"[2]-", 0, 0, 0},
                    {"", 0, 0, 0}};
    // INT64_MIN + 1 is the lowest raw value whose negation still fits in 64 bits, so a leading
    // minus can be tried on it without overflowing.
    const Currency samples[] = {Currency(), Money("1"), Money("-5"), Money("0.0001"), Money("-0.0001"),
                                Money("9999.9999"), Money("123456789.1234"), Currency::fromRaw(INT64_MAX),
                                Currency::fromRaw(INT64_MIN + 1), Money("-120.5")};
    // Adds the terms one at a time from 0 and gives up at the first step that overflows. For
    // "[2]+[3]-[4]" with the largest value, 1 and the largest value again, the second step
    // overflows and the result is 0, though the exact sum would be 1.
    const auto sum = [](std::initializer_list<std::pair<int, Currency>> terms) {
        std::optional<Currency> total = Currency();
        for (const auto& [factor, value] : terms)
            if (factor != 0 && total)
                total = factor < 0 ? total->checkedSub(value) : total->checkedAdd(value);
        return total.value_or(Currency());
    };
    for (const auto& f : formulas) {
        // Read once for each formula and then evaluated for all 300 combinations of values, so an
        // evaluation must not depend on the one before.
        const PreparedFormula prepared(f.formula);
        for (const Currency a : samples)
            for (const Currency b : samples)
                for (const Currency c : {Currency(), Money("7.25"), Currency::fromRaw(INT64_MAX)}) {
                    // The fillers at 0 and 1 put a, b and c at the column numbers 2, 3 and 4 that
                    // the formulas name.
                    const std::vector<Currency> values = {Currency(), Currency(), a, b, c};
                    EXPECT_EQ(prepared.Evaluate(values), sum({{f.a, a}, {f.b, b}, {f.c, c}}))
                        << f.formula << " with " << a.toText() << ", " << b.toText() << ", " << c.toText();
                }
    }
}

} // namespace

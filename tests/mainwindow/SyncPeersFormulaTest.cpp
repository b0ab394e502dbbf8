// Two computers on one book while a category's formulas change. The test's
// own process is the other computer's category manager (the functions it
// calls); peer A, a process of its own (see SyncPeer.h), shows the category
// and writes; the test reads the book after each step.
#include "TwoPeersFixture.h"

#include "categories/ColumnStore.h"
#include "core/Currency.h"
#include "core/storage/BookDatabase.h"
#include "pages/PageSync.h"
#include "support/SimpleCategory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Columns of the price category: 金额 = [3]*[4], 税 = [5]/10.
constexpr int Count = 3, Price = 4;

class SyncPeersFormulaTest : public TwoPeersTest {
protected:
    // A price category with one entry, 2 × 3, shown on A's page.
    void StartOnPrices(const std::string& name = "价格")
    {
        category_ = AddPriceCategory(TheBookDatabase(), name);
        SqlParams values;
        for (const char* number : {"2", "3", "6", "0.6"})
            values.push_back(FieldValue(*Currency::parse(number)));
        TheBookDatabase().Execute("INSERT INTO [" + Table() + "] (状态,品名,数量,单价,金额,税) VALUES (0,'一',?,?,?,?)",
                                  values);
        StartPeers();
        (*a)("categorypage " + name);
        ASSERT_EQ((*a)("showingname"), name + ":全部的帐目");
    }
    std::string Table() const { return std::to_string(category_); }
    // 数量 单价 金额 税 of the entry as the book holds them.
    std::string Stored() const
    {
        std::string row;
        for (const char* field : {"数量", "单价", "金额", "税"})
            row += (row.empty() ? "" : " ") + BookField(Table(), 1, field);
        return row;
    }
    int ColumnId(const std::string& name) const
    {
        for (const ColumnRow& row : ReadColumnRows(category_))
            if (row.name == name)
                return row.id;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    // The category manager's save of one column's formula.
    void SaveFormula(const std::string& column, const std::string& formula) const
    {
        ColumnEdit edit;
        edit.formula = formula;
        SaveColumn(category_, ColumnId(column), edit);
    }
    // 数量 4 typed into the entry and committed in the grid.
    std::string CommitCount() const
    {
        (*a)("type " + std::to_string(Count) + " 1 4");
        return (*a)("commit");
    }
    std::string Outcome(SyncOutcome outcome) const { return std::to_string(static_cast<int>(outcome)); }

    int category_ = 0;
};

// Another computer saves 金额 = [3]*[4]*2. Whatever A writes by the formula
// its page read is refused as changed elsewhere, nothing stored, and A's
// page reads the columns again; a sync tick before any write reads them too.
// A's next write computes by the book's formula.
TEST_F(SyncPeersFormulaTest, AFormulaSavedElsewhereIsWhatTheNextWriteComputesBy)
{
    const struct {
        const char* what;
        std::function<void()> refused; // A's write by the old formula, or its tick
    } cases[] = {
        {"a commit in the grid", [&] {
             EXPECT_EQ(CommitCount(), "kept");
             EXPECT_EQ((*a)("told"), "columns changed elsewhere");
         }},
        {"a save in the entry editor", [&] {
             EXPECT_EQ((*a)("formsave " + std::to_string(Count) + " 1 4"), "replaced");
             EXPECT_EQ((*a)("told"), "columns changed elsewhere");
         }},
        {"a sync tick", [&] { EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Reloaded)); }},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartOnPrices("价格" + std::to_string(++round));
        SaveFormula("金额", "[3]*[4]*2");
        c.refused();
        EXPECT_EQ(Stored(), "2 3 6 0.6");
        (*a)("giveup");
        EXPECT_EQ(CommitCount(), "done");
        EXPECT_EQ(Stored(), "4 3 24 2.4");
        EXPECT_EQ((*a)("cell 5 1"), "24");
        EXPECT_EQ((*a)("check"), "ok");
        EndPeers();
    }
}

// Formulas name columns by their places: another computer moving 单价 before
// 数量 renumbers them, and A's page takes the columns in their new places
// before its write, which computes by the same product.
TEST_F(SyncPeersFormulaTest, AColumnMovedElsewhereIsReadAgainWithItsFormulas)
{
    StartOnPrices();
    MoveColumn(category_, Price, Count);
    EXPECT_EQ((*a)("tick"), Outcome(SyncOutcome::Reloaded));
    EXPECT_NE((*a)("columns").find("品名,单价,数量,金额"), std::string::npos) << (*a)("columns");
    (*a)("type " + std::to_string(Price) + " 1 4"); // 数量, now in the fourth place
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ(Stored(), "4 3 12 1.2");
    EXPECT_EQ((*a)("check"), "ok");
}

} // namespace

// The column menus' own actions: hiding and showing a column, and its print
// and total switches, in the page's columns and in the book together.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/ColumnMenuActions.h"
#include "pages/PageState.h"

#include <gtest/gtest.h>

namespace {

using namespace DailyColumn;

class ColumnMenuActionsTest : public EditablePageTest {
protected:
    long long Stored(const char* field, const char* column)
    {
        Recordset row = TheBookDatabase().OpenRecordset(
            std::string("select ") + field + " from 类别属性 where 类别ID=1 and 栏目名=?", {FieldValue(column)});
        return row.Field(field).ToInteger();
    }
    static long long Count(const char* sql) { return TheBookDatabase().OpenRecordset(sql).Field(0).ToInteger(); }
};

TEST_F(ColumnMenuActionsTest, HiddenColumnComesBackWithItsWidth)
{
    HiddenColumnWidths = {};
    const int width = ColumnAttributes[摘要].显示字数;
    PageEntries[1].RowText = "cached";
    HideColumn(摘要);
    EXPECT_EQ(ColumnAttributes[摘要].显示字数, 0);
    EXPECT_EQ(Stored("显示字数", "摘要"), 0);
    EXPECT_TRUE(PageEntries[1].RowText.empty()); // rows are laid out anew
    EXPECT_GE(port.rowRedraws, 1);
    ShowColumn(摘要);
    EXPECT_EQ(ColumnAttributes[摘要].显示字数, width);
    EXPECT_EQ(Stored("显示字数", "摘要"), width);
    // Showing never hides: a shown column keeps (or takes) the kept width.
    ShowColumn(摘要);
    EXPECT_EQ(Stored("显示字数", "摘要"), width);
}

TEST_F(ColumnMenuActionsTest, ColumnWithoutAKeptWidthIsShownFifteenWide)
{
    HiddenColumnWidths = {};
    ShowColumn(收入);
    EXPECT_EQ(ColumnAttributes[收入].显示字数, 15);
    EXPECT_EQ(Stored("显示字数", "收入"), 15);
    // Widths are kept by column number: the same number in another category gets it.
    EXPECT_EQ(HiddenColumnWidths[收入], 15);
}

TEST_F(ColumnMenuActionsTest, ColumnWhoseRowIsGoneIsReportedAndLeftAlone)
{
    std::vector<std::string> reports;
    const ErrorReportSink saved = SetErrorReportSink([&](const ErrorReportRecord& r) { reports.push_back(r.context.title); });
    const int width = ColumnAttributes[支出].显示字数;
    TheBookDatabase().Execute("DELETE FROM 类别属性 WHERE 类别ID=1 AND 栏目名='支出'");
    HideColumn(支出);
    ToggleColumnTotal(支出);
    SetErrorReportSink(saved);
    EXPECT_EQ(reports, (std::vector<std::string>{"隐藏栏目", "显示总计"}));
    EXPECT_EQ(ColumnAttributes[支出].显示字数, width);
    EXPECT_EQ(Count("select count(*) from 类别属性 where 栏目名='支出' and 类别ID=1"), 0);
}

TEST_F(ColumnMenuActionsTest, PrintAndTotalSwitchesAreStored)
{
    const bool printed = ColumnAttributes[收入].打印 != 0;
    ToggleColumnPrint(收入);
    EXPECT_EQ(ColumnAttributes[收入].打印 != 0, !printed);
    EXPECT_EQ(Stored("打印", "收入"), printed ? 0 : -1);
    ToggleColumnPrint(1);
    EXPECT_EQ(Stored("打印", "序号"), ColumnAttributes[1].打印);
    ToggleColumnTotal(收入);
    EXPECT_EQ(ColumnAttributes[收入].允许结总, 0);
    EXPECT_EQ(Stored("允许结总", "收入"), 0);
}

TEST_F(ColumnMenuActionsTest, OpenEditIsCommittedFirst)
{
    Commit(摘要, 1, "先存"); // leaves nothing open
    port.Type(摘要, 2, "改过");
    EditorDirty = true;
    HideColumn(支出);
    EXPECT_EQ(PageEntries[2].Cells[摘要], "改过");
    EXPECT_FALSE(EditorDirty);
}

} // namespace

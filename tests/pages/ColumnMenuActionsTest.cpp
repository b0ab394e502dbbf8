// The column menus' own actions: hiding and showing a column, and its print
// and total switches, in the page's columns and in the book together.
#include "EditablePage.h"
#include "core/AppGlobals.h"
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
};

TEST_F(ColumnMenuActionsTest, HiddenColumnComesBackWithItsWidth)
{
    const int width = ColumnAttributes[摘要].显示字数;
    PageEntries[1].RowText = "cached";
    HideColumn(摘要);
    EXPECT_EQ(ColumnAttributes[摘要].显示字数, 0);
    EXPECT_EQ(Stored("显示字数", "摘要"), 0);
    EXPECT_TRUE(PageEntries[1].RowText.empty()); // rows are laid out anew
    EXPECT_GE(port.rowRedraws, 1);
    ToggleColumnShown(摘要);
    EXPECT_EQ(ColumnAttributes[摘要].显示字数, width);
    EXPECT_EQ(Stored("显示字数", "摘要"), width);
    ToggleColumnShown(摘要);
    EXPECT_EQ(Stored("显示字数", "摘要"), 0);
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

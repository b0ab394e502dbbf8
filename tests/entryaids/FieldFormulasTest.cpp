// 栏目计算 over the entry editor's field texts, and the same recomputation
// seen in the editor while a number is typed.
#include "EntryEditorFixture.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/MessageBoxes.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/FieldFormulas.h"
#include "entryaids/Form20.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"
#include "support/SimpleCategory.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

ColumnRecord Column(const char* type, const char* formula = "")
{
    ColumnRecord column;
    column.类型 = type;
    column.公式 = formula;
    return column;
}

// Columns 1..N after the empty element 0 and the row-number column.
std::vector<ColumnRecord> Columns(std::initializer_list<ColumnRecord> rest)
{
    // Elements 0 and 1 are taken, so the first column a test passes is column 2 and the numbers in
    // its formulas are plain indexes into this vector.
    std::vector<ColumnRecord> columns{ColumnRecord{}, Column("序号")};
    columns.insert(columns.end(), rest);
    return columns;
}

struct Outcome {
    std::vector<std::string> texts;
    std::string visited;
    std::vector<FormulaFieldFailure> failures;
};

Outcome Recompute(const std::vector<ColumnRecord>& columns, std::vector<std::string> texts, int changed, int shownRow = 5,
              Currency previous = Currency::fromInteger(100))
{
    // 栏目计算 changes the texts in place and notes in the run which columns it computed and which
    // failed. The texts came in by value, so the caller's list stays as it was and one set of
    // columns can serve several runs.
    FormulaFieldRun run{columns, shownRow, previous, "", {}};
    栏目计算(texts, run, changed);
    return {texts, run.visited, run.failures};
}

TEST(FieldFormulas, AChainOfFormulasFollowsATypedNumberIntoTheBalance)
{
    const auto columns = Columns({Column("数字"), Column("数字", "[2]*2"), Column("数字", "[3]+1"), Column("余额", "[4]")});
    // The typed 7 in column 2 gives 7 * 2 = 14 in column 3 and 14 + 1 = 15 in column 4. The
    // balance adds that 15 to the previous 100 and shows 115. The visited list names columns 3 and
    // 4 but not the balance.
    const Outcome run = Recompute(columns, {"", "5", "7", "", "", ""}, 2);
    EXPECT_EQ(run.texts, (std::vector<std::string>{"", "5", "7", "14", "15", "115"}));
    EXPECT_EQ(run.visited, "3,4,");
    EXPECT_TRUE(run.failures.empty());
    // The first entry's balance is its own result alone.
    EXPECT_EQ(Recompute(columns, {"", "1", "7", "", "", ""}, 2, 1).texts[5], "15");
}

TEST(FieldFormulas, TheRulesOfOneRun)
{
    // In these cases column 2 is the one typed into, and a text that comes back unchanged means
    // its column was not computed. The full-width case reads 12 + 1.5 - 3 = 10.5, and 1,5 is read
    // as 1, so adding 1 gives 2. In the last case -3 * -2 is 6 and 2 + 3 is 5.
    const struct {
        const char* what;
        std::vector<ColumnRecord> columns;
        std::vector<std::string> texts;
        std::vector<std::string> expected;
    } cases[] = {
        {"a formula that names other columns only keeps its text",
         Columns({Column("数字"), Column("数字", "[4]*2"), Column("数字")}), {"", "", "3", "old", "4"}, {"", "", "3", "old", "4"}},
        {"the row number and text fields count 0",
         Columns({Column("数字"), Column("文本"), Column("数字", "[1]+[3]+[2]")}), {"", "9", "5", "12", ""},
         {"", "9", "5", "12", "5"}},
        {"a text column shows the number as its text; a date is never changed by a formula",
         Columns({Column("数字"), Column("文本", "[2]*3"), Column("日期", "[2]/4")}), {"", "", "2.5", "", "2024-01-06"},
         {"", "", "2.5", "7.5", "2024-01-06"}},
        {"a number field is read as its column's check takes it",
         Columns({Column("数字"), Column("数字"), Column("数字"), Column("数字", "[2]+[3]+[4]")}),
         {"", "", "１２", "1。5", "－3", ""}, {"", "", "１２", "1。5", "－3", "10.5"}},
        {"a number field its column refuses is read by its leading number",
         Columns({Column("数字"), Column("数字", "[2]+1")}), {"", "", "1,5", ""}, {"", "", "1,5", "2"}},
        {"formulas naming each other in a ring compute nothing, as a save stores nothing of them",
         Columns({Column("数字"), Column("数字", "[4]+[2]"), Column("数字", "[3]+[2]")}), {"", "", "1", "", "7"},
         {"", "", "1", "", "7"}},
        {"a ring through the typed column leaves it as typed; a formula naming it alone follows",
         Columns({Column("数字", "[4]*2"), Column("文本", "[2]+1"), Column("数字", "[2]+[4]*0")}), {"", "", "80", "", "3"},
         {"", "", "80", "81", "3"}},
        {"a formula naming its own column computes nothing",
         Columns({Column("数字"), Column("数字", "[2]+[3]")}), {"", "", "5", "10"}, {"", "", "5", "10"}},
        {"a reference with blanks or leading zeros names its column",
         Columns({Column("数字"), Column("数字"), Column("数字", "[ 2 ]*[03]")}), {"", "", "4", "2.5", ""},
         {"", "", "4", "2.5", "10"}},
        {"a formula that cannot be evaluated shows 0",
         Columns({Column("数字"), Column("数字", "[2]/([2]-4)")}), {"", "", "4", "x"}, {"", "", "4", "0"}},
        {"a formula not read whole computes nothing: the field keeps what was typed",
         Columns({Column("数字"), Column("数字", "[2]+)("), Column("数字", "[2]×2"), Column("数字", "[2] 2")}),
         {"", "", "4", "x", "y", "z"}, {"", "", "4", "x", "y", "z"}},
        {"a negative value keeps its sign under an operator",
         Columns({Column("数字"), Column("数字"), Column("数字", "[2]*-[3]"), Column("数字", "[3]+-[2]")}),
         {"", "", "-3", "2", "", ""}, {"", "", "-3", "2", "6", "5"}},
    };
    for (const auto& c : cases) {
        const Outcome run = Recompute(c.columns, c.texts, 2);
        EXPECT_EQ(run.texts, c.expected) << c.what;
        EXPECT_TRUE(run.failures.empty()) << c.what;
    }
}

TEST(FieldFormulas, AColumnIsListedOnlyByItsOwnNumber)
{
    // The list is column numbers each followed by a comma, so a plain search for "2," would also
    // find it inside "12,". The match must begin where a number begins.
    EXPECT_FALSE(ListsColumn("12,", 2));
    EXPECT_TRUE(ListsColumn("3,12,", 12));
    EXPECT_TRUE(ListsColumn("2,", 2));
    EXPECT_FALSE(ListsColumn("", 2));
    // Column 12 done first does not keep column 2 from its turn.
    std::vector<ColumnRecord> columns = Columns({Column("数字", "[12]+1")});
    // Nine plain columns fill 3 to 11, so the next one added is column 12, the one that column 2's
    // formula names.
    for (int k = 3; k <= 11; ++k)
        columns.push_back(Column("数字"));
    columns.push_back(Column("数字", "[3]*2"));
    std::vector<std::string> texts(13);
    texts[3] = "4";
    FormulaFieldRun run{columns, 1, Currency(), "", {}};
    // Typing 4 in column 3 gives 4 * 2 = 8 in column 12, and then 8 + 1 = 9 in column 2. Were
    // column 2 taken as listed once "12," is there, it would stay empty.
    栏目计算(texts, run, 3);
    EXPECT_EQ(texts[12], "8");
    EXPECT_EQ(texts[2], "9");
    EXPECT_EQ(run.visited, "12,2,");
}

TEST(FieldFormulas, AReferenceBeyondTheLastColumnComputesNothingAndIsNotReported)
{
    // The last column is 5, so [9] names nothing. Column 3 becomes 6 and column 5 becomes 4, while
    // column 4 keeps its 9 although column 3, which it also names, has changed.
    const auto columns = Columns({Column("数字"), Column("数字", "[2]*2"), Column("数字", "[3]+[9]"), Column("数字", "[2]+1")});
    const Outcome run = Recompute(columns, {"", "", "3", "", "9", ""}, 2);
    EXPECT_TRUE(run.failures.empty());
    // Column 4 keeps what it held, as a save leaves it; the others follow.
    EXPECT_EQ(run.texts, (std::vector<std::string>{"", "", "3", "6", "9", "4"}));
}

class Form20Formulas : public EntryEditorTest {};

TEST_F(Form20Formulas, TypingSevenRecomputesTheChainInTheFieldsOnly)
{
    BookDatabase& db = TheBookDatabase();
    const int category = AddSimpleCategory(db, "公式",
                                           {{"序号", "序号"}, {"甲", "数字"}, {"乙", "数字"}, {"丙", "数字"}, {"余额", "余额"}}, 10,
                                           "[4]");
    // The formulas are stored before 读取栏目属性 loads the columns; set later, they would not be in the
    // attributes the editor computes with.
    db.Execute("UPDATE 类别属性 SET 公式='[2]*2' WHERE 类别ID=? AND 栏目名='乙'", {category});
    db.Execute("UPDATE 类别属性 SET 公式='[3]+1' WHERE 类别ID=? AND 栏目名='丙'", {category});
    // Five entries of 25 make the balance after the fourth 100, which is the previous balance for
    // the editor opened on row 5.
    for (int i = 0; i < 5; ++i)
        db.Execute("INSERT INTO " + std::to_string(category) + " ([状态],[丙]) VALUES (0,?)",
                   {FieldValue(Currency::fromInteger(25))});
    OpenBook();
    SwitchOn();
    CurrentCategoryId = category;
    读取栏目属性();
    加载帐目();
    ASSERT_EQ(PageEntries[4].Balance, Currency::fromInteger(100));
    OpenEditor(2, 5);
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        ASSERT_EQ(editor.ShownEntryRow, 5);
        // The old text is selected so that the 7 stands alone: 14, then 15, then 100 + 15 = 115
        // for the balance.
        Field(editor, 2)->selectAll();
        Type(editor, 2, "7");
        EXPECT_EQ(Text(editor, 3), "14");
        EXPECT_EQ(Text(editor, 4), "15");
        EXPECT_EQ(Text(editor, 5), "115");
        EXPECT_EQ(editor.EditorVisitedColumns, "3,4,");
        EXPECT_FALSE(editor.List1->isVisible());
        // Nothing of it reached the page yet.
        EXPECT_EQ(PageEntries[5].Cells[3], "");

        db.Execute("UPDATE 类别属性 SET 公式='[2]+[99]' WHERE 类别ID=? AND 栏目名='乙'", {category});
        // The stored formula and the loaded one are changed together, so the open editor sees the
        // same formula whichever of them is read.
        ColumnAttributes[3].公式 = "[2]+[99]";
        // Cleared after the set-up, so the check below sees only reports that come from the next
        // key.
        ClearRecordedErrorReports();
        Type(editor, 2, "1");
        // A formula naming a column the category lacks computes nothing, as
        // the save leaves it; its field keeps what it showed, unreported.
        EXPECT_TRUE(RecordedErrorReports().empty());
        EXPECT_EQ(Text(editor, 3), "14");
        // The answer is put in place before the drive ends, because WithEditor then rejects the
        // editor, which still holds typed changes.
        messages->answers = {MessageAnswer::No};
    }));
}

} // namespace

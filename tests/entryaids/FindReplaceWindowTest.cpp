#include "EntryCommandsFixture.h"

#include "support/TopLevelClick.h"
#include "support/TypeText.h"

#include "controls/Command.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/ScopedWindows.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/Form19.h"
#include "entryaids/Form25.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "pages/UndoRedo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

namespace {

// Columns of the daily category.
constexpr int kDate = 2, kText = 3, kCustomer = 4, kIncome = 6, kStamp = 11;

class FindReplaceWindowTest : public EntryCommandsTest {
protected:
    Form19& OpenFind(int page = 0)
    {
        Open(page);
        InstallEntryAidWindows(*window);
        Shortcut(Qt::Key_F);
        Form19* form = FindReplaceWindowOf(*window);
        EXPECT_NE(form, nullptr);
        // The window's first tick puts the focus into the find box: a click
        // into another box before it would lose its keys to the find box.
        EXPECT_TRUE(WaitUntil([form] { return !form->Timer1->isActive(); }));
        return *form;
    }

    static void Type(QComboBox* box, const char* text)
    {
        box->setEditText(QString::fromUtf8(text)); // what typing leaves
    }
    static void Click(Command* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

    // "cc rr sel" of the editor after a find: its tag and the selected text.
    std::string Found()
    {
        CellEditor& editor = editing->Editor();
        if (!editor.IsOpen())
            return "closed";
        return editor.Tag + " " + editor.Text1->textCursor().selectedText().toStdString() + "@" +
               std::to_string(editor.Text1->textCursor().selectionStart());
    }

    std::string FindNext(Form19& form, const char* text, bool whole = false, bool caseSensitive = false)
    {
        Type(form.Combo1, text);
        form.Check1[0]->setChecked(whole);
        form.Check1[1]->setChecked(caseSensitive);
        ForgetShown();
        Click(form.Command1);
        if (!messages->shown.empty())
            return messages->shown.back().text;
        return Found();
    }

    void SetCell(int row, int column, const char* text) { PageEntries[row].Cells[column] = text; }

    // Types into a box of the window as a user does: a click on it, Ctrl+A
    // and the keys of the text.
    static void TypeInto(QComboBox* box, const char* text)
    {
        ClickThroughWindow(box->lineEdit());
        QWindow* window = box->window()->windowHandle();
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Delete);
        TypeText(window, QString::fromUtf8(text));
        ASSERT_EQ(box->currentText(), QString::fromUtf8(text));
    }

    // 替换全部 with these texts, the whole-cell box set as asked, all by mouse and keys.
    static void ReplaceAllThroughWindow(Form19& form, const char* find, const char* replacement, bool wholeCell)
    {
        TypeInto(form.Combo1, find);
        TypeInto(form.Combo2, replacement);
        if (form.Check1[0]->isChecked() != wholeCell)
            ClickThroughWindow(form.Check1[0]);
        ASSERT_EQ(form.Check1[0]->isChecked(), wholeCell);
        ClickThroughWindow(form.Command3);
    }
};

TEST_F(FindReplaceWindowTest, FindNextWalksThePageFromTheEditorsSelection)
{
    Form19& form = OpenFind();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("查找与替换"));
    // Rows: 1 期初, 2 买米, 3 作废, 4 工资, 5 房租, 6 分红, 7 special.
    SetCell(6, kText, "ＡＢC-abc");
    EXPECT_EQ(FindNext(form, "abc"), "036 ＡＢC@0") << "half-width finds full-width, either case";
    EXPECT_EQ(FindNext(form, "abc"), "036 abc@4") << "the second hit of the same cell";
    EXPECT_EQ(FindNext(form, "abc"), "已查找完指定范围。") << "the start entry is not examined again";
    window->Commands().Run("帐目取消选取");
    editing->CloseCellEditor();
    EXPECT_EQ(FindNext(form, "ABC", false, true), "036 ＡＢC@0");
    EXPECT_EQ(FindNext(form, "ABC", false, true), "已查找完指定范围。") << "case counts: abc is passed";

    editing->CloseCellEditor();
    EXPECT_EQ(FindNext(form, "买", true), "已查找完指定范围。") << "a whole cell must equal";
    EXPECT_EQ(FindNext(form, "买米", true), "032 买米@0");
    EXPECT_EQ(FindNext(form, "房租", true), "035 房租@0");
    EXPECT_EQ(window->VScroll1()->value(), 3) << "the hit is drawn on the second row";

    // Hidden columns and the row number are never searched.
    editing->CloseCellEditor();
    SetCell(1, 1, "行号");
    EXPECT_EQ(FindNext(form, "行号"), "已查找完指定范围。");
    ColumnAttributes[kText].显示字数 = 0;
    EXPECT_EQ(FindNext(form, "期初"), "已查找完指定范围。");
    ColumnAttributes[kText].显示字数 = 10;

    // An empty find text finds the next empty cell: 支出 of entry 1.
    editing->CloseCellEditor();
    EXPECT_EQ(FindNext(form, ""), "071 @0");
    // Customers are searched by name.
    EXPECT_EQ(FindNext(form, "李四"), "042 李四@0");
    EXPECT_EQ(form.Combo1->count(), 7) << "every non-empty find text once, newest first";
    EXPECT_EQ(form.Combo1->itemText(0), QStringLiteral("李四"));
}

TEST_F(FindReplaceWindowTest, WholeCellSearchFromTheLastColumnWrapsPastItsEntry)
{
    Form19& form = OpenFind();
    // The editor on the last column of entry 5: entry 5's own 摘要 is not found again.
    SwitchOn();
    OpenEditor(kStamp, 5);
    EXPECT_EQ(FindNext(form, "房租", true), "已查找完指定范围。");
    OpenEditor(kStamp, 5);
    EXPECT_EQ(FindNext(form, "期初", true), "031 期初@0");

    // On a page of one entry, the search comes round to the editor's own cell.
    ReplaceDailyEntries({1});
    显示页内容(0);
    OpenEditor(kStamp, 1);
    SetCell(1, kText, "唯一");
    EXPECT_EQ(FindNext(form, "唯一", true), "031 唯一@0");
    OpenEditor(kStamp, 1);
    EXPECT_EQ(FindNext(form, "唯一", true), "031 唯一@0");

    // An empty page has nothing to find.
    ReplaceDailyEntries({});
    显示页内容(0);
    EXPECT_EQ(FindNext(form, "唯一"), "已查找完指定范围。");
}

TEST_F(FindReplaceWindowTest, AHitFarDownIsDrawnOnTheSecondRow)
{
    ReplaceDailyEntries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Form19& form = OpenFind();
    EXPECT_EQ(FindNext(form, "第9条"), "039 第9条@0");
    EXPECT_EQ(window->VScroll1()->value(), 7);
    EXPECT_EQ(editing->Editor().Tag, "039");
}

TEST_F(FindReplaceWindowTest, ReplaceWorksOnTheEditorsSelectionOnly)
{
    Form19& form = OpenFind();
    Type(form.Combo2, "X");
    Click(form.Command2);
    OpenEditor(kText, 4); // protected: locked
    Click(form.Command2);
    SwitchOn();
    OpenEditor(kText, 1);
    editing->Editor().Text1->moveCursor(QTextCursor::End);
    Click(form.Command2);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"还没有开始查找", "帐目不允许修改", "没有查到的的选取替换内容"}));

    OpenEditor(kText, 2); // the search goes round to entry 1
    EXPECT_EQ(FindNext(form, "初"), "031 初@1");
    Type(form.Combo2, "");
    Click(form.Command2);
    EXPECT_EQ(editing->Editor().Text1->Text(), QStringLiteral("期")) << "an empty replacement deletes";
    OpenEditor(kText, 2); // the edit commits as any other
    EXPECT_EQ(PageEntries[1].Cells[kText], "期");
    EXPECT_EQ(BookField("1", 1, "摘要"), "期");

    // A replacement by the same text leaves the cell untyped: moving on
    // writes, stamps and records nothing.
    const PageAndBook before = TakePageAndBook();
    EXPECT_EQ(FindNext(form, "米"), "032 米@1");
    TypeInto(form.Combo2, "米");
    ClickThroughWindow(form.Command2);
    OpenEditor(kText, 1);
    EXPECT_TRUE(TakePageAndBook() == before);
}

// 替换 puts the replacement into the editor only when the cell takes the
// text it leaves there, by the check every value of the cell passes: a text
// the column cannot hold is told, naming the column, and the editor keeps
// its text, so nothing is committed. A number that fits is stored as the
// book keeps it, undone and redone as one step.
TEST_F(FindReplaceWindowTest, ReplaceLeavesTheEditorOnlyATextItsCellTakes)
{
    Form19& form = OpenFind();
    SwitchOn();
    const PageAndBook before = TakePageAndBook();
    const struct {
        const char* find;
        const char* replacement;
        const char* found;   // the editor's tag and selection after the find
        const char* refusal; // in the message
    } cases[] = {
        {"1000", "1,000", "061 1000@0", "［收入］：“1,000”不是数字"},
        {"1000", "一千", "061 1000@0", "［收入］：“一千”不是数字"},
        {"1000", "99999999999999", "061 1000@0", "［收入］：“99999999999999”超出了数字的范围"},
        {"1000", "1234567890123", "061 1000@0", "［收入］：“1234567890123”超出了数字的范围"},
        {"1000", "2024-03-05", "061 1000@0", "［收入］：“2024-03-05”不是数字"},
        {"1000", "1.5.2", "061 1000@0", "［收入］：“1.5.2”不是数字"},
        {"05", "2024-12-25", "021 05@8", "［2024-01-2024-12-25］不是一个日期"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        editing->CloseCellEditor();
        ASSERT_EQ(FindNext(form, c.find, std::string(c.find) == "1000"), c.found);
        const std::string shown = editing->Editor().Text1->Text().toStdString();
        TypeInto(form.Combo2, c.replacement);
        ForgetShown();
        ClickThroughWindow(form.Command2);
        ASSERT_EQ(ShownTexts().size(), 1u);
        EXPECT_NE(ShownTexts()[0].find(c.refusal), std::string::npos) << ShownTexts()[0];
        EXPECT_EQ(editing->Editor().Text1->Text().toStdString(), shown);
        ForgetShown();
        OpenEditor(kText, 2);
        EXPECT_TRUE(ShownTexts().empty()) << "nothing waits to be committed";
        EXPECT_TRUE(TakePageAndBook() == before);
    }

    editing->CloseCellEditor();
    ASSERT_EQ(FindNext(form, "1000", true), "061 1000@0");
    TypeInto(form.Combo2, "01500.00");
    ClickThroughWindow(form.Command2);
    OpenEditor(kText, 2);
    EXPECT_EQ(PageEntries[1].Cells[kIncome], "1500");
    EXPECT_EQ(BookField("1", 1, "收入"), "1500");
    Menu("工具恢复");
    EXPECT_EQ(PageEntries[1].Cells[kIncome], "1000");
    EXPECT_EQ(BookField("1", 1, "收入"), "1000");
    Menu("工具重做");
    EXPECT_EQ(PageEntries[1].Cells[kIncome], "1500");
    EXPECT_EQ(BookField("1", 1, "收入"), "1500");
}

// A replacement that makes a text cell longer than its field stores what the
// field holds (the protected entry 5 is found and left), and the report
// names each cell so cut, as it names the cells left.
TEST_F(FindReplaceWindowTest, ReplaceAllNamesTheCellsItCut)
{
    TheBookDatabase().Execute("UPDATE 1 SET 摘要='房租876' WHERE ID IN (1, 2)");
    Form19& form = OpenFind();
    SwitchOn();
    const std::string replacement(210, 'X');
    Type(form.Combo1, "房租");
    Type(form.Combo2, replacement.c_str());
    ForgetShown();
    Click(form.Command3);
    const std::string shown = std::string(20, 'X') + "…";
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{
                                "全部替换完成。找到3个，替换了2个\r\n其中2个单元格的内容超出了栏目的长度，只保存了前面的部分："
                                "\r\n第 1 条帐目的［摘要］：“" + shown + "”\r\n第 2 条帐目的［摘要］：“" + shown + "”"
                                "\r\n有些帐目被保护了，所以这些帐目没有被替换。"}));
    EXPECT_EQ(PageEntries[1].Cells[kText], std::string(200, 'X'));
    EXPECT_EQ(BookField("1", 1, "摘要"), std::string(200, 'X'));
    EXPECT_EQ(BookField("1", 2, "摘要"), std::string(200, 'X'));
}

TEST_F(FindReplaceWindowTest, ReplaceAllChangesThePageAndTheBookAsOneUndoStep)
{
    TheBookDatabase().Execute("UPDATE 1 SET 摘要='aaa' WHERE ID IN (1, 3, 4)");
    Form19& form = OpenFind();
    const PageAndBook before = TakePageAndBook();
    Type(form.Combo1, "a");
    Type(form.Combo2, "aa");
    Click(form.Command3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{AllowModificationRefusalText}));
    EXPECT_TRUE(TakePageAndBook() == before);

    SwitchOn();
    ForgetShown();
    Click(form.Command3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"全部替换完成。找到9个，替换了6个\r\n"
                                                      "有些帐目被保护了，所以这些帐目没有被替换。"}));
    EXPECT_EQ(PageTexts(kText), (std::vector<std::string>{"aaaaaa", "买米", "aaaaaa", "aaa", "房租", "分红",
                                                           Fixture::SpecialText}))
        << "the voided entry is replaced, the protected one found and left";
    EXPECT_EQ(BookField("1", 3, "摘要"), "aaaaaa");
    EXPECT_EQ(BookField("1", 4, "摘要"), "aaa");
    EXPECT_NE(PageEntries[1].RowText.find("aaaaaa"), std::string::npos) << "the grid is drawn anew";
    EXPECT_EQ(PageEntries[1].操作员, Fixture::President);
    EXPECT_EQ(PageEntries[1].修改时间, Now);
    EXPECT_EQ(UndoOperationList[UndoCount], "修改：自动替换，替换了6个,1,1|3,2|");

    // A find text equal to the replacement is refused; one differing in case is not.
    ForgetShown();
    Type(form.Combo1, "aa");
    Click(form.Command3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"查找的内容与替代的内容相同，\r\n\r\n这是无效的。"}));
    ForgetShown();
    Type(form.Combo1, "AAAAAA");
    form.Check1[0]->setChecked(true);
    Click(form.Command3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"全部替换完成。找到2个，替换了2个"}));
    EXPECT_EQ(UndoCount, 2) << "aa over aaaaaa changes the cells";

    // No hits: no step, nothing drawn.
    ForgetShown();
    Type(form.Combo1, "不存在");
    Click(form.Command3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"全部替换完成。找到0个，替换了0个"}));
    EXPECT_EQ(UndoCount, 2);

    // Two undos bring page and book back as they were.
    撤消操作();
    撤消操作();
    EXPECT_EQ(PageTexts(kText),
              (std::vector<std::string>{"aaa", "买米", "aaa", "aaa", "房租", "分红", Fixture::SpecialText}));
    for (const int id : {1, 3})
        EXPECT_EQ(BookField("1", id, "摘要"), "aaa");
    EXPECT_EQ(PageEntries[1].修改时间, before.page[1].修改时间);
    // Redo brings the state after the last replacement.
    重做操作();
    重做操作();
    EXPECT_EQ(PageTexts(kText), (std::vector<std::string>{"aa", "买米", "aa", "aaa", "房租", "分红", Fixture::SpecialText}));
    EXPECT_EQ(BookField("1", 3, "摘要"), "aa");
}

// A hit in a protected entry is counted as found and left, and the report
// says so, whoever protected it and whoever replaces. An entry another
// computer protected after the page was read is refused at the write (the
// whole replacement with it); the next try counts it as protected.
TEST_F(FindReplaceWindowTest, ReplaceAllCountsTheHitsOfProtectedEntriesAndSaysTheyWereLeft)
{
    const std::string report =
        "全部替换完成。找到2个，替换了1个\r\n有些帐目被保护了，所以这些帐目没有被替换。";
    const struct {
        int user;
        const char* role;
        int protectedId; // its status: 2 staff, 3 manager, 4 president
    } cases[] = {{Fixture::President, "总裁", 6}, {Fixture::Manager, "经理", 6}, {Fixture::Manager, "经理", 4},
                 {Fixture::President, "总裁", 5}};
    Form19& form = OpenFind();
    SwitchOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " over entry " + std::to_string(c.protectedId));
        TheBookDatabase().Execute("UPDATE 1 SET 摘要='别' WHERE ID IN (1, 2, 4, 5, 6)");
        TheBookDatabase().Execute("UPDATE 1 SET 摘要='同' WHERE ID IN (2, ?)", {FieldValue(c.protectedId)});
        显示页内容(0);
        LogIn(c.user, c.role, c.role);
        ForgetShown();
        ReplaceAllThroughWindow(form, "同", "改", true);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{report});
        EXPECT_EQ(BookField("1", 2, "摘要"), "改");
        EXPECT_EQ(BookField("1", c.protectedId, "摘要"), "同");
        EXPECT_EQ(UndoOperationList[UndoCount].rfind("修改：自动替换，替换了1个,2,", 0), 0u);
    }

    // Protected on another computer after this page was read.
    TheBookDatabase().Execute("UPDATE 1 SET 摘要='别' WHERE ID IN (4, 5, 6)");
    TheBookDatabase().Execute("UPDATE 1 SET 摘要='同' WHERE ID IN (1, 2)");
    显示页内容(0);
    TheBookDatabase().Execute("UPDATE 1 SET 状态=3 WHERE ID=2");
    const std::vector<std::string> book = BookRows("1");
    ForgetShown();
    ReplaceAllThroughWindow(form, "同", "改", true);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"此条帐目被【经理】身份的用户保护，你不能对其操作。"});
    EXPECT_EQ(BookRows("1"), book) << "refused whole";
    ForgetShown();
    ClickThroughWindow(form.Command3);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{report});
    EXPECT_EQ(BookField("1", 1, "摘要"), "改");
    EXPECT_EQ(BookField("1", 2, "摘要"), "同");
}

TEST_F(FindReplaceWindowTest, AnEditorOpenOnAReplacedCellShowsTheReplacementAndTypesOnIt)
{
    TheBookDatabase().Execute("UPDATE 1 SET 摘要='aaa' WHERE ID=1");
    Form19& form = OpenFind();
    SwitchOn();
    OpenEditor(kText, 1);
    ASSERT_EQ(editing->Editor().Text1->Text().toStdString(), "aaa");
    Type(form.Combo1, "a");
    Type(form.Combo2, "b");
    ForgetShown();
    Click(form.Command3);
    EXPECT_EQ(editing->Editor().Text1->Text().toStdString(), "bbb") << "the untouched editor follows its cell";

    // What the user then types goes on the replaced text, with no word of
    // another computer.
    editing->Editor().Text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(editing->Editor().Text1, "c");
    ForgetShown();
    OpenEditor(kText, 2);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{});
    EXPECT_EQ(BookField("1", 1, "摘要"), "bbbc");
}

TEST_F(FindReplaceWindowTest, ReplaceAllOfNumbersAndNamesFollowsTotalsBalancesAndIds)
{
    Form19& form = OpenFind();
    SwitchOn();
    const Currency income = ColumnAttributes[kIncome].Total;
    const Currency lastBalance = PageEntries[7].Balance;
    form.Check1[0]->setChecked(true);
    Type(form.Combo1, "1000");
    Type(form.Combo2, "1500");
    Click(form.Command3);
    EXPECT_EQ(PageEntries[1].Cells[kIncome], "1500");
    EXPECT_EQ(BookField("1", 1, "收入"), "1500");
    EXPECT_EQ(ColumnAttributes[kIncome].Total, income + Currency::fromInteger(500));
    EXPECT_EQ(PageEntries[1].Cells[8], "1500") << "the formula column follows";
    EXPECT_EQ(StaleTotals(), std::vector<std::string>{}) << "and so does every total";
    EXPECT_EQ(PageEntries[7].Balance, lastBalance + Currency::fromInteger(500)) << "later balances follow";

    // A customer name becomes its ID; a name that matches nothing is not replaced.
    TheBookDatabase().Execute("UPDATE 1 SET 客户=2");
    TheBookDatabase().Execute("UPDATE 1 SET 客户=1 WHERE ID IN (1, 2)");
    显示页内容(0);
    ForgetShown();
    Type(form.Combo1, "张三公司");
    Type(form.Combo2, "没有此人");
    Click(form.Command3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"全部替换完成。找到2个，替换了0个，其中2个没有替换："
                                                      "\r\n第 1 条帐目的［客户］：没有“没有此人”这个客户"
                                                      "\r\n第 2 条帐目的［客户］：没有“没有此人”这个客户"}));
    EXPECT_EQ(UndoCount, 0);
    ForgetShown();
    Type(form.Combo2, "李四商行");
    Click(form.Command3);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"全部替换完成。找到2个，替换了2个"}));
    EXPECT_EQ(UndoCount, 1);
    EXPECT_EQ(PageEntries[2].Cells[kCustomer], "2");
    EXPECT_EQ(BookField("1", 2, "客户"), "2");
    EXPECT_EQ(PageEntries[1].Cells[kDate], "2024-01-05");
}

// A hit whose replacement would change no cell the user can change (a time
// of change, an operator, a date that is no date, another name of the same
// customer, the same text in another case) is found but not replaced: the
// entry, its stamps and the book stay as they were.
TEST_F(FindReplaceWindowTest, ReplaceAllChangesAndStampsOnlyTheCellsItChanges)
{
    TheBookDatabase().Execute("UPDATE 1 SET 摘要='abc' WHERE ID=2");
    Form19& form = OpenFind();
    SwitchOn();
    const PageAndBook before = TakePageAndBook();
    const bool changedBefore = ChangedFlag;
    const struct {
        const char* find;
        const char* replacement;
        bool wholeCell;
        const char* report;
    } cases[] = {
        // the dates and times of entries 1 to 3: the dates would be no dates
        // (those of the protected entries 4 to 6 are found and left)
        {"-01-0", "-01-4", false,
         "全部替换完成。找到10个，替换了0个，其中3个没有替换："
         "\r\n第 1 条帐目的［日期］：“2024-01-45”不是日期\r\n第 2 条帐目的［日期］：“2024-01-46”不是日期"
         "\r\n第 3 条帐目的［日期］：“2024-01-47”不是日期\r\n有些帐目被保护了，所以这些帐目没有被替换。"},
        {"2024-01-05", "不是日期", true,
         "全部替换完成。找到1个，替换了0个，其中1个没有替换：\r\n第 1 条帐目的［日期］：“不是日期”不是日期"},
        {"2024-01-05", "2024-1-5", true, "全部替换完成。找到1个，替换了0个"}, // the same date
        {"2024-01-13 10:00:00", "2024-01-14 10:00:00", true, "全部替换完成。找到1个，替换了0个"},
        {"老板", "小李", true, "全部替换完成。找到7个，替换了0个\r\n有些帐目被保护了，所以这些帐目没有被替换。"},
        {"张三公司", "1001_张三公司", true,
         "全部替换完成。找到4个，替换了0个\r\n有些帐目被保护了，所以这些帐目没有被替换。"},
        {"ABC", "abc", false, "全部替换完成。找到1个，替换了0个"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        ForgetShown();
        ReplaceAllThroughWindow(form, c.find, c.replacement, c.wholeCell);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.report});
        EXPECT_TRUE(TakePageAndBook() == before);
        EXPECT_EQ(ChangedFlag, changedBefore);
    }

    // A date replaced by a date is made and stamps its entry (whose time of
    // change, read after the date, no longer holds the hit); no other entry
    // is stamped.
    ForgetShown();
    ReplaceAllThroughWindow(form, "01-05", "01-04", false);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"全部替换完成。找到1个，替换了1个"});
    EXPECT_EQ(UndoOperationList[UndoCount], "修改：自动替换，替换了1个,1,1|");
    book.Close();
    book.Open();
    EXPECT_EQ(BookField("1", 1, "日期"), "2024-01-04");
    EXPECT_EQ(BookField("1", 1, "修改时间"), Now);
    const std::vector<std::string> rows = BookRows("1");
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.end()),
              std::vector<std::string>(before.book.begin() + 1, before.book.end()))
        << "no other entry is written";
}

// Replace all over a cell whose text would store what the cell holds already
// (the same number or date written another way) finds it but replaces
// nothing there: no write, no stamp, no undo step. A text cell takes the new
// writing, and a really different number or date is replaced.
struct ReplaceAllCase {
    const char* name;
    const char* find;
    const char* replacement;
    std::string report;
    int changedId; // the one entry written, 0 for none
    const char* field;
    const char* stored;
};

// The report of a whole-cell replace of entry 1's 1000 (收入 and its formula
// column 差额) by a text a number cell does not take.
std::string LeftInIncomeAndDifference(const std::string& replacement, const std::string& why)
{
    return "全部替换完成。找到3个，替换了0个，其中2个没有替换：\r\n第 1 条帐目的［收入］：“" + replacement + "”" + why
        + "\r\n第 1 条帐目的［差额］：“" + replacement + "”" + why;
}
const std::string NotANumber = "不是数字", BeyondTheRange = "超出了数字的范围（±999,999,999,999）";

class ReplaceAllWritingTest : public FindReplaceWindowTest, public ::testing::WithParamInterface<ReplaceAllCase> {};

TEST_P(ReplaceAllWritingTest, WritesOnlyWhatStoresAnotherValue)
{
    const ReplaceAllCase& c = GetParam();
    TheBookDatabase().Execute("UPDATE 1 SET 摘要='120.5' WHERE ID=2");
    Form19& form = OpenFind();
    SwitchOn();
    const PageAndBook before = TakePageAndBook();
    ReplaceAllThroughWindow(form, c.find, c.replacement, true);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.report});
    if (c.changedId == 0) {
        EXPECT_TRUE(TakePageAndBook() == before);
        return;
    }
    EXPECT_EQ(UndoCount, before.undoCount + 1);
    book.Close();
    book.Open();
    EXPECT_EQ(BookField("1", c.changedId, c.field), c.stored);
    EXPECT_EQ(BookField("1", c.changedId, "修改时间"), Now);
    const std::vector<std::string> rows = BookRows("1");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + 1 != static_cast<std::size_t>(c.changedId)) {
            EXPECT_EQ(rows[i], before.book[i]) << "entry " << i + 1 << " is not written";
        }
    }
}

// The fixture's entry 1 holds 1000 in 收入, in its formula column 差额 and in
// its balance; entry 2 holds 120.5 in 支出 and, here, the text "120.5" in 摘要.
// Each cell is found as the page showed it before the command: a number
// replaced in 收入 and 差额 is stored in both (the balance, the program's
// own, is found and left).
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllWritingTest,
    ::testing::Values(
        ReplaceAllCase{"EqualNumber", "1000", "1000.00", "全部替换完成。找到3个，替换了0个", 0, "", ""},
        ReplaceAllCase{"OtherNumber", "1000", "1500", "全部替换完成。找到3个，替换了2个", 1, "收入", "1500"},
        ReplaceAllCase{"TextColumn", "120.5", "120.50", "全部替换完成。找到2个，替换了1个", 2, "摘要", "120.50"},
        ReplaceAllCase{"EqualDate", "2024-01-05", "2024-1-5", "全部替换完成。找到1个，替换了0个", 0, "", ""},
        ReplaceAllCase{"OtherDate", "2024-01-05", "2024-1-4", "全部替换完成。找到1个，替换了1个", 1, "日期",
                       "2024-01-04"},
        // A number cell takes a plain number that fits it, as typed into the
        // grid, stored as the book keeps it; any other text is left, told.
        ReplaceAllCase{"NumberWrittenWithZeros", "1000", "01500.00", "全部替换完成。找到3个，替换了2个", 1, "收入",
                       "1500"},
        ReplaceAllCase{"ThousandsComma", "1000", "1,000", LeftInIncomeAndDifference("1,000", NotANumber), 0, "", ""},
        ReplaceAllCase{"ChineseNumeral", "1000", "一千", LeftInIncomeAndDifference("一千", NotANumber), 0, "", ""},
        ReplaceAllCase{"FourteenDigits", "1000", "99999999999999",
                       LeftInIncomeAndDifference("99999999999999", BeyondTheRange), 0, "", ""},
        ReplaceAllCase{"ThirteenDigits", "1000", "1234567890123",
                       LeftInIncomeAndDifference("1234567890123", BeyondTheRange), 0, "", ""},
        ReplaceAllCase{"DateIntoANumber", "1000", "2024-03-05",
                       LeftInIncomeAndDifference("2024-03-05", NotANumber), 0, "", ""},
        ReplaceAllCase{"TwoPoints", "1000", "1.5.2", LeftInIncomeAndDifference("1.5.2", NotANumber), 0, "", ""},
        // A text longer than its field is stored cut at a whole character,
        // and the page holds the same; the report names the cell cut.
        ReplaceAllCase{"LongText", "120.5", "长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长"
                       "长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长"
                       "长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长",
                       "全部替换完成。找到2个，替换了1个，其中1个没有替换："
                       "\r\n第 2 条帐目的［支出］：“长长长长长长长长长长长长长长长长长长长长…”不是数字"
                       "\r\n其中1个单元格的内容超出了栏目的长度，只保存了前面的部分："
                       "\r\n第 2 条帐目的［摘要］：“长长长长长长长长长长长长长长长长长长长长…”",
                       2, "摘要",
                       "长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长"
                       "长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长"}),
    [](const ::testing::TestParamInfo<ReplaceAllCase>& info) { return std::string(info.param.name); });

TEST_F(FindReplaceWindowTest, TheFindWindowOutlivesColumnChangesAndGoesWithItsBookAsBatchFillDoes)
{
    Form19& form = OpenFind();
    QPointer<Form19> find(&form);
    Type(form.Combo1, "期初");
    window->Commands().RunHandler("栏目连续数值");
    QPointer<Form25> fill(BatchFillWindowOf(*window));
    ASSERT_FALSE(fill.isNull());
    CloseScopedWindows(WindowScope::Columns); // what the category editors do after changing columns
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(find.isNull());
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->Combo1->currentText(), QStringLiteral("期初")) << "the same window, its boxes as they were";
    EXPECT_FALSE(fill.isNull());
    CloseScopedWindows(WindowScope::Book); // what closing the book or changing the user does
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fill.isNull());
    EXPECT_TRUE(find.isNull()) << "none of its commands may run without the book";
    EXPECT_EQ(FindReplaceWindowOf(*window), nullptr);
}

TEST_F(FindReplaceWindowTest, AFailurePartWayChangesNothing)
{
    Form19& form = OpenFind();
    SwitchOn();
    TheBookDatabase().RunSql("CREATE TRIGGER 失败 BEFORE UPDATE ON \"1\" WHEN OLD.ID = 3 "
                             "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
    const PageAndBook before = TakePageAndBook();
    ClearRecordedErrorReports();
    Type(form.Combo1, ""); // the empty cells: 支出 of entries 1 to 3
    Type(form.Combo2, "5");
    Click(form.Command3);
    EXPECT_TRUE(TakePageAndBook() == before);
    EXPECT_TRUE(messages->shown.empty());
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.place, "Form19.Command3_Click");
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "替换全部");
}

} // namespace

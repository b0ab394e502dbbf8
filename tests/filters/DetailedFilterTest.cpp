// The detailed filter driven as a user would, on the fixture book.
#include "FilterWindowFixture.h"

#include "support/TopLevelClick.h"

#include "controls/Command.h"
#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSettings.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "filters/DetailedFilterWindow.h"
#include "grid/PageEditing.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/PageCommands.h"
#include "pages/PageFilter.h"
#include "pages/PageState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

// Each condition takes two lines of the list, first its relation ({与} or {或}) and then the
// condition itself. Two conditions therefore fill rows 0 to 3, and a test that names a row counts
// in these pairs.
std::vector<std::string> ListLines(const Form12& window)
{
    std::vector<std::string> lines;
    for (int i = 0; i < window.List1->count(); ++i)
        lines.push_back(window.List1->item(i)->text().toStdString());
    return lines;
}

// Walks to the entry with the arrow keys, so that the box changes as it does under a user's hand.
// The text has to match an entry exactly. A missing entry ends only this function: the calling
// test records the failure and carries on.
void Choose(QComboBox* combo, const std::string& text)
{
    const int index = combo->findText(QString::fromStdString(text));
    ASSERT_GE(index, 0) << text;
    combo->setFocus();
    // The direction is worked out again before each key. If the entry is already the current one,
    // no key is sent and the box reports no change.
    while (combo->currentIndex() != index)
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// Types into a box as a user who tabbed into it (its whole text selected).
void TypeInto(QLineEdit* box, const QString& keys)
{
    box->setFocus();
    // With the old text selected, the first key replaces it; otherwise the new keys would be mixed
    // into what the box already held.
    box->selectAll();
    QTest::keyClicks(box, keys);
}

class DetailedFilterTest : public FilterWindowTest {
protected:
    // Ctrl+M in the main window; the filter once its set-up ran.
    Form12* PressCtrlM()
    {
        // Keyboard shortcuts only work in the active window, so the main window is brought back to
        // the front before the key is sent.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Straight after activation no widget may hold the focus; the key then goes to the main
        // window itself.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(focus, Qt::Key_M, Qt::ControlModifier);
        Form12* window = nullptr;
        // Being visible is not enough: the set-up runs from Timerok, and the list and boxes can be
        // relied on only once that timer has stopped. On a timeout the failure is recorded and the
        // last value of Loaded() is returned, which may be null, so callers check the pointer
        // before using it.
        EXPECT_TRUE(WaitUntil([&] {
            window = Form12::Loaded();
            return window && window->isVisible() && !window->Timerok->isActive();
        }));
        return window;
    }
    static void Click(Command* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(9, 9)); }

    // Adds "日期：start～end" behind "{或}": start typed then stepped with "+",
    // end typed then moved one day on by its spinner's arrow.
    void AddDateRange(Form12& window, const QString& start, const QString& end)
    {
        Click(window.Command4[0]);
        ASSERT_TRUE(window.Picture1->isVisible());
        Choose(window.Combo1[5], "{或} 只要一个条件成立");
        // Choosing the column decides which boxes the editor shows. A date column brings up
        // Frame3, so this has to come before anything is typed into Text2.
        Choose(window.Combo1[1], "日期");
        ASSERT_TRUE(window.Boxes.Frame3->isVisible());
        TypeInto(window.Boxes.Text2[0], start);
        window.Boxes.Text2[0]->selectAll();
        // In a date box "+" moves the date one day on instead of being entered as text: 2024-01-06
        // becomes 2024-01-07.
        QTest::keyClick(window.Boxes.Text2[0], '+');
        TypeInto(window.Boxes.Text2[1], end);
        QScrollBar* spinner = window.Boxes.HScroll3[1];
        // Four pixels from the right edge is on the spinner's forward arrow, which turns an end of
        // 2024-01-08 into 2024-01-09.
        QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(spinner->width() - 4, spinner->height() / 2));
        Click(window.Command3);
    }
    // The tree keys its page nodes by 100 plus the page number, so page 3 is looked up as 103. The
    // result is -1 when the page has no node.
    int PageNode(int page) { return form->TreeView1()->F_查Key(100 + page); }
};

TEST_F(DetailedFilterTest, CtrlMAndToolbarSevenAreEnabledWithABookOpen)
{
    EXPECT_FALSE(form->Commands().IsEnabled("工具筛选"));
    OpenBook();
    EXPECT_TRUE(form->Commands().IsEnabled("工具筛选"));
    EXPECT_TRUE(form->Commands().IsButtonEnabled("工具筛选"));
    EXPECT_EQ(form->Commands().CommandOfButton(7), "工具筛选");
}

TEST_F(DetailedFilterTest, ADateRangeSortedDescendingGoesOnANewPage)
{
    OpenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    // The window starts from the filter of the page on screen. Even a single condition gets a
    // relation line in front of it.
    EXPECT_EQ(ListLines(*window), (std::vector<std::string>{"{与}", "摘要：≈工资"}));
    EXPECT_EQ(window->Combo1[0]->currentText().toStdString(), "日常收支");
    EXPECT_EQ(window->Combo1[4]->currentText().toStdString(), "工资");

    AddDateRange(*window, "2024-01-06", "2024-01-08");
    EXPECT_FALSE(window->Picture1->isVisible());
    EXPECT_EQ(ListLines(*window),
              (std::vector<std::string>{"{与}", "摘要：≈工资", "{或}", "日期：2024-01-07～2024-01-09"}));
    Choose(window->Combo1[3], "∨从大到小排序");
    Choose(window->Combo1[6], "收入");
    Click(window->Command1);

    // The relation of the first pair is left out of the filter text; later relations stand between
    // their conditions, and the sort follows as a suffix.
    const std::string text = "摘要：≈工资{或}日期：2024-01-07～2024-01-09，排序∨：收入";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(CurrentFilter, text);
    // The fixture's book has pages 0 to 2, so the added page gets number 3.
    ASSERT_EQ(CurrentPage, 3);
    ASSERT_GE(PageNode(3), 0);
    EXPECT_EQ(form->TreeView1()->L_数据(PageNode(3)).toStdString(), FilterLabel(text));
    EXPECT_TRUE(form->TreeView1()->X_选则(PageNode(3)));
    EXPECT_FALSE(form->TreeView1()->X_选则(PageNode(1)));
    // Entries 4 (3000), 3 (50, voided but live) and 5 (no 收入), by 收入 descending.
    EXPECT_EQ(PageColumn("摘要"), (std::vector<std::string>{"工资", "作废", "房租"}));
    EXPECT_EQ(form->PageView1().Label2[1]->text().toStdString(), FilterLabel(text));

    // Reading the settings after reopening shows that the new page was saved, and that page 1 kept
    // its own filter because the result went to another page.
    ReopenBook();
    EXPECT_EQ(Setting("页3筛选"), text);
    EXPECT_EQ(Setting("页3类别ID"), "1");
    EXPECT_EQ(Setting("页3页名"), FilterLabel(text));
    EXPECT_EQ(Setting("页号"), "3");
    EXPECT_EQ(Setting("页1筛选"), "摘要：≈工资");
    EXPECT_EQ(PageColumn("摘要"), (std::vector<std::string>{"工资", "作废", "房租"}));
}

TEST_F(DetailedFilterTest, OnlyChangingRelabelsTheCurrentPage)
{
    OpenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    // With this box ticked, Command1 rewrites the page on screen instead of adding one.
    window->Check1->setChecked(true);
    Click(window->Command4[2]); // the selected first line: its pair goes
    EXPECT_TRUE(ListLines(*window).empty());
    Click(window->Command1);
    EXPECT_EQ(CurrentPage, 1);
    // No condition and no sort is written as the fixed text for all entries, not as an empty
    // filter.
    EXPECT_EQ(CurrentFilter, "全部的帐目");
    EXPECT_EQ(form->TreeView1()->L_数据(PageNode(1)).toStdString(), "全部的帐目");
    EXPECT_EQ(PageNode(3), -1);
    EXPECT_EQ(Setting("页1筛选"), "全部的帐目");
}

TEST_F(DetailedFilterTest, NinetyNinePagesAddTheLastAndAHundredRelabel)
{
    OpenBook();
    {
        // The 96 pages written here take three settings each. One transaction stores all 288
        // together, and it is committed before the book is reopened to read them.
        Transaction pages(TheBookDatabase());
        // Pages 3 to 98 join the existing 0 to 2, which makes 99 pages. The next one added is
        // number 99, the last number a page can get.
        for (int page = 3; page < 99; ++page) {
            WriteBookSetting("页" + std::to_string(page) + "筛选", "全部的帐目");
            WriteBookSetting("页" + std::to_string(page) + "类别ID", "1");
            WriteBookSetting("页" + std::to_string(page) + "页名", "全部的帐目");
        }
        pages.Commit();
    }
    ReopenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    Click(window->Command1);
    EXPECT_EQ(CurrentPage, 99);
    EXPECT_GE(PageNode(99), 0);

    window = PressCtrlM(); // shown again as it was left
    ASSERT_NE(window, nullptr);
    // A changed sort gives the second run a different filter text, so the label checked below can
    // only come from this run.
    Choose(window->Combo1[3], "∧从小到排序大");
    Click(window->Command1);
    // With page 99 taken, no page 100 is added; the current page takes the new filter and label
    // instead, although Check1 was not ticked.
    EXPECT_EQ(CurrentPage, 99);
    EXPECT_EQ(PageNode(100), -1);
    EXPECT_EQ(form->TreeView1()->L_数据(PageNode(99)).toStdString(), "摘要：≈工资，排序∧：日期");
}

// The editor opened to add a condition on `column` of 日常收支.
void OpenEditorOn(Form12& window, const std::string& column)
{
    // Unlike AddDateRange, this leaves the relation as the editor offers it and does not add the
    // condition.
    QTest::mouseClick(window.Command4[0], Qt::LeftButton, {}, QPoint(9, 9));
    Choose(window.Combo1[1], column);
}

TEST_F(DetailedFilterTest, ConditionLinesAreMadeFromTheEditor)
{
    OpenBook();
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    // The ends are put in order by value, not as text: "10" sorts before "2" as text, yet the line
    // reads 2～10, and 2024-1-5 goes before 2024-02-01. Dates keep the spelling that was typed,
    // while numbers are rounded to four decimals, so 1.23456 becomes 1.2346. Equal ends are both
    // written.
    struct Case {
        const char* column;
        const char* start;
        const char* end;
        const char* line;
    } cases[] = {
        {"收入", "10", "2", "收入：2～10"},
        {"收入", "1.23456", "5", "收入：1.2346～5"},
        {"日期", "2024-02-01", "2024-1-5", "日期：2024-1-5～2024-02-01"},
        {"修改时间", "2024-01-05", "2024-01-05", "修改时间：2024-01-05～2024-01-05"},
    };
    OpenEditorOn(*window, "收入");
    for (const Case& c : cases) {
        Choose(window->Combo1[1], c.column);
        // Number columns take their range from Text1 and date columns from Text2, so the pair has
        // to follow the column just chosen.
        std::array<RangeTextBox*, 2>& boxes =
            std::string(c.column) == "收入" ? window->Boxes.Text1 : window->Boxes.Text2;
        TypeInto(boxes[0], c.start);
        TypeInto(boxes[1], c.end);
        // 取代码 builds the line from the editor's present state without adding it to the list, which
        // lets every case reuse the one open editor.
        EXPECT_EQ(window->取代码(), c.line);
    }
    Choose(window->Combo1[1], "摘要");
    EXPECT_FALSE(window->Boxes.Frame2->isVisible());
    Choose(window->Combo1[2], "＝ 和“关键词”相同");
    window->Combo1[4]->setEditText("");
    // An empty keyword still gives a line, made of the column and the sign alone.
    EXPECT_EQ(window->取代码(), "摘要：＝");
    EXPECT_TRUE(reports.empty());
}

TEST_F(DetailedFilterTest, ListCommandsKeepPairsAndRefuseDuplicates)
{
    OpenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    // The same condition behind {或} is refused; the editor stays open.
    Click(window->Command4[0]);
    // The editor opened with the selected condition, 摘要：≈工资, so only the relation differs here.
    // When adding, the relation does not count in the comparison; when modifying, further down, it
    // does.
    Choose(window->Combo1[5], "{或} 只要一个条件成立");
    Click(window->Command3);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, DuplicateAddText);
    EXPECT_TRUE(window->Picture1->isVisible());
    window->Combo1[4]->setEditText("房租");
    Click(window->Command3);
    EXPECT_FALSE(window->Picture1->isVisible());
    EXPECT_EQ(ListLines(*window), (std::vector<std::string>{"{与}", "摘要：≈工资", "{或}", "摘要：≈房租"}));

    // Modifying: unchanged is a duplicate, another relation is not.
    window->List1->setCurrentRow(3);
    Click(window->Command4[1]);
    Click(window->Command3);
    // The message from the refused add is still in the list, so the newest one is at the back.
    EXPECT_EQ(messages->shown.back().text, DuplicateModifyText);
    Choose(window->Combo1[5], "{与} 两者条件同时成立");
    Click(window->Command3);
    EXPECT_EQ(ListLines(*window), (std::vector<std::string>{"{与}", "摘要：≈工资", "{与}", "摘要：≈房租"}));

    // Deleting from either line of a pair takes the pair.
    window->List1->setCurrentRow(2);
    Click(window->Command4[2]);
    EXPECT_EQ(ListLines(*window), (std::vector<std::string>{"{与}", "摘要：≈工资"}));
    window->List1->setCurrentRow(1);
    Click(window->Command4[2]);
    EXPECT_TRUE(ListLines(*window).empty());
    // Counting first separates the two messages expected from the empty list from those shown
    // earlier in the test.
    const std::size_t shown = messages->shown.size();
    Click(window->Command4[2]);
    Click(window->Command4[1]);
    ASSERT_EQ(messages->shown.size(), shown + 2);
    EXPECT_EQ(messages->shown[shown].text, NothingToDeleteText);
    EXPECT_EQ(messages->shown[shown + 1].text, NothingToModifyText);
}

TEST_F(DetailedFilterTest, KeywordsAreCutToThirtyAndRememberedOnce)
{
    OpenBook();
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    OpenEditorOn(*window, "摘要");
    // Thirty characters is the longest keyword taken without a message. One more brings the
    // message, and the first thirty are kept.
    const QString thirty(30, QChar(u'字'));
    window->Combo1[4]->setEditText(thirty);
    EXPECT_TRUE(messages->shown.empty());
    window->Combo1[4]->setEditText(thirty + "多"); // pasted
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, KeywordTooLongText);
    EXPECT_EQ(window->Combo1[4]->currentText(), thirty);

    window->Combo1[4]->setEditText("ABC");
    // Each call remembers the keyword. Upper and lower case count as the same word, and the later
    // spelling replaces the earlier, so "ABC" followed by "abc" leaves one entry.
    window->取代码();
    window->Combo1[4]->setEditText("abc");
    window->取代码();
    EXPECT_EQ(window->KeywordHistory(), std::vector<std::string>{"abc"});
}

TEST_F(DetailedFilterTest, AnEmptyListSortedWritesAllEntriesWithItsSuffix)
{
    OpenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    Click(window->Command4[2]);
    Choose(window->Combo1[3], "∨从大到小排序");
    Choose(window->Combo1[6], "收入");
    Click(window->Command1);
    // The sort suffix is attached to the text for all entries, so a page can be sorted without
    // having any condition.
    EXPECT_EQ(CurrentFilter, "全部的帐目，排序∨：收入");
    EXPECT_EQ(PageColumn("摘要").front(), "工资");
}

// The IDs in the order the page shows them. Rows of PageEntries count from 1, so the loop starts
// there and includes EntryCount().
std::vector<int> PageIds()
{
    std::vector<int> ids;
    for (int row = 1; row <= EntryCount(); ++row)
        ids.push_back(PageEntries[static_cast<std::size_t>(row)].ID);
    return ids;
}

// Asks the book directly, without going through the page's filter text, so the result can be held
// against what the page shows.
std::vector<int> QueriedIds(const std::string& sql)
{
    std::vector<int> ids;
    for (Recordset rows = TheBookDatabase().OpenRecordset(sql); !rows.Eof(); rows.MoveNext())
        ids.push_back(static_cast<int>(rows.Field("ID").ToInteger()));
    return ids;
}

// Column numbers start at 1, and -1 means the name is not among the current page's columns. The
// number depends on the page shown, so it is looked up after the page is opened.
int ColumnNumber(const std::string& name)
{
    for (int c = 1; c <= ColumnCount(); ++c)
        if (ColumnAttributes[static_cast<std::size_t>(c)].栏目名 == name)
            return c;
    return -1;
}

// A page without conditions (all entries, the page for adding entries, a
// customer's page in a category without a customer column), sorted each way
// from the column menu: the detailed filter reads it back as no condition and
// that sort, and a condition added there filters the page just as a fresh
// query of that condition and sort does.
TEST_F(DetailedFilterTest, ASortedPageWithoutConditionsTakesTheConditionAdded)
{
    OpenBook();
    // 销售记录 without its customer column.
    TheBookDatabase().Execute("delete from 类别属性 where 类别ID=2 and 类型='客户'");
    ReopenBook();
    struct Case {
        const char* page;
        std::function<void()> show;
        const char* pageFilter;
        const char* sortColumn;
        const char* column;  // the condition added: column ≠ keyword
        const char* keyword;
        const char* query;   // a fresh query of the condition (≠ also takes an empty cell)
    };
    const Case cases[] = {
        {"全部的帐目", [this] { ShowPage(0); }, "全部的帐目", "收入", "摘要", "买米",
         "select ID from [1] where 状态<200 and (摘要<>'买米' or 摘要 is null)"},
        {"添加帐目", [this] {
             ShowPage(0);
             form->findChild<QMenu*>("关页a")->findChild<QAction*>("新增添加帐目")->trigger();
         }, "添加帐目", "收入", "摘要", "买米",
         "select ID from [1] where 状态<200 and (摘要<>'买米' or 摘要 is null)"},
        {"无客户栏目", [] { OpenCustomerAsPage("3"); }, "无客户栏目，打开所有帐目", "数量", "备注", "x",
         "select ID from [2] where 状态<200 and (备注<>'x' or 备注 is null)"},
    };
    for (const Case& c : cases) {
        for (const int way : {0, 1}) {
            SCOPED_TRACE(std::string(c.page) + (way == 0 ? " ∧" : " ∨"));
            c.show();
            ASSERT_EQ(CurrentFilter, c.pageFilter);
            // The sort commands act on the column whose number is in the menu's tag. Setting the
            // tag stands in for opening the menu on that column's header.
            PageEditingOf(*form)->ColumnHeader().SetColumnMenuTag(std::to_string(ColumnNumber(c.sortColumn)));
            ASSERT_TRUE(form->Commands().Run(way == 0 ? "栏目排序(0)" : "栏目排序(1)"));
            const std::string suffix = std::string(way == 0 ? "，排序∧：" : "，排序∨：") + c.sortColumn;
            ASSERT_EQ(CurrentFilter, c.pageFilter + suffix);

            Form12* window = PressCtrlM();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(ListLines(*window).empty());
            // The two sort directions are entries 1 and 2 of the box, so way 0 (ascending) is
            // entry 1 and way 1 (descending) is entry 2.
            EXPECT_EQ(window->Combo1[3]->currentIndex(), way + 1);
            EXPECT_EQ(window->Combo1[6]->currentText().toStdString(), c.sortColumn);
            OpenEditorOn(*window, c.column);
            Choose(window->Combo1[2], "≠ 和“关键词”不相同");
            window->Combo1[4]->setEditText(QString::fromStdString(c.keyword));
            Click(window->Command3);
            const std::string condition = std::string(c.column) + "：≠" + c.keyword;
            EXPECT_EQ(ListLines(*window), (std::vector<std::string>{"{与}", condition}));
            Click(window->Command1);

            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().text;
            EXPECT_EQ(CurrentFilter, condition + suffix);
            // Entries with equal sort values are ordered by ID in both directions; without that
            // second key the expected order would not be fixed.
            const std::vector<int> expected =
                QueriedIds(std::string(c.query) + " order by " + c.sortColumn + (way == 0 ? " ASC" : " DESC") + ", ID ASC");
            // With fewer than three entries the comparison below would say little about the sort,
            // and two empty lists would match.
            EXPECT_GE(expected.size(), 3u);
            EXPECT_EQ(PageIds(), expected);
            messages->shown.clear();
            // Unloaded, so that the next opening reads its page afresh.
            QPointer<Form12> applied = window;
            // Applying only hides the window, and shown again it would keep this round's list.
            // Closing it deletes it, though not necessarily at once, so the loop waits for the
            // pointer to clear.
            window->close();
            ASSERT_TRUE(WaitUntil([&] { return applied.isNull(); }));
        }
    }
}

TEST_F(DetailedFilterTest, AClickOnALineLoadsItWithOneColumnQuery)
{
    OpenBook();
    ShowPage(1);
    // Set in memory only, to give the window three conditions on three different columns. They
    // fill rows 0 to 5, with the conditions on rows 1, 3 and 5.
    CurrentFilter = "摘要：≈工资{或}收入：5～10{与}日期：2024-01-01～2024-02-01";
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ListLines(*window).size(), 6u);
    // Each run of the column query is counted by the failure it reports.
    TheBookDatabase().RunSql("ALTER TABLE 类别属性 RENAME TO 类别属性旧");
    const auto clickLine = [&](int row) {
        QListWidget* list = window->List1;
        ClickThroughWindow(list->viewport(), list->visualItemRect(list->item(row)).center());
    };
    // The order of the clicks matters: whether a query is due depends on the column the previous
    // click left in the editor.
    const struct {
        int row;
        const char* column;
        std::size_t queries;
    } clicks[] = {
        {3, "收入", 1},  // another column: its type is read once
        {2, "收入", 0},  // the same pair from its relation line: the column stays, nothing is read
        {3, "收入", 0},  // the chosen line again
        {5, "日期", 1},
        {1, "摘要", 1},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.row);
        reports.clear();
        clickLine(c.row);
        EXPECT_EQ(window->List1->currentRow(), c.row);
        EXPECT_EQ(window->Combo1[1]->currentText().toStdString(), c.column);
        EXPECT_EQ(reports.size(), c.queries);
    }
    // A key that moves the choice loads the line it moves to, once.
    reports.clear();
    window->List1->setFocus();
    // The last click left row 1 chosen, so Down moves to row 2, the relation line of the 收入 pair.
    // The column changes from 摘要, which costs one query.
    QTest::keyClick(window->List1, Qt::Key_Down);
    EXPECT_EQ(window->Combo1[1]->currentText().toStdString(), "收入");
    EXPECT_EQ(reports.size(), 1u);
    TheBookDatabase().RunSql("ALTER TABLE 类别属性旧 RENAME TO 类别属性");
    reports.clear();
}

TEST_F(DetailedFilterTest, ReopeningShowsWhatWasAppliedAndAfterCancelThePageOnScreen)
{
    OpenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    Click(window->Command4[2]);
    // Applying hides the window but keeps it loaded, with its list now empty.
    Click(window->Command1); // page 3: 全部的帐目
    ShowPage(1);
    window = PressCtrlM();
    EXPECT_TRUE(ListLines(*window).empty()); // as left, not page 1's filter

    QPointer<Form12> cancelled = window;
    // Cancelling unloads the window, so the next Ctrl+M builds a new one that reads page 1's
    // filter again.
    Click(window->Command2);
    EXPECT_TRUE(WaitUntil([&] { return cancelled.isNull(); }));
    EXPECT_EQ(CurrentPage, 1);
    window = PressCtrlM();
    EXPECT_EQ(ListLines(*window), (std::vector<std::string>{"{与}", "摘要：≈工资"}));
}

TEST_F(DetailedFilterTest, NoCategoryChosenIsToldPlainly)
{
    OpenBook();
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    // Index -1 leaves the category box without a choice, a state that its entries do not offer.
    window->Combo1[0]->setCurrentIndex(-1);
    const std::string before = CurrentFilter;
    Click(window->Command1);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("类别"), std::string::npos);
    // A refused run leaves everything as it was: the window stays open for a correction, and
    // neither the filter nor the page changes.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(CurrentFilter, before);
    EXPECT_EQ(CurrentPage, 0);
}

TEST_F(DetailedFilterTest, ABadDateIsReportedAndGivesAnEmptyPage)
{
    OpenBook();
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    OpenEditorOn(*window, "日期");
    // There is no month 13, so this text has the form of a date but is not one. The failure is
    // reported as soon as the condition is taken, before the filter is applied.
    TypeInto(window->Boxes.Text2[0], "2024-13-45");
    Click(window->Command3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].context.title, "详细筛选帐目");
    Click(window->Command1);
    // Applying still adds a page. It shows no entries, rather than falling back to all of them,
    // and does not mark the book as changed.
    EXPECT_EQ(CurrentPage, 3);
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_FALSE(ChangedFlag);
    reports.clear();
    ShowPage(0);
    EXPECT_EQ(EntryCount(), 7); // the book's entries are all there
}

TEST_F(DetailedFilterTest, WithoutANodeForThePageNoOtherPageIsRelabelled)
{
    OpenBook();
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    // The labels of the fixture's three pages, read before and after so that a change to any of
    // them shows up.
    const auto labels = [&] {
        std::vector<QString> texts;
        for (int page = 0; page < 3; ++page)
            texts.push_back(form->TreeView1()->L_数据(PageNode(page)));
        return texts;
    };
    const std::vector<QString> before = labels();
    CurrentPage = 7; // no such page in the tree
    // This aims the run at the current page, and page 7 has no node, so the lookup finds nothing
    // to relabel. Neither another node nor page 1's stored filter may be touched in its place.
    window->Check1->setChecked(true);
    Click(window->Command1);
    EXPECT_EQ(labels(), before);
    EXPECT_EQ(Setting("页1筛选"), "摘要：≈工资");
}

TEST_F(DetailedFilterTest, ClosingTheBookUnloadsIt)
{
    OpenBook();
    // The guarded pointer turns null when the window is deleted, which may happen some time after
    // CloseBook returns, hence the wait.
    QPointer<Form12> window = PressCtrlM();
    ASSERT_TRUE(window);
    CloseBook();
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
    EXPECT_EQ(Form12::Loaded(), nullptr);
}

} // namespace

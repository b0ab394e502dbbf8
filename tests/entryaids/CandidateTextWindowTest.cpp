/*
 * Drives the candidate-text window through the main window and checks the tree it shows, the rows
 * it writes to the book and the text it sends to the cell editor. Tests start with OpenCandidates,
 * pick a node with ClickNode and, where an input box will appear, queue its reply with Answer
 * before triggering the action. Results are then read back from the tree, from the 侯选文本 table,
 * from the recorded messages and from ChangedFlag. Messages and the flag persist between steps, so
 * they are cleared or reset before a step whose effect is to be checked alone.
 */
#include "EntryCommandsFixture.h"
#include "core_dialogs/DialogDriver.h"

#include "controls/Command.h"
#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/ScopedWindows.h"
#include "core/dialogs/InputBox.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/Form10.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/PageState.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

namespace {

class CandidateTextWindowTest : public EntryCommandsTest {
protected:
    // The aids are installed before the shortcut is sent, since the shortcut has to find the
    // window they provide. The tree may fill after the window appears, so the wait for a first
    // node keeps later helpers from reading an empty tree.
    Form10& OpenCandidates()
    {
        Open();
        InstallEntryAidWindows(*window);
        Shortcut(Qt::Key_T);
        Form10* form = CandidateTextWindowOf(*window);
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(WaitUntil([form] { return form->TreeView2->L_总数() > 0; }));
        return *form;
    }

    // Every node as "text|tag" with its level's indent ("  " for a text).
    static std::vector<std::string> Tree(const Form10& form)
    {
        std::vector<std::string> nodes;
        const TreeView* tree = form.TreeView2;
        // A parent index below 0 marks a top-level node. A category's tag is its category ID and a
        // text's tag is its row ID, so equal tags can occur: 工资 and its own category both carry 1.
        for (int i = 0; i < tree->L_总数(); ++i)
            nodes.push_back(std::string(tree->F_查父级(i) < 0 ? "" : "  ") + tree->L_数据(i).toStdString() + "|" +
                            tree->Tag_数据(i).toStdString());
        return nodes;
    }

    // Returns the first match in tree order, so a text held by two categories yields the upper
    // one. The failure is recorded with ADD_FAILURE because gtest's ASSERT macros can't be used in
    // a function that returns a value.
    static int NodeOf(const Form10& form, const std::string& text)
    {
        for (int i = 0; i < form.TreeView2->L_总数(); ++i)
            if (form.TreeView2->L_数据(i).toStdString() == text)
                return i;
        ADD_FAILURE() << "no node " << text;
        return -1;
    }

    // A click on the node's drawn row (its category opened first).
    static QPoint NodePoint(Form10& form, int index)
    {
        TreeView* tree = form.TreeView2;
        tree->SetX_选中(index);
        // drawnRows lists node indexes in drawing order, so the position in it, not the node
        // index, gives the height. The third drawn row, position 2, gives y = 5 + 2 * 15 + 7 = 42.
        const std::vector<int>& rows = tree->model().plan().drawnRows;
        const auto at = std::find(rows.begin(), rows.end(), index);
        EXPECT_NE(at, rows.end());
        return {40, 5 + static_cast<int>(at - rows.begin()) * 15 + 7};
    }
    static void ClickNode(Form10& form, const std::string& text)
    {
        const int index = NodeOf(form, text);
        QTest::mouseClick(form.TreeView2, Qt::LeftButton, {}, NodePoint(form, index));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(form.TreeView2->X_选中(), index);
    }

    // The input box answered with `typed` (nullopt: cancelled).
    static void Answer(std::optional<std::string> typed, std::string* shownDefault = nullptr)
    {
        WhenShown<InputBox>([typed, shownDefault](InputBox& box) {
            // The default is read before setPlainText overwrites it.
            if (shownDefault)
                *shownDefault = box.textBox()->toPlainText().toStdString();
            if (!typed) {
                ClickOn(box.cancelButton());
                return;
            }
            box.textBox()->setPlainText(QString::fromStdString(*typed));
            ClickOn(box.okButton());
        });
    }

    static std::vector<std::string> StoredTexts()
    {
        // Ordering by ID puts the newest row last, which is why the tests look at back(). A row
        // reads like "ab|0|".
        Recordset rs = TheBookDatabase().OpenRecordset("select 内容, 类别ID from 侯选文本 order by ID");
        return RowTexts(rs);
    }
};

TEST_F(CandidateTextWindowTest, OpensFromMenuAndToolbarWithTheTreeOfTheBook)
{
    Form10& form = OpenCandidates();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("文本候选"));
    EXPECT_TRUE(window->Commands().IsEnabled("工具文本候选"));
    EXPECT_EQ(Tree(form), (std::vector<std::string>{"在【所有类别】中使用|0", "  房租|2", "在【日常收支】类别中使用|1",
                                                    "  工资|1", "在【销售记录】类别中使用|2", "在【示例】类别中使用|3",
                                                    "在【换序】类别中使用|4", "在【无戳】类别中使用|5"}));
    // The set drops repeated keys, so its size equals the node count only if no key occurs twice.
    std::set<int> keys;
    for (int i = 0; i < form.TreeView2->L_总数(); ++i)
        keys.insert(form.TreeView2->Key(i));
    EXPECT_EQ(keys.size(), 8u) << "every node has its own key";

    // Closing hides; the toolbar button shows the same window again.
    form.close();
    EXPECT_FALSE(form.isVisible());
    Button(6);
    EXPECT_EQ(CandidateTextWindowOf(*window), &form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Tree(form).size(), 8u);
}

TEST_F(CandidateTextWindowTest, ABookWithoutCategoriesShowsOneBranchAndUnloadingRebuilds)
{
    Form10& first = OpenCandidates();
    // QPointer turns null when the window is destroyed, which tells destruction from mere hiding.
    // The reference `first` must not be used after that.
    QPointer<Form10> loaded(&first);
    TheBookDatabase().Execute("DELETE FROM 类别");
    CloseScopedWindows(WindowScope::Book); // what closing the book does
    EXPECT_TRUE(loaded.isNull());
    Menu("工具文本候选");
    Form10* again = CandidateTextWindowOf(*window);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(WaitUntil([again] { return again->TreeView2->L_总数() > 0; }));
    // 工资 belongs to category 1, which no longer has a branch, so it isn't shown; 房租 has 类别ID 0 and
    // stays under the all-categories branch.
    EXPECT_EQ(Tree(*again), (std::vector<std::string>{"在【所有类别】中使用|0", "  房租|2"}));
}

TEST_F(CandidateTextWindowTest, AddingCleansTheTextAndKeepsItsCategory)
{
    Form10& form = OpenCandidates();
    ASSERT_EQ(form.TreeView2->X_选中(), -1);
    form.新增();
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"你还没选一个类别！\r\n\r\n   请在左边先一个"}));
    ForgetShown();
    struct Case {
        const char* node; // selected node
        const char* typed;
        const char* stored; // "" = nothing added
        int categoryId;
    };
    const Case cases[] = {
        {"房租", "  a\\b  ", "ab", 0}, // a text of the all-categories branch gives 类别ID 0
        {"在【所有类别】中使用", "O'Neil", "O'Neil", 0},
        {"在【销售记录】类别中使用", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
         "一二三四五六七八九十一二三四五六七八九十一二三四五", 2},
        {"工资", "x' or '1'='1", "x' or '1'='1", 1},
        {"工资", " \\ \\  ", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClickNode(form, c.node);
        ChangedFlag = false;
        const auto before = StoredTexts();
        std::string shownDefault;
        Answer(std::string(c.typed), &shownDefault);
        QTest::mouseClick(form.Command1, Qt::LeftButton, {}, form.Command1->rect().center());
        EXPECT_EQ(shownDefault, "新文本");
        if (std::string(c.stored).empty()) {
            EXPECT_EQ(StoredTexts(), before);
            EXPECT_FALSE(ChangedFlag);
            continue;
        }
        EXPECT_EQ(StoredTexts().back(), std::string(c.stored) + "|" + std::to_string(c.categoryId) + "|");
        EXPECT_EQ(form.TreeView2->L_数据(form.TreeView2->X_选中()).toStdString(), c.stored) << "the new node is selected";
        EXPECT_TRUE(ChangedFlag);
    }
    // The input that cleans down to nothing is dropped silently too, without a message.
    EXPECT_TRUE(messages->shown.empty());

    // A duplicate in its own category is refused; the same text elsewhere is not.
    ClickNode(form, "O'Neil");
    // Typed in lower case against the stored O'Neil, so the refusal also shows that the comparison
    // ignores case.
    Answer(std::string("o'neil"));
    form.新增();
    ASSERT_EQ(ShownTexts(), (std::vector<std::string>{"你的新增文本，已经有了！\r\n\r\n   请用不同的文本"}));
    ForgetShown();
    ClickNode(form, "在【示例】类别中使用");
    Answer(std::string("O'Neil"));
    form.新增();
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(StoredTexts().back(), "O'Neil|3|");

    // Cancelling adds nothing; no selection is refused.
    const auto before = StoredTexts();
    Answer(std::nullopt);
    form.新增();
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(StoredTexts(), before);
}

TEST_F(CandidateTextWindowTest, ModifyAndDeleteRefuseCategoriesDuplicatesAndVanishedTexts)
{
    Form10& form = OpenCandidates();
    ASSERT_EQ(form.TreeView2->X_选中(), -1);
    // No answer is queued here or for the deletion below, because both refusals come before any
    // input box. The three messages pile up and are compared together further down.
    form.修改();
    ClickNode(form, "在【日常收支】类别中使用");
    form.删除();
    ClickNode(form, "工资");
    std::string shownDefault;
    // Confirming the unchanged text counts as a duplicate of itself.
    Answer(std::string("工资"), &shownDefault);
    ChangedFlag = false;
    form.修改();
    EXPECT_EQ(shownDefault, "工资");
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"你还没选一个文本！\r\n\r\n   请在左边先一个",
                                                      "你应该选一个文本，不是类别！\r\n\r\n   请选一个文本再试",
                                                      "你的新增文本，已经有了！\r\n\r\n   请用不同的文本"}));
    EXPECT_FALSE(ChangedFlag);
    ForgetShown();

    // The node is still selected after the refusal. The leading blank and the backslash go, the
    // apostrophe stays, and the row keeps its ID and category.
    Answer(std::string(" 薪水\\'"));
    QTest::mouseClick(form.Command2, Qt::LeftButton, {}, form.Command2->rect().center());
    EXPECT_EQ(StoredTexts(), (std::vector<std::string>{"薪水'|1|", "房租|0|"}));
    EXPECT_EQ(form.TreeView2->L_数据(NodeOf(form, "薪水'")).toStdString(), "薪水'");
    EXPECT_TRUE(ChangedFlag);

    // Another computer removed the text: the change tells so and adds no row.
    TheBookDatabase().Execute("DELETE FROM 侯选文本 WHERE ID=1");
    ChangedFlag = false;
    Answer(std::string("奖金"));
    form.修改();
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(StoredTexts(), (std::vector<std::string>{"房租|0|"}));
    EXPECT_FALSE(ChangedFlag);

    ClickNode(form, "房租");
    QTest::mouseClick(form.Command3, Qt::LeftButton, {}, form.Command3->rect().center());
    EXPECT_TRUE(StoredTexts().empty());
    // Six categories plus the node of the row removed directly from the table: deleting 房租 takes
    // out its own node and doesn't reload the tree.
    EXPECT_EQ(Tree(form).size(), 7u);
    EXPECT_TRUE(ChangedFlag);
}

TEST_F(CandidateTextWindowTest, SendingPutsTheTextAtTheCaretOfTheCellEditor)
{
    Form10& form = OpenCandidates();
    // Nothing open: told so.
    ClickNode(form, "房租");
    form.发送();
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"没有编辑输入框"}));
    ForgetShown();

    SwitchOn();
    OpenEditor(3, 1); // 摘要 "期初"
    CellTextBox* box = editing->Editor().Text1;
    // textCursor() returns a copy, so the moved caret takes effect only through setTextCursor.
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(1);
    box->setTextCursor(cursor);
    ChangedFlag = false;
    QTest::mouseClick(form.Command4, Qt::LeftButton, {}, form.Command4->rect().center());
    EXPECT_EQ(box->Text(), QStringLiteral("期房租初"));
    // The caret ends behind the inserted text: 1 plus the two characters of 房租.
    EXPECT_EQ(box->textCursor().position(), 3);
    EXPECT_FALSE(editing->Editor().List1->isVisible());
    EXPECT_FALSE(ChangedFlag) << "sending changes only the editor's text";

    // Over a selection, by a double click on a text with an apostrophe.
    ClickNode(form, "在【所有类别】中使用");
    Answer(std::string("O'Neil"));
    form.新增();
    cursor.setPosition(0);
    // Moving with KeepAnchor selects positions 0 to 2, the characters 期房, which the sent text
    // replaces.
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    const QPoint at = NodePoint(form, NodeOf(form, "O'Neil"));
    QTest::mouseDClick(form.TreeView2, Qt::LeftButton, {}, at);
    EXPECT_EQ(box->Text(), QStringLiteral("O'Neil租初"));
    // A double click on a category only opens or closes it.
    const int category = NodeOf(form, "在【日常收支】类别中使用");
    QTest::mouseDClick(form.TreeView2, Qt::LeftButton, {}, NodePoint(form, category));
    EXPECT_EQ(box->Text(), QStringLiteral("O'Neil租初"));
    EXPECT_TRUE(messages->shown.empty());

    // The committed cell reaches the page and the book; sending set no flag itself.
    ChangedFlag = false;
    // Moving the editor to another cell is what commits the edited one. OpenEditor takes column
    // then row, while PageEntries is indexed by row first.
    OpenEditor(3, 2);
    EXPECT_EQ(PageEntries[1].Cells[3], "O'Neil租初");
    EXPECT_EQ(BookField("1", 1, "摘要"), "O'Neil租初");

    // A protected entry's cell is locked: the five-line refusal, the text kept.
    OpenEditor(3, 4);
    ASSERT_TRUE(editing->Editor().IsLocked());
    ClickNode(form, "房租");
    form.发送();
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{AllowModificationRefusalText}));
    // 工资 is the locked cell's own content, not the candidate of the same name. The same text box
    // serves each cell opened here, so the pointer taken earlier still applies.
    EXPECT_EQ(box->Text(), QStringLiteral("工资"));
}

} // namespace

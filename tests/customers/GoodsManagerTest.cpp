// The goods manager on the fixture book, driven through its buttons and
// boxes as a user would; writes read back from the book.
#include "MainWindowFixture.h"

#include "books/ListPrintAdapter.h"
#include "support/BookTexts.h"
#include "support/RecordingListPrint.h"
#include "support/TypeText.h"
#include "support/TopLevelClick.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "core/SettingsFile.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "customers/Form9.h"
#include "customers/GoodsManagerInstall.h"
#include "pages/PageState.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

// Tests the goods form from the outside: its list, its edit panel, its messages and the rows it
// stores. Apart from the first test, which goes through the toolbar, the tests get the form from
// Open(), find rows by name with RowOf() and then call the button handlers or click the controls.
// The messages shown are recorded in the fixture's message list, printing goes to a recording
// port, and ChangedFlag tells whether goods were written. The login in SetUp gives full rights,
// and tests about other roles replace it before they open a window.
class GoodsManagerTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The port is given the address of a fixture member, so TearDown sets it back to null
        // before that member is destroyed.
        SetListPrintPort(&print);
        LogIn(Fixture::President, "老板", "总裁");
        // Reset last, so that a test finding it true knows that its own steps set it.
        ChangedFlag = false;
    }
    void TearDown() override
    {
        SetListPrintPort(nullptr);
        MainWindowTest::TearDown();
    }
    // The window as it stands after its set-up.
    std::unique_ptr<Form9> Open()
    {
        auto form = std::make_unique<Form9>();
        form->show();
        // The set-up goes on in a timer after show(), and the list counts as ready only once that
        // timer has stopped.
        EXPECT_TRUE(WaitUntil([&] { return !form->Timerok()->isActive(); }));
        return form;
    }
    // Compares the exact text of column 0, so Tea and TEA are different rows here. The first match
    // is returned, and -1 when the name is not listed.
    static int RowOf(Form9& form, const std::string& name)
    {
        for (int r = 0; r < form.ListView1()->列表个数(); ++r)
            if (form.ListView1()->L_列表(r, 0) == name)
                return r;
        return -1;
    }
    // Keeps the order of the list, so comparing the result checks the order as well as the names.
    static std::vector<std::string> ListedNames(Form9& form)
    {
        std::vector<std::string> names;
        for (int r = 0; r < form.ListView1()->列表个数(); ++r)
            names.push_back(form.ListView1()->L_列表(r, 0));
        return names;
    }
    std::vector<std::string> ShownTexts()
    {
        std::vector<std::string> texts;
        for (const MessageRequest& request : messages->shown)
            texts.push_back(request.text);
        return texts;
    }

    RecordingListPrint print;
};

TEST_F(GoodsManagerTest, TheMenuItemAndToolbarButtonOpenTheListForEveryRole)
{
    Form1& form = OpenWindow();
    InstallGoodsManager(form);
    // A guest may neither add nor change goods, as the role cases further down show, yet can open
    // the list.
    LogIn(Fixture::Guest, "访客", "客人");
    ASSERT_TRUE(form.Commands().IsEnabled("物品管理"));

    int listed = -1;
    // Queued before the click because the click does not return while the modal window is open.
    // The timer reads the row count and closes the window; if no goods window has come up by then,
    // listed stays -1 and the check fails.
    QTimer::singleShot(300, [&] {
        if (auto* window = qobject_cast<Form9*>(QApplication::activeModalWidget())) {
            listed = window->ListView1()->列表个数();
            window->close();
        }
    });
    QTest::mouseClick(form.ToolTab(3), Qt::LeftButton, {}, QPoint(9, 9));
    EXPECT_EQ(listed, 3);
}

TEST_F(GoodsManagerTest, ListShowsTheFourCellsAndCategoryNames)
{
    // A row whose category 99 has no name to show, with a line break in its description. It must
    // still be listed, with an empty category cell.
    TheBookDatabase().Execute("insert into 物品 (编号,名称,类别ID,说明) values (7,'孤儿货',99,?)",
                              {FieldValue("第一行\r\n第二行")});
    auto form = Open();
    ListView& list = *form->ListView1();
    ASSERT_EQ(list.列表个数(), 4);
    EXPECT_EQ(list.L_列表(RowOf(*form, "大米"), 3), "日常收支");
    // This row has category 0, which the list shows as 全部.
    EXPECT_EQ(list.L_列表(RowOf(*form, "食用油"), 3), "全部");
    const int orphan = RowOf(*form, "孤儿货");
    EXPECT_EQ(list.L_列表(orphan, 1), "7");
    EXPECT_EQ(list.L_列表(orphan, 2), "第一行 第二行"); // drawn on one line, whole
    EXPECT_EQ(list.L_列表(orphan, 3), "");

    // A category leaves out the goods of every category.
    form->Combo1(3)->setCurrentIndex(form->Combo1(3)->findText(QStringLiteral("日常收支")));
    form->ListGoods();
    EXPECT_EQ(ListedNames(*form), (std::vector<std::string>{"大米"}));
}

TEST_F(GoodsManagerTest, TypedFiltersListOnEnterAndRememberTheirFirstCharacters)
{
    auto form = Open();
    QComboBox* name = form->Combo1(1);
    name->lineEdit()->clear();
    // Typed and confirmed by key, so that the box's own handling of Enter runs; the second half of
    // the test calls ListGoods() directly instead.
    TypeText(name->lineEdit(), QStringLiteral("面粉"));
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(ListedNames(*form), (std::vector<std::string>{"面粉"}));
    // Filtering by 面粉 leaves 面, its first character, among the choices of the box.
    EXPECT_GE(name->findText(QStringLiteral("面")), 0);
    EXPECT_TRUE(form->isVisible()); // Enter is the filter's, not the window's

    // An apostrophe ends a text in SQL, so a filter pasted into the statement would break it. No
    // goods have one in their name, hence an empty list and no message.
    name->setEditText(QStringLiteral("'"));
    form->ListGoods();
    EXPECT_TRUE(ListedNames(*form).empty());
    EXPECT_TRUE(ShownTexts().empty()); // an apostrophe is only a character
}

TEST_F(GoodsManagerTest, RolesDecideWhoAddsChangesAndDeletes)
{
    struct Case {
        const char* role;
        bool add, change;
    };
    const Case cases[] = {
        {"总裁", true, true}, {"经理", true, true}, {"员工", true, false}, {"客人", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        // The last case sets a token that was not made from a role name; it must give no more
        // rights than a guest has. The token is set before the form opens.
        RoleToken = c.role[0] ? MakeRoleToken(c.role, "123456") : "abcdefXYZ";
        auto form = Open();
        messages->shown.clear();
        form->AddClicked();
        // The panel and the message exclude each other: an allowed add opens the panel silently, a
        // refused one leaves it hidden and says so.
        EXPECT_EQ(form->Frame1()->isVisibleTo(form.get()), c.add) << c.role;
        EXPECT_EQ(messages->shown.empty(), c.add) << c.role;
        form->CancelClicked();

        form->ListView1()->SetX_选中(RowOf(*form, "大米"));
        messages->shown.clear();
        form->ModifyClicked();
        EXPECT_EQ(form->Frame1()->isVisibleTo(form.get()), c.change) << c.role;
        form->CancelClicked();
        if (!c.change) {
            ASSERT_EQ(messages->shown.size(), 1u) << c.role;
            EXPECT_EQ(messages->shown[0].title, "出错");
        }

        messages->shown.clear();
        // A role that may delete is asked first, and Cancel keeps the row, so all three goods are
        // still there for the next role. A role that may not gets the refusal instead, told apart
        // by its title 出错.
        messages->answers = {MessageAnswer::Cancel};
        form->DeleteClicked();
        EXPECT_EQ(messages->shown.size(), 1u) << c.role; // the question, or the refusal
        EXPECT_EQ(messages->shown[0].title == "出错", !c.change) << c.role;
        EXPECT_EQ(BookTexts("select 名称 from 物品", "名称").size(), 3u);
        EXPECT_FALSE(ChangedFlag);
    }
}

TEST_F(GoodsManagerTest, NewGoodsGetTheFreeNumberAndAreStoredAsTyped)
{
    // Row 3 gives up number 3 before row 2 takes it, so that no two rows share a number in
    // between.
    TheBookDatabase().Execute("update 物品 set 编号=0 where ID=3");
    TheBookDatabase().Execute("update 物品 set 编号=3 where ID=2"); // numbers 1, 3, 0
    TheBookDatabase().Execute("insert into 物品 (编号,名称,类别ID) values (100000,'远',1)");
    auto form = Open();
    form->AddClicked();
    // 0, 1 and 3 are taken, so 2 is the first gap; the far number 100000 plays no part.
    EXPECT_EQ(form->Text1(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Combo2()->currentText(), QStringLiteral("全部"));

    // The spaces around the name are dropped on saving, while the apostrophe and the characters
    // with a meaning in search patterns are stored as they are.
    form->Text1(0)->setText(QStringLiteral("  O'Neil%_*[货  "));
    // Stored as a number, so the row is found below under 8 and listed as 8.
    form->Text1(1)->setText(QStringLiteral("008"));
    form->Combo2()->setCurrentIndex(form->Combo2()->findText(QStringLiteral("销售记录")));
    // The box separates lines with a line feed alone; the book keeps a carriage return and line
    // feed, as the check below expects.
    form->DescriptionBox()->setPlainText(QStringLiteral("一\n二\n三"));
    form->SaveClicked();
    EXPECT_FALSE(form->Frame1()->isVisibleTo(form.get()));
    EXPECT_TRUE(ChangedFlag);
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 物品 where 编号=8");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Text("名称"), "O'Neil%_*[货");
    EXPECT_EQ(rs.Text("说明"), "一\r\n二\r\n三");
    // The box offers category names, the row holds the ID: 销售记录 is category 2.
    EXPECT_EQ(rs.Text("类别ID"), "2");
    // The saved row is in the list without a call to ListGoods() from the test.
    EXPECT_NE(RowOf(*form, "O'Neil%_*[货"), -1);
    EXPECT_EQ(form->ListView1()->L_列表(RowOf(*form, "O'Neil%_*[货"), 1), "8");
}

TEST_F(GoodsManagerTest, RefusedPanelsKeepTheirTextsAndWriteNothing)
{
    auto form = Open();
    struct Case {
        const char* name;
        const char* number;
        const char* message;
    };
    // Each case has one thing wrong, so the message shows which rule refused it: 新货 is an unused
    // name and 9 a free number, while 面粉 and 2 are both taken.
    const Case cases[] = {
        {"   ", "9", "你还没有输入新的物品名。"},
        {"新货", "", "你还没有输入新的物品编号。"},
        {"面粉", "9", "你输入的新物品名有存在了。"},
        {"新货", "2", "你输入的新物品编号有存在了。"},
        {"新货", "12a", "物品编号只能是一个整数（不超过 2147483647）。"},
    };
    for (const Case& c : cases) {
        form->AddClicked();
        form->Text1(0)->setText(QString::fromUtf8(c.name));
        form->Text1(1)->setText(QString::fromUtf8(c.number));
        messages->shown.clear();
        form->SaveClicked();
        ASSERT_EQ(messages->shown.size(), 1u) << c.name;
        EXPECT_EQ(messages->shown[0].text, c.message);
        // The panel stays open after a refusal, so the entry can be corrected; Cancel then closes
        // it for the next case.
        EXPECT_TRUE(form->Frame1()->isVisibleTo(form.get()));
        form->CancelClicked();
    }
    EXPECT_EQ(BookTexts("select 名称 from 物品", "名称").size(), 3u);
    EXPECT_FALSE(ChangedFlag);
}

TEST_F(GoodsManagerTest, NumbersTheProgramPutsInTheNumberBoxAreShownAndStoredWhole)
{
    TheBookDatabase().Execute("insert into 物品 (编号,名称,类别ID,说明) values (12345,'长号货',1,'旧说明')");
    {
        // One transaction for the 9997 inserts saves a commit for each row.
        Transaction adding;
        // Numbers 1 to 3 belong to the fixture's goods and are skipped. Together they fill 0 to
        // 9999, which makes 10000 the smallest free number, the first with five digits.
        for (int number = 0; number <= 9999; ++number)
            if (number < 1 || number > 3)
                TheBookDatabase().Execute("insert into 物品 (编号,名称,类别ID) values (?,?,0)",
                                          {FieldValue(number), FieldValue("货" + std::to_string(number))});
        adding.Commit();
    }
    struct Case {
        const char* what;
        const char* selected; // the row 修改 changes; nullptr: 新增
        const char* shown;    // the number box once the panel is open
        const char* stored;   // the row's name and number in the reopened book
    };
    const Case cases[] = {
        {"修改 of a five-digit number", "长号货", "12345", "长号货|12345"},
        {"新增 with 0 to 9999 taken", nullptr, "10000", "新的物品名|10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Open();
        if (c.selected) {
            ListView& list = *form->ListView1();
            const int row = RowOf(*form, c.selected);
            // The row can lie thousands of rows down, and a click reaches it only once it is
            // scrolled into view.
            list.SetV_滚动条(row);
            // Aims at the middle of the row. The offset uses the scroll position read back,
            // because near the end of the list the bar may stop before the value asked for: 3 rows
            // below the top one gives 21 plus three and a half row heights.
            ClickThroughWindow(&list, QPoint(40, 21 + (row - list.V_滚动条()) * list.rowHeight() + list.rowHeight() / 2));
            ASSERT_EQ(list.X_选中(), row);
            ClickThroughWindow(form->Command3()); // 修改
        } else {
            ClickThroughWindow(form->Command1()); // 新增
        }
        // Typing stops at four characters. If that limit also cut texts set by the program, 12345
        // would show as 1234 and be saved so.
        EXPECT_EQ(form->Text1(1)->text().toStdString(), c.shown);
        // This text marks the saved row, so it can be found without relying on the name or number
        // under test.
        form->DescriptionBox()->setPlainText(QStringLiteral("新说明"));
        ClickThroughWindow(form->Command5()); // 完成
        EXPECT_TRUE(messages->shown.empty()) << (messages->shown.empty() ? "" : messages->shown[0].text);
        const std::vector<std::string> names =
            ReopenedBookTexts(book.path(), "select 名称 from 物品 where 说明='新说明'", "名称");
        const std::vector<std::string> numbers =
            ReopenedBookTexts(book.path(), "select 编号 from 物品 where 说明='新说明'", "编号");
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0] + "|" + numbers[0], c.stored);
        // Takes the mark away again; otherwise the second case would find two rows.
        TheBookDatabase().Execute("update 物品 set 说明='' where 说明='新说明'");
    }
}

TEST_F(GoodsManagerTest, TypingIntoTheNumberBoxStopsAtFourCharactersOrTheNumberShown)
{
    auto form = Open();
    ClickThroughWindow(form->Command1()); // 新增
    QLineEdit* number = form->Text1(1);
    struct Case {
        const char* before; // put there by the program
        const char* typed;
        const char* pasted;
        int backspaces;     // pressed last
        const char* after;
    };
    // A paste is taken whole or not at all: 345 after 12 would make five characters, so 12 stays,
    // while 34 fits and gives 1234. A five-character number can be shortened but not extended:
    // after 12345 the 7 is refused, and one backspace leaves 1234.
    const Case cases[] = {
        {"", "123456", "", 0, "1234"},
        {"12345", "6", "", 0, "12345"},
        {"12345", "", "", 1, "1234"},
        {"12345", "7", "", 1, "1234"},
        {"12", "", "345", 0, "12"},
        {"12", "", "34", 0, "1234"},
    };
    for (const Case& c : cases) {
        // Text set by the program is not held to the four characters, which lets a case start from
        // 12345.
        number->setText(QString::fromUtf8(c.before));
        number->setFocus();
        // With the cursor at the end, typing adds after the last character and backspace removes
        // it.
        number->end(false);
        TypeText(number, QString::fromUtf8(c.typed));
        if (*c.pasted) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
        }
        for (int i = 0; i < c.backspaces; ++i)
            QTest::keyClick(number, Qt::Key_Backspace);
        EXPECT_EQ(number->text().toStdString(), c.after) << c.before << " + " << c.typed << c.pasted;
    }
}

TEST_F(GoodsManagerTest, ChangingTakesTheWholeDescriptionAndActsOnTheSelectedRowOnly)
{
    // Two rows that the book's comparison takes as one name.
    TheBookDatabase().Execute("insert into 物品 (编号,名称,类别ID,说明) values (20,'Tea',1,?)",
                              {FieldValue("行一\r\n行二\r\n行三")});
    TheBookDatabase().Execute("insert into 物品 (编号,名称,类别ID,说明) values (21,'TEA',2,'')");
    auto form = Open();
    form->ListView1()->SetX_选中(RowOf(*form, "Tea"));
    form->ModifyClicked();
    EXPECT_EQ(form->DescriptionBox()->toPlainText(), QStringLiteral("行一\n行二\n行三"));
    EXPECT_EQ(form->Combo2()->currentText(), QStringLiteral("日常收支"));
    form->Text1(0)->setText(QStringLiteral("绿茶"));
    form->Text1(1)->setText(QStringLiteral("22"));
    form->SaveClicked();
    // The description was not edited in the panel, so loading it and saving it again must give
    // back all three lines with their original line breaks.
    EXPECT_EQ(BookTexts("select 说明 from 物品 where 编号=22", "说明"),
              (std::vector<std::string>{"行一\r\n行二\r\n行三"}));
    // TEA keeps its name, so the change went to the selected row and not to every row whose name
    // compares equal.
    EXPECT_EQ(BookTexts("select 名称 from 物品 where 编号>=20 order by 编号", "名称"),
              (std::vector<std::string>{"TEA", "绿茶"}));

    // The save above set the flag; it is cleared so that the deletion has to set it again.
    ChangedFlag = false;
    form->ListView1()->SetX_选中(RowOf(*form, "TEA"));
    messages->answers = {MessageAnswer::Ok};
    form->DeleteClicked();
    EXPECT_TRUE(ChangedFlag);
    EXPECT_EQ(BookTexts("select 编号 from 物品 where 编号>=20", "编号"), (std::vector<std::string>{"22"}));
    EXPECT_EQ(messages->shown.back().text,
              "删除物品《TEA》\r\n\r\n删除此物品后也将会影响到此物品所\r\n有的帐目，物品栏同时变空白。\r\n\r\n你确定要删除吗？");
}

TEST_F(GoodsManagerTest, PrintingHandsTheListToThePrintWindowAndPutsEverythingBack)
{
    // Recognisable values in the page, the columns and the header caption, checked again after
    // printing to show that each is as it was.
    PageEntries.assign(3, EntryRecord{});
    PageEntries[1].Cells[1] = "页上的帐目";
    ColumnAttributes.assign(2, ColumnRecord{});
    ColumnAttributes[1].栏目名 = "摘要";
    print.SetHeaderCaption("全部的帐目");
    // Gives the search for carriage returns in the printed cells something it could find.
    TheBookDatabase().Execute("update 物品 set 说明=? where ID=1", {FieldValue("两行\r\n说明")});

    auto form = Open();
    form->Command7()->Click();
    ASSERT_EQ(print.shown, 1);
    EXPECT_EQ(print.captionWhileShown, "物品列表");
    // Index 0 is not used: five elements mean four columns, and the four entries below mean three
    // goods.
    ASSERT_EQ(print.columns.size(), 5u);
    std::vector<int> widths;
    for (std::size_t c = 1; c < print.columns.size(); ++c)
        widths.push_back(print.columns[c].显示字数);
    EXPECT_EQ(widths, (std::vector<int>{13, 8, 41, 10}));
    ASSERT_EQ(print.entries.size(), 4u);
    for (std::size_t r = 1; r < print.entries.size(); ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(print.entries[r].Cells[c].find('\r'), std::string::npos);

    EXPECT_EQ(print.HeaderCaption(), "全部的帐目");
    ASSERT_EQ(PageEntries.size(), 3u);
    EXPECT_EQ(PageEntries[1].Cells[1], "页上的帐目");
    ASSERT_EQ(ColumnAttributes.size(), 2u);
    EXPECT_EQ(ColumnAttributes[1].栏目名, "摘要");

    TheBookDatabase().Execute("delete from 物品");
    // The form still shows the deleted rows until it lists again. With nothing listed, printing
    // ends in a message and the count of print windows stays at 1.
    form->ListGoods();
    form->Command7()->Click();
    EXPECT_EQ(print.shown, 1);
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().text, "一个物品都没有，你要打印什么啊？");
    EXPECT_EQ(messages->shown.back().title, "没有物品");
}

TEST_F(GoodsManagerTest, ColumnWidthsComeBackAtTheNextOpening)
{
    {
        auto form = Open();
        // The list counts its columns from 0 and the settings key from 1, so column 2 is saved as
        // 宽度3.
        form->ListView1()->Set_I_列表头宽度(2, 123);
        form->close();
    }
    EXPECT_EQ(ReadIni("物品列表", "宽度3"), "123");
    // A new form, made after the first was closed and destroyed, can have the width 123 only from
    // the settings.
    auto form = Open();
    EXPECT_EQ(form->ListView1()->I_列表头宽度(2), 123);
    EXPECT_EQ(form->ListView1()->I_列表头宽度(0), 80);
}

} // namespace

// The customer details form: its keys, the Enter chain, validations, the two
// modes, 下一个 and the roles that may save; and the manager's toolbar roles.
#include "CustomerManagerFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "customers/Form5.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

// Every test here works on the book and main window set up by the base fixture. The two static
// helpers read the customer table by SQL, so a check sees what was stored and not what the form
// still displays.
class CustomerDetailsTest : public CustomerManagerTest {
protected:
    // Waits for Timerok to stop before handing the form over, since a box read earlier may not be
    // filled yet. With the default customerId 0 the form registers a new customer; an ID together
    // with a name opens it for changing that customer. The caller owns the form, which must go
    // before the main window it is given as parent.
    std::unique_ptr<Form5> OpenForm(const std::string& category, int customerId = 0, const std::string& name = {})
    {
        auto details = std::make_unique<Form5>(form.get(), category, customerId, name);
        details->show();
        EXPECT_TRUE(WaitUntil([&] { return !details->Timerok()->isActive(); }));
        return details;
    }
    // Gives "<gone>" when no customer has the ID, so a missing row cannot be mistaken for an empty
    // field.
    static std::string Field(int id, const char* field)
    {
        Recordset rs = TheBookDatabase().OpenRecordset("select * from 客户 where ID=?", {FieldValue(id)});
        return rs.Eof() ? "<gone>" : rs.Text(field);
    }
    static int CustomerCount() { return int(BookTexts("select ID from 客户", "ID").size()); }
};

// Runs the refused inputs through one and the same open form, then saves a good one from it, which
// also shows that a refusal leaves the form usable.
TEST_F(CustomerDetailsTest, TheNewFormRefusesWhatTheBookCannotTakeAndTellsWhy)
{
    // The last member is the index of the Text1 box that must hold the focus after the refusal: 0
    // for the name, 1 for the number.
    struct Case {
        const char* name;
        const char* number;
        const char* message;
        int focused;
    };
    // Each row has one fault only, so its message cannot come from another check. 2147483648 is
    // the first whole number past the 32-bit limit of 2147483647 named in the message.
    const Case cases[] = {
        {"   ", "5", "你还没有输入的新客户名。", 0},
        {"新户", "  ", "你还没有输入的新客户编号。", 1},
        {"张三公司", "5", "你输入的新客户名有存在了。", 0},
        {"张三公司 ", "5", "你输入的新客户名有存在了。", 0}, // trimmed first
        {"新户", "1001", "你输入的新客户编号有存在了。", 1},  // a number of another category
        {"新户", "2147483648", "客户编号只能是一个整数（不超过 2147483647）。", 1},
    };
    auto details = OpenForm("日常收支");
    for (const Case& c : cases) {
        details->Text1(0)->setText(QString::fromUtf8(c.name));
        details->Text1(1)->setText(QString::fromUtf8(c.number));
        // Emptied each round, so the comparison below sees the message of this click alone.
        messages->shown.clear();
        ClickOn(details->Command1());
        // An ASSERT, because the next line reads shown[0], which must exist.
        ASSERT_EQ(ShownTexts(), (std::vector<std::string>{c.message})) << c.name << c.number;
        EXPECT_EQ(messages->shown[0].icon, MessageIcon::None);
        EXPECT_TRUE(details->Text1(c.focused)->hasFocus()) << c.message;
        EXPECT_TRUE(details->isVisible());
    }
    // The fixture book holds four customers. The refused attempts added none and left the flag for
    // changed data down; the good save further on raises it.
    EXPECT_EQ(CustomerCount(), 4);
    EXPECT_FALSE(ChangedFlag);

    // A name of another category and every character typed are taken as they are.
    details->Text1(0)->setText(QStringLiteral("王五"));
    // The blanks around the number are dropped on saving: the query below finds the row by 编号=77.
    details->Text1(1)->setText(QStringLiteral(" 77 "));
    // A quote would end an SQL text, and % _ * [ have a meaning in search patterns. The box must
    // store them as plain characters.
    details->Text1(3)->setText(QStringLiteral("O'Neil%_*[电话"));
    ClickOn(details->Command1());
    EXPECT_FALSE(details->isVisible());
    EXPECT_TRUE(ChangedFlag);
    // The book is reopened first, so the query shows what was really kept.
    ReopenBook();
    EXPECT_EQ(BookTexts("select 电话 from 客户 where 名称='王五' and 类别ID=1 and 编号=77", "电话"),
              (std::vector<std::string>{"O'Neil%_*[电话"}));
}

TEST_F(CustomerDetailsTest, KeysEnterChainAndNextKeepTheContactBoxes)
{
    // The three statements leave 0, 3, 1001, 1002 and 100000 taken. The number proposed below is
    // 1, the lowest gap, and not 100001 after the highest; with 0 still free it would have been 0.
    TheBookDatabase().Execute("update 客户 set 编号=0 where ID=3");
    TheBookDatabase().Execute("update 客户 set 编号=3 where ID=4"); // numbers 1001, 1002, 0, 3
    TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values ('远',100000,2)");
    auto details = OpenForm("销售记录");
    EXPECT_EQ(details->Combo1()->currentText(), QStringLiteral("销售记录"));
    EXPECT_EQ(details->Text1(1)->text(), QStringLiteral("1"));
    EXPECT_TRUE(details->Text1(0)->hasFocus());
    // Typed key by key: the backslash never reaches the name, and further down "4a-5" leaves only
    // the digits 45 in the number box.
    TypeText(details->Text1(0), QStringLiteral("甲\\乙"));
    EXPECT_EQ(details->Text1(0)->text(), QStringLiteral("甲乙"));
    details->Text1(1)->clear();
    TypeText(details->Text1(1), QStringLiteral("4a-5"));
    EXPECT_EQ(details->Text1(1)->text(), QStringLiteral("45"));
    // Each Enter goes to whatever widget has the focus, so one wrong step shows at once and upsets
    // those after it. The first must lead from box 0 to box 1, the eighth to box 8, and one more
    // to the remark.
    for (int box = 1; box < 9; ++box) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(details->Text1(box)->hasFocus()) << box;
    }
    QTest::keyClick(details->Text1(8), Qt::Key_Return);
    EXPECT_TRUE(details->RemarkBox()->hasFocus());
    details->Text1(2)->setText(QStringLiteral("老周"));
    details->Combo2()->setCurrentIndex(4);

    // Saves 甲乙 under 45 and keeps the form open for another customer. Only the name is emptied and
    // the number proposed anew, again 1 because 45 did not fill that gap; contact, remark and icon
    // stay for the next customer.
    ClickOn(details->Command2()); // 下一个
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->Text1(0)->text(), QString());
    EXPECT_EQ(details->Text1(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(details->Text1(2)->text(), QStringLiteral("老周"));
    EXPECT_EQ(details->RemarkBox()->toPlainText(), QStringLiteral("备注"));
    EXPECT_EQ(details->Combo2()->currentIndex(), 4);
    EXPECT_TRUE(details->Text1(0)->hasFocus());

    details->Text1(0)->setText(QStringLiteral("丙"));
    details->RemarkBox()->setFocus();
    QTest::keyClick(details->RemarkBox(), Qt::Key_Return); // Enter in the remark saves as 完成
    EXPECT_FALSE(details->isVisible());
    ReopenBook();
    // Both customers carry the contact and icon set once, before 下一个. Sorted by number, 丙 with 1
    // comes ahead of 甲乙 with 45, although it was saved second.
    EXPECT_EQ(BookTexts("select 名称 from 客户 where 联系人='老周' and 图标=4 and 类别ID=2 order by 编号", "名称"),
              (std::vector<std::string>{"丙", "甲乙"}));
}

// Opens an existing customer with an icon beyond the choices, and checks which boxes are written
// back and which are left as stored.
TEST_F(CustomerDetailsTest, ChangingKeepsEmptiedBoxesClampsTheIconAndRefusesAnotherCustomersNumber)
{
    // An icon of 20 lies past the last choice. The form shows the entry "15", whose index is 14,
    // and saving then stores 14, since the book holds the index and not the text shown.
    TheBookDatabase().Execute("update 客户 set 图标=20,银行='工行' where ID=1");
    TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values ('张三公司',4242,2)");
    auto details = OpenForm("日常收支", 1, "张三公司");
    // When changing, there is no 下一个 and the name is locked, so the focus starts in the number
    // box.
    EXPECT_FALSE(details->Command2()->isVisible());
    EXPECT_FALSE(details->Text1(0)->isEnabled());
    EXPECT_EQ(details->Combo2()->currentText(), QStringLiteral("15"));
    EXPECT_EQ(details->Text1(3)->text(), QStringLiteral("010-1234"));
    EXPECT_EQ(details->windowTitle().toStdString(), "查看或修改【张三公司】的属性，创建日期:2024-01-01");
    EXPECT_TRUE(details->Text1(1)->hasFocus());

    // The same-named customer of another category holds 4242: still another customer.
    details->Text1(1)->setText(QStringLiteral("4242"));
    ClickOn(details->Command1());
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"你输入的新客户编号有存在了。"}));

    // The customer's own number must not count as taken, or no change could be saved without
    // choosing a new one.
    details->Text1(1)->setText(QStringLiteral("1001"));
    // An emptied box does not erase the stored value: the phone is still 010-1234 afterwards,
    // while the filled bank box replaces 工行 by 农行.
    details->Text1(3)->clear();
    details->Text1(6)->setText(QStringLiteral("农行"));
    ClickOn(details->Command1());
    EXPECT_FALSE(details->isVisible());
    ReopenBook();
    EXPECT_EQ(Field(1, "图标"), "14");
    EXPECT_EQ(Field(1, "电话"), "010-1234");
    EXPECT_EQ(Field(1, "银行"), "农行");
    EXPECT_EQ(Field(1, "名称"), "张三公司");
}

// The refusal arrives some time after the click. The test therefore checks first that nothing is
// shown at once, and only then waits for the message.
TEST_F(CustomerDetailsTest, OnlyPresidentAndManagerSaveAndOthersAreRefusedLater)
{
    struct Case {
        const char* role;
        const char* refusal;
    };
    const Case cases[] = {
        {"员工", "抱歉，你是【员工】身份的用户，不能新增和修改客户信息。"},
        {"客人", "抱歉，你是【客人】身份的用户，不能新增和修改客户信息。"},
        {"", "抱歉，无法确认你的身份，不能新增和修改客户信息。"},
    };
    for (const Case& c : cases) {
        // The case without a role gets a token not made by MakeRoleToken, and the form must then
        // say that it cannot confirm who the user is.
        RoleToken = c.role[0] ? MakeRoleToken(c.role, "123456") : "123456XYZ";
        // Both saving buttons are tried, 完成 and 下一个, since each has to refuse.
        for (bool next : {false, true}) {
            auto details = OpenForm("日常收支");
            details->Text1(0)->setText(QStringLiteral("不该有"));
            messages->shown.clear();
            ClickOn(next ? details->Command2() : details->Command1());
            EXPECT_TRUE(messages->shown.empty());
            ASSERT_TRUE(WaitUntil([&] { return !messages->shown.empty(); })) << c.role;
            EXPECT_EQ(messages->shown[0].text, c.refusal);
            EXPECT_EQ(messages->shown[0].title, "出错");
            EXPECT_TRUE(details->isVisible());
        }
        // The manager's 信息 opens the form for a 员工 (and refuses a 客人).
    }
    // Three roles with two buttons each make six attempts, and none may have written a customer.
    EXPECT_EQ(CustomerCount(), 4);
    EXPECT_FALSE(ChangedFlag);
}

// Clicks five toolbar buttons under each of five roles on a single open manager. Since the token
// is changed between rounds, the rights have to be judged at the click and not when the window
// opens.
TEST_F(CustomerDetailsTest, EveryRoleMeetsTheToolbarAsItsRightsSay)
{
    // Whatever window an allowed button opens is closed again at once.
    QTimer closer;
    closer.setInterval(10);
    // A modal window runs its own event loop inside the click, where this timer still fires.
    // Without it the first button that opens a dialog would hold the test up for good.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start();
    const char* roles[] = {"总裁", "经理", "员工", "客人", ""};
    struct Button {
        int index;
        const char* allowed; // the roles it acts for
        const char* refusal; // with "%" for the role; "" for the deletion's own text
    };
    const Button buttons[] = {
        {0, "总裁经理", "抱歉，你是【%】身份的用户，不能新建客户。"},
        {2, "总裁经理员工", "抱歉，你是【%】身份的用户，不能查看客户信息。"},
        {3, "总裁经理", "抱歉，你是【%】身份的用户，不能复制客户。"},
        {4, "总裁经理", "抱歉，你是【%】身份的用户，不能更名客户。"},
        {6, "总裁", "只有【总裁】身份的用户，才有权删除客户。"},
    };
    auto manager = OpenManager();
    for (const char* role : roles) {
        RoleToken = role[0] ? MakeRoleToken(role, "123456") : "123456XYZ";
        for (const Button& b : buttons) {
            // Selects a customer anew for every button, since copying, renaming, deleting and 信息
            // act on the selected row.
            ClickRow(*manager->ListView1(), 0);
            messages->shown.clear();
            // Cancel keeps the customer when 总裁, who may delete, is asked to confirm; the count at
            // the end relies on it.
            messages->answers = {MessageAnswer::Cancel}; // the deletion's question
            ClickOn(manager->Command5(b.index));
            const std::vector<std::string> atOnce = ShownTexts();
            // The test for an empty role is needed because find("") returns 0, which would count
            // the unknown user as allowed everywhere.
            const bool allowed = role[0] && std::string(b.allowed).find(role) != std::string::npos;
            std::string refusal = b.refusal;
            // The deletion's text has no "%" and stays as it is; in the others the role replaces
            // it, giving for example 【员工】.
            if (const std::size_t at = refusal.find('%'); at != std::string::npos)
                refusal.replace(at, 1, role);
            // Stays empty in two cases: an allowed button other than the deletion, and a user
            // without a role, for whom the toolbar says nothing.
            std::vector<std::string> expected;
            if (b.index == 6 && allowed)
                expected = {"《张三公司》\r\n\r\n删除此客户及其所有的帐目吗？"};
            else if (!allowed && role[0])
                expected = {refusal};
            // A refusal comes 100 ms after the click. Where none is due, the
            // wait gives a wrong one the time to show.
            if (expected.empty()) {
                QTest::qWait(120);
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !ShownTexts().empty(); }, 10000)) << role << " " << b.index;
            }
            EXPECT_EQ(ShownTexts(), expected) << role << " " << b.index;
            // No refusal may be there straight after the click, not even for the user without a
            // role.
            if (!allowed) {
                EXPECT_TRUE(atOnce.empty()) << role << " " << b.index;
            }
        }
    }
    EXPECT_EQ(CustomerCount(), 4);
}

} // namespace

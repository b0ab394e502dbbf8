// User administration on the fixture book: who may change whom, what the
// panel writes (bound, read back from the book), refusals, delete and print.
#include "books/Form8.h"
#include "books/ListPrintAdapter.h"
#include "books/UserAdmin.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/MessageBoxes.h"
#include "core/PasswordDigest.h"
#include "core/RoleToken.h"
#include "core/SettingsFile.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/PageState.h"
#include "support/FixtureBook.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

TEST(UserAdminRules, ActorRoleByTargetRole)
{
    // Rows: actor; columns: target 总裁 经理 员工 客人 (unknown 性质).
    // A = allowed, S = same level, H = higher, G = guest actor, N = no rights.
    struct Case {
        const char* actor;
        const char* verdicts;
    };
    const char* targets[] = {"总裁", "经理", "员工", "客人", "董事"};
    // In "HSAAA" a manager is refused for 总裁 (H) and 经理 (S) and allowed for 员工, 客人 and the unknown
    // 董事. A guest meeting that unknown role gets G, not A, and an actor without a known role gets
    // N throughout.
    const Case cases[] = {
        {"总裁", "SAAAA"}, {"经理", "HSAAA"}, {"员工", "HHSAA"}, {"客人", "HHHSG"}, {"", "NNNNN"}, {"老大", "NNNNN"},
    };
    auto letter = [](UserChangeVerdict v) {
        switch (v) {
        case UserChangeVerdict::Allowed: return 'A';
        case UserChangeVerdict::SameLevel: return 'S';
        case UserChangeVerdict::HigherLevel: return 'H';
        case UserChangeVerdict::GuestActor: return 'G';
        case UserChangeVerdict::NoRights: return 'N';
        case UserChangeVerdict::OwnRow: return 'O';
        }
        // No expected string holds '?', so a verdict outside the cases above fails the comparison.
        return '?';
    };
    for (const Case& c : cases) {
        std::string got;
        for (const char* target : targets)
            got += letter(JudgeUserChange(c.actor, "我", "他", target));
        EXPECT_EQ(got, c.verdicts) << c.actor;
        // The own name outranks the roles: a guest on a guest row would be S and 老大 would be N,
        // yet both get OwnRow once actor and target share a name.
        EXPECT_EQ(JudgeUserChange(c.actor, "我", "我", "客人"), UserChangeVerdict::OwnRow) << c.actor;
    }
    // An actor is offered the roles strictly below his own, so a guest and an unknown role have
    // nothing to hand out.
    EXPECT_EQ(OfferedRoles("总裁"), (std::vector<std::string>{"经理", "员工", "客人"}));
    EXPECT_EQ(OfferedRoles("经理"), (std::vector<std::string>{"员工", "客人"}));
    EXPECT_EQ(OfferedRoles("员工"), (std::vector<std::string>{"客人"}));
    EXPECT_TRUE(OfferedRoles("客人").empty());
    EXPECT_TRUE(OfferedRoles("董事").empty());
}

// ReadUser fills the members by position, so their order must match its list; `found` stays false
// when no row has the name.
struct UserInBook {
    std::string role, ban, banner, banDate, remark, password;
    bool found = false;
};

UserInBook ReadUser(const std::string& name)
{
    UserInBook user;
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 用户 where 名称=?", {FieldValue(name)});
    if (rs.Eof())
        return user;
    user = {rs.Text("性质"), rs.Text("禁止"), rs.Text("禁止者"), rs.Text("禁止日期"), rs.Text("备注"), rs.Text("密码"), true};
    return user;
}

// Counts by walking the rows to the end, so that a test can show that no second user came to hold
// a role.
int CountRole(const std::string& role)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select ID from 用户 where 性质=?", {FieldValue(role)});
    int count = 0;
    for (; !rs.Eof(); rs.MoveNext())
        ++count;
    return count;
}

// Each test starts as the manager 王经理, with message boxes recorded and the clock held still.
// AppDir and the logged-in user are program-wide, so SetUp saves them and TearDown puts them back
// before the base class does its own part.
class UserManagerTest : public FixtureBookTest {
protected:
    void SetUp() override
    {
        FixtureBookTest::SetUp();
        savedAppDir = AppDir;
        AppDir = programDir.path().toStdString() + "/";
        saved = SaveLoggedInUser();
        LogIn("王经理", "经理");
        // Cleared last, so that a true seen later comes from the test's own steps.
        ChangedFlag = false;
    }
    void TearDown() override
    {
        RestoreLoggedInUser(saved);
        AppDir = savedAppDir;
        FixtureBookTest::TearDown();
    }
    // The acting role is held as a token made from it, so a test changes who acts by setting the
    // name and the token together.
    static void LogIn(const std::string& name, const std::string& role)
    {
        CurrentUserName = name;
        RoleToken = MakeRoleToken(role, NewRoleKey());
    }
    // Column 0 holds the name; -1 means that the list has no such row.
    static int RowOf(Form8& form, const std::string& name)
    {
        for (int r = 0; r < form.ListView1()->列表个数(); ++r)
            if (form.ListView1()->L_列表(r, 0) == name)
                return r;
        return -1;
    }
    static void Select(Form8& form, const std::string& name)
    {
        form.ListView1()->SetX_选中(RowOf(form, name));
    }
    static QStringList Roles(Form8& form)
    {
        QStringList roles;
        for (int i = 0; i < form.Combo1()->count(); ++i)
            roles << form.Combo1()->itemText(i);
        return roles;
    }

    QTemporaryDir programDir;
    std::string savedAppDir;
    LoggedInUser saved;
    ScopedMessageRecorder messages;
    // The day a ban is stamped with, 2024-03-15, comes from here.
    ScopedClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
};

TEST_F(UserManagerTest, AddedUserGetsAnOfferedRoleEmptyPasswordsAndTheTextsAsTyped)
{
    Form8 form;
    EXPECT_EQ(form.ListView1()->列表个数(), 5);
    EXPECT_EQ(form.ListView1()->L_列表(RowOf(form, "小张"), 2), "离职");
    form.AddClicked();
    EXPECT_TRUE(form.Frame1()->isVisibleTo(&form));
    EXPECT_EQ(form.Frame1()->title(), QStringLiteral("新增用户"));
    // The same two roles that OfferedRoles gives for 经理, in the same order.
    EXPECT_EQ(Roles(form), QStringList({"员工", "客人"}));
    EXPECT_FALSE(form.Command2()->Enabled());
    EXPECT_EQ(form.Text1(0)->text(), QStringLiteral("新的用户名称"));

    form.Text1(0)->setText(QStringLiteral("新人"));
    // Spliced into a statement, this remark would end its own text and set the role to 总裁. As a
    // bound value it is stored letter for letter, so the role stays 员工 and the book still has one
    // 总裁.
    form.Text1(2)->setText(QStringLiteral("x',性质='总裁"));
    form.SaveClicked();
    EXPECT_FALSE(form.Frame1()->isVisibleTo(&form));
    const UserInBook user = ReadUser("新人");
    ASSERT_TRUE(user.found);
    // No role was picked in the panel, so the first one offered is saved.
    EXPECT_EQ(user.role, "员工");
    EXPECT_EQ(user.remark, "x',性质='总裁");
    EXPECT_EQ(user.password, Md5Hex(""));
    EXPECT_EQ(user.ban, "");
    EXPECT_EQ(CountRole("总裁"), 1);
    EXPECT_TRUE(ChangedFlag);
    EXPECT_NE(RowOf(form, "新人"), -1);
}

TEST_F(UserManagerTest, BanStampsTheActorAndDateAndAnEmptyReasonLiftsIt)
{
    Form8 form;
    Select(form, "小李");
    form.ModifyClicked();
    ASSERT_EQ(form.Frame1()->title(), QStringLiteral("修改用户"));
    EXPECT_EQ(form.Combo1()->currentText(), QStringLiteral("员工"));
    // Two blanks are not an empty reason, so this counts as a ban and gets the actor's name and
    // the date.
    form.Text1(1)->setText(QStringLiteral("  "));
    form.Combo1()->setCurrentText(QStringLiteral("客人"));
    form.SaveClicked();
    UserInBook user = ReadUser("小李");
    EXPECT_EQ(user.role, "客人");
    EXPECT_EQ(user.ban, "  "); // blanks are stored; the login trims them
    EXPECT_EQ(user.banner, "王经理");
    EXPECT_EQ(user.banDate, "2024-03-15");

    Select(form, "小李");
    form.ModifyClicked();
    EXPECT_EQ(form.Text1(1)->text(), QStringLiteral("  "));
    // Emptying the field is what lifts the ban; the banner and the date must go with the reason.
    form.Text1(1)->clear();
    form.SaveClicked();
    user = ReadUser("小李");
    EXPECT_EQ(user.ban, "");
    EXPECT_EQ(user.banner, "");
    EXPECT_EQ(user.banDate, "");
}

TEST_F(UserManagerTest, NameClashesAreRefusedInAnyLetterCaseButTheOwnNameIsNot)
{
    Form8 form;
    form.AddClicked();
    form.Text1(0)->setText(QStringLiteral("Tom"));
    form.SaveClicked();
    form.AddClicked();
    // Differs from the stored "Tom" in letter case alone, and must still count as taken.
    form.Text1(0)->setText(QStringLiteral("TOM"));
    form.SaveClicked();
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().text, "用户名称已经存在。\r\n\r\n请改用另一个用户名。");
    EXPECT_TRUE(form.Frame1()->isVisibleTo(&form)); // the panel stays for correction
    form.ClosePanel();

    Select(form, "小李");
    form.ModifyClicked();
    // Taking another user's name is refused on a change as well, so 小李 is still found under the
    // old name.
    form.Text1(0)->setText(QStringLiteral("访客"));
    form.SaveClicked();
    EXPECT_TRUE(ReadUser("小李").found);
    // The panel is still open on the same user. Their own row already holds this name, so the
    // clash check must leave that row out, or no remark could be saved without renaming the user.
    form.Text1(0)->setText(QStringLiteral("小李"));
    form.Text1(2)->setText(QStringLiteral("改了备注"));
    form.SaveClicked();
    EXPECT_EQ(ReadUser("小李").remark, "改了备注");
}

TEST_F(UserManagerTest, RefusedChangesOpenNothingAndChangeNothing)
{
    Form8 form;
    const struct {
        const char* target;
        const char* text;
    } cases[] = {
        {"王经理", "自己不能修改自己的属性。\r\n\r\n只有上级才有权修改下级的用户，总裁也不行"},
        {"老板", "上一级别的用户是不能修改的。\r\n\r\n只能是上级修改下级的用户。"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that element 0 is the box of this case and not of the one
        // before.
        messages->shown.clear();
        Select(form, c.target);
        form.ModifyClicked();
        ASSERT_EQ(messages->shown.size(), 1u) << c.target;
        EXPECT_EQ(messages->shown[0].text, c.text);
        EXPECT_EQ(messages->shown[0].title, "出错");
        EXPECT_FALSE(form.Frame1()->isVisibleTo(&form));
    }
    // A token that decodes to no role manages nobody, not even an unknown role.
    TheBookDatabase().Execute("INSERT INTO 用户 (名称,性质) VALUES ('神秘','董事')");
    // The row was inserted past the form, so the list must be loaded again before Select can find
    // 神秘.
    form.加载用户();
    RoleToken = "abcdefXYZ";
    for (const char* target : {"神秘", "访客"}) {
        Select(form, target);
        form.ModifyClicked();
        EXPECT_FALSE(form.Frame1()->isVisibleTo(&form));
        Select(form, target);
        form.DeleteClicked();
    }
    // With no role to offer, adding does not open the panel either.
    form.AddClicked();
    EXPECT_FALSE(form.Frame1()->isVisibleTo(&form));
    EXPECT_EQ(form.Combo1()->count(), 0);
    EXPECT_TRUE(ReadUser("神秘").found);
    EXPECT_TRUE(ReadUser("访客").found);
    // The direct insert above does not set the flag, so a true here would come from one of the
    // refused actions.
    EXPECT_FALSE(ChangedFlag);
}

TEST_F(UserManagerTest, DeleteAsksAndCancelDeletesNothing)
{
    Form8 form;
    messages->answers = {MessageAnswer::Cancel};
    Select(form, "访客");
    form.DeleteClicked();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].defaultButton, 2);
    EXPECT_TRUE(ReadUser("访客").found);
    // A cancelled delete also drops the selection, which is why the row is selected again below.
    EXPECT_EQ(form.ListView1()->X_选中(), -1);
    EXPECT_FALSE(ChangedFlag);

    Select(form, "访客");
    // The single queued Cancel was used up by the first question; without a queued answer the
    // recorder's reply lets the delete go ahead.
    form.DeleteClicked();
    EXPECT_FALSE(ReadUser("访客").found);
    EXPECT_EQ(RowOf(form, "访客"), -1);
    EXPECT_TRUE(ChangedFlag);
}

// Stands in for the print window. It copies the caption, entries and columns at the moment the
// window would open, because they are shared page state that may hold something else once
// PrintClicked has returned.
class CapturingPrintPort : public ListPrintPort {
public:
    bool CanPrint() const override { return true; }
    void ShowPrintWindow(QWidget*) override
    {
        caption = HeaderCaption();
        entries = PageEntries;
        columns = ColumnAttributes;
    }
    std::string caption;
    std::vector<EntryRecord> entries;
    std::vector<ColumnRecord> columns;
};

TEST_F(UserManagerTest, PrintsTheListOrSaysItIsEmpty)
{
    CapturingPrintPort port;
    ListPrintPort* previous = SetListPrintPort(&port);
    Form8 form;
    form.PrintClicked();
    EXPECT_EQ(port.caption, "用户列表");
    // Five users and the unused element make six; the columns count from 1 in the same way, so
    // eight of them give nine.
    ASSERT_EQ(port.entries.size(), 6u); // element 0 unused
    EXPECT_EQ(port.entries[1].Cells[1], "老板");
    ASSERT_EQ(port.columns.size(), 9u);
    EXPECT_EQ(port.columns[1].栏目名, "名称 ");

    // Empties the list view and not the book: the check for an empty list goes by what the form
    // shows.
    form.ListView1()->C_清除列表();
    form.PrintClicked();
    // Put back before `port` goes out of scope, or the program would keep a pointer to a dead
    // local.
    SetListPrintPort(previous);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "一个用户都没有，你要打印什么啊？");
    EXPECT_EQ(messages->shown[0].title, "没有用户");
}

TEST_F(UserManagerTest, ColumnWidthsComeFromAndGoToTheSettingsFile)
{
    // The keys count from 1 and the list's columns from 0: 宽度1 is column 0, and column 2 is saved
    // as 宽度3.
    IniWrite(SettingsFilePath(), "用户列表", "宽度1", "101");
    // This text counts as no stored width, so column 1 gets 35 instead of a number read from the
    // file.
    IniWrite(SettingsFilePath(), "用户列表", "宽度2", "INI无记录");
    {
        Form8 form;
        form.show();
        // The widths are looked at once Timerok has stopped, with at most 5 seconds to wait for
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Timerok()->isActive(); }, 5000));
        EXPECT_EQ(form.ListView1()->I_列表头宽度(0), 101);
        EXPECT_EQ(form.ListView1()->I_列表头宽度(1), 35);
        form.ListView1()->Set_I_列表头宽度(2, 44);
        form.close();
    }
    EXPECT_EQ(IniRead(SettingsFilePath(), "用户列表", "宽度3", IniNoRecord), "44");
    // The test never set this column: closing writes the widths of untouched columns too.
    EXPECT_EQ(IniRead(SettingsFilePath(), "用户列表", "宽度8", IniNoRecord), "120");
}

} // namespace

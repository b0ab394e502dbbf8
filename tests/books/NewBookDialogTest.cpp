/*
 * Makes new books through the dialog, from the template or from an existing book, and checks the
 * files that result. RunDialog plays the steps inside the modal dialog and returns the path of the
 * new book, empty if none was made. Tests put their sources into the folder beforehand, because
 * the dialog lists what it finds there when it opens. Afterwards they read the new file, or
 * compare the folder's bytes with an earlier copy to show that a refusal wrote nothing.
 */
#include "BooksTestSupport.h"
#include "LoginDriver.h"
#include "books/NewBookDialog.h"
#include "books/OurTemplate.h"
#include "controls/Command.h"
#include "core/PasswordDigest.h"
#include "core/RoleToken.h"
#include "core_dialogs/DialogDriver.h"
#include "support/FixtureBook.h"
#include "support/LongBookNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>

namespace {

// The dialog's indexes for text2(). They do not follow the order in which Enter moves: the name
// box is 3 but comes first. A plain enum, so that the values pass as int.
enum { User = 0, Password = 1, Repeat = 2, Name = 3, Second = 4, RepeatSecond = 5 };

void PressEnter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }

// The steps must leave the dialog in a state it can return from: if they did not make a book,
// RunDialog rejects the dialog, as ShowModal would otherwise go on blocking.
class NewBookDialogTest : public BooksTest {
protected:
    // Runs the dialog over the book folder (or `folder`) with `steps`; the new book's path.
    std::string RunDialog(std::function<void(NewBookDialog&)> steps, std::string folder = {})
    {
        // The steps are copied into the callback, which runs later, from inside ShowModal.
        WhenShown<NewBookDialog>([steps](NewBookDialog& dialog) {
            steps(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        // An empty `folder` stands for the test's own book folder.
        return NewBookDialog::ShowModal(folder.empty() ? Folder() : folder, nullptr);
    }
};

TEST_F(NewBookDialogTest, FirstBookFromOurTemplateByImitationThenItsUserLogsIn)
{
    InstallOurTemplate();
    bool startedRight = false;
    const std::string path = RunDialog([&](NewBookDialog& dialog) {
        // With a template as the only source, it is chosen without a click. It can be imitated but
        // not continued, as it has no users to bring along, so the user boxes are open for input.
        startedRight = dialog.templateList()->count() == 1 && dialog.sourceBox()->text() == OurTemplateName &&
                       dialog.imitation()->isChecked() && !dialog.continuation()->isEnabled() &&
                       dialog.text2(User)->isEnabled() && dialog.text2(Name)->hasFocus();
        dialog.text2(Name)->setText("家庭帐本");
        dialog.text2(User)->setText("张三");
        TypeText(dialog.text2(Password), "Pa'ss");
        TypeText(dialog.text2(Repeat), "Pa'ss");
        // Six boxes, but the second password is optional: Enter in the repeat box is already the
        // end of the chain.
        PressEnter(dialog.text2(Repeat)); // makes the book without visiting the second password
    });
    EXPECT_TRUE(startedRight);
    ASSERT_EQ(path, Folder() + "家庭帐本.kx8");
    EXPECT_EQ(ShownTexts().back(), "家庭帐本\r\n\r\n创建新建帐本成功！ ");
    EXPECT_FALSE(TheBookDatabase().IsOpen());
    {
        BookOnDisk book(path);
        std::vector<std::string> tables = book.db().TableNames();
        std::sort(tables.begin(), tables.end());
        // Besides the fixed tables a book has one named after each category's ID. The template has
        // one category, so there is one table "1" for its entries.
        std::vector<std::string> expected = {"1"};
        for (const auto& table : BookSchema::FixedTables())
            expected.push_back(table.name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(tables, expected);
        EXPECT_EQ(book.Column("select * from 类别", "名称"), std::vector<std::string>{"日常收支"});
        EXPECT_EQ(book.Column("select * from 类别属性 where 类别ID=1 ORDER BY 栏目位置 ASC", "栏目名"),
                  (std::vector<std::string>{"序号", "日期", "摘要", "收入", "支出", "余额", "操作员", "修改时间"}));
        EXPECT_EQ(book.Column("select * from 类别属性 where 允许结总=True", "栏目名"),
                  (std::vector<std::string>{"收入", "支出"}));
        EXPECT_EQ(book.Count("1"), 0);
        // The first page is set to show that category, with the filter for all entries.
        EXPECT_EQ(book.Column("select * from 配置 where 名称=?", "内容", {"页0类别ID"}), std::vector<std::string>{"1"});
        EXPECT_EQ(book.Column("select * from 配置 where 名称=?", "内容", {"页0筛选"}),
                  std::vector<std::string>{"全部的帐目"});
        Recordset users = book.db().OpenRecordset("select * from 用户");
        ASSERT_EQ(users.RecordCount(), 1);
        EXPECT_EQ(users.Text("名称"), "张三");
        // The user named in the dialog is the only one in the book and gets the highest role.
        EXPECT_EQ(users.Text("性质"), "总裁");
        EXPECT_EQ(users.Text("密码"), Md5Hex("Pa'ss"));
        // The box was not visited, and what is stored is the digest of the empty text, the same as
        // for an empty password.
        EXPECT_EQ(users.Text("第二密码"), Md5Hex(""));
        for (const char* empty : {"客户", "物品", "侯选文本", "日志", "提醒"})
            EXPECT_EQ(book.Count(empty), 0) << empty;
    }

    // Logging in with the finished book shows that the dialog and the login form digests in the
    // same way.
    EXPECT_FALSE(LogIn(path, "张三", "pa'ss")); // letter case matters
    EXPECT_TRUE(LogIn(path, "张三", "Pa'ss"));
    EXPECT_EQ(CurrentUserName, "张三");
    EXPECT_EQ(CurrentRoleName(), "总裁");
    EXPECT_FALSE(TheBookDatabase().IsOpen());
}

TEST_F(NewBookDialogTest, EnterWalksTheChainsAndABookSourceKeepsTheChosenMode)
{
    InstallOurTemplate();
    FixtureBook source; // a book in another folder is not offered
    // Two copies in the dialog's folder, one under a backup name; only the first may be listed.
    std::filesystem::copy_file(source.path(), Folder() + "老帐本.kx8");
    std::filesystem::copy_file(source.path(), Folder() + "老帐本_BAK~1.kx8");
    std::vector<std::string> focusTrail;
    bool bookChosen = false, continuationOffered = false;
    RunDialog([&](NewBookDialog& dialog) {
        // The index of the box that has the focus, or -1 if it is somewhere else.
        auto focused = [&] {
            for (int i = 0; i < 6; ++i)
                if (dialog.text2(i)->hasFocus())
                    return i;
            return -1;
        };
        ASSERT_EQ(dialog.bookList()->count(), 1); // backups are not offered
        PressEnter(dialog.text2(Name));
        focusTrail.push_back(std::to_string(focused()));
        PressEnter(dialog.text2(User));
        focusTrail.push_back(std::to_string(focused()));
        PressEnter(dialog.text2(Password));
        focusTrail.push_back(std::to_string(focused()));
        PressEnter(dialog.text2(Second));
        focusTrail.push_back(std::to_string(focused()));
        // A list gets its mouse events through its viewport, so the click is sent there, at the
        // middle of the first row.
        QTest::mouseClick(dialog.bookList()->viewport(), Qt::LeftButton, {},
                          dialog.bookList()->visualItemRect(dialog.bookList()->item(0)).center());
        bookChosen = dialog.sourceBox()->text() == "老帐本";
        // Choosing a book makes continuation available but does not switch to it: the mode set for
        // the template stays.
        continuationOffered = dialog.continuation()->isEnabled() && dialog.imitation()->isChecked();
    });
    // Name leads to User (0), User to Password (1), Password to Repeat (2) and Second to
    // RepeatSecond (5).
    EXPECT_EQ(focusTrail, (std::vector<std::string>{"0", "1", "2", "5"}));
    EXPECT_TRUE(bookChosen);
    EXPECT_TRUE(continuationOffered);
}

// A book of the folder, its extension in capitals, continued by Enter in the
// name box: its users come along.
TEST_F(NewBookDialogTest, ContinuingABookOfTheFolderByEnterInTheName)
{
    FixtureBook source;
    // The extension in capitals must be recognised as well, or the list would be empty.
    std::filesystem::copy_file(source.path(), Folder() + "Old.KX8");
    const std::string path = RunDialog([](NewBookDialog& dialog) {
        ASSERT_EQ(dialog.bookList()->count(), 1);
        EXPECT_TRUE(dialog.continuation()->isChecked()) << "no template: a book is chosen, continuation stays";
        dialog.text2(Name)->setText("延续");
        // When a book is continued no new user is needed, so Enter in the name box makes it at
        // once; in imitation the same key moves on to the user box.
        PressEnter(dialog.text2(Name));
    });
    ASSERT_EQ(path, Folder() + "延续.kx8");
    BookOnDisk book(path);
    EXPECT_EQ(book.Column("select * from 用户 order by ID", "名称"),
              (std::vector<std::string>{"老板", "王经理", "小李", "访客", "小张"}));
    // The entries are not copied, unlike the users and the four customers.
    EXPECT_EQ(book.Count("1"), 0);
    EXPECT_EQ(book.Count("客户"), 4);
}

// Each refusal names its box, leaves the dialog open and the folder as it was.
TEST_F(NewBookDialogTest, RefusalsWriteNothing)
{
    InstallOurTemplate();
    {
        QFile existing(QString::fromStdString(Folder() + "Home.kx8"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write(QByteArray(6000, 'x'));
    }
    // Each case breaks one rule, in a dialog that is otherwise filled in well enough to pass the
    // checks made before it.
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        const char* repeat;
        const char* second;
        const char* repeatSecond;
        std::string message;
        int focusBox;
    };
    // HOME collides with Home.kx8, as names are compared without regard to letter case, while abC
    // does not match abc, as passwords are compared with it.
    const Case cases[] = {
        {"家/庭", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {"a:b", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {"a/b", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {"a*", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {"", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {"  ", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {".", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {"..", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {"a.", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {"a ", "张三", "", "", "", "", "帐本名称中非法字符，请重新输入。", Name},
        {"HOME", "张三", "", "", "", "", "《HOME》\r\n帐本已存在，请重新命名。", Name},
        {"新帐", "", "", "", "", "", "一定要用户名的。", User},
        {"新帐", "张三", "abc", "abC", "", "", "校对密码后发现前后输入不正确，请重新设置密码。", Repeat},
        {"新帐", "张三", "abc", "abc", "x", "", "校对第二密码后发现前后输入不正确，请重新设置密码。", RepeatSecond},
    };
    // One copy serves all the cases: as none may change the folder, it stays valid to the end.
    const auto before = FolderBytes(Folder());
    for (const Case& c : cases) {
        messages->shown.clear();
        bool stayedOpen = false, focusRight = false;
        RunDialog([&](NewBookDialog& dialog) {
            dialog.text2(Name)->setText(c.name);
            dialog.text2(User)->setText(c.user);
            dialog.text2(Password)->setText(c.password);
            dialog.text2(Repeat)->setText(c.repeat);
            dialog.text2(Second)->setText(c.second);
            dialog.text2(RepeatSecond)->setText(c.repeatSecond);
            ClickOn(dialog.okButton());
            // Noted before RunDialog closes the dialog, when the answer would be lost.
            stayedOpen = dialog.isVisible();
            focusRight = dialog.text2(c.focusBox)->hasFocus();
        });
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(stayedOpen && focusRight) << c.name;
        EXPECT_EQ(FolderBytes(Folder()), before) << c.name;
    }
}

// A name whose derived files would pass the file system's 255 bytes or, in a
// deep folder, the engine's 512-byte paths is refused by name, the dialog
// open and the folder as it was; one byte less is made.
TEST_F(NewBookDialogTest, NamesUpToTheLimitAreMadeAndOneByteMoreIsRefused)
{
    InstallOurTemplate();
    const std::string deep = DeepFolderUnder(Folder());
    // The deep folder lowers the limit, because there the whole path counts and not only the file
    // name.
    for (const std::string& folder : {Folder(), deep}) {
        for (const LongTitleCase& c : LongTitleCases) {
            SCOPED_TRACE(std::string(c.what) + (folder == deep ? ", deep folder" : ""));
            // The length is worked out in bytes from the longest title the folder allows. A
            // Chinese character takes three bytes in UTF-8, so counting characters would miss the
            // limit.
            const std::string name = TitleOfBytes(c.TitleBytes(LongestTitleBytesIn(folder)));
            // Taken anew for each case, as the cases that succeed add books to the folder.
            const auto before = FolderBytes(folder);
            messages->shown.clear();
            bool stayedOpen = false, focusOnName = false;
            const std::string path = RunDialog(
                [&](NewBookDialog& dialog) {
                    dialog.text2(Name)->setText(QString::fromStdString(name));
                    dialog.text2(User)->setText("张三");
                    ClickOn(dialog.okButton());
                    stayedOpen = dialog.isVisible();
                    focusOnName = dialog.text2(Name)->hasFocus();
                },
                folder);
            if (c.made) {
                EXPECT_EQ(path, folder + name + ".kx8");
                EXPECT_EQ(ShownTexts(), std::vector<std::string>{name + "\r\n\r\n创建新建帐本成功！ "});
                // The book can be opened under its long name and holds its user, so more than an
                // empty file was made.
                EXPECT_EQ(BookOnDisk(path).Column("select * from 用户", "名称"), std::vector<std::string>{"张三"});
            } else {
                EXPECT_EQ(path, "");
                EXPECT_EQ(ShownTexts(), std::vector<std::string>{"帐本名称太长，请重新命名。\r\n《" + name + ".kx8》"});
                EXPECT_TRUE(stayedOpen && focusOnName);
                EXPECT_EQ(FolderBytes(folder), before);
            }
        }
    }
}

TEST_F(NewBookDialogTest, WithoutAnySourceTheDialogRefusesToMakeABook)
{
    // The name and user boxes are left empty too, yet only the missing source is reported: it is
    // checked before them.
    RunDialog([](NewBookDialog& dialog) { ClickOn(dialog.okButton()); });
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"你没有选取模板文件，无法新建帐本\r\n\r\n请在左边，选一个模板文件"});
    EXPECT_TRUE(FolderBytes(Folder()).empty());
}

} // namespace

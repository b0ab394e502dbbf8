/*
 * Drives the dialogs that reset (Form6) and change (Form7) a user's passwords, and checks what
 * they store, say and count. Reset starts from a book that is not open and proves the user by the
 * second password; Change works on the open book for CurrentUserName. Each helper queues the
 * typing before it shows the dialog, and the tests then compare the digests of all users before
 * and after. Misses go through LoginAttemptLadder, whose counters the tests read.
 */
#include "BooksTestSupport.h"
#include "LoginDriver.h"
#include "OtherProgram.h"
#include "books/Form6.h"
#include "books/Form7.h"
#include "core/PasswordDigest.h"
#include "support/FixtureBook.h"
#include "support/TopLevelClick.h"

#include <QRadioButton>

#include <filesystem>
#include <fstream>

namespace {

// Pasted between quotes, this would turn 名称='…' into 名称='' or 1=1 or '', which is true for every
// row.
const std::string Injection = "' or 1=1 or '";

class PasswordDialogsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        BookDatabase db;
        db.Open(book.path(), BookSchema::DefaultBookPassword);
        // Both users have names that hold a quote, the first password "old" and an empty second
        // one, stored as digests. The second name would turn the rest of a pasted statement into a
        // comment.
        for (const std::string& name : {Injection, std::string("x' --")})
            db.Execute("INSERT INTO 用户 (名称,密码,第二密码,性质) VALUES (?,?,?,?)", {name, Md5Hex("old"), Md5Hex(""), "客人"});
        db.Close();
        CurrentBookPath = book.path();
    }
    // Maps each user name to the digests of its first and second password, read through a separate
    // connection. Comparing whole maps also shows that no other user was touched.
    std::map<std::string, std::pair<std::string, std::string>> Digests()
    {
        std::map<std::string, std::pair<std::string, std::string>> digests;
        BookOnDisk onDisk(book.path());
        Recordset users = onDisk.db().OpenRecordset("select * from 用户");
        for (; !users.Eof(); users.MoveNext())
            digests[users.Text("名称")] = {users.Text("密码"), users.Text("第二密码")};
        return digests;
    }
    // Runs the reset dialog filled with these texts; whether a password was set.
    bool Reset(const std::string& user, const std::string& second, const std::string& fresh, const std::string& repeat)
    {
        // The steps are queued first, because Form6::Reset returns only after the dialog has gone.
        WhenShown<Form6>([&](Form6& dialog) {
            dialog.text2(0)->setText(QString::fromStdString(user));
            TypeText(dialog.text2(1), second);
            TypeText(dialog.text2(2), fresh);
            TypeText(dialog.text2(3), repeat);
            QTest::keyClick(dialog.text2(3), Qt::Key_Return);
            // A refusal leaves the dialog open; without the reject the call below would not
            // return.
            if (dialog.isVisible())
                dialog.reject();
        });
        return Form6::Reset(nullptr) == Form6::Outcome::PasswordSet;
    }
    // Types the new password in both fields, so a mismatch never causes the refusal here. The echo
    // mode is read before any typing, and the result is what Form7::Change reports.
    bool Change(bool second, const std::string& old, const std::string& fresh, bool* oldMasked = nullptr)
    {
        WhenShown<Form7>([&](Form7& dialog) {
            if (oldMasked)
                *oldMasked = dialog.text1(1)->echoMode() == QLineEdit::Password;
            (second ? dialog.secondPassword() : dialog.firstPassword())->setChecked(true);
            TypeText(dialog.text1(1), old);
            TypeText(dialog.text1(2), fresh);
            TypeText(dialog.text1(3), fresh);
            ClickOn(dialog.okButton());
            if (dialog.isVisible())
                dialog.reject();
        });
        return Form7::Change(nullptr);
    }
    FixtureBook book;
};

TEST_F(PasswordDialogsTest, ResetSetsTheFirstPasswordOfThatUserOnly)
{
    const auto before = Digests();
    EXPECT_TRUE(Reset("老板", "5678", "新的", "新的"));
    EXPECT_EQ(ShownTexts().back(), "设置成功，请重新登入帐本试试。");
    EXPECT_TRUE(ChangedFlag);
    EXPECT_FALSE(TheBookDatabase().IsOpen());
    auto after = Digests();
    EXPECT_EQ(after["老板"], std::make_pair(Md5Hex("新的"), Md5Hex("5678")));
    // With this user's old digests put back, the maps must be equal, which proves that only this
    // row changed.
    after["老板"] = before.at("老板");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(LogIn(book.path(), "老板", "新的"));
}

// Typed names are values, never part of the statement: a name that would
// match every row changes only the user of that name.
TEST_F(PasswordDialogsTest, NamesHoldingQuotesChangeNoOtherRow)
{
    for (const std::string& name : {Injection, std::string("x' --")}) {
        // Taken afresh on each pass, since the pass before has already changed another user's
        // digest.
        auto expected = Digests();
        EXPECT_FALSE(Reset(name, "5678", "n", "n")) << name; // another user's second password
        EXPECT_TRUE(Reset(name, "", "n", "n")) << name;      // its own, empty
        expected[name].first = Md5Hex("n");
        EXPECT_EQ(Digests(), expected) << name;
    }
    EXPECT_TRUE(RecordedErrorReports().empty());

    book.Open();
    CurrentUserName = Injection;
    auto expected = Digests();
    // The old second password is still empty: the resets above replaced only the first one.
    EXPECT_TRUE(Change(true, "", "s2"));
    expected[Injection].second = Md5Hex("s2");
    EXPECT_EQ(Digests(), expected);
    EXPECT_TRUE(TheBookDatabase().IsOpen()) << "the change leaves the book open";
}

TEST_F(PasswordDialogsTest, RefusalsBeforeTheQueryAreNoMisses)
{
    // The bytes of the whole folder are compared, so even a stray file beside the book would show.
    const auto before = FolderBytes(book.folder());
    EXPECT_FALSE(Reset("老板", "5678", "a", "b"));
    EXPECT_FALSE(Reset("", "5678", "a", "a"));
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"校对密码后发现前后输入不正确，请重新设置密码。",
                                                      "不能没有用户名称的，请重新输入。"}));
    EXPECT_EQ(LoginAttemptLadder::Counter(LoginAttemptLadder::Kind::Reset), 0);
    EXPECT_EQ(FolderBytes(book.folder()), before);
}

TEST_F(PasswordDialogsTest, ChangeMasksTheOldPasswordAndComparesTheChosenField)
{
    book.Open();
    CurrentUserName = "老板";
    bool masked = false;
    EXPECT_FALSE(Change(true, "1234", "n", &masked)); // the first password typed for the second
    EXPECT_TRUE(masked);
    EXPECT_EQ(ShownTexts().back(), "设置失败，用户名或密码错误。");
    EXPECT_EQ(LoginAttemptLadder::Counter(LoginAttemptLadder::Kind::Change), 1);
    EXPECT_TRUE(Change(false, "1234", ""));
    // A success sets the count back from 1 to 0. The new first password may be empty and is then
    // stored as the digest of an empty text.
    EXPECT_EQ(LoginAttemptLadder::Counter(LoginAttemptLadder::Kind::Change), 0);
    book.Close();
    EXPECT_EQ(Digests()["老板"], std::make_pair(Md5Hex(""), Md5Hex("5678")));
}

// Another computer changes 老板's row between the check of the old password
// and the store (played by a trigger it adds, which leaves every update of
// the row undone): the change stores nothing and says it failed.
TEST_F(PasswordDialogsTest, ChangeThatStoresNothingSaysItFailed)
{
    const std::string path = book.path();
    // The child is forked before book.Open(), as an open SQLite connection must not be carried
    // across a fork. It answers with the error text on failure, so the assertion on Ask shows the
    // reason.
    OtherProgram other = OtherProgram::Answering([path](char) -> std::string {
        try {
            BookDatabase db;
            db.Open(path, BookSchema::DefaultBookPassword);
            // RAISE(IGNORE) skips the row without an error, so the update succeeds with no row
            // changed; that is the only sign that nothing was stored.
            db.RunSql("CREATE TRIGGER 别人改过 BEFORE UPDATE ON 用户 BEGIN SELECT RAISE(IGNORE); END");
            return "1";
        } catch (const std::exception& error) {
            return error.what();
        }
    });
    book.Open();
    CurrentUserName = "老板";
    const auto before = Digests();
    ChangedFlag = false;
    ASSERT_EQ(other.Ask('t'), "1");
    for (const bool second : {false, true}) {
        // The old password is right both times, so the refusal comes from the store and not from
        // the check.
        EXPECT_FALSE(Change(second, second ? "5678" : "1234", "新的")) << second;
        EXPECT_EQ(ShownTexts().back(), "设置失败，用户名或密码错误。") << second;
    }
    EXPECT_FALSE(ChangedFlag);
    book.Close();
    EXPECT_EQ(Digests(), before);
}

// Misses in the reset dialog count together whoever showed it.
TEST_F(PasswordDialogsTest, ResetMissesFromTheLoginAndTheManagerMakeOneCount)
{
    RunLogin(book.path(), [&](Form3& login) {
        WhenShown<Form6>([](Form6& dialog) {
            dialog.text2(0)->setText("老板");
            // Only the name is filled in. The two empty new passwords agree, so each click gets as
            // far as the second password, which is wrong: three misses, and the two resets below
            // make five.
            for (int i = 0; i < 3; ++i)
                ClickOn(dialog.okButton());
            dialog.reject();
        });
        ClickOn(login.resetButton());
    });
    EXPECT_FALSE(TheBookDatabase().IsOpen());
    EXPECT_FALSE(Reset("老板", "x", "", ""));
    EXPECT_FALSE(Reset("老板", "x", "", "")); // the fifth: everyone is warned
    BookOnDisk onDisk(book.path());
    EXPECT_EQ(onDisk.Column("select * from 提醒 where 发送用户='系统'", "内容"),
              std::vector<std::string>(7, "重设《老板》密码时多次输入密码错误"));
}

// The book stops being one while the login window has it open; 密码重设
// then refuses it once, with the reason, and the login closes with nobody
// logged in.
TEST_F(PasswordDialogsTest, ResetOfABookThatCanNoLongerBeOpenedSaysWhyOnce)
{
    const auto removed = [](const std::filesystem::path& path) { std::filesystem::remove(path); };
    // A new file in the book's place: the login's connection keeps the old one.
    const auto replaced = [](const std::filesystem::path& path) {
        const std::filesystem::path other = path.string() + ".new";
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before it is renamed.
        std::ofstream(other) << "no book";
        std::filesystem::rename(other, path);
    };
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* reason;
    };
    const Case cases[] = {{"removed", removed, "文件不存在"}, {"replaced", replaced, "此文件不是数据库文件"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils a book of its own, and the messages are cleared so that exactly one can
        // be expected per case.
        FixtureBook spoilt;
        messages->shown.clear();
        bool loginClosed = false;
        const bool loggedIn = RunLogin(spoilt.path(), [&](Form3& login) {
            c.spoil(std::filesystem::u8path(spoilt.path()));
            ClickThroughWindow(login.resetButton());
            // Read inside the callback, while the login window is sure to exist.
            loginClosed = !login.isVisible();
        });
        EXPECT_FALSE(loggedIn);
        EXPECT_TRUE(loginClosed);
        ASSERT_EQ(ShownTexts().size(), 1u);
        // The reason need only be part of the message, which may hold other text as well.
        EXPECT_NE(ShownTexts()[0].find(c.reason), std::string::npos) << ShownTexts()[0];
        EXPECT_FALSE(TheBookDatabase().IsOpen());
    }
}

} // namespace

// The book commands of the main window: opening through the book manager and
// the login window, closing with backups and mirror copies, the user switch.
#include "SessionFixture.h"

#include "core/AppGlobals.h"
#include "core/BookPresence.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookState.h"
#include "core/storage/Recordset.h"
#include "books/BookBackups.h"
#include "mainwindow/BookSession.h"
#include "mainwindow/Form1.h"
#include "pages/NewEntry.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) { return fs::exists(fs::u8path(path)); }

// A value of a book on disk, read through a connection of its own.
std::string ValueOnDisk(const std::string& book, const std::string& sql, const std::string& field,
                        const SqlParams& params = {})
{
    BookDatabase db;
    db.Open(book, BookSchema::BookPassword());
    Recordset rs = db.OpenRecordset(sql, params);
    return rs.Eof() ? std::string() : rs.Text(field);
}

} // namespace

class BookSessionTest : public SessionFixture {
protected:
    void SetUp() override
    {
        PrepareFolders();
        CopyFixtureAs("乙.kx8");
        MirrorFolders = {mirrorDir.path().toStdString(), ""};
        CurrentBookPath.clear();
        ChangedFlag = false;
        StartWindow();
        form->show();
    }
    void TearDown() override
    {
        SessionFixture::TearDown();
        MirrorFolders = {"", ""};
    }

    std::string Book(const std::string& name) const { return folder + name; }
    std::string Program(const std::string& name) const { return AppDir + name; }
    std::string Mirror(const std::string& name) const { return mirrorDir.path().toStdString() + "/" + name; }
    std::string Title() const { return form->windowTitle().toStdString(); }

    QTemporaryDir mirrorDir;
};

TEST_F(BookSessionTest, OpeningLogsTheUserInWithAnOpeningCopyAndModificationOff)
{
    form->Commands().SetChecked("帐目允许修改", true);
    Open("甲.kx8");

    ASSERT_TRUE(form->BookIsOpen());
    EXPECT_TRUE(TheBookDatabase().IsOpen());
    EXPECT_EQ(CurrentUserName, "老板");
    EXPECT_EQ(Title(), BookSession::ProgramTitle() + "-【甲.kx8】");
    EXPECT_TRUE(Exists(Program(BookFiles::OpeningCopyName("甲"))));
    EXPECT_FALSE(form->Commands().IsChecked("帐目允许修改"));
    EXPECT_EQ(SelectValue("用户", "id=?", "登入", {Fixture::President}), "4");
    EXPECT_EQ(SelectValue("日志", "操作=?", "操作", {"用户：老板  开启帐本"}), "用户：老板  开启帐本");
    EXPECT_FALSE(ChangedFlag) << "the log line and the login count are no change of the book";
}

// Opening and closing a book only to look at it (the login count, the log
// line, the last user and the page written) leaves it in the state it was
// in; a session that types into it gives it a state of its own.
TEST_F(BookSessionTest, ABookOnlyLookedAtStaysInItsStateAndOneTypedIntoGetsANewOne)
{
    Open("甲.kx8");
    form->Commands().RunHandler("帐本关闭");
    const BookStates opened = ReadBookFileStates(Book("甲.kx8"));
    ASSERT_FALSE(opened.mark.empty());
    for (int look = 0; look < 3; ++look) {
        Open("甲.kx8");
        form->Commands().RunHandler("帐本关闭");
    }
    const BookStates looked = ReadBookFileStates(Book("甲.kx8"));
    EXPECT_EQ(looked.mark, opened.mark);
    EXPECT_EQ(looked.past, opened.past);
    EXPECT_EQ(ValueOnDisk(Book("甲.kx8"), "select 登入 from 用户 where id=?", "登入", {Fixture::President}), "7")
        << "each login is counted all the same";

    Open("甲.kx8");
    TheBookDatabase().Execute("insert into [1] ([状态],[摘要]) values (0,'新')");
    ChangedFlag = true;
    form->Commands().RunHandler("帐本关闭");
    const BookStates typed = ReadBookFileStates(Book("甲.kx8"));
    EXPECT_NE(typed.mark, opened.mark);
    ASSERT_FALSE(typed.past.empty());
    EXPECT_EQ(typed.past.front(), opened.mark);
}

// A customer's row ID names another customer, or none, in the next book: the
// customer of the last entry read in one book is no default for the entries
// of the next one.
TEST_F(BookSessionTest, TheCustomerOfOneBooksEntriesIsNoDefaultInTheNext)
{
    {   // 乙's daily page is empty, and its customers are other ones.
        BookDatabase db;
        db.Open(Book("乙.kx8"), BookSchema::BookPassword());
        db.Execute("DELETE FROM 1");
        db.Execute("DELETE FROM 客户 WHERE ID IN (1,2)");
    }
    Open("甲.kx8");
    显示页内容(0);
    ASSERT_NE(CurrentCustomerId, 0) << "甲's daily entries name customers";
    Open("乙.kx8");
    ASSERT_TRUE(form->BookIsOpen());
    显示页内容(0);
    ASSERT_EQ(EntryCount(), 0);

    EXPECT_TRUE(新增一条帐目());
    EXPECT_TRUE(messages->shown.empty()) << messages->ShownTexts().front();
    ASSERT_EQ(EntryCount(), 1);
    EXPECT_EQ(SelectValue("1", "ID=?", "客户", {PageEntries[1].ID}), "0");
}

TEST_F(BookSessionTest, CancellingTheBookManagerLeavesNoBookOpen)
{
    Open("甲.kx8");
    ASSERT_TRUE(form->BookIsOpen());
    ChooseInManager(folder, "");
    form->Commands().RunHandler("帐本管理");

    EXPECT_FALSE(form->BookIsOpen());
    EXPECT_FALSE(TheBookDatabase().IsOpen());
    EXPECT_TRUE(CurrentBookPath.empty());
    EXPECT_TRUE(CurrentUserName.empty());
    EXPECT_EQ(Title(), BookSession::ProgramTitle());
    // The unchanged book leaves neither an opening copy nor a backup.
    EXPECT_FALSE(Exists(Program(BookFiles::OpeningCopyName("甲"))));
    EXPECT_FALSE(Exists(Program(BookFiles::GenerationName("甲", 1))));
    EXPECT_EQ(ValueOnDisk(Book("甲.kx8"), "select 内容 from 配置 where 名称=?", "内容", {"最后使用的用户"}), "老板");
}

TEST_F(BookSessionTest, AChangedBookIsBackedUpAndACancelledLoginOfTheNextLeavesItAlone)
{
    Open("甲.kx8");
    ChangedFlag = true;
    ChooseInManager(folder, "乙.kx8");
    AnswerLogin("", "");
    form->Commands().RunHandler("帐本管理");
    EXPECT_FALSE(form->BookIsOpen());
    form->Commands().RunHandler("退出");

    EXPECT_TRUE(Exists(Program(BookFiles::GenerationName("甲", 1))));
    EXPECT_TRUE(Exists(Mirror("甲.KX8")));
    EXPECT_TRUE(Exists(Mirror(BookFiles::GenerationName("甲", 1))));
    for (const auto& entry : fs::directory_iterator(fs::u8path(AppDir)))
        EXPECT_NE(entry.path().filename().string().rfind("乙", 0), 0u) << entry.path();
    for (const auto& entry : fs::directory_iterator(fs::u8path(Mirror(""))))
        EXPECT_NE(entry.path().filename().string().rfind("乙", 0), 0u) << entry.path();
    EXPECT_FALSE(form->isVisible());
}

// The mirror copy is opened and changed as a book of its own: the next
// changed close leaves it as it is, puts the book's mirror copy under a name
// of its own and says so once; the close after that says nothing.
TEST_F(BookSessionTest, AMirrorCopyChangedAsABookStaysAndTheUserIsToldOnceWhereTheCopyWent)
{
    Open("甲.kx8");
    ChangedFlag = true;
    form->Commands().RunHandler("帐本关闭");
    ASSERT_TRUE(Exists(Mirror("甲.KX8")));
    {
        BookDatabase copy;
        copy.Open(Mirror("甲.KX8"), BookSchema::BookPassword());
        copy.Execute("insert into [1] ([状态],[摘要]) values (0,'在镜像里记的')");
    }
    // The book's copy takes the title with its folder's name, shortened as
    // titles are: whatever file of that kind the first close makes. Its own
    // generations share the beginning and the extension, so they are passed by.
    const auto movedCopy = [&] {
        for (const auto& entry : fs::directory_iterator(fs::u8path(Mirror(""))))
            if (const std::string name = entry.path().filename().string();
                name.rfind("甲(", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".KX8") == 0 &&
                name.find("_备份") == std::string::npos)
                return Mirror(name);
        return std::string();
    };
    for (int close = 1; close <= 2; ++close) {
        SCOPED_TRACE(close);
        messages->shown.clear();
        Open("甲.kx8");
        ChangedFlag = true;
        form->Commands().RunHandler("帐本关闭");
        const std::vector<std::string> told = messages->ShownTexts();
        const std::string moved = movedCopy();
        ASSERT_FALSE(moved.empty());
        if (close == 1) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("「" + Mirror("甲.KX8") + "」"), std::string::npos) << told[0];
            EXPECT_NE(told[0].find("「" + moved + "」"), std::string::npos) << told[0];
        } else {
            EXPECT_TRUE(told.empty());
        }
        EXPECT_EQ(ValueOnDisk(Mirror("甲.KX8"), "select count(*) as n from [1] where 摘要='在镜像里记的'", "n"), "1");
        EXPECT_TRUE(Exists(moved));
    }
}

TEST_F(BookSessionTest, ACancelledUserSwitchKeepsTheUserAndASuccessfulOneIsLoggedAndCounted)
{
    Open("甲.kx8");
    const LoggedInUser before = SaveLoggedInUser();
    form->Commands().SetChecked("帐目允许修改", true);

    AnswerLogin("", "");
    form->Commands().RunHandler("用户切换");
    EXPECT_EQ(CurrentUserName, before.CurrentUserName);
    EXPECT_EQ(CurrentUserId, before.CurrentUserId);
    EXPECT_EQ(RoleToken, before.RoleToken);
    EXPECT_TRUE(form->Commands().IsChecked("帐目允许修改"));
    EXPECT_TRUE(TheBookDatabase().IsOpen());

    TheBookDatabase().Execute("update 用户 set 登入=Null where id=?", {Fixture::Manager});
    AnswerLogin("王经理", Fixture::UserPassword);
    form->Commands().RunHandler("用户切换");
    EXPECT_EQ(CurrentUserName, "王经理");
    EXPECT_EQ(CurrentUserId, Fixture::Manager);
    EXPECT_FALSE(form->Commands().IsChecked("帐目允许修改"));
    EXPECT_TRUE(form->BookIsOpen());
    EXPECT_EQ(SelectValue("用户", "id=?", "登入", {Fixture::Manager}), "1");
    EXPECT_EQ(SelectValue("日志", "操作=?", "操作", {"用户：王经理  切换登入"}), "用户：王经理  切换登入");
}

TEST_F(BookSessionTest, AUserSwitchThatCannotReopenTheBookClosesIt)
{
    Open("甲.kx8");
    AnswerLogin("王经理", Fixture::UserPassword, [&] {
        fs::rename(fs::u8path(Book("甲.kx8")), fs::u8path(Book("别处.kx8")));
    });
    form->Commands().RunHandler("用户切换");

    EXPECT_FALSE(form->BookIsOpen());
    EXPECT_FALSE(TheBookDatabase().IsOpen());
    EXPECT_TRUE(CurrentUserName.empty());
    EXPECT_EQ(Title(), BookSession::ProgramTitle());
}

// What the book manager of another computer checks before optimising,
// renaming or deleting a book.
TEST_F(BookSessionTest, OtherComputersSeeTheBookOpenFromItsLoginUntilItIsClosed)
{
    Open("甲.kx8");
    ASSERT_TRUE(form->BookIsOpen());
    EXPECT_TRUE(IsBookOpenElsewhere(Book("甲.kx8")));
    EXPECT_FALSE(IsBookOpenElsewhere(Book("乙.kx8")));
    BookPresence optimiser;
    EXPECT_FALSE(optimiser.HoldExclusive(Book("甲.kx8")));

    // The login window closes and reopens the database; the book stays marked throughout.
    AnswerLogin("", "");
    form->Commands().RunHandler("用户切换");
    EXPECT_TRUE(IsBookOpenElsewhere(Book("甲.kx8")));
    AnswerLogin("王经理", Fixture::UserPassword);
    form->Commands().RunHandler("用户切换");
    ASSERT_EQ(CurrentUserName, "王经理");
    EXPECT_TRUE(IsBookOpenElsewhere(Book("甲.kx8")));

    form->Commands().RunHandler("帐本关闭");
    EXPECT_FALSE(IsBookOpenElsewhere(Book("甲.kx8")));
    EXPECT_TRUE(optimiser.HoldExclusive(Book("甲.kx8")));
}

TEST_F(BookSessionTest, ABookBeingOptimisedElsewhereIsNotOpenedAndACancelledLoginLeavesItUnmarked)
{
    BookPresence optimiser;
    ASSERT_TRUE(optimiser.HoldExclusive(Book("甲.kx8")));
    bool managerStayed = false;
    TryToOpenInManager(folder, "甲.kx8", managerStayed);
    form->Commands().RunHandler("帐本管理");
    EXPECT_TRUE(managerStayed);
    EXPECT_EQ(messages->ShownTexts(),
              std::vector<std::string>{"《甲.kx8》\r\n\r\n此帐本正在被其他电脑使用，暂时不能打开。\r\n请稍后再打开。"});
    EXPECT_FALSE(form->BookIsOpen());
    EXPECT_FALSE(TheBookDatabase().IsOpen());
    EXPECT_TRUE(CurrentBookPath.empty());
    EXPECT_FALSE(Exists(Program(BookFiles::OpeningCopyName("甲"))));
    optimiser.Release();

    Open("甲.kx8", "");
    EXPECT_FALSE(form->BookIsOpen());
    EXPECT_FALSE(IsBookOpenElsewhere(Book("甲.kx8")));

    Open("甲.kx8");
    EXPECT_TRUE(form->BookIsOpen());
    EXPECT_TRUE(IsBookOpenElsewhere(Book("甲.kx8")));
}

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(fs::u8path(path), std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::string> FileNames(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
        names.insert(entry.path().filename().string());
    return names;
}

// 300 random bytes (fixed seed) from the start of the book's middle page.
std::string DamagedInTheMiddle(std::string bytes)
{
    const std::size_t page = bytes.size() / 4096 / 2;
    std::mt19937 random(39);
    for (std::size_t i = 0; i < 300; ++i)
        bytes[page * 4096 + i] = static_cast<char>(random() & 0xFF);
    return bytes;
}

const std::string Refusal = "无法打开数据库！错误原因如下：  \r\n\r\n";

int LocksUnsupported(int, struct flock*)
{
    errno = ENOLCK;
    return -1;
}

} // namespace

// A book that is not whole, or no book, is refused by the first opening step
// with one message: no login, no opening copy, and not a byte of it written
// (no header rewrite, no login count, no journal).
TEST_F(BookSessionTest, ADamagedBookOrNoBookIsRefusedOnceAndNotWritten)
{
    const std::string good = ReadBytes(Book("甲.kx8"));
    std::string noBook;
    {
        BookDatabase db;
        db.Create(Book("无表.kx8"), BookSchema::BookPassword());
        db.Execute("CREATE TABLE 其他 (ID COUNTER PRIMARY KEY,内容 LONGTEXT)");
        db.Execute("INSERT INTO 其他 (内容) VALUES (?)", {std::string(6000, 'x')});
        db.Close();
        noBook = ReadBytes(Book("无表.kx8"));
        fs::remove(fs::u8path(Book("无表.kx8")));
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"random bytes in a middle page", DamagedInTheMiddle(good), Refusal + "帐本文件已损坏或者不完整，不能打开。"},
        {"truncated", good.substr(0, good.size() / 2), Refusal + "帐本文件已损坏或者不完整，不能打开。"},
        {"a database that is no book", noBook, Refusal + "此文件不是本程序的帐本文件，不能打开。"},
    };
    const std::set<std::string> bookFolder = FileNames(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Book("坏.kx8"), c.bytes);
        messages->shown.clear();
        ChooseInManager(folder, "坏.kx8"); // no login is answered: it must not show
        form->Commands().RunHandler("帐本管理");

        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, c.message);
        EXPECT_FALSE(form->BookIsOpen());
        EXPECT_FALSE(TheBookDatabase().IsOpen());
        EXPECT_FALSE(IsBookOpenElsewhere(Book("坏.kx8")));
        EXPECT_TRUE(ReadBytes(Book("坏.kx8")) == c.bytes) << "the book was written";
        std::set<std::string> expected = bookFolder;
        expected.insert("坏.kx8");
        EXPECT_EQ(FileNames(folder), expected) << "a journal was left";
        for (const std::string& name : FileNames(AppDir))
            EXPECT_NE(name.rfind("坏", 0), 0u) << name << ": no copy of a refused book";
    }
}

// The book is replaced by a damaged file while it is open: the login of a
// user switch cannot open it, says so once, and the book closes.
TEST_F(BookSessionTest, AUserSwitchOnABookDamagedMeanwhileSaysSoOnceAndClosesIt)
{
    Open("甲.kx8");
    ASSERT_TRUE(form->BookIsOpen());
    const std::string damaged = DamagedInTheMiddle(ReadBytes(Book("甲.kx8")));
    WriteBytes(Book("替换.kx8"), damaged);
    fs::rename(fs::u8path(Book("替换.kx8")), fs::u8path(Book("甲.kx8")));
    messages->shown.clear();
    form->Commands().RunHandler("用户切换"); // no login is answered: it must not show

    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, Refusal + "帐本文件已损坏或者不完整，不能打开。");
    EXPECT_FALSE(form->BookIsOpen());
    EXPECT_FALSE(TheBookDatabase().IsOpen());
    EXPECT_TRUE(ReadBytes(Book("甲.kx8")) == damaged);
}

// Where the folder's file locks do not work, other computers cannot see that
// the book is open nor keep out of each other's writes: the book opens for
// this computer with one warning saying so. Working locks open it silently.
TEST_F(BookSessionTest, AFolderWithoutWorkingLocksOpensTheBookWithAWarning)
{
    Open("甲.kx8");
    ASSERT_TRUE(form->BookIsOpen());
    EXPECT_TRUE(messages->shown.empty());

    const PresenceLockCall saved = SetPresenceLockCall(LocksUnsupported);
    Open("乙.kx8");
    SetPresenceLockCall(saved);
    ASSERT_TRUE(form->BookIsOpen());
    EXPECT_EQ(CurrentBookPath, Book("乙.kx8"));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("不支持文件锁定"), std::string::npos) << messages->shown[0].text;
    EXPECT_NE(messages->shown[0].text.find("本机仍可照常使用此帐本"), std::string::npos);
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(IsBookOpenElsewhere(Book("乙.kx8")));
}

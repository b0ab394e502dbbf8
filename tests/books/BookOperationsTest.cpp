// The book manager's file operations on real books: nothing is ever replaced
// or lost, each refusal leaves the bytes as they were.
#include "BookManagerFixture.h"
#include "FileCallCounter.h"

#include "books/BookOperations.h"
#include "core/BookPresence.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/PasswordBox.h"
#include "core/dialogs/PasswordMisses.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookHeaderDisguise.h"
#include "core/storage/BookIdentity.h"
#include "core/storage/Recordset.h"
#include "core_dialogs/DialogDriver.h"
#include "support/LongBookNames.h"
#include "support/TemporaryTrash.h"

#include <QLineEdit>

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "controls/Command.h"

namespace {

// The IDs of an entry table, in order.
std::vector<int> EntryIds(const std::string& path, const char* table)
{
    // Reads through a database object of its own, not the shared TheBookDatabase(), so looking
    // into a book leaves the shared one's state alone. The table names are bare digits, hence the
    // brackets in the query.
    BookDatabase db;
    db.Open(path, FixtureBook::password());
    std::vector<int> ids;
    for (Recordset rs = db.OpenRecordset(std::string("select ID from [") + table + "] order by ID"); !rs.Eof();
         rs.MoveNext())
        ids.push_back(int(rs.Field("ID").ToInteger()));
    return ids;
}

// The IDs in tables 1 and 2 of the fixture book, deleted entries included. Optimising drops 7 and
// 8 from the first and 4 from the second, so a full list also proves that a book was not
// optimised.
const std::vector<int> AllDaily = {1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<int> AllSales = {1, 2, 3, 4};

class BookOperationsTest : public BookShelfTest {
protected:
    void SetUp() override
    {
        BookShelfTest::SetUp();
        // Recorded reports outlive a single test; without this, LastReportTitle could return the
        // title of an earlier test's report.
        ClearRecordedErrorReports();
        // Waits on a locked book are cut to 100 ms. The setting is static, shared by every
        // BookDatabase, so TearDown has to put the default back.
        BookDatabase::SetBusyTimeout(100);
    }
    void TearDown() override
    {
        BookDatabase::SetBusyTimeout(BookDatabase::DefaultBusyTimeoutMs);
        BookShelfTest::TearDown();
    }
    std::vector<std::string> ShownTexts() const
    {
        std::vector<std::string> texts;
        for (const MessageRequest& request : messages->shown)
            texts.push_back(request.text);
        return texts;
    }
    // Looks for a part of the text in any message since the last clear. Loops that expect the same
    // text on each round must therefore clear the messages first.
    bool Shown(const std::string& part) const
    {
        for (const std::string& text : ShownTexts())
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::string LastReportTitle() const
    {
        // With no report the title is empty, so a comparison fails plainly instead of calling
        // back() on an empty list.
        return RecordedErrorReports().empty() ? "" : RecordedErrorReports().back().context.title;
    }

    // Mutable so that the const helpers above can reach the recorded messages.
    mutable ScopedMessageRecorder messages;
};

TEST_F(BookOperationsTest, CopyOntoItselfIsRefusedInAnySpelling)
{
    std::filesystem::create_symlink(std::filesystem::u8path(Book("家用.kx8")), std::filesystem::u8path(Book("链接.KX8")));
    const QStringList before = Names();
    // The four targets are the same path, the extension in other letters, a symbolic link with
    // another name, and a path with "./" in it. Comparing the path strings would catch only the
    // first.
    for (const std::string& target : {Book("家用.kx8"), Book("家用.KX8"), Book("链接.KX8"), folder + "./家用.kX8"}) {
        messages->shown.clear();
        EXPECT_FALSE(CopyBookFile(Book("家用.kx8"), target)) << target;
        EXPECT_TRUE(Shown("错误原因：你要复制的帐本是同一个文件")) << target;
    }
    EXPECT_EQ(ReadBytes(Book("家用.kx8")), bookBytes);
    EXPECT_EQ(Names(), before);
}

TEST_F(BookOperationsTest, CopyLandsWholeAndReplacesOnlyTheChosenName)
{
    WriteBytes(Book("旧副本.KX8"), "old copy");
    EXPECT_TRUE(CopyBookFile(Book("家用.kx8"), Book("副本.KX8")));
    EXPECT_TRUE(CopyBookFile(Book("家用.kx8"), Book("旧副本.KX8"))); // the save dialog asked first
    // The bytes match because the fixture book has no identity yet, and a copy of such a book gets
    // none either. A source that already has an identity gives a copy with a different one, so
    // this comparison would not hold for it.
    EXPECT_EQ(ReadBytes(Book("副本.KX8")), bookBytes);
    EXPECT_EQ(ReadBytes(Book("旧副本.KX8")), bookBytes);
    EXPECT_EQ(EntryIds(Book("副本.KX8"), "1"), AllDaily);

    // A name that differs only in letter case would sit beside the other book: refused.
    WriteBytes(Book("别的.kx8"), "another book");
    EXPECT_FALSE(CopyBookFile(Book("家用.kx8"), Book("别的.KX8")));
    // This refusal is checked through the recorded error report, not through a message text as for
    // a copy onto the same file.
    EXPECT_EQ(LastReportTitle(), "复制帐本");
    EXPECT_EQ(ReadBytes(Book("别的.kx8")), "another book");
    EXPECT_FALSE(Names().contains("别的.KX8"));
}

TEST_F(BookOperationsTest, RenameGivesUpperCaseExtensionAndNeverTakesAnotherBooksName)
{
    // The new name is given without an extension; .KX8 is added, so the lower-case extension of
    // the old name is not kept.
    EXPECT_TRUE(RenameBookFile(Book("家用.kx8"), "家用2"));
    EXPECT_EQ(ReadBytes(Book("家用2.KX8")), bookBytes);
    EXPECT_FALSE(Names().contains("家用.kx8"));

    WriteBytes(Book("其他.kx8"), "other book");
    // The wanted names end in .KX8, while 其他 and 家用_BAK~~~~ exist with .kx8: a name is taken even
    // if only the letter case of its extension differs. 家用_备份.KX8 is an exact clash.
    for (const char* taken : {"其他", "家用_BAK~~~~", "家用_备份"}) {
        // Cleared on each round, so that the title found below comes from this refusal and not
        // from the one before.
        ClearRecordedErrorReports();
        EXPECT_FALSE(RenameBookFile(Book("家用2.KX8"), taken)) << taken;
        EXPECT_EQ(LastReportTitle(), "重命名帐本") << taken;
    }
    EXPECT_EQ(ReadBytes(Book("其他.kx8")), "other book");
    EXPECT_EQ(ReadBytes(Book("家用_BAK~~~~.kx8")), bookBytes);
    EXPECT_EQ(ReadBytes(Book("家用2.KX8")), bookBytes);

    // Only the book's own name in other letters: a plain rename.
    EXPECT_TRUE(RenameBookFile(Book("家用2.KX8"), "家用2"));
    EXPECT_EQ(ReadBytes(Book("家用2.KX8")), bookBytes);
}

TEST_F(BookOperationsTest, RenameRefusesNamesThatWouldMoveTheBook)
{
    // The subfolder really exists, so "子/家用" has a place to go and must be refused for the name
    // itself, not for a missing folder.
    QDir(shelfDir.path()).mkdir("子");
    const QStringList before = Names();
    for (const char* answer : {"..", ".", "../逃走", "子/家用", "a:b", "x*"}) {
        messages->shown.clear();
        EXPECT_FALSE(RenameBookFile(Book("家用.kx8"), answer)) << answer;
        EXPECT_TRUE(Shown("帐本名称中非法字符，请重新输入。")) << answer;
    }
    EXPECT_FALSE(RenameBookFile(Book("家用.kx8"), "")); // nothing asked, nothing done
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(QDir(shelfDir.path() + "/子").isEmpty());
    // Both temporary folders are created in the same parent folder, so this is where "../逃走" would
    // have landed from the shelf.
    EXPECT_FALSE(QFile::exists(programDir.path() + "/../逃走.KX8"));
}

// A copy or rename to a name whose derived files would pass the file system's
// 255 bytes or, in a deep folder, the engine's 512-byte paths is refused by
// name, the shelf as it was; one byte less is made, and optimises. A book
// left under a name too long (by an earlier version) is not optimised: told
// why, nothing left beside it.
TEST_F(BookOperationsTest, CopyRenameAndOptimiseTakeNamesUpToTheLimitAndRefuseOneByteMore)
{
    const std::string deep = DeepFolderUnder(folder);
    std::filesystem::copy_file(std::filesystem::u8path(Book("家用.kx8")), std::filesystem::u8path(deep + "家用.kx8"));
    using Operation = std::function<bool(const std::string& in, const std::string& title)>;
    // Each operation gets a folder holding 家用.kx8 and a title without its extension, and returns
    // whether the book manager's function succeeded. That lets one loop body check all three.
    const std::pair<const char*, Operation> operations[] = {
        {"copy", [](const std::string& in, const std::string& title) { return CopyBookFile(in + "家用.kx8", in + title + ".KX8"); }},
        {"rename", [](const std::string& in, const std::string& title) { return RenameBookFile(in + "家用.kx8", title); }},
        {"optimise", [](const std::string& in, const std::string& title) {
             // Renamed through the file system, because RenameBookFile would refuse the long title
             // itself and OptimizeBookFile would never meet it.
             std::filesystem::rename(std::filesystem::u8path(in + "家用.kx8"), std::filesystem::u8path(in + title + ".KX8"));
             return OptimizeBookFile(in + title + ".KX8");
         }},
    };
    const auto entries = [](const std::string& book) { return std::pair{EntryIds(book, "1"), EntryIds(book, "2")}; };
    for (const std::string& in : {folder, deep}) {
        // The limit is worked out for each folder, since in the deep one the length of the whole
        // path counts as well as that of the name.
        const std::size_t limit = LongestTitleBytesIn(in);
        for (const auto& [operation, run] : operations) {
            for (const LongTitleCase& c : LongTitleCases) {
                SCOPED_TRACE(std::string(operation) + ", " + c.what + (in == deep ? ", deep folder" : ""));
                const std::string title = TitleOfBytes(c.TitleBytes(limit));
                const std::string book = in + title + ".KX8";
                const std::string kept = ReadBytes(in + "家用.kx8");
                const QStringList before = QDir(QString::fromStdString(in)).entryList(QDir::Files);
                messages->shown.clear();
                const bool optimising = std::string(operation) == "optimise";
                EXPECT_EQ(run(in, title), c.made);
                if (c.made) {
                    // A copied or renamed book must hold the source's bytes and then optimise
                    // under its long name. In the optimise case run has already rewritten the
                    // book, so comparing it with the earlier bytes would fail.
                    if (!optimising) {
                        EXPECT_EQ(ReadBytes(book), kept);
                        EXPECT_TRUE(OptimizeBookFile(book));
                    }
                    // For all three operations the last message is the one from optimising; only
                    // the last is compared, so earlier messages would not matter here.
                    EXPECT_EQ(ShownTexts().back(), "《" + title + ".KX8》\r\n\r\n优化帐本成功完成");
                    EXPECT_EQ(entries(book), (std::pair{std::vector<int>{1, 2, 3, 4, 5, 6, 9}, std::vector<int>{1, 2, 3}}));
                } else {
                    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"帐本名称太长，请重新命名。\r\n《" + title + ".KX8》"});
                    // A refused optimisation leaves the book under the long title the lambda gave
                    // it; a refused copy or rename leaves it at 家用.kx8.
                    EXPECT_EQ(ReadBytes(optimising ? book : in + "家用.kx8"), kept);
                }
                // Nothing left beside the book: only a copy adds a file.
                const int added = c.made && std::string(operation) == "copy" ? 1 : 0;
                // Counts all files in the folder, so a leftover under any name shows up. A rename
                // or an optimisation must leave the count as it was.
                EXPECT_EQ(QDir(QString::fromStdString(in)).entryList(QDir::Files).size(), before.size() + added);
                // The one book under its own name again, as made, for the next case.
                if (std::filesystem::exists(std::filesystem::u8path(book)))
                    std::filesystem::remove(std::filesystem::u8path(book));
                // A rename or optimisation has taken 家用.kx8 away, so it is written anew; after a
                // copy this only puts the same bytes back.
                WriteBytes(in + "家用.kx8", bookBytes);
            }
        }
    }
}

TEST_F(BookOperationsTest, OptimisingPurgesOnlyDeletedEntriesAndKeepsTheIds)
{
    EXPECT_TRUE(OptimizeBookFile(Book("家用.kx8")));
    EXPECT_TRUE(Shown("优化帐本成功完成"));
    // Entries 7 and 8 are gone but 9 is still 9: the rows that stay are not renumbered to close
    // the gap.
    EXPECT_EQ(EntryIds(Book("家用.kx8"), "1"), (std::vector<int>{1, 2, 3, 4, 5, 6, 9}));
    EXPECT_EQ(EntryIds(Book("家用.kx8"), "2"), (std::vector<int>{1, 2, 3}));
    // The .BAK safety copy and the .NEW file exist only while the work runs; a success removes
    // both.
    EXPECT_FALSE(Names().contains("家用.BAK"));
    EXPECT_FALSE(Names().contains("家用.NEW"));
    const std::string optimised = ReadBytes(Book("家用.kx8"));
    // The finished file must carry the disguised header again, as a book on disk does; the check
    // reads the raw bytes, not the database.
    EXPECT_TRUE(BookHeader::IsDisguised(reinterpret_cast<const std::uint8_t*>(optimised.data())));
    EXPECT_LE(optimised.size(), bookBytes.size());
    // The counter goes on after the purged IDs; the book opens as a book.
    BookDatabase db;
    db.Open(Book("家用.kx8"), FixtureBook::password());
    db.Execute("insert into [1] ([状态],[摘要]) values (0,?)", {FieldValue("新")});
    // The highest ID kept is 9, so the new entry gets 10; the gaps at 7 and 8 are not filled.
    EXPECT_EQ(db.LastInsertRowId(), 10);
}

TEST_F(BookOperationsTest, AFailedCompactionOrFinalRenameLeavesTheWholeBook)
{
    // Only the compact step is replaced, and a result other than 0 means failure. It writes the
    // target first, so there is a real .NEW file that has to be cleaned up.
    OptimizeSteps failingCompaction;
    failingCompaction.compact = [](const std::string& source, const std::string& target, const std::string& pw) {
        CompactBookDatabase(source, target, pw); // it wrote its file, then failed
        return 1;
    };
    // Here compaction works and the last step fails, with both the error code set and false
    // returned, as a failed file system call would do it.
    OptimizeSteps failingRename;
    failingRename.replace = [](const std::string&, const std::string&, std::error_code& error) {
        error = std::make_error_code(std::errc::io_error);
        return false;
    };
    // The first round leaves its 家用.BAK behind, so the second also shows that an existing safety
    // copy does not get in the way.
    for (const OptimizeSteps* steps : {&failingCompaction, &failingRename}) {
        messages->shown.clear();
        EXPECT_FALSE(OptimizeBookFile(Book("家用.kx8"), *steps));
        EXPECT_FALSE(Shown("优化帐本成功完成"));
        EXPECT_EQ(ReadBytes(Book("家用.kx8")), bookBytes);
        EXPECT_EQ(ReadBytes(Book("家用.BAK")), bookBytes); // the safety copy stays beside it
        EXPECT_FALSE(Names().contains("家用.NEW"));
        EXPECT_EQ(EntryIds(Book("家用.kx8"), "1"), AllDaily);
        EXPECT_EQ(EntryIds(Book("家用.kx8"), "2"), AllSales);
    }
    EXPECT_EQ(LastReportTitle(), "优化帐本");
}

TEST_F(BookOperationsTest, ABookOpenElsewhereIsNotOptimisedRenamedOrDeleted)
{
    TemporaryTrash trash;
    // A second presence object in this same process plays the other computer, holding the book
    // with a shared hold until Release.
    BookPresence otherComputer;
    ASSERT_TRUE(otherComputer.HoldShared(Book("家用.kx8")));
    EXPECT_TRUE(IsBookOpenElsewhere(Book("家用.kx8")));
    EXPECT_FALSE(OptimizeBookFile(Book("家用.kx8")));
    EXPECT_FALSE(RenameBookFile(Book("家用.kx8"), "新名"));
    // No answer to a password box is prepared here: the refusal has to come before the password
    // question.
    EXPECT_FALSE(DeleteBookFile(Book("家用.kx8"), nullptr));
    // The messages are not cleared between the three calls, so each refusal must have left its own
    // wording.
    for (const char* action : {"不能优化。", "不能更名。", "不能删除。"})
        EXPECT_TRUE(Shown(std::string("此帐本正在被其他电脑打开使用，") + action)) << action;
    EXPECT_EQ(ReadBytes(Book("家用.kx8")), bookBytes);
    EXPECT_TRUE(Names().contains("家用.kx8"));
    EXPECT_FALSE(Names().contains("家用.BAK"));
    EXPECT_FALSE(Names().contains("新名.KX8"));

    // Once the hold is released the same optimisation succeeds, which shows that the hold alone
    // caused the refusal.
    otherComputer.Release();
    EXPECT_FALSE(IsBookOpenElsewhere(Book("家用.kx8")));
    EXPECT_TRUE(OptimizeBookFile(Book("家用.kx8")));
}

// The 总裁 password question of a deletion, answered as the user would.
class DeleteBookTest : public BookOperationsTest {
protected:
    void TearDown() override
    {
        PasswordMissCount() = 0; // the box counts wrong entries for the whole run
        BookOperationsTest::TearDown();
    }
    bool DeleteAnswering(std::function<void(PasswordBox&)> answer)
    {
        // The answer must be arranged before the deletion starts, because DeleteBookFile shows the
        // box itself and returns only after the box has been answered.
        WhenShown<PasswordBox>(std::move(answer));
        return DeleteBookFile(Book("家用.kx8"), nullptr);
    }
    TemporaryTrash trash;
};

TEST_F(DeleteBookTest, AWrongOrCancelledPasswordLeavesTheBook)
{
    EXPECT_FALSE(DeleteAnswering([](PasswordBox& box) { ClickOn(box.cancelButton()); }));
    EXPECT_FALSE(DeleteAnswering([](PasswordBox& box) {
        box.passwordBox()->setText(QStringLiteral("9999"));
        // A wrong password does not close the box, so the same answer function also has to cancel
        // it; otherwise the deletion would go on waiting.
        ClickOn(box.okButton()); // wrong: told, the box stays
        EXPECT_TRUE(box.isVisible());
        ClickOn(box.cancelButton());
    }));
    EXPECT_FALSE(Shown("帐本将被移到回收站")); // never asked to confirm
    EXPECT_EQ(ReadBytes(Book("家用.kx8")), bookBytes);
    EXPECT_TRUE(trash.trashedNames().isEmpty());
    // Checking the password must not leave the shared database open on a book that was not
    // deleted.
    EXPECT_FALSE(TheBookDatabase().IsOpen());
}

TEST_F(DeleteBookTest, TheRightPasswordAndConfirmationMoveTheBookToTheTrash)
{
    auto rightPassword = [](PasswordBox& box) {
        box.passwordBox()->setText(QString::fromStdString(Fixture::UserPassword));
        ClickOn(box.okButton());
    };
    // One Cancel is queued for the first confirmation. The second deletion finds no queued answer
    // and goes ahead, so both outcomes are tested with the same password.
    messages->answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(DeleteAnswering(rightPassword));
    EXPECT_TRUE(Shown("帐本将被移到回收站"));
    EXPECT_EQ(ReadBytes(Book("家用.kx8")), bookBytes);

    EXPECT_TRUE(DeleteAnswering(rightPassword));
    EXPECT_FALSE(Names().contains("家用.kx8"));
    EXPECT_EQ(trash.trashedNames(), QStringList{"家用.kx8"});
    // The trashed file equals the original byte for byte, so checking the password wrote nothing
    // into the book.
    EXPECT_EQ(ReadBytes(trash.filesFolder() + "家用.kx8"), bookBytes);
}

TEST_F(DeleteBookTest, AFileThatIsNoBookIsAskedAboutAndTrashed)
{
    // 6000 letters x cannot be opened as a book, so there is no password to ask for and no box
    // answer is prepared; the confirmation is still shown.
    EXPECT_TRUE(DeleteBookFile(Book("旧帐.KX7"), nullptr));
    EXPECT_TRUE(Shown("帐本将被移到回收站"));
    EXPECT_EQ(trash.trashedNames(), QStringList{"旧帐.KX7"});
}

} // namespace

namespace {

// The names a 复制 builds its copy under, left in the folder.
QStringList BuildLeftovers(const QStringList& names)
{
    // These names start with a dot and are found only because Names() lists hidden files too.
    QStringList left;
    for (const QString& name : names)
        if (name.startsWith(".新帐本-"))
            left << name;
    return left;
}

} // namespace

// A 复制 killed just before or just after any of its calls that name or
// unname a file (link, unlink, rename, renameat2, remove) leaves the copy
// whole under its name with an identity of its own, or no file under that
// name; what it left hidden under the name it built the copy under (the
// copy, its journal, the copy's temporary) goes at the next 复制 into the
// folder, once no program has written it for a minute.
TEST_F(BookOperationsTest, AKilledCopyLeavesNoCopyOfTheSourceBehind)
{
    const std::string source = Book("家用.kx8");
    // The source gets its identity first; without one its copy would have none either, and the
    // comparison of identities below would prove nothing. The list of names is taken afterwards,
    // as the state every round must return to.
    const std::string identity = EnsureBookFileIdentity(source);
    const QStringList before = Names();
    long calls = 0;
    {
        // A complete copy is run once to learn how many file calls it makes. Counting stops before
        // the result is checked and the copy removed, so the test's own remove is not counted.
        FileCalls::StartCounting();
        const bool copied = CopyBookFile(source, Book("数过.KX8"));
        calls = FileCalls::StopCounting();
        ASSERT_TRUE(copied);
        std::filesystem::remove(std::filesystem::u8path(Book("数过.KX8")));
    }
    ASSERT_GE(calls, 2) << "the copy takes the hidden name, then the copy's";

    for (const FileCalls::KillWhen when : {FileCalls::KillWhen::Before, FileCalls::KillWhen::After}) {
        // The index starts at 0 while the trace text counts from 1. Each call is tried twice,
        // before and after: with 3 calls, 6 children are killed.
        for (long kill = 0; kill < calls; ++kill) {
            SCOPED_TRACE(std::string("killed ") + (when == FileCalls::KillWhen::Before ? "before" : "after") +
                         " file call " + std::to_string(kill + 1) + " of " + std::to_string(calls));
            const pid_t child = ::fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                FileCalls::StartCounting(kill, when);
                // If the child is not killed, _exit ends it without running destructors; a normal
                // exit from the test could delete the temporary folders the parent still uses. The
                // parent then fails at WIFSIGNALED instead of passing unnoticed.
                CopyBookFile(source, Book("副本.KX8"));
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status));

            const QStringList left = BuildLeftovers(Names());
            // Both outcomes are allowed, a whole copy or no file. If the name exists, the book
            // must open, hold all entries and have an identity other than the source's.
            if (std::filesystem::exists(std::filesystem::u8path(Book("副本.KX8")))) {
                EXPECT_EQ(EntryIds(Book("副本.KX8"), "1"), AllDaily);
                const std::string copied = ReadBookFileIdentity(Book("副本.KX8"));
                EXPECT_EQ(copied.size(), 32u);
                EXPECT_NE(copied, identity) << "the copy under its name is a book of its own";
                std::filesystem::remove(std::filesystem::u8path(Book("副本.KX8")));
            }
            // Leftovers are cleared only after a minute without writing. Setting their time back
            // two minutes passes that limit without making the test wait.
            const auto twoMinutesAgo = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
            for (const QString& name : left)
                std::filesystem::last_write_time(std::filesystem::u8path(Book(name.toStdString())), twoMinutesAgo);

            // This copy does the clearing. It uses another name, so its result cannot be confused
            // with what the killed copy left.
            ASSERT_TRUE(CopyBookFile(source, Book("又一个副本.KX8")));
            EXPECT_EQ(BuildLeftovers(Names()).join(" ").toStdString(), "")
                << "of " << left.join(" ").toStdString() << " left by the killed copy";
            EXPECT_EQ(EntryIds(Book("又一个副本.KX8"), "1"), AllDaily);
            EXPECT_NE(ReadBookFileIdentity(Book("又一个副本.KX8")), identity);
            std::filesystem::remove(std::filesystem::u8path(Book("又一个副本.KX8")));
            // Comparing the whole list also catches leftovers whose names do not begin with the
            // prefix BuildLeftovers looks for.
            EXPECT_EQ(Names().join(" ").toStdString(), before.join(" ").toStdString());
            EXPECT_EQ(ReadBookFileIdentity(source), identity);
            EXPECT_EQ(EntryIds(source, "1"), AllDaily);
        }
    }
}

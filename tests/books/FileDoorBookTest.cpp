// The book manager's operations through the file door, with another computer
// (a second process) on the books involved: a name that is taken — in any
// letter case, with the journal of a write cut off in the book there, open or
// held alone on another computer — is refused before anything is touched; a
// book's journal name is never written; and a move a killed program left
// between its link and its unlink (a folder whose renameat2 gives EINVAL) is
// finished by the next operation. Every book is read back after each step.
#include "BookManagerFixture.h"
#include "OtherComputer.h"
#include "ToldTexts.h"

#include "books/BookFolder.h"
#include "books/BookOperations.h"
#include "books/CreateBook.h"
#include "core/ErrorReport.h"
#include "core/FileRename.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookJournal.h"
#include "support/TemporaryTrash.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

class FileDoorBookTest : public BookShelfTest {
protected:
    void SetUp() override
    {
        BookShelfTest::SetUp();
        homeEntries = std::stoi(EntriesReadBack(Book("家用.kx8")));
        WriteBytes(Book("乙.kx8"), bookBytes);
        AddEntries(Book("乙.kx8"), 14);
        subjectBytes = ReadBytes(Book("乙.kx8"));
    }
    // 丙.KX8: a book of its own, with 60 entries more than 家用.
    void MakeTakenBook()
    {
        std::filesystem::remove(std::filesystem::u8path(JournalPath(Book("丙.KX8"))));
        WriteBytes(Book("丙.KX8"), bookBytes);
        AddEntries(Book("丙.KX8"), 60);
    }
    std::string Told()
    {
        std::string told = ToldTexts(messages);
        messages->shown.clear();
        ClearRecordedErrorReports();
        return told;
    }

    ScopedMessageRecorder messages;
    std::string subjectBytes;
    int homeEntries = 0;
};

// 更名, 复制 and 新建 onto 丙.KX8 while another computer uses it (it died
// inside a write and left its journal, or has it open, or holds it alone):
// refused as a taken name, its journal untouched, and 丙 reads back with its
// own entries only.
TEST_F(FileDoorBookTest, ATakenNameIsRefusedBeforeTheJournalOfItsBookIsTouched)
{
    TemporaryTrash trash;
    const std::string taken = Book("丙.KX8");
    struct Operation {
        const char* what;
        std::function<bool()> run;
        const char* told;
    };
    const Operation operations[] = {
        {"更名 乙 to 丙", [&] { return RenameBookFile(Book("乙.kx8"), "丙"); }, "《丙.KX8》\r\n帐本已存在，请重新命名。"},
        {"复制 to 丙 in another letter case", [&] { return CopyBookFile(Book("乙.kx8"), Book("丙.kx8")); },
         "帐本已存在，请重新命名。"},
        {"新建 under a name taken meanwhile",
         [&] { return CreateBook(Book("家用.kx8"), Book("丙.kx8"), NewBookMode::Continuation); }, "新建帐本"},
        {"复制 to 丙's journal", [&] { return CopyBookFile(Book("乙.kx8"), JournalPath(taken)); }, "这是帐本的日志文件"},
    };
    for (const Operation& op : operations) {
        for (const OtherUse other : EveryOtherUse) {
            SCOPED_TRACE(std::string(op.what) + ", " + NameOf(other));
            MakeTakenBook();
            OtherProgram computer = OtherComputer(taken);
            const int otherEntries = PutOther(computer, taken, other);
            const std::string journal = ReadBytes(JournalPath(taken));
            const bool hadJournal = HasJournal(taken);

            EXPECT_FALSE(op.run());
            const std::string told = Told();
            EXPECT_NE(told.find(op.told), std::string::npos) << told;
            EXPECT_EQ(HasJournal(taken), hadJournal);
            EXPECT_EQ(ReadBytes(JournalPath(taken)), journal) << "the journal stays its book's";
            EXPECT_TRUE(trash.trashedNames().isEmpty());

            OtherGoesOn(computer, other);
            const int extra = otherEntries + (other == OtherUse::OpenThere ? 1 : 0);
            EXPECT_EQ(EntriesReadBack(taken), WholeWithEntries(homeEntries + 60 + extra));
            EXPECT_EQ(ReadBytes(Book("乙.kx8")), subjectBytes);
            EXPECT_EQ(EntriesReadBack(Book("丙.kx8")), "missing");
        }
    }
}

// 更名 乙 → 乙 in another letter case, with the journal of another book's
// write that died (another computer, killed inside it) left beside the new
// spelling: the journal is no file's there and goes to the trash before the
// rename, so opening the renamed book plays none of the other book's pages
// into it; it reads back with its own entries only.
TEST_F(FileDoorBookTest, ARenameToAnotherLetterCaseTakesNoJournalOfAnotherBook)
{
    TemporaryTrash trash;
    const std::string renamed = Book("乙.KX8");
    MakeTakenBook();
    ASSERT_TRUE(OtherComputerDiesInsideAWrite(Book("丙.KX8")));
    std::filesystem::rename(std::filesystem::u8path(JournalPath(Book("丙.KX8"))),
                            std::filesystem::u8path(JournalPath(renamed)));

    EXPECT_TRUE(RenameBookFile(Book("乙.kx8"), "乙"));
    EXPECT_EQ(Told(), "");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(renamed)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(Book("乙.kx8"))));
    EXPECT_FALSE(HasJournal(renamed));
    EXPECT_EQ(trash.trashedNames().size(), 1) << "the other book's journal";

    // Another computer opens the renamed book and writes into it.
    OtherProgram computer = OtherComputer(renamed);
    EXPECT_EQ(computer.Ask('o'), "opened");
    EXPECT_EQ(computer.Ask('w'), "1");
    EXPECT_EQ(computer.Stop(), 0);
    EXPECT_EQ(EntriesReadBack(renamed), WholeWithEntries(homeEntries + 14 + 1));
}

// A file system whose rename that must not replace gives EINVAL (a network
// folder): the move links the new name, then unlinks the old one.
int RefusedRename(const char*, const char*)
{
    errno = EINVAL;
    return -1;
}

// The program is killed between the link and the unlink.
int LinkThenDie(const char* from, const char* to)
{
    ::link(from, to);
    ::raise(SIGKILL);
    return -1;
}

struct OnANetworkFolder {
    OnANetworkFolder() { SetRenameCalls({RefusedRename, nullptr}); }
    ~OnANetworkFolder() { SetRenameCalls({}); }
};

bool OneFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_ino == second.st_ino &&
           first.st_dev == second.st_dev;
}

// 更名 乙 → 丙 in a second process killed between the link and the unlink
// leaves one book under two names; whatever comes next (the list, a write
// that dies through the new name, 更名 again, opening the old name) finds
// the move finished: the old name is gone, the book whole under the new one.
TEST_F(FileDoorBookTest, AMoveKilledBetweenLinkAndUnlinkIsFinishedByTheNextOperation)
{
    const OnANetworkFolder network;
    const std::string old = Book("乙.kx8");
    const std::string moved = Book("丙.KX8");
    const int subjectEntries = homeEntries + 14;
    struct Next {
        const char* what;
        std::function<void()> run;
        std::string bookAt;
        int entries;
    };
    const Next nexts[] = {
        {"the book list", [&] { ListBookFiles(folder, false); }, moved, subjectEntries},
        {"a write that dies through the new name, then another computer opening the old one",
         [&] {
             EXPECT_TRUE(OtherComputerDiesInsideAWrite(moved));
             OtherProgram computer = OtherComputer(old);
             EXPECT_EQ(computer.Ask('o'), "missing");
             EXPECT_EQ(computer.Stop(), 0);
         },
         moved, subjectEntries},
        {"更名 again", [&] { EXPECT_TRUE(RenameBookFile(moved, "丁")); }, Book("丁.KX8"), subjectEntries},
        {"another computer opening the old name",
         [&] {
             OtherProgram computer = OtherComputer(old);
             EXPECT_EQ(computer.Ask('o'), "missing");
             EXPECT_EQ(computer.Stop(), 0);
         },
         moved, subjectEntries},
    };
    for (const Next& next : nexts) {
        SCOPED_TRACE(next.what);
        for (const char* name : {"乙.kx8", "丙.KX8", "丁.KX8"})
            std::filesystem::remove(std::filesystem::u8path(Book(name)));
        WriteBytes(old, subjectBytes);

        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            SetRenameCalls({RefusedRename, LinkThenDie});
            RenameBookFile(old, "丙");
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_TRUE(OneFile(old, moved)) << "killed between the link and the unlink";

        next.run();
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(old)));
        EXPECT_EQ(EntriesReadBack(next.bookAt), WholeWithEntries(next.entries));
        EXPECT_EQ(Told(), "");
    }
}

} // namespace

// The opening copy, the backup rotation and the mirror copies while another
// computer (a second process) has one of their files open as a book, holds it
// alone, or left it half-written with its journal. Every file is read back.
#include "books/BackupTitle.h"
#include "books/BookBackups.h"

#include "books/OtherComputer.h"
#include "core/storage/BookIdentity.h"
#include "core/storage/BookJournal.h"
#include "support/FixtureBook.h"
#include "support/TemporaryTrash.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace BookFiles;

namespace {

std::string Folder(const QTemporaryDir& dir) { return dir.path().toStdString() + "/"; }

std::string Bytes(const std::string& path)
{
    std::ifstream file(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class BackupSharingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureBookFileIdentity(book.path()); // so every copy MakeBook makes is one of this book
        original = Bytes(book.path());
        base = std::stoi(EntriesReadBack(book.path()));
    }
    std::string Generation(int n) const { return program + GenerationName(title, n); }
    std::string Opening() const { return program + OpeningCopyName(title); }
    // A copy of the book as made, with `extra` entries more, holding a state the book had.
    void MakeBook(const std::string& path, int extra) const
    {
        std::ofstream(fs::u8path(path), std::ios::binary | std::ios::trunc) << original;
        AddEntries(path, extra);
        MarkAsStateOf(path, book.path());
    }
    // One run on the book: opened (the opening copy taken), an entry added, closed changed.
    void RunChanged(std::array<std::string, 2> mirrors)
    {
        BookBackups backups(program);
        EXPECT_TRUE(backups.TakeOpeningCopy(book.path()));
        AddEntries(book.path(), 1);
        backups.Close(book.path(), true, mirrors);
    }
    void ExpectNoJournalBeside(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
            EXPECT_FALSE(HasJournal(path)) << path;
    }

    TemporaryTrash trash;
    FixtureBook book;
    std::string title = BookTitle(book.path());
    QTemporaryDir programDir, mirrorDir;
    std::string program = Folder(programDir);
    std::string mirror = Folder(mirrorDir);
    // The title the book's copies take beside a copy changed as a book of its own.
    std::string ownTitle = BackupTitleOfKind(program, book.path(), 1);
    std::string original; // the book as made
    int base = 0;         // its entries
};

// A changed close fills the mirror folder: its copy of the book (or of a
// backup) that another computer uses is left as it is, the other copies are
// made, and a copy with a journal beside it is replaced whole.
TEST_F(BackupSharingTest, AMirrorCopyReplacesOnlyAFileItHoldsAlone)
{
    struct Target {
        const char* what;
        std::string path;
        int extra; // its entries more than the book's, as made
    };
    const Target targets[] = {
        {"the mirror's book", mirror + MirrorBookName(title), 5},
        {"the mirror's newest backup", mirror + GenerationName(title, 1), 7},
    };
    for (const Target& target : targets) {
        for (const OtherUse other : EveryOtherUse) {
            SCOPED_TRACE(std::string(target.what) + ", " + NameOf(other));
            for (const Target& t : targets)
                MakeBook(t.path, t.extra);
            fs::remove(fs::u8path(Generation(1)));
            const std::string targetBytes = Bytes(target.path);
            OtherProgram computer = OtherComputer(target.path);
            const int written = PutOther(computer, target.path, other);
            const int bookBefore = std::stoi(EntriesReadBack(book.path()));

            RunChanged({mirror, ""});
            OtherGoesOn(computer, other);

            const bool left = other != OtherUse::DiedInsideAWrite;
            const std::string bookCopy = WholeWithEntries(bookBefore + 1), backupCopy = WholeWithEntries(bookBefore);
            const std::string& made = target.path == targets[0].path ? bookCopy : backupCopy;
            if (left) {
                EXPECT_EQ(EntriesReadBack(target.path), WholeWithEntries(base + target.extra + (written ? 2 : 0)));
                if (other == OtherUse::HeldAloneThere) {
                    EXPECT_EQ(Bytes(target.path), targetBytes);
                }
            } else {
                EXPECT_EQ(EntriesReadBack(target.path), made);
            }
            // The other copy is made as always; where the other computer
            // wrote into the copy, it is a book of its own, and the book's
            // copies take a title of their own.
            const Target& otherTarget = target.path == targets[0].path ? targets[1] : targets[0];
            const bool moved = written > 0;
            const std::string otherCopy = !moved ? otherTarget.path
                                          : otherTarget.path == targets[0].path ? mirror + MirrorBookName(ownTitle)
                                                                                : mirror + GenerationName(ownTitle, 1);
            EXPECT_EQ(EntriesReadBack(otherCopy), otherTarget.path == targets[0].path ? bookCopy : backupCopy);
            if (moved)
                for (const Target& t : targets)
                    fs::remove(fs::u8path(mirror + (t.path == targets[0].path ? MirrorBookName(ownTitle)
                                                                                : GenerationName(ownTitle, 1))));
            EXPECT_EQ(EntriesReadBack(Generation(1)), backupCopy);
            ExpectNoJournalBeside({targets[0].path, targets[1].path, book.path(), Generation(1)});
        }
    }
}

// A changed close with all three backups made: a generation another computer
// uses stops the rotation before anything moves (every generation and the
// opening copy stay under their names); one left half-written is put back
// before it moves.
TEST_F(BackupSharingTest, TheRotationMovesOrRemovesNoGenerationInUseElsewhere)
{
    for (const int used : {3, 1}) {
        for (const OtherUse other : EveryOtherUse) {
            SCOPED_TRACE("generation " + std::to_string(used) + ", " + NameOf(other));
            for (int n = 1; n <= 3; ++n)
                MakeBook(Generation(n), n);
            fs::remove(fs::u8path(Opening()));
            OtherProgram computer = OtherComputer(Generation(used));
            const int written = PutOther(computer, Generation(used), other);
            const int bookBefore = std::stoi(EntriesReadBack(book.path()));

            RunChanged({"", ""});
            OtherGoesOn(computer, other);

            if (other == OtherUse::DiedInsideAWrite) {
                // Rotated: the opening copy is the newest, the oldest is gone.
                EXPECT_EQ(EntriesReadBack(Generation(1)), WholeWithEntries(bookBefore));
                EXPECT_EQ(EntriesReadBack(Generation(2)), WholeWithEntries(base + 1));
                EXPECT_EQ(EntriesReadBack(Generation(3)), WholeWithEntries(base + 2));
                EXPECT_EQ(EntriesReadBack(Opening()), "missing");
            } else {
                for (int n = 1; n <= 3; ++n)
                    EXPECT_EQ(EntriesReadBack(Generation(n)), WholeWithEntries(base + n + (n == used && written ? 2 : 0))) << n;
                if (written) {
                    // Written into there, it is a book of its own: the book's
                    // backups take a title of their own.
                    EXPECT_EQ(EntriesReadBack(Opening()), "missing");
                    EXPECT_EQ(EntriesReadBack(program + GenerationName(ownTitle, 1)), WholeWithEntries(bookBefore));
                    fs::remove(fs::u8path(program + GenerationName(ownTitle, 1)));
                } else {
                    EXPECT_EQ(EntriesReadBack(Opening()), WholeWithEntries(bookBefore));
                }
            }
            EXPECT_EQ(EntriesReadBack(program + RetiredGenerationName(title)), "missing");
            ExpectNoJournalBeside({Generation(1), Generation(2), Generation(3), Opening()});
        }
    }
}

// Opening a book takes its opening copy: from a book another computer writes
// or left half-written, the copy is whole; a stale opening copy another
// computer uses is left as it is (and no copy is taken); a journal left
// beside the name never reaches the copy; an unchanged close leaves an
// opening copy another computer opened.
TEST_F(BackupSharingTest, TheOpeningCopyIsWholeAndNeverTakesAFileInUse)
{
    for (const OtherUse other : {OtherUse::OpenThere, OtherUse::DiedInsideAWrite}) {
        SCOPED_TRACE(std::string("the book ") + NameOf(other));
        MakeBook(book.path(), 0);
        OtherProgram computer = OtherComputer(book.path());
        const int written = PutOther(computer, book.path(), other);
        BookBackups backups(program);
        EXPECT_TRUE(backups.TakeOpeningCopy(book.path()));
        EXPECT_EQ(EntriesReadBack(Opening()), WholeWithEntries(base + written));
        EXPECT_FALSE(HasJournal(book.path()));
        OtherGoesOn(computer, other);
        std::array<std::string, 2> noMirrors;
        backups.Close(book.path(), false, noMirrors);
        EXPECT_EQ(EntriesReadBack(Opening()), "missing");
    }
    MakeBook(book.path(), 0);
    for (const OtherUse other : {OtherUse::OpenThere, OtherUse::HeldAloneThere}) {
        SCOPED_TRACE(std::string("a stale opening copy ") + NameOf(other));
        MakeBook(Opening(), 4);
        OtherProgram computer = OtherComputer(Opening());
        const int written = PutOther(computer, Opening(), other);
        BookBackups backups(program);
        // Written into there, it is a book of its own: the book's opening
        // copy takes a title of its own.
        EXPECT_EQ(backups.TakeOpeningCopy(book.path()), written > 0);
        OtherGoesOn(computer, other);
        EXPECT_EQ(EntriesReadBack(Opening()), WholeWithEntries(base + 4 + (written ? 2 : 0)));
        EXPECT_EQ(EntriesReadBack(Generation(1)), "missing");
        EXPECT_EQ(EntriesReadBack(program + OpeningCopyName(ownTitle)), written ? WholeWithEntries(base) : "missing");
        fs::remove(fs::u8path(Opening()));
        fs::remove(fs::u8path(program + OpeningCopyName(ownTitle)));
    }
    {
        SCOPED_TRACE("a journal left beside the opening copy's name");
        const std::string other = program + "别的.kx8";
        MakeBook(other, 9);
        ASSERT_TRUE(OtherComputerDiesInsideAWrite(other));
        ASSERT_EQ(std::rename(JournalPath(other).c_str(), JournalPath(Opening()).c_str()), 0);
        BookBackups backups(program);
        EXPECT_TRUE(backups.TakeOpeningCopy(book.path()));
        EXPECT_EQ(EntriesReadBack(Opening()), WholeWithEntries(base));
        EXPECT_FALSE(HasJournal(Opening()));
        EXPECT_TRUE(trash.trashedNames().contains(QString::fromStdString(OpeningCopyName(title) + "-journal")));
        std::array<std::string, 2> noMirrors;
        backups.Close(book.path(), false, noMirrors);
        EXPECT_EQ(EntriesReadBack(Opening()), "missing");
    }
    {
        SCOPED_TRACE("an unchanged close, the opening copy open on another computer");
        BookBackups backups(program);
        EXPECT_TRUE(backups.TakeOpeningCopy(book.path()));
        OtherProgram computer = OtherComputer(Opening());
        PutOther(computer, Opening(), OtherUse::OpenThere);
        std::array<std::string, 2> noMirrors;
        backups.Close(book.path(), false, noMirrors);
        OtherGoesOn(computer, OtherUse::OpenThere);
        EXPECT_EQ(EntriesReadBack(Opening()), WholeWithEntries(base + 2));
    }
}

} // namespace

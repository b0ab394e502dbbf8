// Whose backups are whose, told by the books themselves: each program is a
// process of its own (another computer, or another program folder), and every
// copy is read back by its entries. A mirror folder shared by computers that
// each keep their own claims, folders the settings file cannot spell, a
// renamed book and a title as long as names allow never make one book's copy
// replace another's.
#include "books/BookBackups.h"

#include "books/BookOperations.h"
#include "books/OtherComputer.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookIdentity.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace fs = std::filesystem;
using namespace BookFiles;

namespace {

// One run of a program with its program folder `program` on `book`, in a
// process of its own: opened, `entries` written, closed changed with the
// mirror folder `mirror`.
void ChangedRun(const std::string& book, const std::string& program, const std::string& mirror, int entries = 1)
{
    const pid_t child = ::fork();
    if (child == 0) {
        BookBackups backups(program);
        backups.TakeOpeningCopy(book);
        AddEntries(book, entries);
        std::array<std::string, 2> mirrors{mirror, ""};
        backups.Close(book, true, mirrors);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class BackupOwnersTest : public ::testing::Test {
protected:
    void SetUp() override { base = std::stoi(EntriesReadBack(fixture.path())); }
    std::string Dir(const QTemporaryDir& dir) const { return dir.path().toStdString() + "/"; }
    // A book of its own (an older program's: no identity yet) at `path`, with `entries` more than the fixture.
    std::string MakeBook(const std::string& path, int entries) const
    {
        fs::create_directories(fs::u8path(path).parent_path());
        fs::copy_file(fs::u8path(fixture.path()), fs::u8path(path));
        AddEntries(path, entries);
        return path;
    }
    std::string Whole(int entries) const { return WholeWithEntries(base + entries); }

    FixtureBook fixture;
    QTemporaryDir booksDir, mirrorDir, programA, programB;
    std::string books = Dir(booksDir), mirror = Dir(mirrorDir);
    int base = 0;
};

// Two computers, each with its own program folder and its own book of one
// title, share a mirror folder: each is the first of its title in its own
// settings file, yet the second's copies take names of their own.
TEST_F(BackupOwnersTest, TwoComputersSharingAMirrorFolderKeepEachOthersCopies)
{
    const std::string first = MakeBook(books + "总店/我的小店.kx8", 13);
    const std::string second = MakeBook(books + "分店/我的小店.kx8", 3);
    ChangedRun(first, Dir(programA), mirror);
    ChangedRun(first, Dir(programA), mirror);
    ChangedRun(second, Dir(programB), mirror);
    ChangedRun(second, Dir(programB), mirror);

    EXPECT_EQ(EntriesReadBack(mirror + "我的小店.KX8"), Whole(15));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店_备份.KX8"), Whole(14));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店_备份2.KX8"), Whole(13));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店(分店).KX8"), Whole(5));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店(分店)_备份.KX8"), Whole(4));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店(分店)_备份2.KX8"), Whole(3));
    // In its own program folder, each keeps the names it always had.
    EXPECT_EQ(EntriesReadBack(Dir(programA) + "我的小店_备份.KX8"), Whole(14));
    EXPECT_EQ(EntriesReadBack(Dir(programB) + "我的小店_备份.KX8"), Whole(4));
    EXPECT_EQ(ReadBookFileIdentity(mirror + "我的小店.KX8"), ReadBookFileIdentity(first));
    EXPECT_EQ(ReadBookFileIdentity(mirror + "我的小店(分店).KX8"), ReadBookFileIdentity(second));
    EXPECT_NE(ReadBookFileIdentity(first), ReadBookFileIdentity(second));
}

// A book that lives in the mirror folder under the mirror copy's name, used
// on this computer, is never replaced by another book's mirror copy.
TEST_F(BackupOwnersTest, ABookLivingInTheMirrorFolderIsNoOtherBooksCopy)
{
    const std::string living = MakeBook(mirror + "我的小店.KX8", 1);
    const std::string other = MakeBook(books + "店/我的小店.kx8", 16);
    ChangedRun(living, Dir(programA), mirror);
    ChangedRun(other, Dir(programA), mirror);
    ChangedRun(other, Dir(programB), mirror);

    EXPECT_EQ(EntriesReadBack(living), Whole(2));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店(店).KX8"), Whole(18));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店(店)_备份.KX8"), Whole(17));
}

// Folders whose names differ only in characters GBK cannot hold are two
// folders: their books have two backup titles.
TEST_F(BackupOwnersTest, FoldersTheSettingsFileCannotSpellKeepTheirBooksApart)
{
    const std::array<std::array<const char*, 2>, 3> pairs = {{{"店😀", "店😎"}, {"가게", "상점"}, {"Çarşı", "Ñarşı"}}};
    for (const auto& [one, two] : pairs) {
        SCOPED_TRACE(std::string(one) + " / " + two);
        QTemporaryDir program, mirrorFolder;
        const std::string first = MakeBook(books + one + "/我的小店.kx8", 13);
        const std::string second = MakeBook(books + two + "/我的小店.kx8", 3);
        ChangedRun(first, Dir(program), Dir(mirrorFolder));
        ChangedRun(first, Dir(program), Dir(mirrorFolder));
        ChangedRun(second, Dir(program), Dir(mirrorFolder));

        EXPECT_EQ(EntriesReadBack(Dir(program) + "我的小店_备份.KX8"), Whole(14));
        EXPECT_EQ(EntriesReadBack(Dir(program) + "我的小店_备份2.KX8"), Whole(13));
        EXPECT_EQ(EntriesReadBack(Dir(mirrorFolder) + "我的小店.KX8"), Whole(15));
        EXPECT_EQ(EntriesReadBack(Dir(program) + "我的小店(" + two + ")_备份.KX8"), Whole(3));
        EXPECT_EQ(EntriesReadBack(Dir(mirrorFolder) + "我的小店(" + two + ").KX8"), Whole(4));
        EXPECT_EQ(EntriesReadBack(first), Whole(15));
        EXPECT_EQ(EntriesReadBack(second), Whole(4));
    }
}

// 更名 gives up the old title's claim; the next book of that title still
// leaves the renamed book's backups and mirror copy alone.
TEST_F(BackupOwnersTest, ARenamedBooksBackupsAreNotTakenByTheNextBookOfItsOldTitle)
{
    ScopedMessageRecorder messages;
    const std::string first = MakeBook(books + "总店/我的小店.kx8", 13);
    const std::string second = MakeBook(books + "分店/我的小店.kx8", 3);
    ChangedRun(first, Dir(programA), mirror);
    ChangedRun(first, Dir(programA), mirror);
    ASSERT_TRUE(RenameBookFile(first, "新店"));
    const std::string renamed = books + "总店/新店.KX8";
    ChangedRun(second, Dir(programA), mirror);
    ChangedRun(renamed, Dir(programA), mirror);

    EXPECT_EQ(EntriesReadBack(Dir(programA) + "我的小店_备份.KX8"), Whole(14));
    EXPECT_EQ(EntriesReadBack(Dir(programA) + "我的小店_备份2.KX8"), Whole(13));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店.KX8"), Whole(15));
    EXPECT_EQ(EntriesReadBack(Dir(programA) + "我的小店(分店)_备份.KX8"), Whole(3));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店(分店).KX8"), Whole(4));
    EXPECT_EQ(EntriesReadBack(Dir(programA) + "新店_备份.KX8"), Whole(15));
    EXPECT_EQ(EntriesReadBack(mirror + "新店.KX8"), Whole(16));
}

// A book of an older program opened for the first time gets its identity
// before its opening copy is taken, so its copies carry it; a generation the
// older program made has none and cannot tell whose it is: it stays as it
// is, and the book's copies take a name of their own.
TEST_F(BackupOwnersTest, ABookOfAnOlderProgramKeepsTheCopiesThatProgramMade)
{
    const std::string book = MakeBook(books + "店/我的小店.kx8", 2);
    fs::copy_file(fs::u8path(book), fs::u8path(Dir(programA) + "我的小店_备份.KX8"));
    ChangedRun(book, Dir(programA), mirror);
    ChangedRun(book, Dir(programA), mirror);

    const std::string identity = ReadBookFileIdentity(book);
    EXPECT_EQ(identity.size(), 32u);
    EXPECT_EQ(EntriesReadBack(Dir(programA) + "我的小店_备份.KX8"), Whole(2));
    EXPECT_EQ(ReadBookFileIdentity(Dir(programA) + "我的小店_备份.KX8"), "");
    EXPECT_EQ(EntriesReadBack(Dir(programA) + "我的小店(店)_备份.KX8"), Whole(3));
    EXPECT_EQ(EntriesReadBack(Dir(programA) + "我的小店(店)_备份2.KX8"), Whole(2));
    EXPECT_EQ(ReadBookFileIdentity(Dir(programA) + "我的小店(店)_备份2.KX8"), identity);
    // The mirror copies follow the program folder's names.
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店(店).KX8"), Whole(4));
    EXPECT_EQ(ReadBookFileIdentity(mirror + "我的小店(店).KX8"), identity);
}

// A title of 228 bytes (76 Chinese characters) leaves no room for the
// temporary of the oldest generation set aside: such a name is refused for
// a new name, and a book that has it (named by an older program) keeps three
// generations under a title cut short.
TEST_F(BackupOwnersTest, ATitleAsLongAsNamesAllowStillRotatesItsGenerations)
{
    std::string title;
    for (int i = 0; i < 76; ++i)
        title += "帐";
    ASSERT_EQ(title.size(), 228u);
    const std::string book = MakeBook(books + title + ".kx8", 0);
    EXPECT_FALSE(NameFits(book));
    for (int run = 1; run <= 5; ++run)
        ChangedRun(book, Dir(programA), mirror);

    const std::string shorter = title.substr(0, title.size() - 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(EntriesReadBack(Dir(programA) + GenerationName(shorter, n)), Whole(5 - n)) << n;
    EXPECT_EQ(EntriesReadBack(mirror + MirrorBookName(shorter)), Whole(5));
    EXPECT_FALSE(fs::exists(fs::u8path(Dir(programA) + OpeningCopyName(shorter))));
    EXPECT_FALSE(fs::exists(fs::u8path(Dir(programA) + RetiredGenerationName(shorter))));
}

} // namespace

// Whose backups are whose, told by the books themselves: each program is a
// process of its own (another computer, or another program folder), and every
// copy is read back by its entries. A mirror folder shared by computers that
// each keep their own claims, folders the settings file cannot spell, a
// renamed book and a title as long as names allow never make one book's copy
// replace another's.
#include "books/BookBackups.h"

#include "books/BookCopiesFixture.h"
#include "books/BookOperations.h"
#include "books/OtherComputer.h"
#include "books/ProcessOfItsOwn.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookIdentity.h"
#include "core/SettingsFile.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <signal.h>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace BookFiles;

namespace {

// One run of a program with its program folder `program` on `book`, in a
// process of its own: opened, `entries` written, closed changed with the
// mirror folder `mirror`. What the user is told at the close.
std::string ChangedRun(const std::string& book, const std::string& program, const std::string& mirror,
                       int entries = 1)
{
    const std::string notice = InProcess([&] {
        BookBackups backups(program);
        backups.TakeOpeningCopy(book);
        AddEntries(book, entries);
        std::array<std::string, 2> mirrors{mirror, ""};
        backups.Close(book, true, mirrors);
        return backups.TakeNotice();
    });
    EXPECT_NE(notice, "failed") << book;
    return notice;
}

// A user opens the copy `copy` as a book with the program folder `program`
// and the mirror folder `mirror`, types in `typed` entries of its own
// (OtherEntry), and closes it changed, or the program is killed.
enum class Ending { Closed, Killed };
void TypeIntoCopy(const std::string& copy, const std::string& program, const std::string& mirror, int typed,
                  Ending ending)
{
    const std::string outcome = InProcess([&] {
        BookBackups backups(program);
        backups.TakeOpeningCopy(copy);
        BookDatabase db;
        db.Open(copy, FixtureBook::password());
        for (int i = 0; i < typed; ++i)
            db.Execute("insert into [1] ([状态],[摘要]) values (0,?)", {FieldValue(OtherEntry)});
        db.Close();
        if (ending == Ending::Killed)
            ::raise(SIGKILL);
        std::array<std::string, 2> mirrors{mirror, ""};
        backups.Close(copy, true, mirrors);
        return std::string();
    });
    EXPECT_EQ(outcome, ending == Ending::Killed ? "killed" : "");
}

// Every book file under the folders, read back: those not whole, with what
// was read.
std::vector<std::string> NotWhole(const std::vector<std::string>& folders)
{
    std::vector<std::string> broken;
    for (const std::string& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(folder))) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.size() < 4 || QString::fromStdString(name).right(4).compare(".kx8", Qt::CaseInsensitive) != 0)
                continue;
            const std::string read = EntriesReadBack(entry.path().string());
            if (read.size() < 4 || read.substr(read.size() - 4) != ", ok")
                broken.push_back(entry.path().string() + ": " + read);
        }
    return broken;
}

// The most entries typed into a copy (OtherEntry) that any book file under
// the folders holds.
int MostTypedAnywhere(const std::vector<std::string>& folders)
{
    int most = 0;
    for (const std::string& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(folder)))
            if (entry.is_regular_file() && entry.path().extension() != ".INI") {
                try {
                    most = std::max(most, std::stoi(OtherEntriesIn(entry.path().string())));
                } catch (const std::exception&) {
                }
            }
    return most;
}

// A copy typed into as a book (5 entries, on `copied` of the book's) kept
// them all, the user was told of it and of where the book's copy went, no
// book file under the folders holds more typed entries, and every one reads
// whole.
void ExpectTheTypedCopyKept(const std::string& told, const std::string& copy, const std::string& newCopy, int copied,
                            const std::vector<std::string>& folders)
{
    EXPECT_NE(told.find("「" + copy + "」"), std::string::npos) << told;
    EXPECT_NE(told.find("「" + newCopy + "」"), std::string::npos) << told;
    EXPECT_EQ(OtherEntriesIn(copy), "5");
    EXPECT_EQ(EntriesReadBack(copy), WholeWithEntries(copied + 5));
    EXPECT_EQ(MostTypedAnywhere(folders), 5);
    EXPECT_EQ(NotWhole(folders), std::vector<std::string>());
}

// Every book file of the folders read back, for the eye (JIBU_SHOW_BACKUPS).
void ShowFiles(const std::string& when, const std::vector<std::string>& folders)
{
    if (!qEnvironmentVariableIsSet("JIBU_SHOW_BACKUPS"))
        return;
    std::cout << when << ":\n";
    for (const std::string& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(folder)))
            if (entry.is_regular_file() && entry.path().extension() != ".INI")
                std::cout << "  " << entry.path().string() << ": " << EntriesReadBack(entry.path().string())
                          << ", typed in as a book " << OtherEntriesIn(entry.path().string()) << "\n";
}

class BackupOwnersTest : public BookCopiesFixture {
protected:
    QTemporaryDir booksDir, mirrorDir, programA, programB;
    std::string books = Dir(booksDir), mirror = Dir(mirrorDir);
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

// The shop is closed changed with the mirror folder. On another computer its
// mirror copy is opened as a book and 2 entries are typed; meanwhile a file
// manager copies it into 乙/; 3 more entries are typed there. On a third
// computer, sharing the mirror folder, the copy in 乙 is opened, an entry
// typed, and it is closed changed. The 5 entries typed stay in the mirror
// copy, and the third computer is told that file was changed elsewhere.
TEST_F(BackupOwnersTest, ACopyTakenBetweenTwoEntriesNeverReplacesTheFullerFile)
{
    const std::string shop = MakeBook(books + "店/我的小店.kx8", 1);
    ChangedRun(shop, Dir(programA), mirror);
    const std::string mirrorCopy = mirror + "我的小店.KX8";
    const std::string copied = books + "乙/我的小店.kx8";
    fs::create_directories(fs::u8path(copied).parent_path());
    {
        OtherProgram typing = OtherComputer(mirrorCopy);
        ASSERT_EQ(typing.Ask('o'), "opened");
        ASSERT_EQ(typing.Ask('w'), "1");
        ASSERT_EQ(typing.Ask('w'), "2");
        fs::copy_file(fs::u8path(mirrorCopy), fs::u8path(copied));
        for (const char* typed : {"3", "4", "5"})
            ASSERT_EQ(typing.Ask('w'), typed);
    }
    ShowFiles("before the copy's close", {books, Dir(programA), Dir(programB), mirror});
    const std::string told = ChangedRun(copied, Dir(programB), mirror);
    ShowFiles("after the copy's close, told: " + told, {books, Dir(programA), Dir(programB), mirror});
    EXPECT_NE(told.find("「" + mirrorCopy + "」已在别处作为帐本打开并修改过"), std::string::npos) << told;
    EXPECT_EQ(OtherEntriesIn(mirrorCopy), "5");
    EXPECT_EQ(EntriesReadBack(mirrorCopy), Whole(7));
    EXPECT_EQ(EntriesReadBack(copied), Whole(5));
    EXPECT_EQ(MostTypedAnywhere({books, Dir(programA), Dir(programB), mirror}), 5);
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

// A copy of the shop book — its mirror copy, a mirrored generation or
// generation 1 in the program folder — is opened as a book on this computer
// or on a second one, 5 entries are typed into it, and it is closed changed or
// the program is killed. Three more changed closes of the shop follow (the
// third rotates generation 1 out): the typed entries stay where they were
// typed, the shop's copies take a name of their own (told once), and every
// file reads back whole.
TEST_F(BackupOwnersTest, WorkTypedIntoACopyOpenedAsABookStays)
{
    struct CopyOf {
        const char* name;
        bool inMirror;
        const char* file;
    };
    const CopyOf copies[] = {{"mirror copy", true, "我的小店.KX8"},
                             {"mirrored generation", true, "我的小店_备份.KX8"},
                             {"generation 1", false, "我的小店_备份.KX8"}};
    for (const CopyOf& copyOf : copies)
        for (const bool secondComputer : {false, true})
            for (const Ending ending : {Ending::Closed, Ending::Killed}) {
                SCOPED_TRACE(std::string(copyOf.name) + (secondComputer ? ", second computer" : ", this computer") +
                             (ending == Ending::Killed ? ", killed" : ", closed"));
                QTemporaryDir shelf, programHere, programThere, mirrorFolder;
                const std::string here = Dir(programHere), there = Dir(programThere), mirrorAt = Dir(mirrorFolder);
                const std::string shop = MakeBook(Dir(shelf) + "店/我的小店.kx8", 0);
                ChangedRun(shop, here, mirrorAt);
                ChangedRun(shop, here, mirrorAt);
                const std::string copy = (copyOf.inMirror ? mirrorAt : here) + copyOf.file;
                const int copied = std::stoi(EntriesReadBack(copy));
                TypeIntoCopy(copy, secondComputer ? there : here, mirrorAt, 5, ending);

                const std::string told = ChangedRun(shop, here, mirrorAt);
                const std::string newCopy =
                    copyOf.inMirror ? mirrorAt + "我的小店(店).KX8" : here + "我的小店(店)_备份.KX8";
                EXPECT_EQ(ChangedRun(shop, here, mirrorAt), "");
                EXPECT_EQ(ChangedRun(shop, here, mirrorAt), "");

                ExpectTheTypedCopyKept(told, copy, newCopy, copied, {Dir(shelf), here, there, mirrorAt});
                EXPECT_EQ(EntriesReadBack(shop), Whole(5));
                EXPECT_EQ(EntriesReadBack(mirrorAt + "我的小店(店).KX8"), Whole(5));
                EXPECT_EQ(EntriesReadBack(newCopy), copyOf.inMirror ? Whole(5) : Whole(4));
            }
}

// The shop book is open in a program (its opening copy taken) while one of
// its three generations in the program folder is opened as a book on this
// computer or on a second one, 5 entries are typed into it and it is closed
// changed or the program is killed. The shop is then closed changed, and
// twice more: the rotation leaves the typed-into generation where it is (not
// moved on, the oldest not dropped), the shop's generations take a name of
// their own (told once), and every file reads back whole.
TEST_F(BackupOwnersTest, AGenerationTypedIntoWhileTheBookIsOpenStaysWhereItIs)
{
    for (const int typedInto : {1, 2, 3})
        for (const bool secondComputer : {false, true})
            for (const Ending ending : {Ending::Closed, Ending::Killed}) {
                SCOPED_TRACE("generation " + std::to_string(typedInto) +
                             (secondComputer ? ", second computer" : ", this computer") +
                             (ending == Ending::Killed ? ", killed" : ", closed"));
                QTemporaryDir shelf, programHere, programThere, mirrorFolder;
                const std::string here = Dir(programHere), there = Dir(programThere), mirrorAt = Dir(mirrorFolder);
                const std::string shop = MakeBook(Dir(shelf) + "店/我的小店.kx8", 0);
                for (int run = 1; run <= 3; ++run)
                    ChangedRun(shop, here, mirrorAt);
                // The shop's run, held open: 'o' opens it, 'c' types one entry and closes it changed.
                const auto backups = std::make_shared<BookBackups>(here);
                OtherProgram open = OtherProgram::Answering([&, backups](char command) {
                    if (command == 'o')
                        return std::string(backups->TakeOpeningCopy(shop) ? "opened" : "no opening copy");
                    AddEntries(shop, 1);
                    std::array<std::string, 2> mirrors{mirrorAt, ""};
                    backups->Close(shop, true, mirrors);
                    std::string notice = backups->TakeNotice();
                    std::replace_if(notice.begin(), notice.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
                    return notice;
                });
                ASSERT_EQ(open.Ask('o'), "opened");
                const std::string copy = here + GenerationName("我的小店", typedInto);
                const int copied = std::stoi(EntriesReadBack(copy));
                TypeIntoCopy(copy, secondComputer ? there : here, mirrorAt, 5, ending);

                const std::string told = open.Ask('c');
                open.Stop();
                const std::string newCopy = here + "我的小店(店)_备份.KX8";
                EXPECT_EQ(ChangedRun(shop, here, mirrorAt), "");
                EXPECT_EQ(ChangedRun(shop, here, mirrorAt), "");

                ExpectTheTypedCopyKept(told, copy, newCopy, copied, {Dir(shelf), here, there, mirrorAt});
                EXPECT_EQ(EntriesReadBack(shop), Whole(6));
                for (int n = 1; n <= 3; ++n) {
                    EXPECT_EQ(EntriesReadBack(here + GenerationName("我的小店(店)", n)), Whole(6 - n)) << n;
                    // The other generations of the old title stay as they were.
                    if (n != typedInto) {
                        EXPECT_EQ(EntriesReadBack(here + GenerationName("我的小店", n)), Whole(3 - n)) << n;
                    }
                }
                EXPECT_EQ(EntriesReadBack(mirrorAt + "我的小店(店).KX8"), Whole(6));
            }
}

// 我的小店.kx8 is used once, then copied with a file manager into another
// folder under the same title; the two shops are used in turn, on two
// computers, or on one whose settings file cannot be written (so no title is
// claimed), sharing a mirror folder. Each shop's latest state stays in a
// mirror file of its own.
TEST_F(BackupOwnersTest, ABookCopiedWithAFileManagerIsAShopOfItsOwn)
{
    for (const bool oneComputer : {false, true}) {
        SCOPED_TRACE(oneComputer ? "one computer, settings file not writable" : "two computers");
        QTemporaryDir shelf, programHere, programThere, mirrorFolder;
        const std::string here = Dir(programHere), mirrorAt = Dir(mirrorFolder);
        const std::string there = oneComputer ? here : Dir(programThere);
        if (oneComputer) // (a folder in its place: the tests run with rights that ignore a read-only file)
            fs::create_directory(fs::u8path(here + SettingsFileName));
        const std::string first = MakeBook(Dir(shelf) + "总店/我的小店.kx8", 0);
        ChangedRun(first, here, mirrorAt);
        const std::string second = Dir(shelf) + "分店/我的小店.kx8";
        fs::create_directories(fs::u8path(second).parent_path());
        fs::copy_file(fs::u8path(first), fs::u8path(second));

        ChangedRun(first, here, mirrorAt, 1);
        const std::string told = ChangedRun(second, there, mirrorAt, 10);
        EXPECT_NE(told.find("「" + mirrorAt + "我的小店.KX8」"), std::string::npos) << told;
        EXPECT_NE(told.find("「" + mirrorAt + "我的小店(分店).KX8」"), std::string::npos) << told;
        ChangedRun(first, here, mirrorAt, 1);
        ChangedRun(second, there, mirrorAt, 10);

        EXPECT_EQ(EntriesReadBack(first), Whole(3));
        EXPECT_EQ(EntriesReadBack(second), Whole(21));
        EXPECT_EQ(EntriesReadBack(mirrorAt + "我的小店.KX8"), Whole(3));
        EXPECT_EQ(EntriesReadBack(mirrorAt + "我的小店(分店).KX8"), Whole(21));
        EXPECT_EQ(EntriesReadBack(mirrorAt + "我的小店(分店)_备份.KX8"), Whole(11));
        EXPECT_EQ(NotWhole({Dir(shelf), here, there, mirrorAt}), std::vector<std::string>());
    }
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The moves of the shop's copies to a title of their own, told. The shop is
// closed changed three times with a mirror folder, then a run of it opens it
// (a process of its own, held open); generation 1 is opened as a book on a
// second computer and 5 entries are typed into it; the shop is then closed
// changed, its copies moving to 我的小店(店) in both folders.
class BackupMovesToldTest : public BackupOwnersTest {
protected:
    // Folders and a shop of their own (for each case of a table), closed
    // changed three times with the mirror folder.
    void NewShop()
    {
        for (auto& dir : dirs)
            dir = std::make_unique<QTemporaryDir>();
        here = Dir(*dirs[0]);
        there = Dir(*dirs[1]);
        mirrorAt = Dir(*dirs[2]);
        shop = MakeBook(Dir(*dirs[3]) + "店/我的小店.kx8", 0);
        typedInto = here + "我的小店_备份.KX8";
        newGeneration = here + "我的小店(店)_备份.KX8";
        newMirrorCopy = mirrorAt + "我的小店(店).KX8";
        for (int run = 1; run <= 3; ++run)
            ChangedRun(shop, here, mirrorAt);
    }

    std::array<std::unique_ptr<QTemporaryDir>, 4> dirs;
    std::string here, there, mirrorAt, shop, typedInto, newGeneration, newMirrorCopy;

    // A run of the shop on this computer, in a process of its own: 'o' opens
    // it; 'c' types one entry and closes it changed, killed after its
    // `killAfterStep`-th file step (0: not), and answers what the user is
    // told, "reported" first when an error was reported.
    OtherProgram Run(int killAfterStep = 0) const
    {
        const auto backups = std::make_shared<BookBackups>(here);
        const std::string book = shop, mirror = mirrorAt;
        return OtherProgram::Answering([=](char command) {
            if (command == 'o')
                return std::string(backups->TakeOpeningCopy(book) ? "opened" : "no opening copy");
            AddEntries(book, 1);
            auto steps = std::make_shared<int>(0);
            if (killAfterStep > 0)
                SetStepHooks({[=](const std::string&) {
                                  if (++*steps == killAfterStep)
                                      ::raise(SIGKILL);
                              },
                              nullptr});
            ClearRecordedErrorReports();
            std::array<std::string, 2> mirrors{mirror, ""};
            backups->Close(book, true, mirrors);
            std::string told = (RecordedErrorReports().empty() ? "" : "reported ") + backups->TakeNotice();
            std::replace_if(told.begin(), told.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
            return told;
        });
    }
    void TypeIntoGeneration1() const { TypeIntoCopy(typedInto, there, "", 5, Ending::Closed); }

    void Show(const std::string& when) const { ShowFiles(when, {here, mirrorAt}); }
    // Both moves, the generations' and the mirror copy's, told once in `told`.
    void ExpectBothMovesToldOnce(const std::string& told) const
    {
        EXPECT_EQ(Count(told, "「" + newGeneration + "」"), 1u) << told;
        EXPECT_EQ(Count(told, "「" + newMirrorCopy + "」"), 1u) << told;
    }
};

// Closed as the user does, or killed after any of the moving close's first
// four file steps: the move of both copies is told once, by that close or by
// the next one (the one after tells nothing), the mirror's copy under the
// shop's own name keeps the state it had, and the typed entries stay.
TEST_F(BackupMovesToldTest, EveryCopyThatMovesIsToldOnceEvenWhenTheCloseIsKilled)
{
    for (const int killAfter : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE("killed after step " + std::to_string(killAfter));
        NewShop();
        OtherProgram run = Run(killAfter);
        ASSERT_EQ(run.Ask('o'), "opened");
        TypeIntoGeneration1();
        Show("before the close");
        std::string told = run.Ask('c');
        run.Stop();
        Show("after the close");
        if (killAfter) {
            EXPECT_EQ(told, "");
        }
        const std::string next = ChangedRun(shop, here, mirrorAt);
        const std::string after = ChangedRun(shop, here, mirrorAt);
        Show("after two more changed runs");
        told += next + after;
        EXPECT_EQ(after, "");
        ExpectBothMovesToldOnce(told);
        EXPECT_EQ(Count(told, "「" + typedInto + "」"), 1u) << told;
        EXPECT_EQ(EntriesReadBack(shop), Whole(6));
        EXPECT_EQ(EntriesReadBack(newMirrorCopy), Whole(6));
        EXPECT_EQ(EntriesReadBack(mirrorAt + "我的小店.KX8"), Whole(3)); // where the user is told it stays
        EXPECT_EQ(OtherEntriesIn(typedInto), "5");
        EXPECT_EQ(MostTypedAnywhere({here, there, mirrorAt}), 5);
        EXPECT_EQ(NotWhole({here, there, mirrorAt}), std::vector<std::string>());
    }
}

// Two runs of the shop on one program folder, the second opening while the
// first has it open; generation 1 is typed into; the two close in either
// order. Between them, each copy that moved is told once.
TEST_F(BackupMovesToldTest, TwoRunsOnOneProgramFolderTellEachMoveOnce)
{
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "the first run closes first" : "the second run closes first");
        NewShop();
        OtherProgram first = Run(), second = Run();
        ASSERT_EQ(first.Ask('o'), "opened");
        ASSERT_EQ(second.Ask('o'), "opened");
        TypeIntoGeneration1();
        Show("before the closes");
        std::string told = firstClosesFirst ? first.Ask('c') : second.Ask('c');
        told += " | " + (firstClosesFirst ? second.Ask('c') : first.Ask('c'));
        Show("after the closes");
        EXPECT_EQ(ChangedRun(shop, here, mirrorAt), "");
        ExpectBothMovesToldOnce(told);
        EXPECT_EQ(EntriesReadBack(shop), Whole(6));
        EXPECT_EQ(EntriesReadBack(newMirrorCopy), Whole(6));
        EXPECT_EQ(OtherEntriesIn(typedInto), "5");
        EXPECT_EQ(NotWhole({here, there, mirrorAt}), std::vector<std::string>());
    }
}

// The shop's opening copy is held open by another program when the shop is
// closed changed after generation 1 was typed into: the copies cannot move
// to a title of their own (reported), and no generation typed into is copied
// into the mirror folder as the shop's; the next close, the copy let go,
// moves them and tells where.
TEST_F(BackupMovesToldTest, AGenerationTypedIntoIsNeverMirroredAsTheBooks)
{
    NewShop();
    OtherProgram run = Run();
    ASSERT_EQ(run.Ask('o'), "opened");
    TypeIntoGeneration1();
    OtherProgram holder = OtherProgram::HoldingOpen(here + OpeningCopyName("我的小店"));
    ASSERT_TRUE(holder.holding());
    Show("before the close");
    const std::string told = run.Ask('c');
    Show("after the close");
    holder.Stop(); // first: it was started with the run's command pipe open
    run.Stop();
    EXPECT_EQ(told.rfind("reported", 0), 0u) << told;
    EXPECT_EQ(OtherEntriesIn(mirrorAt + "我的小店_备份.KX8"), "0");
    EXPECT_EQ(EntriesReadBack(mirrorAt + "我的小店_备份.KX8"), Whole(2));
    EXPECT_EQ(EntriesReadBack(mirrorAt + "我的小店.KX8"), Whole(4));
    EXPECT_EQ(MostTypedAnywhere({here, there, mirrorAt}), 5);

    const std::string next = ChangedRun(shop, here, mirrorAt);
    Show("after the next changed run");
    ExpectBothMovesToldOnce(next);
    EXPECT_EQ(ChangedRun(shop, here, mirrorAt), "");
    EXPECT_EQ(OtherEntriesIn(mirrorAt + "我的小店_备份.KX8"), "0");
    EXPECT_EQ(MostTypedAnywhere({here, there, mirrorAt}), 5);
    EXPECT_EQ(NotWhole({here, there, mirrorAt}), std::vector<std::string>());
}

// 记簿配置.INI cannot be written (a folder in its place: the tests run with
// rights that ignore a read-only file), so no move can be recorded; generation
// 1 is typed into as a book before the shop is opened, or while it is open,
// and the shop is closed changed. The close tells the move of the generations
// and the move of the mirror copy, each once; the next close tells nothing.
TEST_F(BackupMovesToldTest, EachMoveIsToldWhenTheSettingsFileCannotBeWritten)
{
    for (const bool typedWhileOpen : {false, true}) {
        SCOPED_TRACE(typedWhileOpen ? "typed into while the shop is open" : "typed into before the shop is opened");
        NewShop();
        fs::remove(fs::u8path(here + SettingsFileName));
        fs::create_directory(fs::u8path(here + SettingsFileName));
        if (!typedWhileOpen)
            TypeIntoGeneration1();
        OtherProgram run = Run();
        ASSERT_EQ(run.Ask('o'), "opened");
        if (typedWhileOpen)
            TypeIntoGeneration1();
        const std::string told = run.Ask('c');
        run.Stop();
        const std::string next = ChangedRun(shop, here, mirrorAt);
        Show("after the close, told: " + told + "; and one more changed run, told: " + next);
        ExpectBothMovesToldOnce(told);
        EXPECT_EQ(next, "");
        EXPECT_EQ(EntriesReadBack(shop), Whole(5));
        EXPECT_EQ(EntriesReadBack(newGeneration), Whole(4));
        EXPECT_EQ(EntriesReadBack(newMirrorCopy), Whole(5));
        EXPECT_EQ(OtherEntriesIn(typedInto), "5");
        EXPECT_EQ(NotWhole({here, there, mirrorAt}), std::vector<std::string>());
    }
}

// The shop's close is killed once its copies moved (generation 1 typed into
// meanwhile), so the notice is still owed; the shop is then renamed (更名).
// Its next close tells the moves, once.
TEST_F(BackupMovesToldTest, ANoticeStillOwedIsToldAfterTheBookIsRenamed)
{
    NewShop();
    OtherProgram run = Run(4); // after its generation 1 and its mirror copy under the new title
    ASSERT_EQ(run.Ask('o'), "opened");
    TypeIntoGeneration1();
    EXPECT_EQ(run.Ask('c'), "");
    run.Stop();
    Show("after the killed close");
    const std::string programFolder = std::exchange(AppDir, here);
    {
        ScopedMessageRecorder messages;
        EXPECT_TRUE(RenameBookFile(shop, "新店"));
    }
    AppDir = programFolder;
    const std::string renamed = fs::u8path(shop).parent_path().string() + "/新店.KX8";
    const std::string told = ChangedRun(renamed, here, mirrorAt);
    Show("after the rename and a changed run, told: " + told);
    ExpectBothMovesToldOnce(told);
    EXPECT_EQ(ChangedRun(renamed, here, mirrorAt), "");
    EXPECT_EQ(EntriesReadBack(renamed), Whole(6));
    EXPECT_EQ(EntriesReadBack(newMirrorCopy), Whole(4));
    EXPECT_EQ(EntriesReadBack(mirrorAt + "新店.KX8"), Whole(6));
    EXPECT_EQ(OtherEntriesIn(typedInto), "5");
}

} // namespace

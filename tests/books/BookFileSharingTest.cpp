// The book manager's file operations on a book another computer uses (a
// second process): open there, held alone there (optimising or deleting it),
// or left half-written with its journal by a program that died inside a
// write. Every book involved is read back after each operation.
#include "BookManagerFixture.h"
#include "OtherComputer.h"
#include "ToldTexts.h"

#include "books/BookOperations.h"
#include "books/CreateBook.h"
#include "controls/Command.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/PasswordBox.h"
#include "core/storage/BookJournal.h"
#include "core_dialogs/DialogDriver.h"
#include "support/TemporaryTrash.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

class BookFileSharingTest : public BookShelfTest {
protected:
    void SetUp() override
    {
        BookShelfTest::SetUp();
        WriteBytes(Book("乙.kx8"), bookBytes);
        AddEntries(Book("乙.kx8"), 60);
        subjectBytes = ReadBytes(Book("乙.kx8"));
        homeEntries = std::stoi(EntriesReadBack(Book("家用.kx8")));
        subjectEntries = homeEntries + 60;
        BookDatabase book;
        book.Open(Book("家用.kx8"), FixtureBook::password());
        deletedEntries = std::stoi(book.OpenRecordset("select count(*) as n from [1] where 状态>199").Text("n"));
    }
    // The shelf as it was for the next case.
    void Restore()
    {
        for (const char* name : {"乙.kx8", "丙.kx8", "丙.KX8", "乙.BAK", "乙.NEW"}) {
            std::filesystem::remove(std::filesystem::u8path(Book(name)));
            std::filesystem::remove(std::filesystem::u8path(JournalPath(Book(name))));
        }
        WriteBytes(Book("乙.kx8"), subjectBytes);
        WriteBytes(Book("家用.kx8"), bookBytes);
        messages->shown.clear();
        ClearRecordedErrorReports();
    }
    // What the user was told: the boxes shown, then the error reports.
    std::string Told() { return ToldTexts(messages); }

    ScopedMessageRecorder messages;
    std::string subjectBytes;
    int homeEntries = 0;
    int subjectEntries = 0;
    int deletedEntries = 0; // of 家用, which 乙 carries too
};

// Each operation on 乙.kx8 (家用.kx8 holds fewer entries), with the other
// computer on 乙.kx8: what it does, what it tells and where the book ends.
TEST_F(BookFileSharingTest, NoOperationMovesReplacesOrRemovesABookInUseElsewhereAndEachPutsBackACutOffWrite)
{
    TemporaryTrash trash;
    const std::string subject = Book("乙.kx8");
    struct Operation {
        const char* what;
        std::function<bool()> run;
        const char* refusal; // shown when the other computer uses 乙; nullptr: the operation goes on
        std::string result;  // where 乙's entries are afterwards (for a copy over 乙, 家用's)
        bool carriesSubject; // the result holds 乙's entries, not 家用's
        const char* doneText; // what a done operation tells; "" for nothing
        bool purges = false;  // the deleted entries go
    };
    const Operation operations[] = {
        {"复制 to a new name", [&] { return CopyBookFile(subject, Book("丙.kx8")); }, nullptr, Book("丙.kx8"), true, ""},
        {"复制 over a book", [&] { return CopyBookFile(Book("家用.kx8"), subject); }, "此帐本正在被其他电脑打开使用，不能复制。",
         subject, false, ""},
        {"更名", [&] { return RenameBookFile(subject, "丙"); }, "此帐本正在被其他电脑打开使用，不能更名。", Book("丙.KX8"), true,
         ""},
        {"删除",
         [&] {
             QPointer<QTimer> poll = WhenShown<PasswordBox>([](PasswordBox& box) {
                 box.passwordBox()->setText(QString::fromStdString(Fixture::UserPassword));
                 ClickOn(box.okButton());
             });
             const bool done = DeleteBookFile(subject, nullptr);
             delete poll.data(); // refused before the password was asked
             return done;
         },
         "此帐本正在被其他电脑打开使用，不能删除。", trash.filesFolder() + "乙.kx8", true, "帐本将被移到回收站"},
        {"优化", [&] { return OptimizeBookFile(subject); }, "此帐本正在被其他电脑打开使用，不能优化。", subject, true,
         "优化帐本成功完成", true},
    };
    for (const Operation& op : operations) {
        for (const OtherUse other : EveryOtherUse) {
            SCOPED_TRACE(std::string(op.what) + ", " + NameOf(other));
            Restore();
            OtherProgram computer = OtherComputer(subject);
            const int otherEntries = PutOther(computer, subject, other);
            const bool refused = op.refusal && other != OtherUse::DiedInsideAWrite;
            EXPECT_EQ(op.run(), !refused);
            const std::string told = Told();
            if (refused) {
                EXPECT_NE(told.find(op.refusal), std::string::npos) << told;
            } else if (*op.doneText) {
                EXPECT_NE(told.find(op.doneText), std::string::npos) << told;
            } else {
                EXPECT_EQ(told, "");
            }
            // The other computer writes on into the book at its name.
            OtherGoesOn(computer, other);

            const int subjectNow = subjectEntries + (other == OtherUse::OpenThere ? 2 : 0);
            if (refused) {
                EXPECT_EQ(EntriesReadBack(subject), WholeWithEntries(subjectNow));
                if (other == OtherUse::OpenThere) {
                    EXPECT_EQ(OtherEntriesIn(subject), "2");
                } else {
                    EXPECT_EQ(ReadBytes(subject), subjectBytes);
                }
                if (op.result != subject) {
                    EXPECT_EQ(EntriesReadBack(op.result), "missing");
                }
            } else {
                // Done while the other computer had written once (a copy of 乙 open there) or not at all.
                const int carried = op.carriesSubject ? subjectEntries + otherEntries : homeEntries;
                EXPECT_EQ(EntriesReadBack(op.result), WholeWithEntries(carried - (op.purges ? deletedEntries : 0)));
                if (!op.refusal) { // the copy's source stays in use there
                    EXPECT_EQ(EntriesReadBack(subject), WholeWithEntries(subjectNow));
                }
            }
            for (const std::string& name : {subject, op.result, Book("丙.kx8"), Book("丙.KX8")})
                EXPECT_FALSE(HasJournal(name)) << name;
        }
    }
}

// The journal 乙 was left with goes with 乙: renamed to 丙 it is whole with
// its own entries, and the 乙 a copy makes afterwards holds the copied book's
// entries. A journal an earlier program left beside the name (the book moved
// without it) goes to the trash, never into the new book.
TEST_F(BookFileSharingTest, ABookMadeUnderANameNeverTakesAJournalLeftThere)
{
    TemporaryTrash trash;
    const std::string subject = Book("乙.kx8");
    ASSERT_TRUE(OtherComputerDiesInsideAWrite(subject));
    ASSERT_TRUE(RenameBookFile(subject, "丙"));
    EXPECT_FALSE(HasJournal(subject));
    EXPECT_TRUE(CopyBookFile(Book("家用.kx8"), subject));
    EXPECT_EQ(EntriesReadBack(subject), WholeWithEntries(homeEntries));
    EXPECT_EQ(EntriesReadBack(Book("丙.KX8")), WholeWithEntries(subjectEntries));
    EXPECT_TRUE(trash.trashedNames().isEmpty());

    struct Case {
        const char* what;
        std::string target;
        std::function<bool()> make;
        int entries; // of the book made
    };
    const Case cases[] = {
        {"复制 to the name", Book("戊.kx8"), [&] { return CopyBookFile(Book("家用.kx8"), Book("戊.kx8")); }, homeEntries},
        {"更名 to the name", Book("戊.KX8"),
         [&] {
             WriteBytes(Book("丁.kx8"), bookBytes);
             return RenameBookFile(Book("丁.kx8"), "戊");
         },
         homeEntries},
        {"新建 under the name", Book("戊.kx8"),
         [&] { return CreateBook(Book("家用.kx8"), Book("戊.kx8"), NewBookMode::Continuation); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Moved away without its journal, as a program that knew nothing of it would.
        WriteBytes(Book("己.kx8"), subjectBytes);
        ASSERT_TRUE(OtherComputerDiesInsideAWrite(Book("己.kx8")));
        ASSERT_EQ(std::rename(JournalPath(Book("己.kx8")).c_str(), JournalPath(c.target).c_str()), 0);
        const qsizetype trashed = trash.trashedNames().size();
        EXPECT_TRUE(c.make());
        EXPECT_EQ(EntriesReadBack(c.target), WholeWithEntries(c.entries));
        EXPECT_FALSE(HasJournal(c.target));
        EXPECT_EQ(trash.trashedNames().size(), trashed + 1) << "the journal is in the trash";
        std::filesystem::remove(std::filesystem::u8path(c.target));
    }
    EXPECT_TRUE(messages->ShownTexts().empty());
}

} // namespace

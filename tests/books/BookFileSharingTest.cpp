// The book manager's file operations on a book another computer uses (a
// second process): open there, held alone there (optimising or deleting it),
// or left half-written with its journal by a program that died inside a
// write. Every book involved is read back after each operation.
#include "BookManagerFixture.h"
#include "OtherComputer.h"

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

// The entries of the book as the engine reads it, with its integrity check.
std::string ReadBack(const std::string& path)
{
    if (!std::filesystem::exists(std::filesystem::u8path(path)))
        return "missing";
    try {
        BookDatabase book;
        book.Open(path, FixtureBook::password());
        const std::string check = book.OpenRecordset("PRAGMA integrity_check").Text("integrity_check");
        return book.OpenRecordset("select count(*) as n from [1]").Text("n") + " entries, " + check;
    } catch (const std::exception& failure) {
        return std::string("unreadable: ") + failure.what();
    }
}

std::string Entries(int count) { return std::to_string(count) + " entries, ok"; }

void AddEntries(const std::string& path, int count)
{
    BookDatabase book;
    book.Open(path, FixtureBook::password());
    for (int i = 0; i < count; ++i)
        book.Execute("insert into [1] ([状态],[摘要]) values (0,?)", {FieldValue("乙的帐目")});
}

enum class Other { OpenThere, HeldAloneThere, DiedInsideAWrite };

const char* NameOf(Other other)
{
    switch (other) {
    case Other::OpenThere: return "open on another computer";
    case Other::HeldAloneThere: return "held alone by another computer";
    case Other::DiedInsideAWrite: return "a hot journal beside it";
    }
    return "";
}

class BookFileSharingTest : public BookShelfTest {
protected:
    void SetUp() override
    {
        BookShelfTest::SetUp();
        WriteBytes(Book("乙.kx8"), bookBytes);
        AddEntries(Book("乙.kx8"), 60);
        subjectBytes = ReadBytes(Book("乙.kx8"));
        homeEntries = std::stoi(ReadBack(Book("家用.kx8")));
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
    std::string Told()
    {
        std::string told;
        for (const std::string& text : messages->ShownTexts())
            told += text + "|";
        for (const ErrorReportRecord& report : RecordedErrorReports())
            told += report.context.title + ": " + report.reason + "|";
        return told;
    }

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
        for (const Other other : {Other::OpenThere, Other::HeldAloneThere, Other::DiedInsideAWrite}) {
            SCOPED_TRACE(std::string(op.what) + ", " + NameOf(other));
            Restore();
            OtherProgram computer = OtherComputer(subject);
            int otherEntries = 0;
            if (other == Other::OpenThere) {
                ASSERT_EQ(computer.Ask('o'), "opened");
                ASSERT_EQ(computer.Ask('w'), "1");
                otherEntries = 1;
            } else if (other == Other::HeldAloneThere) {
                ASSERT_EQ(computer.Ask('a'), "alone");
            } else {
                ASSERT_TRUE(OtherComputerDiesInsideAWrite(subject));
                ASSERT_TRUE(HasJournal(subject));
            }
            const bool refused = op.refusal && other != Other::DiedInsideAWrite;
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
            if (other == Other::OpenThere) {
                EXPECT_EQ(computer.Ask('w'), "2");
            } else if (other == Other::HeldAloneThere) {
                EXPECT_EQ(computer.Ask('r'), "released");
            }
            EXPECT_EQ(computer.Stop(), 0);

            const int subjectNow = subjectEntries + (other == Other::OpenThere ? 2 : 0);
            if (refused) {
                EXPECT_EQ(ReadBack(subject), Entries(subjectNow));
                if (other == Other::OpenThere) {
                    EXPECT_EQ(OtherEntriesIn(subject), "2");
                } else {
                    EXPECT_EQ(ReadBytes(subject), subjectBytes);
                }
                if (op.result != subject) {
                    EXPECT_EQ(ReadBack(op.result), "missing");
                }
            } else {
                // A copy taken while the other computer had written once.
                const int carried = op.result == subject || std::string(op.what) == "复制 to a new name"
                                        ? subjectEntries + otherEntries
                                        : subjectNow;
                EXPECT_EQ(ReadBack(op.result),
                          Entries((op.carriesSubject ? carried : homeEntries) - (op.purges ? deletedEntries : 0)));
                if (std::string(op.what) == "复制 to a new name") {
                    EXPECT_EQ(ReadBack(subject), Entries(subjectNow));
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
    EXPECT_EQ(ReadBack(subject), Entries(homeEntries));
    EXPECT_EQ(ReadBack(Book("丙.KX8")), Entries(subjectEntries));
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
        EXPECT_EQ(ReadBack(c.target), Entries(c.entries));
        EXPECT_FALSE(HasJournal(c.target));
        EXPECT_EQ(trash.trashedNames().size(), trashed + 1) << "the journal is in the trash";
        std::filesystem::remove(std::filesystem::u8path(c.target));
    }
    EXPECT_TRUE(messages->ShownTexts().empty());
}

} // namespace

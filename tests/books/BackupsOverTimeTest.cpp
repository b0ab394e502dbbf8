// A book used for a long time keeps its copies: each program is a process of
// its own, every session of it writes what a login writes (the log line, the
// login count), and every file of the program and mirror folders is read
// back. Hundreds of sessions of another computer, or a session kept open
// meanwhile, or a copy opened only to look at, leave the book's generations
// and mirror copies its own: nobody is told of a copy changed elsewhere, the
// copies keep their title, and every generation is made.
#include "books/BookBackups.h"

#include "books/BookCopiesFixture.h"
#include "books/ProcessOfItsOwn.h"
#include "books/SessionLogin.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What a program told and reported in a run: the notice, then each error report.
std::string Told(BookBackups& backups)
{
    std::string told = backups.TakeNotice();
    for (const auto& report : RecordedErrorReports())
        told += (told.empty() ? "" : "\n") + report.reason;
    return told;
}

class BackupsOverTimeTest : public BookCopiesFixture {
protected:
    void SetUp() override
    {
        BookCopiesFixture::SetUp();
        shop = MakeBook(Dir(books) + "店/我的小店.KX8", 0);
    }
    std::string A() const { return Dir(programA); }
    std::string B() const { return Dir(programB); }
    std::string M() const { return Dir(mirror); }

    // One session of the program with the folder `program` on `book`: opened,
    // `typed` entries typed, closed (changed when any were typed), with the
    // mirror folder `mirrorFolder`. What it told and reported.
    static std::string Session(const std::string& program, const std::string& book, int typed,
                               const std::string& mirrorFolder)
    {
        return InProcess([&] {
            ScopedMessageRecorder messages;
            ClearRecordedErrorReports();
            BookBackups backups(program);
            backups.TakeOpeningCopy(book);
            LogIn(book);
            if (typed)
                AddEntries(book, typed);
            std::array<std::string, 2> mirrors{mirrorFolder, ""};
            backups.Close(book, typed > 0, mirrors);
            return Told(backups);
        });
    }
    // `count` sessions of another computer (its own program folder, no mirror
    // folder), each typing in `typed` entries.
    void OtherComputerSessions(int count, int typed)
    {
        const std::string answer = InProcess([&] {
            for (int n = 0; n < count; ++n) {
                BookBackups backups(B());
                backups.TakeOpeningCopy(shop);
                LogIn(shop);
                if (typed)
                    AddEntries(shop, typed);
                std::array<std::string, 2> none{"", ""};
                backups.Close(shop, typed > 0, none);
            }
            return std::string("done");
        });
        ASSERT_EQ(answer, "done");
    }
    // Every file of the program folder A and the mirror folder, read back:
    // its entries and whether the book takes it for one of its own states.
    std::string FilesReadBack() const
    {
        const BookStates book = ReadBookFileStates(shop);
        std::string text = "  book " + fs::u8path(shop).filename().string() + ": " + EntriesReadBack(shop) + ", " +
                           std::to_string(book.past.size()) + " past states\n";
        for (const std::string& folder : {A(), M()}) {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            for (const std::string& name : names) {
                if (name.size() < 4 || name.substr(name.size() - 4) != ".KX8")
                    continue;
                const CopyState state = StateOfCopy(folder + name, book);
                text += "  " + std::string(folder == A() ? "A/" : "M/") + name + ": " + EntriesReadBack(folder + name) +
                        (state == CopyState::Unchanged ? ", the book's own" : state == CopyState::Changed ? ", changed elsewhere" : ", another's") + "\n";
            }
        }
        return text;
    }
    void Show(const std::string& what, const std::string& told) const
    {
        std::cout << "[ files    ] " << what << "\n  told: " << (told.empty() ? "(nothing)" : told) << "\n"
                  << FilesReadBack();
    }
    // The generations of A and the mirror copies: the book's own, under its own title.
    void ExpectTheBooksOwnCopies(int entries, const std::vector<int>& generations) const
    {
        const BookStates book = ReadBookFileStates(shop);
        for (std::size_t n = 0; n < generations.size(); ++n) {
            const std::string generation = A() + BookFiles::GenerationName("我的小店", static_cast<int>(n) + 1);
            EXPECT_EQ(EntriesReadBack(generation), Whole(generations[n])) << generation;
            EXPECT_EQ(StateOfCopy(generation, book), CopyState::Unchanged) << generation;
        }
        EXPECT_EQ(EntriesReadBack(M() + "我的小店.KX8"), Whole(entries));
        EXPECT_EQ(EntriesReadBack(M() + "我的小店_备份.KX8"), Whole(generations.front()));
        EXPECT_FALSE(fs::exists(fs::u8path(A() + BookFiles::OpeningCopyName("我的小店"))));
        for (const std::string& folder : {A(), M()})
            for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
                EXPECT_EQ(entry.path().filename().string().find("(店)"), std::string::npos) << entry.path();
    }

    QTemporaryDir books, programA, programB, mirror;
    std::string shop;
};

// Closed changed twice on A with a mirror folder, then 250 sessions of
// another computer typing in an entry each, then A closes it changed.
TEST_F(BackupsOverTimeTest, HundredsOfSessionsElsewhereLeaveTheBooksCopiesItsOwn)
{
    EXPECT_EQ(Session(A(), shop, 1, M()), "");
    EXPECT_EQ(Session(A(), shop, 1, M()), "");
    OtherComputerSessions(250, 1);
    const std::string told = Session(A(), shop, 1, M());
    Show("A's changed close after 250 sessions elsewhere", told);
    EXPECT_EQ(told, "");
    EXPECT_EQ(EntriesReadBack(shop), Whole(253));
    ExpectTheBooksOwnCopies(253, {252, 1, 0});
}

// The same with A only opening and closing the book in between, 250 times.
TEST_F(BackupsOverTimeTest, HundredsOfSessionsOnlyLookingLeaveTheBooksCopiesItsOwn)
{
    EXPECT_EQ(Session(A(), shop, 1, M()), "");
    EXPECT_EQ(Session(A(), shop, 1, M()), "");
    std::string looked;
    for (int n = 0; n < 250; ++n)
        looked += Session(A(), shop, 0, M());
    EXPECT_EQ(looked, "");
    const std::string told = Session(A(), shop, 1, M());
    Show("A's changed close after 250 sessions of A only looking", told);
    EXPECT_EQ(told, "");
    ExpectTheBooksOwnCopies(3, {2, 1, 0});
}

// A keeps the book open while the other computer has 250 sessions, then
// closes it changed: the book as A opened it becomes its newest generation.
TEST_F(BackupsOverTimeTest, ASessionKeptOpenWhileOthersWriteKeepsItsOpeningCopy)
{
    EXPECT_EQ(Session(A(), shop, 1, M()), "");
    EXPECT_EQ(Session(A(), shop, 1, M()), "");
    int toA[2], fromA[2];
    ASSERT_EQ(::pipe(toA), 0);
    ASSERT_EQ(::pipe(fromA), 0);
    const pid_t a = ::fork();
    if (a == 0) {
        ScopedMessageRecorder messages;
        ClearRecordedErrorReports();
        BookBackups backups(A());
        backups.TakeOpeningCopy(shop);
        LogIn(shop);
        char go = 0;
        if (::write(fromA[1], "o", 1) != 1 || ::read(toA[0], &go, 1) != 1)
            ::_exit(1);
        AddEntries(shop, 1);
        std::array<std::string, 2> mirrors{M(), ""};
        backups.Close(shop, true, mirrors);
        const std::string told = Told(backups);
        if (::write(fromA[1], told.data(), told.size()) != static_cast<ssize_t>(told.size()))
            ::_exit(1);
        ::_exit(0);
    }
    ::close(toA[0]);
    ::close(fromA[1]);
    char opened = 0;
    ASSERT_EQ(::read(fromA[0], &opened, 1), 1);
    OtherComputerSessions(250, 1);
    ASSERT_EQ(::write(toA[1], "c", 1), 1);
    ::close(toA[1]);
    const std::string told = ReadToEnd(fromA[0]);
    int status = 0;
    ::waitpid(a, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Show("A's changed close of a session kept open through 250 sessions elsewhere", told);
    EXPECT_EQ(told, "");
    ExpectTheBooksOwnCopies(253, {2, 1, 0});
}

// Generation 1 and the mirror copy opened as books only to look at, each
// followed by a changed close of the book: the copies stay the book's.
TEST_F(BackupsOverTimeTest, ACopyOpenedOnlyToLookStaysTheBooksOwn)
{
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(Session(A(), shop, 1, M()), "");
    const std::string generation = A() + BookFiles::GenerationName("我的小店", 1);
    const std::string lookedGeneration = Session(A(), generation, 0, M());
    std::string told = Session(A(), shop, 1, M());
    Show("the shop's changed close after generation 1 was opened only to look", told);
    EXPECT_EQ(lookedGeneration + told, "");
    const std::string lookedMirror = Session(B(), M() + "我的小店_备份.KX8", 0, "");
    told = Session(A(), shop, 1, M());
    Show("the shop's changed close after the mirror's generation was opened only to look", told);
    EXPECT_EQ(lookedMirror + told, "");
    ExpectTheBooksOwnCopies(5, {4, 3, 2});
}

} // namespace

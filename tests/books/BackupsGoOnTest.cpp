// Backups go on, or the user is told: each program run is a process of its
// own, every file is read back by its entries and integrity check, and what
// a run reported comes back from its process. A 更名 to another letter case,
// a book the user put into the mirror folder under the mirror copy's name in
// another spelling, and copies that cannot be made.
#include "books/BookBackups.h"

#include "books/BookCopiesFixture.h"
#include "books/BookOperations.h"
#include "books/OtherComputer.h"
#include "core/ErrorReport.h"
#include "core/FileSafety.h"
#include "core/MessageBoxes.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace BookFiles;

namespace {

// One run of a program with the program folder `program` on `book`, in a
// process of its own: opened, `entries` written, closed changed with the
// mirror folder `mirror`. The error reports it made, each reason followed by "|".
std::string ChangedRun(const std::string& book, const std::string& program, const std::string& mirror, int entries = 1)
{
    int told[2];
    if (::pipe(told) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(told[0]);
        ClearRecordedErrorReports();
        BookBackups backups(program);
        backups.TakeOpeningCopy(book);
        AddEntries(book, entries);
        std::array<std::string, 2> mirrors{mirror, ""};
        backups.Close(book, true, mirrors);
        std::string reports;
        for (const ErrorReportRecord& report : RecordedErrorReports())
            reports += report.context.title + ": " + report.reason + "|";
        const bool sent = ::write(told[1], reports.data(), reports.size()) == static_cast<ssize_t>(reports.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(told[1]);
    std::string reports;
    char buffer[4096];
    for (ssize_t got; (got = ::read(told[0], buffer, sizeof buffer)) > 0;)
        reports.append(buffer, static_cast<size_t>(got));
    ::close(told[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return reports;
}

// A run of the program with the program folder `program` on `book`, in a
// process of its own, told step by step: 'o' opens the book, 'w' types one
// entry, 'c' closes it changed with the mirror folder `mirror`, 'q' ends
// it (a run started later keeps its command pipe open: no end of it comes).
// Each step answers with the error reports it made, each reason followed by "|".
OtherProgram ProgramRun(const std::string& book, const std::string& program, const std::string& mirror)
{
    const auto backups = std::make_shared<BookBackups>(program);
    return OtherProgram::Answering([=](char command) {
        if (command == 'q')
            ::_exit(0);
        ClearRecordedErrorReports();
        if (command == 'o') {
            backups->TakeOpeningCopy(book);
        } else if (command == 'w') {
            AddEntries(book, 1);
        } else {
            std::array<std::string, 2> mirrors{mirror, ""};
            backups->Close(book, true, mirrors);
        }
        std::string reports;
        for (const ErrorReportRecord& report : RecordedErrorReports())
            reports += report.context.title + ": " + report.reason + "|";
        std::replace_if(reports.begin(), reports.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return reports;
    });
}

// Every file of `folder` read back: its name and "<entries> entries, ok".
std::map<std::string, std::string> ReadBack(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
        if (entry.is_regular_file() && HasBookExtension(entry.path().filename().string()))
            files[entry.path().filename().string()] = EntriesReadBack(entry.path().string());
    return files;
}

// The file that has the name `path` in any letter case, read back.
std::string ReadBackIgnoringCase(const std::string& path)
{
    const std::string taken = ExistingNameIgnoringCase(path);
    return taken.empty() ? "missing" : EntriesReadBack(taken);
}

class BackupsGoOnTest : public BookCopiesFixture {
protected:
    QTemporaryDir booksDir, mirrorDir, programDir;
    std::string books = Dir(booksDir), mirror = Dir(mirrorDir), program = Dir(programDir);
};

// 更名 Abc小店 → ABC小店: the earlier copies keep their spelling, yet the
// three runs after it each take an opening copy, rotate the generations and
// write the mirror, and nothing is reported.
TEST_F(BackupsGoOnTest, ARenameToAnotherLetterCaseStopsNoBackup)
{
    ScopedMessageRecorder messages;
    const std::string book = MakeBook(books + "店/Abc小店.kx8", 10);
    EXPECT_EQ(ChangedRun(book, program, mirror), "");
    EXPECT_EQ(ChangedRun(book, program, mirror), "");
    ASSERT_TRUE(RenameBookFile(book, "ABC小店"));
    const std::string renamed = books + "店/ABC小店.KX8";
    for (int run = 1; run <= 3; ++run)
        EXPECT_EQ(ChangedRun(renamed, program, mirror), "") << "run " << run << " after the rename";

    EXPECT_EQ(EntriesReadBack(renamed), Whole(15));
    EXPECT_EQ(ReadBackIgnoringCase(mirror + "ABC小店.KX8"), Whole(15)) << "the mirror holds the book as closed";
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(ReadBackIgnoringCase(program + GenerationName("ABC小店", n)), Whole(15 - n)) << "generation " << n;
        EXPECT_EQ(ReadBackIgnoringCase(mirror + GenerationName("ABC小店", n)), Whole(15 - n)) << "mirrored " << n;
    }
    EXPECT_EQ(ReadBackIgnoringCase(program + OpeningCopyName("ABC小店")), "missing") << "no opening copy left";
    // One file per name, whatever its case: the program folder holds the
    // three generations, the mirror the book and the three.
    EXPECT_EQ(ReadBack(program).size(), 3u);
    EXPECT_EQ(ReadBack(mirror).size(), 4u);
}

// The user copies the book into the mirror folder as 我的小店.kx8 in place of
// the program's 我的小店.KX8 (as a folder that ignores letter case would
// take it) and types into it: that file stays as the user left it, and the
// book's mirror copy goes on under a name of its own.
TEST_F(BackupsGoOnTest, ABookTheUserPutIntoTheMirrorFolderInAnotherSpellingStaysAndTheMirrorGoesOn)
{
    const std::string book = MakeBook(books + "店/我的小店.kx8", 10);
    EXPECT_EQ(ChangedRun(book, program, mirror), "");
    fs::remove(fs::u8path(mirror + "我的小店.KX8"));
    fs::copy_file(fs::u8path(book), fs::u8path(mirror + "我的小店.kx8"));
    AddEntries(mirror + "我的小店.kx8", 5);
    EXPECT_EQ(ChangedRun(book, program, mirror), "");
    EXPECT_EQ(ChangedRun(book, program, mirror), "");

    EXPECT_EQ(EntriesReadBack(mirror + "我的小店.kx8"), Whole(16)) << "the user's book as the user left it";
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店(店).KX8"), Whole(13)) << "the mirror copy, under a name of its own";
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店(店)_备份.KX8"), Whole(12));
    EXPECT_EQ(EntriesReadBack(mirror + "我的小店_备份.KX8"), Whole(10)) << "the first run's mirrored generation stays";
    EXPECT_EQ(EntriesReadBack(program + "我的小店_备份.KX8"), Whole(12));
}

// A changed close whose generation 1 or mirror copy cannot be made says so
// in one error report, naming the copy and why; once the cause is gone, the
// next run makes every copy and reports nothing.
TEST_F(BackupsGoOnTest, ACopyNotMadeIsReportedOncePerClose)
{
    struct Case {
        const char* name;
        const char* openElsewhere; // a file another computer has open as a book ("" none), in `program` or `mirror`
        bool inMirror;
        bool unreachableMirror;
        std::vector<std::string> told; // parts of the one report ({} = none)
    };
    const std::string title = "我的小店";
    const std::vector<Case> cases = {
        {"every copy made", "", false, false, {}},
        {"the mirror copy open on another computer", "我的小店.KX8", true, false,
         {"备份帐本: ", "没有写入镜像文件［" + mirror + "我的小店.KX8］：［我的小店.KX8］这个帐本正在被其他电脑打开使用。"}},
        {"generation 1 open on another computer", "我的小店_备份.KX8", false, false,
         {"没有做成备份［" + program + "我的小店_备份.KX8］：本次打开时留下的副本没能成为备份（［我的小店_备份.KX8］这个帐本正在被其他电脑打开使用）。"}},
        {"a stuck opening copy open on another computer", "我的小店_BAK~~~~.kx8", false, false,
         {"没有做成备份［" + program + "我的小店_备份.KX8］：打开帐本时没能留下它的副本：上次留下的［我的小店_BAK~~~~.kx8］没能成为备份（［我的小店_BAK~~~~.kx8］这个帐本正在被其他电脑打开使用）。"}},
        {"an unreachable mirror folder", "", false, true,
         {"没有写入镜像文件［/nonexistent-mirror/我的小店.KX8］：镜像文件夹［/nonexistent-mirror/］找不到此文件或文件夹。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& folder : {program, mirror, books})
            for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
                fs::remove_all(entry.path());
        const std::string book = MakeBook(books + "店/" + title + ".kx8", 10);
        EXPECT_EQ(ChangedRun(book, program, mirror), "");
        const std::string mirrorFolder = c.unreachableMirror ? "/nonexistent-mirror" : mirror;
        const std::string held = *c.openElsewhere ? (c.inMirror ? mirror : program) + c.openElsewhere : "";
        if (held == program + OpeningCopyName(title))
            fs::copy_file(fs::u8path(book), fs::u8path(held)); // left by a run that died
        const std::string heldBefore = held.empty() ? "" : EntriesReadBack(held);
        {
            OtherProgram other = held.empty() ? OtherProgram::Answering([](char) { return std::string(); })
                                              : OtherComputer(held);
            if (!held.empty()) {
                ASSERT_EQ(other.Ask('o'), "opened");
            }
            const std::string told = ChangedRun(book, program, mirrorFolder);
            if (c.told.empty()) {
                EXPECT_EQ(told, "");
            } else {
                EXPECT_EQ(std::count(told.begin(), told.end(), '|'), 1) << told;
                EXPECT_NE(told.find("帐本［" + book + "］关闭时，有备份没有做成："), std::string::npos) << told;
                for (const std::string& part : c.told)
                    EXPECT_NE(told.find(part), std::string::npos) << told;
            }
            if (!held.empty()) {
                EXPECT_EQ(EntriesReadBack(held), heldBefore) << "the file open elsewhere is left as it is";
            }
        }
        EXPECT_EQ(ChangedRun(book, program, mirror), "") << "the next run makes every copy";
        EXPECT_EQ(EntriesReadBack(book), Whole(13));
        EXPECT_EQ(EntriesReadBack(mirror + "我的小店.KX8"), Whole(13));
        EXPECT_EQ(EntriesReadBack(program + "我的小店_备份.KX8"), Whole(12));
        EXPECT_EQ(ReadBackIgnoringCase(program + OpeningCopyName(title)), "missing");
    }
}

// Two runs of the book on one program folder, A and B: B's opening makes A's
// opening copy its newest generation and takes its own. When A closes
// changed, the book as A opened it is in a generation: nothing is reported,
// and the generations hold both runs' opening states. Only when A's opening
// copy is really gone — deleted, replaced by a file of another state of the
// book, or typed into as a book — does A's close report the generation it
// could not make, and why.
TEST_F(BackupsGoOnTest, AnOpeningCopyAnotherRunTookIntoAGenerationIsNoLoss)
{
    struct Case {
        const char* name;
        // "A"/"B" then its command ('o', 'w', 'c'); A's opening copy: "Xd" deletes it, "Xr" replaces it by
        // the book as it is, "Xt" types into it as a book
        const char* steps;
        std::string told;  // the part of A's close's report ("" = none)
        std::array<int, 3> generations; // entries beyond the book's first 10, -1 = none
        const char* mirrorTitle = "我的小店"; // the title of the mirror copy A's close makes
    };
    const std::string gone = "没有做成备份［" + program + "我的小店_备份.KX8］：本次打开时留下的副本［我的小店_BAK~~~~.kx8］已被换掉。";
    const std::vector<Case> cases = {
        {"B opens after A typed, A closes first", "Ao Aw Bo Ac Bw Bc", "", {1, 0, -1}},
        {"B opens after A typed, B closes first", "Ao Aw Bo Bw Bc Ac", "", {1, 0, -1}},
        {"B opens before A typed", "Ao Bo Bw Bc Aw Ac", "", {0, 0, -1}},
        {"A's opening copy deleted", "Ao Aw Xd Ac", gone, {-1, -1, -1}},
        {"A's opening copy replaced by another state", "Ao Aw Xr Ac", gone, {-1, -1, -1}},
        // (the copy typed into keeps its name: the book's files take a title of their own)
        {"A's opening copy typed into as a book", "Ao Aw Xt Ac",
         "没有做成备份［" + program + "我的小店(店)_备份.KX8］：本次打开时留下的副本［我的小店_BAK~~~~.kx8］已在别处作为帐本打开并修改过。",
         {-1, -1, -1}, "我的小店(店)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& folder : {program, mirror, books})
            for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
                fs::remove_all(entry.path());
        const std::string book = MakeBook(books + "店/我的小店.kx8", 10);
        const std::string opening = program + OpeningCopyName("我的小店");
        std::map<char, OtherProgram> runs;
        runs.emplace('A', ProgramRun(book, program, mirror));
        runs.emplace('B', ProgramRun(book, program, mirror));
        std::istringstream steps(c.steps);
        int typed = 0;
        for (std::string step; steps >> step;) {
            if (step == "Xd") {
                fs::remove(fs::u8path(opening));
            } else if (step == "Xr") {
                fs::remove(fs::u8path(opening));
                fs::copy_file(fs::u8path(book), fs::u8path(opening));
            } else if (step == "Xt") {
                AddEntries(opening, 1);
            } else {
                typed += step[1] == 'w';
                const std::string told = runs.at(step[0]).Ask(step[1]);
                const std::string expected = step == "Ac" ? c.told : "";
                if (expected.empty()) {
                    EXPECT_EQ(told, "") << step;
                } else {
                    EXPECT_NE(told.find(expected), std::string::npos) << told;
                }
                if (step[1] == 'c') { // the mirror holds the book as closed
                    EXPECT_EQ(EntriesReadBack(mirror + MirrorBookName(c.mirrorTitle)), Whole(10 + typed)) << step;
                }
            }
        }
        for (auto& [name, run] : runs) {
            run.Ask('q');
            run.Stop();
        }
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(ReadBackIgnoringCase(program + GenerationName("我的小店", n)),
                      c.generations[n - 1] < 0 ? "missing" : Whole(10 + c.generations[n - 1]))
                << "generation " << n;
        EXPECT_EQ(EntriesReadBack(book), Whole(10 + typed));
    }
}

} // namespace

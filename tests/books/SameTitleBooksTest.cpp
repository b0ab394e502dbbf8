// Two books of one title in two folders, each used by a program of its own
// (a second process each) sharing one program folder and one mirror folder:
// neither book's backup generations, opening copy or mirror copy is replaced
// by the other's, the first keeps the names it always had, and the recent
// list keeps both. Every file is read back by its entries.
#include "books/BookBackups.h"

#include "books/OtherComputer.h"
#include "books/RecentBooks.h"
#include "core/SettingsFile.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace fs = std::filesystem;
using namespace BookFiles;

namespace {

std::string Folder(const QTemporaryDir& dir) { return dir.path().toStdString() + "/"; }

// A program on `book`: told 'o' it chooses the book in its book manager (the
// recent list) and takes the opening copy; told 'c' it adds an entry and
// closes the book changed (the rotation and the mirror copies). Answers "1"
// when the step was done.
OtherProgram ProgramOn(const std::string& book, const std::string& program, const std::string& mirror)
{
    auto backups = std::make_shared<BookBackups>(program);
    return OtherProgram::Answering([=](char command) -> std::string {
        try {
            if (command == 'o') {
                const std::string ini = program + SettingsFileName;
                const fs::path path = fs::u8path(book);
                WriteRecentBook(ini, ReadRecentBooks(ini),
                                {path.filename().string(), path.parent_path().string() + "/", "2026-12-17 05:00:00", "1KB"});
                return backups->TakeOpeningCopy(book) ? "1" : "0";
            }
            AddEntries(book, 1);
            std::array<std::string, 2> mirrors{mirror, ""};
            backups->Close(book, true, mirrors);
            return "1";
        } catch (const std::exception& failure) {
            return std::string("failed: ") + failure.what();
        }
    });
}

class SameTitleBooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = std::stoi(EntriesReadBack(fixture.path()));
        fs::create_directories(fs::u8path(otherDir.path().toStdString() + "/分店"));
        fs::copy_file(fs::u8path(fixture.path()), fs::u8path(first));
        fs::copy_file(fs::u8path(fixture.path()), fs::u8path(second));
        AddEntries(first, 20);
        AddEntries(second, 5);
    }
    // The entries of a file: the first book's are base + 20 and more, the second's base + 5 and more.
    std::string In(const std::string& path) const { return EntriesReadBack(path); }
    std::string First(int more) const { return WholeWithEntries(base + 20 + more); }
    std::string Second(int more) const { return WholeWithEntries(base + 5 + more); }

    FixtureBook fixture;
    QTemporaryDir programDir, mirrorDir, otherDir;
    std::string program = Folder(programDir), mirror = Folder(mirrorDir);
    std::string first = program + "我的小店.kx8";                             // in the program folder
    std::string second = otherDir.path().toStdString() + "/分店/我的小店.kx8"; // in another folder
    int base = 0;
};

TEST_F(SameTitleBooksTest, TwoBooksOfOneTitleNeverReplaceEachOthersBackups)
{
    OtherProgram one = ProgramOn(first, program, mirror);
    OtherProgram two = ProgramOn(second, program, mirror);
    // The first book's history: two changed runs.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(one.Ask('o'), "1");
        ASSERT_EQ(one.Ask('c'), "1");
    }
    // Then both are open at once, each on its own computer, and closed changed.
    ASSERT_EQ(two.Ask('o'), "1");
    ASSERT_EQ(one.Ask('o'), "1");
    ASSERT_EQ(two.Ask('c'), "1");
    ASSERT_EQ(one.Ask('c'), "1");

    struct Expected {
        std::string path;
        std::string entries;
    };
    const Expected files[] = {
        // The first book keeps its names and all three of its generations.
        {program + "我的小店_备份.KX8", First(2)},
        {program + "我的小店_备份2.KX8", First(1)},
        {program + "我的小店_备份3.KX8", First(0)},
        {mirror + "我的小店.KX8", First(3)},
        {mirror + "我的小店_备份.KX8", First(2)},
        {mirror + "我的小店_备份3.KX8", First(0)},
        // The second book's files are named after its folder too.
        {program + "我的小店(分店)_备份.KX8", Second(0)},
        {mirror + "我的小店(分店).KX8", Second(1)},
        {mirror + "我的小店(分店)_备份.KX8", Second(0)},
        {first, First(3)},
        {second, Second(1)},
    };
    for (const Expected& file : files)
        EXPECT_EQ(In(file.path), file.entries) << file.path;
    EXPECT_FALSE(fs::exists(fs::u8path(program + "我的小店(分店)_备份2.KX8")));
    EXPECT_FALSE(fs::exists(fs::u8path(program + OpeningCopyName("我的小店"))));
    EXPECT_FALSE(fs::exists(fs::u8path(program + OpeningCopyName("我的小店(分店)"))));

    // The recent list keeps both books.
    std::vector<std::string> recent;
    for (const RecentBook& book : ReadRecentBooks(program + SettingsFileName))
        recent.push_back(book.folder + book.name);
    EXPECT_EQ(recent, (std::vector<std::string>{first, second}));
}

} // namespace

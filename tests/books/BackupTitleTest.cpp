// Each book's own title for its backups and mirror copies: a title alone
// keeps its names, a second book of the title is named after its folder too,
// and the claims last in the program folder's settings file.
#include "books/BackupTitle.h"

#include "books/BookFileNames.h"
#include "core/FileNameLimit.h"
#include "core/SettingsFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using BookFiles::BackupTitle;

namespace {

class BackupTitleTest : public ::testing::Test {
protected:
    // A book file `name` in the folder `folder` under the test's folder, made.
    std::string Book(const std::string& folder, const std::string& name)
    {
        const fs::path dir = fs::u8path(root) / fs::u8path(folder);
        fs::create_directories(dir);
        std::ofstream((dir / fs::u8path(name)).string()) << "book";
        return (dir / fs::u8path(name)).string();
    }
    std::string Title(const std::string& book) { return BackupTitle(program, book); }

    QTemporaryDir programDir, rootDir;
    std::string program = programDir.path().toStdString() + "/";
    std::string root = rootDir.path().toStdString();
};

TEST_F(BackupTitleTest, ATitleAloneKeepsItsNamesAndEveryOtherBookOfItGetsItsOwn)
{
    const std::string first = Book("总店", "我的小店.kx8");
    const std::string second = Book("分店", "我的小店.kx8");
    const std::string third = Book("x/分店", "我的小店.KX8"); // another letter case is one title
    const std::string alone = Book("分店", "家用.kx8");
    struct Case {
        std::string book;
        const char* title;
    };
    const Case cases[] = {
        {first, "我的小店"},        {second, "我的小店(分店)"}, {third, "我的小店(分店)2"},
        {alone, "家用"},            {first, "我的小店"},        {second, "我的小店(分店)"},
        {third, "我的小店(分店)2"}, // asked again, in any order: the same
    };
    for (const Case& c : cases)
        EXPECT_EQ(Title(c.book), c.title) << c.book;
    // The names the user knows stay with the first book.
    EXPECT_EQ(BookFiles::GenerationName(Title(first), 1), "我的小店_备份.KX8");
    EXPECT_EQ(BookFiles::GenerationName(Title(second), 1), "我的小店(分店)_备份.KX8");
    EXPECT_EQ(BookFiles::MirrorBookName(Title(second)), "我的小店(分店).KX8");
}

// A claim goes only with a book that is gone from a folder that is there.
TEST_F(BackupTitleTest, AClaimIsGivenUpOnlyWhenItsBookIsGoneFromItsFolder)
{
    const std::string first = Book("总店", "我的小店.kx8");
    const std::string onADisk = Book("盘/帐本", "家用.kx8");
    EXPECT_EQ(Title(first), "我的小店");
    EXPECT_EQ(Title(onADisk), "家用");
    fs::remove(fs::u8path(first));                                  // deleted (or renamed) in its folder
    fs::rename(fs::u8path(root + "/盘"), fs::u8path(root + "/卸下")); // the disk is not there now
    const std::string moved = Book("新店", "我的小店.kx8");
    const std::string otherHome = Book("别处", "家用.kx8");
    EXPECT_EQ(Title(moved), "我的小店");
    EXPECT_EQ(Title(otherHome), "家用(别处)");
    fs::rename(fs::u8path(root + "/卸下"), fs::u8path(root + "/盘"));
    EXPECT_EQ(Title(onADisk), "家用");
}

// The folder's name is cut short where the names would not fit the program folder.
TEST_F(BackupTitleTest, AFolderNameIsCutWhereTheNamesWouldNotFit)
{
    // How much longer than its title the longest name of a title is.
    std::size_t extra = 0;
    const BookFiles::DerivedNames derived = BookFiles::NamesDerivedFrom("T.KX8");
    for (const auto* names : {&derived.inProgramFolder, &derived.inMirrorFolders})
        for (const std::string& name : *names)
            extra = std::max(extra, name.size() - 1);
    // A title that leaves room for "(" + three characters of the folder + ")".
    const std::string title(LongestFileNameIn(program) - extra - 2 - 3 * 3, 'a');
    const std::string first = Book("总店", title + ".kx8");
    const std::string second = Book("分店分店分店分店", title + ".kx8");
    EXPECT_EQ(Title(first), title);
    EXPECT_EQ(Title(second), title + "(分店分)");
    EXPECT_TRUE(BookFiles::BackupTitleFits(Title(second), program));
}

} // namespace

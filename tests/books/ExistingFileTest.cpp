/*
 * Checks the lookup of a folder's entries without regard to letter case, by name, by folder and
 * name, and by whole path.
 */
#include "core/ExistingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ExistingFileTest, AnyEntryCountsWhateverTheLetterCase)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // a.kx8 and A.KX8 stand side by side, so the folder must be on a file system that tells letter
    // case apart; an exact spelling has to win over the other one.
    for (const char* name : {"Book.KX8", ".隐藏.kx8", "a.kx8", "A.KX8"}) {
        QFile file(QString::fromStdString(folder + "/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::filesystem::create_directory(folder + "/目录.Kx8");
    // Following the link would report nothing there, yet the name is taken.
    std::filesystem::create_symlink(folder + "/nowhere", folder + "/Link.kx8"); // dangling

    struct Case {
        const char* asked;
        // Empty when nothing may be found, which also gives the expected false below.
        const char* found;
    };
    const Case cases[] = {
        {"book.kx8", "Book.KX8"}, {"BOOK.KX8", "Book.KX8"}, {".隐藏.KX8", ".隐藏.kx8"}, {"目录.kx8", "目录.Kx8"},
        {"link.KX8", "Link.kx8"}, {"A.KX8", "A.KX8"},       {"a.kx8", "a.kx8"},         {"无.kx8", ""},
        {"Book.KX", ""},          {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindExistingIgnoringCase(folder, c.asked), c.found) << c.asked;
        EXPECT_EQ(ExistsIgnoringCase(folder + "/", c.asked), *c.found != 0) << c.asked;
        EXPECT_EQ(PathExistsIgnoringCase(folder + "/" + c.asked), *c.found != 0) << c.asked;
    }
    EXPECT_FALSE(ExistsIgnoringCase(folder + "/没有这个目录", "book.kx8"));
}

} // namespace

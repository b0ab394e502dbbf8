// Moving a finished file into place never replaces a file of the new name.
#include "core/FileRename.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so the comparisons below fail for a
    // missing file too.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

TEST(FileRename, MovesToAFreeNameAndRefusesATakenOne)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    // The unnamed stream closes at the end of its statement, so the bytes are written before the
    // rename.
    std::ofstream(folder + "新.tmp") << "new";
    std::ofstream(folder + "旧.kx8") << "old";

    std::error_code error;
    EXPECT_FALSE(RenameWithoutReplacing(folder + "新.tmp", folder + "旧.kx8", error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(ReadFile(folder + "旧.kx8"), "old");
    EXPECT_EQ(ReadFile(folder + "新.tmp"), "new");

    EXPECT_TRUE(RenameWithoutReplacing(folder + "新.tmp", folder + "帐本.kx8", error));
    // The same variable still held file_exists from the refused move, so this also checks that
    // success clears it.
    EXPECT_FALSE(error);
    EXPECT_EQ(ReadFile(folder + "帐本.kx8"), "new");
    EXPECT_FALSE(std::ifstream(folder + "新.tmp").good());

    EXPECT_FALSE(RenameWithoutReplacing(folder + "无此文件", folder + "别名", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

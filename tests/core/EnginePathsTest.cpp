// The engine's path limit as the name checks count it: a book opens and is
// written, and compacts into a target, only while the journal's path fits.
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/EnginePaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A path of exactly `bytes` bytes in a folder made under `base` for it.
std::string PathOfBytes(const std::string& base, std::size_t bytes)
{
    std::string folder = base + "/";
    while (folder.size() + 60 < bytes)
        folder += std::string(50, 'd') + "/";
    QDir().mkpath(QString::fromStdString(folder));
    return folder + std::string(bytes - folder.size() - 4, 'x') + ".kx8";
}

bool CreatedAndWritten(const std::string& path)
{
    try {
        BookDatabase db;
        db.Create(path, FixtureBook::password());
        db.RunSql("CREATE TABLE t (a)");
        db.RunSql("INSERT INTO t VALUES (1)");
        return true;
    } catch (const BookError&) {
        return false;
    }
}

TEST(EnginePaths, ABookOpensOnlyWhileItsJournalPathFits)
{
    QTemporaryDir dir;
    const std::size_t longest = LongestEnginePath();
    const std::size_t journal = JournalPath("").size();
    EXPECT_TRUE(CreatedAndWritten(PathOfBytes(dir.path().toStdString(), longest - journal)));
    EXPECT_FALSE(CreatedAndWritten(PathOfBytes(dir.path().toStdString(), longest - journal + 1)));
}

TEST(EnginePaths, ACompactionWritesItsTemporaryBesideTheTarget)
{
    QTemporaryDir dir;
    const std::string book = dir.path().toStdString() + "/书.kx8";
    ASSERT_TRUE(CreatedAndWritten(book));
    const std::string target = dir.path().toStdString() + "/书.NEW";
    EXPECT_EQ(CompactionTemporaryPattern(target), target + ".compact-XXXXXX");
    // Room for the target's journal but not for the temporary's: refused,
    // nothing left.
    const std::size_t journal = JournalPath("").size();
    const std::string deepTarget =
        PathOfBytes(dir.path().toStdString(), LongestEnginePath() - journal - (CompactionTemporaryPattern("").size()) + 1);
    BookDatabase db;
    db.Open(book, FixtureBook::password());
    EXPECT_THROW(db.CompactInto(deepTarget), BookError);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(deepTarget)));
    const std::string fittingTarget =
        PathOfBytes(dir.path().toStdString() + "/b", LongestEnginePath() - journal - CompactionTemporaryPattern("").size());
    db.CompactInto(fittingTarget);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(fittingTarget)));
}

} // namespace

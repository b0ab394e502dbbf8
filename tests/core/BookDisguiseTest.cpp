// The header disguise: on disk a book starts with the magic whenever the
// program has it open or has closed it; other tools cannot read it; the
// program reads it as usual.
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookHeaderDisguise.h"
#include "core/storage/Recordset.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Paths are UTF-8, hence u8path; binary mode keeps line-end translation from altering bytes. A
// file that cannot be opened yields an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The size check comes first, so an empty or short file counts as not disguised and the header
// pointer is never read for it.
bool StartsWithMagic(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    return bytes.size() > 14 && BookHeader::IsDisguised(reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

// Takes bytes 14 to 20, which differ between disguises. On a file shorter than 14 bytes substr
// throws std::out_of_range.
std::string RandomPart(const std::string& path) { return ReadFile(path).substr(14, 7); }

// Whether the engine, without the program's shim, can read the categories.
bool PlainEngineReads(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // SQLite reads the header lazily, so opening a disguised book can still succeed; the first
    // statement is what reports it, and its result alone decides the answer.
    const int rc = sqlite3_exec(db, "select count(*) from 类别", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

} // namespace

TEST(BookHeaderDisguise, EveryByteRoundTripsAndTheSignatureComesBack)
{
    std::uint8_t plain[BookHeader::Length];
    std::copy(BookHeader::PlainSignature.begin(), BookHeader::PlainSignature.end(), plain);
    // The cast wraps modulo 256 (37 * 7 = 259 would be stored as 3), giving neighbouring bytes
    // different values, so a mixed-up position shows.
    for (std::size_t i = BookHeader::SignatureLength; i < BookHeader::Length; ++i)
        plain[i] = static_cast<std::uint8_t>(i * 7);
    std::uint8_t bytes[BookHeader::Length];
    std::copy(plain, plain + BookHeader::Length, bytes);
    BookHeader::DisguiseRange(bytes, 0, BookHeader::Length);
    EXPECT_TRUE(BookHeader::IsDisguised(bytes));
    for (std::size_t i = 14; i < 21; ++i)
        EXPECT_LT(bytes[i], 255);
    BookHeader::RestoreRange(bytes, 0, BookHeader::Length);
    EXPECT_TRUE(std::equal(plain, plain + BookHeader::Length, bytes));
    // Positions from 21 on, past the magic and the bytes RandomPart reads, must map each of the
    // 256 values back to itself.
    for (int value = 0; value < 256; ++value)
        for (std::size_t at = 21; at < BookHeader::Length; ++at)
            ASSERT_EQ(BookHeader::RestoreByte(at, BookHeader::DisguiseByte(at, value)), value);
}

TEST(BookDisguise, ABookIsDisguisedWhileOpenAndAfterClosingAndOnlyTheProgramReadsIt)
{
    FixtureBook book;
    EXPECT_TRUE(StartsWithMagic(book.path()));
    EXPECT_FALSE(PlainEngineReads(book.path()));

    // Needs the sqlite3 shell on the PATH; without it waitForFinished returns false and the test
    // stops here.
    QProcess cli;
    cli.start("sqlite3", {QString::fromStdString(book.path()), "select count(*) from 类别;"});
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_NE(cli.exitCode(), 0);
    EXPECT_TRUE(cli.readAllStandardError().contains("not a database"));

    book.Open();
    EXPECT_TRUE(StartsWithMagic(book.path()));
    // Must be read before the update, as the later comparison needs the bytes from before that
    // write.
    const std::string before = RandomPart(book.path());
    TheBookDatabase().Execute("update 用户 set 登入=登入+1 where ID=?", {Fixture::President});
    EXPECT_TRUE(StartsWithMagic(book.path()));
    EXPECT_NE(RandomPart(book.path()), before); // a fresh disguise at every write of the header
    // Reading 4 after one increment means the count stood at 3, so the open book both writes and
    // reads through the disguise.
    EXPECT_EQ(SelectValue("用户", "ID=?", "登入", {Fixture::President}), "4");
    book.Close();
    EXPECT_TRUE(StartsWithMagic(book.path()));
}

TEST(BookDisguise, RestoreGivesAPlainBookAndOpeningDisguisesItAgain)
{
    FixtureBook book;
    RestoreBookHeader(book.path());
    EXPECT_FALSE(StartsWithMagic(book.path()));
    EXPECT_TRUE(PlainEngineReads(book.path()));

    // The file is plain at this point, so opening alone must bring the magic back.
    book.Open();
    EXPECT_TRUE(StartsWithMagic(book.path()));
    EXPECT_EQ(SelectValue("类别", "ID=?", "名称", {1}), "日常收支");
    book.Close();

    RestoreBookHeader(book.path());
    DisguiseBookHeader(book.path());
    EXPECT_TRUE(StartsWithMagic(book.path()));
    DisguiseBookHeader(book.path()); // a second disguise must not scramble twice
    // One restore has to undo both disguise calls, which works only if the second changed nothing.
    RestoreBookHeader(book.path());
    EXPECT_TRUE(PlainEngineReads(book.path()));
}

TEST(BookDisguise, SmallFilesAndForeignFilesAreLeftAlone)
{
    FixtureBook book;
    const std::string small = book.folder() + "/small.kx8";
    // The temporary stream closes at the end of this statement, so all 5000 bytes are on disk
    // before the calls below.
    std::ofstream(small, std::ios::binary) << std::string(5000, 'x');
    DisguiseBookHeader(small);
    RestoreBookHeader(small);
    EXPECT_EQ(ReadFile(small), std::string(5000, 'x'));
}

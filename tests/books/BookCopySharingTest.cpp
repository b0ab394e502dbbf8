// Copying a book while other programs use the books involved: a target held
// open by another program is never replaced, and a source written meanwhile
// is never copied torn.
#include "BookManagerFixture.h"
#include "OtherProgram.h"

#include "books/BookOperations.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

ino_t InodeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The engine finds the copy whole, and every row carries one round.
bool OpensWhole(const std::string& path)
{
    try {
        BookDatabase db;
        db.Open(path, FixtureBook::password());
        if (db.OpenRecordset("PRAGMA integrity_check").Text("integrity_check") != "ok")
            return false;
        return db.OpenRecordset("SELECT count(DISTINCT 轮) AS n FROM 载荷").Text("n") == "1";
    } catch (...) {
        return false;
    }
}

class BookCopySharingTest : public BookShelfTest {
protected:
    ScopedMessageRecorder messages;
};

TEST_F(BookCopySharingTest, ATargetAnotherProgramHoldsOpenIsNotReplaced)
{
    ASSERT_TRUE(CopyBookFile(Book("家用.kx8"), Book("别人的.KX8")));
    {
        BookDatabase other;
        other.Open(Book("别人的.KX8"), FixtureBook::password());
        other.RunSql("DELETE FROM [1]");
    }
    const std::string targetBytes = ReadBytes(Book("别人的.KX8"));
    const ino_t targetInode = InodeOf(Book("别人的.KX8"));

    OtherProgram holder = OtherProgram::HoldingOpen(Book("别人的.KX8"));
    ASSERT_TRUE(holder.holding());
    EXPECT_FALSE(CopyBookFile(Book("家用.kx8"), Book("别人的.KX8")));
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_NE(messages->shown.back().text.find("此帐本正在被其他电脑打开使用，不能复制。"), std::string::npos);
    EXPECT_EQ(ReadBytes(Book("别人的.KX8")), targetBytes);
    EXPECT_EQ(InodeOf(Book("别人的.KX8")), targetInode);
    EXPECT_EQ(holder.Stop(), 0);

    // Once the other program has closed it, the copy replaces it as asked.
    EXPECT_TRUE(CopyBookFile(Book("家用.kx8"), Book("别人的.KX8")));
    EXPECT_EQ(ReadBytes(Book("别人的.KX8")), bookBytes);
}

TEST_F(BookCopySharingTest, ACopyTakenWhileAnotherProgramWritesOpensWhole)
{
    {
        BookDatabase db;
        db.Open(Book("家用.kx8"), FixtureBook::password());
        // One row per page; every commit stamps all rows with its round, so a
        // torn copy shows more than one round.
        db.RunSql("CREATE TABLE 载荷 (轮 INTEGER, 内容 BLOB)");
        db.RunSql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) "
                  "INSERT INTO 载荷 SELECT 0, zeroblob(3000) FROM n");
    }
    OtherProgram writer = OtherProgram::Writing(Book("家用.kx8"), 100);
    for (int round = 0; round < 10; ++round) {
        // A copy waits for the writer only as long as the busy timeout; a
        // loaded machine can reach that, and then it is refused and reported.
        if (!CopyBookFile(Book("家用.kx8"), Book("副本.KX8")))
            continue;
        EXPECT_TRUE(OpensWhole(Book("副本.KX8"))) << "copy " << round;
    }
    EXPECT_EQ(writer.Stop(), 0);
    EXPECT_TRUE(CopyBookFile(Book("家用.kx8"), Book("副本.KX8")));
    EXPECT_TRUE(OpensWhole(Book("副本.KX8")));
}

} // namespace

// A book tells its states apart: each connection that changes it gives it a
// fresh state mark before its first change, once, and the mark it had joins
// the past ones; reading, the header's disguise and a change taken back leave
// the mark as it was. Two computers changing the book at once keep each
// other's mark among the past ones.
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookState.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "support/FixtureBook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class BookStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A first change gives the fixture its first mark.
        Change([](BookDatabase& db) { db.Execute("update 配置 set 内容='0' where 名称='页号'"); });
        first = ReadBookFileStates(book.path());
        ASSERT_EQ(first.mark.size(), 16u);
    }
    // One connection on the book doing `work`.
    void Change(const std::function<void(BookDatabase&)>& work)
    {
        BookDatabase db;
        db.Open(book.path(), FixtureBook::password());
        work(db);
    }
    int Entries()
    {
        BookDatabase db;
        db.OpenForReading(book.path(), FixtureBook::password());
        return static_cast<int>(db.OpenRecordset("select count(*) as n from [1]").Field("n").ToInteger());
    }

    FixtureBook book;
    BookStates first;
};

void AddEntry(BookDatabase& db) { db.Execute("insert into [1] ([状态],[摘要]) values (0,'新')"); }

TEST_F(BookStateTest, OneFreshMarkPerConnectionThatChangesTheBook)
{
    struct Case {
        const char* name;
        std::function<void(BookDatabase&)> work;
        int entriesAdded;
        bool renewed;
    };
    const std::vector<Case> cases = {
        {"reads only", [](BookDatabase& db) { db.OpenRecordset("select * from [1]").MoveLast(); }, 0, false},
        {"pragmas and the header's disguise",
         [](BookDatabase& db) {
             db.RunSql("PRAGMA cache_size=100");
             db.DisguiseHeaderIfPlain();
         },
         0, false},
        {"one change", AddEntry, 1, true},
        {"many changes, alone and in transactions",
         [](BookDatabase& db) {
             AddEntry(db);
             Transaction whole(db);
             AddEntry(db);
             whole.Commit();
             AddEntry(db);
         },
         3, true},
        {"a change rolled back", [](BookDatabase& db) {
             Transaction whole(db);
             AddEntry(db);
         },
         0, false},
        {"a change rolled back, then one that stays",
         [](BookDatabase& db) {
             {
                 Transaction whole(db);
                 AddEntry(db);
             }
             AddEntry(db);
         },
         1, true},
        {"a change rolled back with its savepoint, then one committed in the transaction",
         [](BookDatabase& db) {
             Transaction whole(db);
             {
                 Transaction inner(db);
                 AddEntry(db);
             }
             AddEntry(db);
             whole.Commit();
         },
         1, true},
        {"a change of the tables", [](BookDatabase& db) { db.Execute("create table 新表 (名称 text(10))"); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookStates before = ReadBookFileStates(book.path());
        const int entries = Entries();
        Change(c.work);
        const BookStates after = ReadBookFileStates(book.path());
        EXPECT_EQ(Entries(), entries + c.entriesAdded);
        EXPECT_EQ(after.identity, before.identity);
        if (c.renewed) {
            EXPECT_EQ(after.mark.size(), 16u);
            EXPECT_FALSE(before.Had(after.mark));
            ASSERT_EQ(after.past.size(), before.past.size() + 1);
            EXPECT_EQ(after.past.front(), before.mark);
            EXPECT_TRUE(std::equal(before.past.begin(), before.past.end(), after.past.begin() + 1));
        } else {
            EXPECT_EQ(after.mark, before.mark);
            EXPECT_EQ(after.past, before.past);
        }
    }
}

TEST_F(BookStateTest, ThePastKeepsTheNewestMarks)
{
    std::vector<std::string> marks{first.mark};
    for (int session = 0; session < RememberedStates + 5; ++session) {
        Change(AddEntry);
        marks.insert(marks.begin(), ReadBookFileStates(book.path()).mark);
    }
    const BookStates now = ReadBookFileStates(book.path());
    EXPECT_EQ(now.mark, marks[0]);
    EXPECT_EQ(now.past, std::vector<std::string>(marks.begin() + 1, marks.begin() + 1 + RememberedStates));
    EXPECT_FALSE(now.Had(first.mark));
}

TEST_F(BookStateTest, TwoComputersChangingAtOnceKeepEachOthersMark)
{
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        if (child == 0) {
            try {
                BookDatabase db;
                db.Open(book.path(), FixtureBook::password());
                for (int i = 0; i < 20; ++i)
                    AddEntry(db);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const BookStates now = ReadBookFileStates(book.path());
    ASSERT_EQ(now.past.size(), first.past.size() + 2);
    EXPECT_FALSE(first.Had(now.mark));
    EXPECT_FALSE(first.Had(now.past[0]));
    EXPECT_NE(now.past[0], now.mark);
    EXPECT_EQ(now.past[1], first.mark);
}

TEST(BookStateBuilding, ABookBeingBuiltHasNoMarkUntilItIsGivenAnIdentity)
{
    FixtureBook fixture;
    const std::string path = fixture.folder() + "/新建.kx8";
    BookDatabase db;
    db.Create(path, FixtureBook::password());
    BookSchema::CreateFixedTables(db);
    db.Execute("insert into 配置 (名称,内容) values ('页号','0')");
    EXPECT_EQ(BookStatesOf(db).mark, "");
    StartBookStates(db);
    const BookStates started = BookStatesOf(db);
    EXPECT_EQ(started.mark.size(), 16u);
    EXPECT_TRUE(started.past.empty());
}

} // namespace

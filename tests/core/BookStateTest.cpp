// A book tells its states apart: each transaction that changes it gives it a
// mark, the first of a connection one of a fresh session (the mark it had
// joining the past ones), each later one the session's next count; reading,
// the header's disguise, the program's bookkeeping and a change taken back
// leave the mark as it was. The past keeps every session's last mark, so a
// copy of any state, however old or taken between any two writes, is told as
// the book's own, and the fuller file as none of a copy grown on its own. Two
// computers changing the book at once keep each other's mark among the past
// ones.
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookState.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "support/FixtureBook.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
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
        ASSERT_EQ(first.mark.size(), 18u) << first.mark; // a session of 16 digits, its first change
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

// The session of a mark (its count cut off).
std::string SessionOf(const std::string& mark) { return mark.substr(0, mark.find('.')); }

TEST_F(BookStateTest, EachTransactionThatChangesTheBookCountsInTheConnectionsFreshSession)
{
    struct Case {
        const char* name;
        std::function<void(BookDatabase&)> work;
        int entriesAdded;
        int count; // the count of the mark after it; 0: the mark stays
    };
    const std::vector<Case> cases = {
        {"reads only", [](BookDatabase& db) { db.OpenRecordset("select * from [1]").MoveLast(); }, 0, 0},
        {"pragmas and the header's disguise",
         [](BookDatabase& db) {
             db.RunSql("PRAGMA cache_size=100");
             db.DisguiseHeaderIfPlain();
         },
         0, 0},
        {"one change", AddEntry, 1, 1},
        {"many changes, alone and in transactions",
         [](BookDatabase& db) {
             AddEntry(db);
             Transaction whole(db);
             AddEntry(db);
             whole.Commit();
             AddEntry(db);
         },
         3, 3},
        {"a change rolled back", [](BookDatabase& db) {
             Transaction whole(db);
             AddEntry(db);
         },
         0, 0},
        {"a change rolled back, then one that stays",
         [](BookDatabase& db) {
             {
                 Transaction whole(db);
                 AddEntry(db);
             }
             AddEntry(db);
         },
         1, 2}, // a count taken back is never given again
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
         1, 2},
        {"a change of the tables", [](BookDatabase& db) { db.Execute("create table 新表 (名称 text(10))"); }, 0, 1},
        {"a column added, then retyped (the table rebuilt)",
         [](BookDatabase& db) {
             db.Execute("alter table [1] add column 备注二 text(20)");
             db.Execute("alter table [1] alter column 备注二 text(40)");
         },
         0, 2},
        {"an entry added, then edited, through recordsets",
         [](BookDatabase& db) {
             Recordset added = db.OpenRecordset("select * from [1]");
             added.AddNew();
             added.SetField("状态", 0);
             added.SetField("摘要", "新");
             added.Update();
             Recordset edited = db.OpenRecordset("select * from [1] where 摘要='新'");
             edited.Edit();
             edited.SetField("摘要", "改");
             edited.Update();
         },
         1, 2},
        {"the program's bookkeeping: the login count, the log", [](BookDatabase& db) {
             const BookDatabase::BookkeepingWrites bookkeeping(db);
             db.Execute("update 用户 set 登入=登入+1");
             db.Execute("insert into 日志 (日期,操作) values (now(),'开启帐本')");
         },
         0, 0},
        {"the program's bookkeeping, then a change",
         [](BookDatabase& db) {
             {
                 const BookDatabase::BookkeepingWrites bookkeeping(db);
                 db.Execute("update 用户 set 登入=登入+1");
             }
             AddEntry(db);
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookStates before = ReadBookFileStates(book.path());
        const int entries = Entries();
        Change(c.work);
        const BookStates after = ReadBookFileStates(book.path());
        EXPECT_EQ(Entries(), entries + c.entriesAdded);
        EXPECT_EQ(after.identity, before.identity);
        if (c.count) {
            EXPECT_EQ(after.mark.substr(16), "." + std::to_string(c.count));
            EXPECT_NE(SessionOf(after.mark), SessionOf(before.mark)) << "a session of the connection's own";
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

// A file manager copies the book between two writes of one session: the
// book, written on, still has the copy's state; the copy, opened and typed
// into as a book of its own, never had the book's later state, so neither
// file is taken for an unchanged copy of the other's later state. The same
// holds between a write and another computer's, and whichever way each write
// reaches the book (alone, in a transaction, in a savepoint).
TEST_F(BookStateTest, ACopyTakenBetweenTwoWritesOfASessionIsToldApartFromTheFullerFile)
{
    const std::string copy = book.folder() + "/复制的.kx8";
    EnsureBookFileStates(book.path()); // a book of its own, as opening gives it
    struct Case {
        const char* name;
        std::function<void(BookDatabase&)> write;
    };
    const std::vector<Case> cases = {
        {"alone", AddEntry},
        {"in a transaction",
         [](BookDatabase& db) {
             Transaction whole(db);
             AddEntry(db);
             whole.Commit();
         }},
        {"in a savepoint",
         [](BookDatabase& db) {
             Transaction whole(db);
             Transaction inner(db);
             AddEntry(db);
             inner.Commit();
             whole.Commit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(std::filesystem::u8path(copy));
        BookDatabase db;
        db.Open(book.path(), FixtureBook::password());
        c.write(db);
        std::filesystem::copy_file(std::filesystem::u8path(book.path()), std::filesystem::u8path(copy));
        const BookStates atCopy = ReadBookFileStates(copy);
        c.write(db);
        const BookStates fuller = BookStatesOf(db);
        EXPECT_NE(fuller.mark, atCopy.mark);
        EXPECT_EQ(StateOfCopy(copy, fuller), CopyState::Unchanged) << "an earlier state of the book";
        db.Close();
        {
            BookDatabase grown;
            grown.Open(copy, FixtureBook::password());
            AddEntry(grown);
        }
        const BookStates grown = ReadBookFileStates(copy);
        EXPECT_TRUE(grown.Had(atCopy.mark));
        EXPECT_EQ(StateOfCopy(book.path(), grown), CopyState::Changed) << "the fuller file is no state the copy had";
        EXPECT_EQ(StateOfCopy(copy, ReadBookFileStates(book.path())), CopyState::Changed);
    }
}

// A book of 20,000 states (each a session that changed it) tells a copy of
// any of them, the first included, as its own unchanged state, and a copy
// typed into as a book of its own as changed; a copy opened only to look at
// stays the book's.
TEST_F(BookStateTest, TheBookKeepsEveryStateItHad)
{
    constexpr int States = 20000;
    const std::string folder = book.folder() + "/";
    std::vector<std::pair<std::string, std::string>> copies; // a copy and the mark it holds
    const auto copyNow = [&] {
        const std::string copy = folder + "副本" + std::to_string(copies.size()) + ".kx8";
        std::filesystem::copy_file(std::filesystem::u8path(book.path()), std::filesystem::u8path(copy));
        copies.emplace_back(copy, ReadBookFileStates(copy).mark);
    };
    const BookStates start = EnsureBookFileStates(book.path()); // a book of its own, as opening gives it
    copyNow(); // the first state
    std::vector<std::string> marks{start.mark};
    int given = 1;
    // Sessions through the connection, and in between many states given at
    // once (as so many sessions would), the copies taken among them.
    for (const int upTo : {250, 5000, 12345, States - 3}) {
        Change(AddEntry);
        marks.push_back(ReadBookFileStates(book.path()).mark);
        ++given;
        BookDatabase db;
        db.Open(book.path(), FixtureBook::password());
        Transaction many(db);
        db.RenewStateMark(); // the connection's own, before its first change
        marks.push_back(BookStatesOf(db).mark);
        for (++given; given < upTo; ++given)
            marks.push_back(StoreNewStateMark(db));
        many.Commit();
        db.Close();
        copyNow();
    }
    for (; given < States; ++given) {
        Change(AddEntry);
        marks.push_back(ReadBookFileStates(book.path()).mark);
    }
    const BookStates now = ReadBookFileStates(book.path());
    ASSERT_EQ(now.mark, marks.back());
    ASSERT_EQ(now.past.size(), start.past.size() + States - 1);
    EXPECT_TRUE(std::equal(marks.rbegin() + 1, marks.rend(), now.past.begin())) << "newest first, none lost";
    EXPECT_TRUE(std::equal(start.past.begin(), start.past.end(), now.past.end() - static_cast<long>(start.past.size())));
    for (const auto& [copy, mark] : copies) {
        SCOPED_TRACE(copy);
        EXPECT_TRUE(now.Had(mark));
        EXPECT_EQ(StateOfCopy(copy, now), CopyState::Unchanged);
        {
            BookDatabase looked;
            looked.Open(copy, FixtureBook::password());
            const BookDatabase::BookkeepingWrites bookkeeping(looked);
            looked.Execute("update 用户 set 登入=登入+1");
        }
        EXPECT_EQ(StateOfCopy(copy, now), CopyState::Unchanged) << "opened only to look";
        {
            BookDatabase typed;
            typed.Open(copy, FixtureBook::password());
            AddEntry(typed);
        }
        EXPECT_EQ(StateOfCopy(copy, now), CopyState::Changed) << "typed into as a book";
    }
}

// A thousand sessions, each of up to 200 changes, leave one mark each: the
// marks take some 21 bytes a session, however many changes each made.
TEST_F(BookStateTest, AThousandSessionsOfManyChangesKeepOneMarkEach)
{
    constexpr int Sessions = 1000;
    BookDatabase db;
    db.Open(book.path(), FixtureBook::password());
    Transaction all(db);
    for (int session = 0; session < Sessions; ++session) {
        const std::string drawn = NewStateSession();
        const int changes = 1 + session % 200;
        for (int count = 1; count <= changes; ++count)
            StoreStateMark(db, drawn, static_cast<std::uint64_t>(count), count > 1);
    }
    all.Commit();
    const BookStates now = BookStatesOf(db);
    EXPECT_EQ(now.past.size(), first.past.size() + Sessions);
    std::size_t bytes = 0;
    const std::string past = BookSchema::SettingKey::PastStates;
    for (Recordset rs = db.OpenRecordset("select 名称,内容 from 配置"); !rs.Eof(); rs.MoveNext())
        if (const std::string key = rs.Text("名称"); key == BookSchema::SettingKey::StateMark || key.rfind(past, 0) == 0)
            bytes += rs.Text("内容").size();
    std::cout << "[ marks    ] " << Sessions << " sessions: " << bytes << " bytes" << std::endl;
    EXPECT_LE(bytes, 21u * Sessions + 100);
}

// A book whose past marks an earlier program kept to the newest 200, in one
// row, keeps them and every mark from then on.
TEST_F(BookStateTest, ABookOfTheEarlierPastOfTwoHundredMarksKeepsThemAll)
{
    std::vector<std::string> earlier;
    std::string row;
    for (int n = 0; n < 200; ++n) {
        char mark[17];
        std::snprintf(mark, sizeof mark, "%016x", 0xabc000 + n);
        earlier.emplace_back(mark);
        row += (row.empty() ? "" : " ") + earlier.back();
    }
    Change([&](BookDatabase& db) {
        db.Execute("update 配置 set 内容=? where 名称=?", {FieldValue(row), FieldValue(BookSchema::SettingKey::PastStates)});
    });
    const BookStates before = ReadBookFileStates(book.path());
    ASSERT_EQ(before.past, earlier);
    for (int session = 0; session < 250; ++session)
        Change(AddEntry);
    const BookStates now = ReadBookFileStates(book.path());
    EXPECT_EQ(now.past.size(), 200u + 250);
    EXPECT_TRUE(now.Had(before.mark));
    for (const std::string& mark : earlier)
        EXPECT_TRUE(now.Had(mark)) << mark;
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

// Two programs on one book (two computers on a shared folder): writes from
// both survive, a lock held by the other one ends in an error after the busy
// timeout, and a program killed in the middle of a write leaves the book as
// it was before that write.
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookError.h"
#include "core/storage/BookHeaderDisguise.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookInspection.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the body in a child process (which uses only the book layer) and
// returns its pid; the child ends with _exit(0), or 1 on a BookError.
template <typename Body>
pid_t RunInChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            body();
        } catch (const BookError&) {
            code = 1;
        }
        _exit(code);
    }
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Whether the child has not ended yet (it is left to WaitFor).
bool StillRunning(pid_t pid)
{
    siginfo_t info {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// One write of the login count, read and changed inside one transaction.
void CountOneLogin(BookDatabase& db)
{
    Transaction t(db);
    Recordset rs = db.OpenRecordset("select * from 用户 where ID=?", {Fixture::President});
    rs.Edit();
    rs.SetField("登入", rs.Field("登入").ToInteger() + 1);
    rs.Update();
    t.Commit();
}

// Everything the entry tables hold, as one text.
std::string Snapshot(BookDatabase& db)
{
    std::string text;
    for (const char* table : {"1", "2", "用户"}) {
        Recordset rs = db.OpenRecordset(std::string("select * from ") + table + " order by ID");
        for (; !rs.Eof(); rs.MoveNext())
            for (int i = 0; i < rs.FieldCount(); ++i)
                text += rs.Field(i).ToText() + "|";
    }
    return text;
}

bool StartsWithMagic(const std::string& path)
{
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    std::uint8_t head[14] = {};
    file.read(reinterpret_cast<char*>(head), 14);
    return BookHeader::IsDisguised(head);
}

} // namespace

TEST(BookSharing, WritesFromTwoProgramsAtOnceAllArrive)
{
    FixtureBook book;
    constexpr int Writes = 40;
    const pid_t other = RunInChild([&] {
        BookDatabase db;
        db.Open(book.path(), book.password());
        for (int i = 0; i < Writes; ++i)
            CountOneLogin(db);
    });
    BookDatabase db;
    db.Open(book.path(), book.password());
    for (int i = 0; i < Writes; ++i)
        CountOneLogin(db);
    EXPECT_EQ(WaitFor(other), 0);
    Recordset rs = db.OpenRecordset("select 登入 from 用户 where ID=?", {Fixture::President});
    EXPECT_EQ(rs.Field(0).ToInteger(), 3 + 2 * Writes);
    Recordset check = db.OpenRecordset("PRAGMA integrity_check");
    EXPECT_EQ(check.Text("integrity_check"), "ok");
    db.Close();
    EXPECT_TRUE(StartsWithMagic(book.path()));
}

TEST(BookSharing, ALockHeldByTheOtherProgramEndsInAnErrorAfterTheBusyTimeout)
{
    FixtureBook book;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = RunInChild([&] {
        BookDatabase db;
        db.Open(book.path(), book.password());
        db.RunSql("BEGIN EXCLUSIVE"); // as during the other program's commit
        db.Execute("update 用户 set 登入=99");
        const char go = 1;
        (void)!write(ready[1], &go, 1);
        sleep(120); // holds the lock until killed (ends by itself should the test stop early)
    });
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);

    const int savedTimeout = BookDatabase::BusyTimeout();
    BookDatabase::SetBusyTimeout(300);
    ClearRecordedErrorReports();
    const auto start = std::chrono::steady_clock::now();
    const int result = OpenBookDatabase(book.path(), book.password());
    const auto waited = std::chrono::steady_clock::now() - start;
    BookDatabase::SetBusyTimeout(savedTimeout);

    EXPECT_EQ(result, JetError::Locked);
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "打开数据库");
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    // The wait set, not the usual one, decides when to give up.
    EXPECT_LT(waited, std::chrono::milliseconds(BookDatabase::DefaultBusyTimeoutMs));
    kill(other, SIGKILL);
    WaitFor(other);

    // The other program died without committing: its change is gone.
    EXPECT_EQ(OpenBookDatabase(book.path(), book.password()), 0);
    EXPECT_EQ(SelectValue("用户", "ID=?", "登入", {1}), "3");
    CloseBookDatabase();
    close(ready[0]);
    close(ready[1]);
}

TEST(BookSharing, AProgramKilledInTheMiddleOfAWriteLeavesTheBookAsBefore)
{
    FixtureBook book;
    std::string before;
    {
        BookDatabase db;
        db.Open(book.path(), book.password());
        before = Snapshot(db);
    }
    const pid_t other = RunInChild([&] {
        BookDatabase db;
        db.Open(book.path(), book.password());
        db.RunSql("PRAGMA cache_size=2"); // changed pages reach the file before the commit
        Transaction t(db);
        for (int i = 0; i < 2000; ++i)
            db.Execute("insert into 1 (状态,摘要) values (?,?)", {0, std::string(150, 'x')});
        db.Execute("update 用户 set 登入=1000");
        db.Execute("delete from 2");
        raise(SIGKILL); // the crash, before the commit
    });
    EXPECT_EQ(WaitFor(other), -SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(book.path() + "-journal"))); // a half-done write

    BookDatabase db;
    db.Open(book.path(), book.password());
    EXPECT_EQ(Snapshot(db), before);
    Recordset check = db.OpenRecordset("PRAGMA integrity_check");
    EXPECT_EQ(check.Text("integrity_check"), "ok");
    db.Close();
    EXPECT_TRUE(StartsWithMagic(book.path()));
}

// Opening reads the file's size, its page count and its pages while another
// program commits: all of it must be read at one moment of the file, or a
// file that grew in between looks cut off.
TEST(BookSharing, OpeningWhileTheOtherProgramCommitsNeverFindsTheBookDamaged)
{
    struct Case {
        int rowsPerCommit;
        int commits;
    };
    for (const Case c : {Case{1, 2000}, Case{200, 400}}) {
        SCOPED_TRACE(c.rowsPerCommit);
        FixtureBook book;
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t writer = RunInChild([&] {
            BookDatabase db;
            db.Open(book.path(), book.password());
            for (int commit = 0; commit < c.commits; ++commit) {
                try {
                    Transaction t(db);
                    for (int row = 0; row < c.rowsPerCommit; ++row)
                        db.Execute("insert into 1 (状态,摘要) values (?,?)", {0, std::string(40, 'x')});
                    t.Commit();
                } catch (const BookError&) {
                    // the opener held the book too long: the next commit tries again
                }
                if (commit == 0)
                    (void)!write(started[1], "1", 1);
                // Between two commits, as between a person's two changes: one
                // following at once would keep the opener waiting for its turn.
                usleep(2000);
            }
        });
        char byte = 0;
        ASSERT_EQ(read(started[0], &byte, 1), 1);

        ScopedMessageRecorder messages;
        ClearRecordedErrorReports();
        int refused = 0;
        for (int open = 0; open < 2000 && StillRunning(writer); ++open) {
            if (OpenBookDatabase(book.path(), book.password()) != 0)
                ++refused;
            CloseBookDatabase();
        }
        EXPECT_EQ(WaitFor(writer), 0);
        EXPECT_EQ(refused, 0);
        EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().text;
        EXPECT_TRUE(RecordedErrorReports().empty()) << RecordedErrorReports().front().reason;
        close(started[0]);
        close(started[1]);
    }
}

// Closing any descriptor of a file drops every lock this process holds on
// it. Whatever reads the book while a transaction is open must read through
// the engine's own descriptor, or the other program could write into the
// middle of that transaction.
TEST(BookSharing, ReadingTheFileInsideATransactionKeepsTheOtherProgramOut)
{
    FixtureBook book;
    struct Case {
        const char* name;
        const char* begin; // the transaction this program holds
    };
    for (const Case& c : {Case{"while writing", "BEGIN IMMEDIATE"}, Case{"while reading", "BEGIN"}}) {
        SCOPED_TRACE(c.name);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        // Started before this program opens the book: a child must not inherit
        // the engine's record of this process's locks.
        const pid_t other = RunInChild([&] {
            char byte = 0;
            if (read(go[0], &byte, 1) != 1)
                _exit(2);
            BookDatabase::SetBusyTimeout(200);
            BookDatabase db;
            db.Open(book.path(), book.password());
            Transaction t(db);
            db.Execute("update 用户 set 登入=77");
            t.Commit();
        });
        BookDatabase db;
        db.Open(book.path(), book.password());
        db.RunSql(c.begin);
        db.RunSql("SELECT count(*) FROM 用户");
        EXPECT_EQ(InspectBook(db), BookFault::None);
        db.DisguiseHeaderIfPlain();

        const char byte = 1;
        ASSERT_EQ(write(go[1], &byte, 1), 1);
        EXPECT_EQ(WaitFor(other), 1) << "the other program wrote";
        db.RunSql("ROLLBACK");
        Recordset rs = db.OpenRecordset("select 登入 from 用户 where ID=?", {Fixture::President});
        EXPECT_EQ(rs.Field(0).ToInteger(), 3);
        close(go[0]);
        close(go[1]);
    }
}

// A program that keeps its prepared queries must see a column another
// program renamed, retyped or added, even when the query's shape (its column
// count) stays the same: a copy of an entry takes its field names and the
// types it reads its values as from "select *".
TEST(BookSharing, SelectAllGivesTheColumnsAnotherProgramRenamedRetypedOrAdded)
{
    FixtureBook book;
    BookDatabase db;
    db.Open(book.path(), book.password());
    const auto fieldNames = [&](const std::string& where) {
        Recordset rs = db.OpenRecordset("select * from 2 where " + where, {FieldValue(3)});
        std::vector<std::string> names;
        for (int i = 0; i < rs.FieldCount(); ++i)
            names.push_back(rs.FieldName(i));
        return names;
    };
    for (const char* where : {"客户=?", "ID=-?"}) // some rows, no row
        fieldNames(where); // the statements are kept from here on

    ASSERT_EQ(WaitFor(RunInChild([&] {
                  BookDatabase other;
                  other.Open(book.path(), book.password());
                  other.RenameField("2", "备注", "附言");
              })),
              0);
    for (const char* where : {"客户=?", "ID=-?"}) {
        SCOPED_TRACE(where);
        const std::vector<std::string> names = fieldNames(where);
        EXPECT_NE(std::find(names.begin(), names.end(), "附言"), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), "备注"), names.end());
    }

    const auto typeOf = [&](const std::string& where, const char* field) {
        Recordset rs = db.OpenRecordset("select * from 2 where " + where, {FieldValue(3)});
        return rs.FieldType(rs.FieldIndex(field));
    };
    const JetType text = JetTypeOfDeclared("TEXT", false);
    ASSERT_NE(typeOf("客户=?", "数量"), text.dao);
    ASSERT_EQ(WaitFor(RunInChild([&] {
                  BookDatabase other;
                  other.Open(book.path(), book.password());
                  other.AlterFieldType("2", "数量", JetTypeOfDeclared("TEXT", false));
              })),
              0);
    for (const char* where : {"客户=?", "ID=-?"}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(typeOf(where, "数量"), text.dao);
    }

    ASSERT_EQ(WaitFor(RunInChild([&] {
                  BookDatabase other;
                  other.Open(book.path(), book.password());
                  FieldDef added;
                  added.name = "附注";
                  added.type = JetTypeOfDeclared("TEXT", false);
                  other.AddField("2", added);
              })),
              0);
    for (const char* where : {"客户=?", "ID=-?"}) {
        SCOPED_TRACE(where);
        const std::vector<std::string> names = fieldNames(where);
        EXPECT_EQ(names.back(), "附注");
    }
    // A write naming the fields read works at once.
    Recordset rs = db.OpenRecordset("select * from 2 where 客户=?", {FieldValue(3)});
    ASSERT_FALSE(rs.Eof());
    std::string fields, marks;
    SqlParams params;
    for (int i = 1; i < rs.FieldCount(); ++i) {
        fields += (i > 1 ? "," : "") + QuoteSqlName(rs.FieldName(i));
        marks += i > 1 ? ",?" : "?";
        params.push_back(rs.Field(i));
    }
    EXPECT_NO_THROW(db.Execute("INSERT INTO 2 (" + fields + ") VALUES (" + marks + ")", params));
}

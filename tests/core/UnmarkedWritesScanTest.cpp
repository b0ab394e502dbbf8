// Every write of a book goes through the database layer, which gives the book
// its state mark in the same transaction (core/storage/BookDatabase.h); only
// the program's own bookkeeping is written without one, inside a
// BookDatabase::BookkeepingWrites scope. This test reads the program's own
// sources and lists every writer of the book's tables that writes without
// the mark: each scope of bookkeeping, and each call of the engine's own
// statement functions outside the layer (core/storage/). Each must be one
// of the writers listed here with what it writes, which the user does not
// keep; a new one fails until it is judged and listed, and a listed one
// that is gone fails too, so the list stays the program's.
#include "ProgramSources.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct UnmarkedWriter {
    int scopes;       // its BookkeepingWrites scopes
    const char* writes; // what they write: the program's, not the user's
};

const std::map<std::string, UnmarkedWriter>& Listed()
{
    static const std::map<std::string, UnmarkedWriter> listed = {
        {"books/LoginStatistics.cpp", {1, "用户: a user's login count and last login"}},
        {"books/OperationLog.cpp", {1, "日志: the log line of an operation"}},
        {"books/Messages.cpp", {1, "提醒.已读: a message marked read as it pops up"}},
        {"mainwindow/BookSession.cpp", {1, "配置 最后使用的用户: the last user"}},
        {"pages/PageSave.cpp", {3, "配置 页号, and a page put up for a look: the page last shown, page 0 following the tree"}},
        {"pages/CustomerPage.cpp", {1, "客户.余额: the balance a customer's page worked out, kept for the customer list"}},
    };
    return listed;
}

// The layer itself, which gives the mark and defines the scope.
const QString Layer = "core/storage/";

int Scopes(const QString& code)
{
    // A scope declared directly, or one held to be opened later (std::optional).
    static const QRegularExpression scope(R"(\bBookkeepingWrites(\s+\w+\s*[({]|\s*>\s*\w+))");
    return static_cast<int>(code.count(scope));
}

bool ReachesTheEngine(const QString& code)
{
    static const QRegularExpression call(R"(\bsqlite3_(step|exec|prepare\w*|blob_write|backup_step)\s*\()");
    return code.contains(call);
}

QString CodeOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? WithoutComments(QString::fromUtf8(file.readAll()), false) : QString();
}

} // namespace

TEST(UnmarkedWritesScan, EveryWriterWithoutTheStateMarkIsListedBookkeeping)
{
    const QString root = SourceRoot();
    ASSERT_TRUE(QFile::exists(root + "/core/storage/BookDatabase.cpp")) << root.toStdString();
    std::map<std::string, int> found;
    std::string pastTheLayer;
    for (const QString& relative : ProgramSources(root)) {
        if (relative.startsWith(Layer))
            continue;
        const QString code = CodeOf(root + "/" + relative);
        if (const int scopes = Scopes(code))
            found[relative.toStdString()] = scopes;
        if (ReachesTheEngine(code))
            pastTheLayer += "  " + relative.toStdString() + "\n";
    }
    EXPECT_EQ(pastTheLayer, "") << "These files run statements on the engine past the layer, so what they write "
                                   "gives the book no state mark; write through BookDatabase:\n"
                                << pastTheLayer;
    for (const auto& [file, scopes] : found) {
        const auto listed = Listed().find(file);
        EXPECT_TRUE(listed != Listed().end() && listed->second.scopes == scopes)
            << file << " writes " << scopes << " time(s) without the state mark (BookkeepingWrites): only "
            << "the program's bookkeeping, nothing the user makes, may; list what it writes here once judged so";
    }
    for (const auto& [file, writer] : Listed())
        EXPECT_TRUE(found.count(file)) << file << " is listed for " << writer.writes << " but writes so no more";
}

// The scan counts each scope and each call of the engine, not what only looks like one.
TEST(UnmarkedWritesScan, FindsEveryScopeAndEngineCallAndNoLookAlike)
{
    struct Case {
        const char* code;
        int scopes;
        bool engine;
    };
    const Case cases[] = {
        {"const BookDatabase::BookkeepingWrites bookkeeping(TheBookDatabase());", 1, false},
        {"BookDatabase::BookkeepingWrites a(db); { BookDatabase::BookkeepingWrites b{db}; }", 2, false},
        {"// const BookDatabase::BookkeepingWrites bookkeeping(db);", 0, false},
        {"class BookkeepingWrites {", 0, false},
        {"std::optional<BookDatabase::BookkeepingWrites> look; look.emplace(db);", 1, false},
        {"sqlite3_exec(db, \"UPDATE 1 SET 金额=0\", nullptr, nullptr, nullptr);", 0, true},
        {"const int rc = sqlite3_step(stmt);", 0, true},
        {"sqlite3_prepare_v3(db, sql, n, 0, &stmt, nullptr);", 0, true},
        {"sqlite3_column_int64(stmt, 0); sqlite3_get_autocommit(db);", 0, false},
        {"ShowMessage(\"sqlite3_exec(\");", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = WithoutComments(QString::fromUtf8(c.code), false);
        EXPECT_EQ(Scopes(code), c.scopes);
        EXPECT_EQ(ReachesTheEngine(code), c.engine);
    }
}

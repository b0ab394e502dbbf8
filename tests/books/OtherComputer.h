#pragma once
// Another computer on a shared folder, played by a child process that uses
// the book layer as the program does: it opens a book (its presence held,
// then the database), writes entries into it, holds it alone as an optimise
// or delete does, or dies in the middle of a write.
#include "OtherProgram.h"

#include "core/BookPresence.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/FieldValue.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr const char* OtherEntry = "另一台电脑记的";

// Told 'o', the other computer opens the book; told 'w', it adds an entry
// and answers how many such entries the book holds; told 'a', it holds the
// book alone until told 'r'.
inline OtherProgram OtherComputer(const std::string& book)
{
    auto presence = std::make_shared<BookPresence>();
    auto db = std::make_shared<BookDatabase>();
    return OtherProgram::Answering([=](char command) -> std::string {
        try {
            if (command == 'o') {
                if (!presence->HoldShared(book))
                    return ::access(book.c_str(), F_OK) == 0 ? "refused" : "missing";
                db->Open(book, FixtureBook::password());
                return "opened";
            }
            if (command == 'a')
                return presence->HoldExclusive(book) ? "alone" : "refused";
            if (command == 'r') {
                presence->Release();
                return "released";
            }
            db->Execute("insert into [1] ([状态],[摘要]) values (0,?)", {FieldValue(OtherEntry)});
            return db->OpenRecordset("select count(*) as n from [1] where 摘要=?", {FieldValue(OtherEntry)}).Text("n");
        } catch (const std::exception& failure) {
            return std::string("failed: ") + failure.what();
        }
    });
}

// How many entries the other computer wrote into the book, read back.
inline std::string OtherEntriesIn(const std::string& path)
{
    BookDatabase book;
    book.Open(path, FixtureBook::password());
    return book.OpenRecordset("select count(*) as n from [1] where 摘要=?", {FieldValue(OtherEntry)}).Text("n");
}

// The other computer dies inside a write of many entries: the book is left
// half-written, with its journal beside it. True when it died so.
inline bool OtherComputerDiesInsideAWrite(const std::string& book)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            BookDatabase db;
            db.Open(book, FixtureBook::password());
            db.RunSql("PRAGMA cache_size=2"); // changed pages reach the file before the commit
            Transaction whole(db);
            for (int i = 0; i < 300; ++i)
                db.Execute("insert into [1] ([状态],[摘要]) values (0,?)", {FieldValue(std::string(200, 'x'))});
            db.Execute("delete from [1] where 摘要<>?", {FieldValue(std::string(200, 'x'))});
            ::raise(SIGKILL);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The entries of the book as the engine reads it, with its integrity check:
// "<count> entries, ok" for a whole book.
inline std::string EntriesReadBack(const std::string& path)
{
    if (!std::filesystem::exists(std::filesystem::u8path(path)))
        return "missing";
    try {
        BookDatabase book;
        book.Open(path, FixtureBook::password());
        const std::string check = book.OpenRecordset("PRAGMA integrity_check").Text("integrity_check");
        return book.OpenRecordset("select count(*) as n from [1]").Text("n") + " entries, " + check;
    } catch (const std::exception& failure) {
        return std::string("unreadable: ") + failure.what();
    }
}

inline std::string WholeWithEntries(int count) { return std::to_string(count) + " entries, ok"; }

// Adds `count` entries to the book, as this computer.
inline void AddEntries(const std::string& path, int count)
{
    BookDatabase book;
    book.Open(path, FixtureBook::password());
    for (int i = 0; i < count; ++i)
        book.Execute("insert into [1] ([状态],[摘要]) values (0,?)", {FieldValue("本机记的")});
}

// Gives the book copy at `copy` the state mark of the book at `book`: it then
// holds a state the book had, as a copy the program made of it does. (Tests
// write into copies to tell them apart, which gives a copy a mark of its own.)
inline void MarkAsStateOf(const std::string& copy, const std::string& book)
{
    std::string mark;
    {
        BookDatabase db;
        db.OpenForReading(book, FixtureBook::password());
        Recordset rs = db.OpenRecordset("select 内容 from 配置 where 名称='帐本状态'");
        mark = rs.Eof() ? std::string() : rs.Text("内容");
    }
    BookDatabase db;
    db.Open(copy, FixtureBook::password());
    // Its own mark, given with this change, is replaced in the same transaction.
    db.Execute("update 配置 set 内容=? where 名称='帐本状态'", {FieldValue(mark)});
}

// What the other computer does with a file before an operation of this one.
enum class OtherUse { OpenThere, HeldAloneThere, DiedInsideAWrite };
inline constexpr OtherUse EveryOtherUse[] = {OtherUse::OpenThere, OtherUse::HeldAloneThere, OtherUse::DiedInsideAWrite};

inline const char* NameOf(OtherUse use)
{
    switch (use) {
    case OtherUse::OpenThere: return "open on another computer";
    case OtherUse::HeldAloneThere: return "held alone by another computer";
    case OtherUse::DiedInsideAWrite: return "a hot journal beside it";
    }
    return "";
}

// Puts the other computer on `path` as `use` says (opened and one entry
// written, held alone, or dead inside a write); the entries it wrote.
inline int PutOther(OtherProgram& computer, const std::string& path, OtherUse use)
{
    switch (use) {
    case OtherUse::OpenThere:
        EXPECT_EQ(computer.Ask('o'), "opened");
        EXPECT_EQ(computer.Ask('w'), "1");
        return 1;
    case OtherUse::HeldAloneThere:
        EXPECT_EQ(computer.Ask('a'), "alone");
        return 0;
    case OtherUse::DiedInsideAWrite:
        EXPECT_TRUE(OtherComputerDiesInsideAWrite(path));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(JournalPath(path))));
        return 0;
    }
    return 0;
}

// The other computer goes on: it writes again into the book at its path (a
// second entry), or lets go of it; then it ends.
inline void OtherGoesOn(OtherProgram& computer, OtherUse use)
{
    if (use == OtherUse::OpenThere) {
        EXPECT_EQ(computer.Ask('w'), "2");
    } else if (use == OtherUse::HeldAloneThere) {
        EXPECT_EQ(computer.Ask('r'), "released");
    }
    EXPECT_EQ(computer.Stop(), 0);
}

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

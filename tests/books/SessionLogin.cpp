/*
 * Opens the book, writes the log line and the login count, and closes it; when opening fails,
 * nothing is written.
 */
#include "books/SessionLogin.h"

#include "books/LoginStatistics.h"
#include "books/OperationLog.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "support/FixtureBook.h"

void LogIn(const std::string& book)
{
    if (OpenBookDatabase(book, BookSchema::BookPassword()) != 0)
        return;
    创建日志(OpeningLogText("老板"));
    UpdateLoginStatistics(Fixture::President);
    CloseBookDatabase();
}

#pragma once
// The large book the page benchmarks measure: the fixture book with many more
// entries in category 1 (日常收支: 收入, 支出, the formula column 差额 and the
// balance column 余额 "[6]-[7]").
#include "bench/BenchSupport.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/MessageBoxes.h"
#include "core/storage/Transaction.h"
#include "pages/ColumnReader.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "support/FixtureBook.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// The i-th of many dates spread over 2010-2024, in no order: every month,
// days 1-28.
inline std::string SpreadDate(int i)
{
    char date[32];
    std::snprintf(date, sizeof date, "20%02d-%02d-%02d 00:00:00", 10 + i % 15, 1 + i % 12, 1 + i % 28);
    return std::string(date);
}

// Adds `count` entries to category 1 of the open book in one transaction:
// amounts that vary from entry to entry, every 50th entry cancelled (注销),
// the i-th entry dated dateOf(i).
inline void AddDailyEntries(int count, const std::function<std::string(int)>& dateOf)
{
    BookDatabase& db = TheBookDatabase();
    Transaction transaction(db);
    for (int i = 0; i < count; ++i) {
        const Currency income = Currency::fromRaw(12345 + (i % 1000) * 10000);
        const Currency spending = Currency::fromRaw((i % 7) * 5000);
        db.Execute("INSERT INTO 1 ([状态],[日期],[摘要],[客户],[物品],[收入],[支出],[差额],[操作员],[修改时间]) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?)",
                   {i % 50 == 0 ? 1 : 0, FieldValue::StoredDateTime(dateOf(i)), "日常开支摘要" + std::to_string(i),
                    1 + i % 2, 1, income, spending, income - spending, Fixture::President,
                    FieldValue::StoredDateTime("2024-01-13 10:00:00")});
    }
    transaction.Commit();
}

// The raw side of a read: steps a bound statement to its end, reading every
// column of every row as it is stored, then resets it. Returns the rows read.
inline int StepReadingEveryColumn(sqlite3_stmt* stmt)
{
    int rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
            else
                bytes += static_cast<std::size_t>(sqlite3_column_int64(stmt, c));
        }
    }
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// Makes the president's page "全部的帐目" of category 1 the current page and
// loads it.
inline void LoadWholeDailyPage()
{
    CurrentCategoryId = Fixture::DailyCategory;
    CurrentUserId = Fixture::President;
    CurrentFilter = "全部的帐目";
    读取栏目属性();
    加载帐目();
}

// The fixture book with `count` more entries in category 1, all of one date,
// loaded as the page "全部的帐目" with `port` as the editing port while it
// lives.
class LargeDailyPage {
public:
    LargeDailyPage(int count, EditingPort& port)
    {
        book_.Open();
        AddDailyEntries(count, [](int) { return std::string("2024-01-05 00:00:00"); });
        LoadWholeDailyPage();
        SetEditPort(&port);
    }
    ~LargeDailyPage()
    {
        SetEditPort(nullptr);
        book_.Close();
    }

private:
    FixtureBook book_;
};

// Runs the page benchmarks. A page this big warns the user; here nobody is
// there to answer.
inline int RunLargePageBenchmarks(int argc, char** argv)
{
    SetMessageAnswerer(std::make_shared<RecordingMessageAnswerer>());
    return RunBenchmarksIn<QCoreApplication>(argc, argv);
}

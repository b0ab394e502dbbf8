#pragma once
// What the entry-changing benchmarks share: the big daily page they change
// (entries may be modified), kept for the whole run, and the floor's raw
// writes of its rows through the SQLite C API.
#include "bench/LargeDailyBook.h"
#include "pages/PageState.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// The fixture book with `count` more entries in category 1, loaded as one page
// whose entries may be changed; made at the first call and kept.
inline void ModifiableDailyPage(int count)
{
    class ModifyingPort : public EditingPort {
    public:
        bool AllowModificationChecked() override { return true; }
    };
    class ModifiablePage {
    public:
        explicit ModifiablePage(int entries) : page_(entries, port_) {}

    private:
        ModifyingPort port_;
        LargeDailyPage page_;
    };
    KeptFixture<ModifiablePage>([count] { return new ModifiablePage(count); });
}

// A money cell as the book stores it (1/10000), 0 for a cell that is no amount.
inline std::int64_t MoneyRaw(const std::string& cell)
{
    const auto value = Currency::parse(cell);
    return value ? value->raw() : 0;
}

// One prepared statement of the raw C API over the daily table's fields, bound
// from an entry's cells as the book stores them: 状态, 日期 .. 差额, 操作员,
// 修改时间 and, for an UPDATE, the ID last.
class RawRowStatement {
public:
    explicit RawRowStatement(const std::string& sql)
    {
        sqlite3_prepare_v2(TheBookDatabase().handle(), sql.c_str(), -1, &stmt_, nullptr);
    }
    ~RawRowStatement() { sqlite3_finalize(stmt_); }
    RawRowStatement(const RawRowStatement&) = delete;
    RawRowStatement& operator=(const RawRowStatement&) = delete;

    void Run(const EntryRecord& entry, std::int64_t id)
    {
        const std::string date = entry.Cells[2] + " 00:00:00";
        sqlite3_bind_int(stmt_, 1, entry.状态);
        sqlite3_bind_text(stmt_, 2, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt_, 3, entry.Cells[3].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt_, 4, std::atoi(entry.Cells[4].c_str()));
        sqlite3_bind_int(stmt_, 5, std::atoi(entry.Cells[5].c_str()));
        for (int k = 6; k <= 8; ++k)
            sqlite3_bind_int64(stmt_, k, MoneyRaw(entry.Cells[k]));
        sqlite3_bind_int(stmt_, 9, entry.操作员);
        sqlite3_bind_text(stmt_, 10, entry.修改时间.c_str(), -1, SQLITE_TRANSIENT);
        if (id != 0)
            sqlite3_bind_int64(stmt_, 11, id);
        sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The UPDATE of every field of a row of a daily entry table, by ID.
inline std::string RawUpdateSql(const std::string& table = "1")
{
    return "UPDATE \"" + table + "\" SET \"状态\"=?,\"日期\"=?,\"摘要\"=?,\"客户\"=?,\"物品\"=?,\"收入\"=?,\"支出\"=?,"
           "\"差额\"=?,\"操作员\"=?,\"修改时间\"=? WHERE \"ID\"=?";
}

inline void RawBegin() { sqlite3_exec(TheBookDatabase().handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
inline void RawCommit() { sqlite3_exec(TheBookDatabase().handle(), "COMMIT", nullptr, nullptr, nullptr); }

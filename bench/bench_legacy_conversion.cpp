// links: legacy SQLite::SQLite3
// Converting a generation-7 book of 100,000 entries (one page, 100 customers
// of 1,000 entries, three users) into a current book, against the floor: the
// same items read through the container control and the same rows inserted
// with raw prepared SQLite statements in one transaction into a new file.
// Each iteration times both sides, alternating which goes first, and reports
// conversion_ms, floor_ms and their ratio.
#include "BenchSupport.h"

#include "core/MessageBoxes.h"
#include "legacy/BookConversion.h"
#include "legacy/File.h"
#include "legacy/Gen7StandardPage.h"
#include "legacy/LegacyBookLayout.h"
#include "legacy/LegacyColumns.h"
#include "legacy/LegacyTextCipher.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace LegacyBookLayout;

namespace {

// Together these give 100 × 1,000 = 100,000 entries, the figure in the benchmark's name, so a
// change here needs a new name as well.
constexpr int Customers = 100;
constexpr int EntriesPerCustomer = 1000;
const char* const PageName = "日常收支";
const char* const Users[] = {"张三", "李四", "王五"};

// The name is a one-based number padded to five digits, then 客户 and the zero-based index: c = 0
// gives "00001客户0". Floor cuts the first five bytes off to recover the customer's name, so the
// width must stay at five.
std::string CustomerDirectory(int c)
{
    char number[12]; // room for any int
    std::snprintf(number, sizeof number, "%05d", c + 1);
    return std::string(number) + "客户" + std::to_string(c);
}

// The members initialise in declaration order: dir needs folder, and path needs dir. The trailing
// slash lets file names be appended directly. The folder and whatever is in it go when the object
// is destroyed.
struct Book {
    QTemporaryDir folder;
    std::string dir = folder.path().toStdString() + "/";
    std::string path = dir + "Bench.KX7";
};

Book& Shared()
{
    return KeptFixture<Book>([] {
        auto* made = new Book;
        File file;
        file.打开文件(made->path);
        file.允许创建恢复(false);
        file.保存(VersionItem, CurrentVersion);
        // Each directory name starts with four ASCII bytes, "U000" to "U002", which Floor strips
        // with substr(4). The attribute order matters too: Floor takes the password from position
        // 0 and 性质 from position 2.
        for (int u = 0; u < 3; ++u)
            file.保存批量(JoinPath({UsersDirectory, "U00" + std::to_string(u) + Users[u]}), {"密码", "回答", "性质", "禁止"},
                      {字符加密("pw"), 字符加密(""), 字符加密("员工"), 字符加密("")});
        const std::string page = JoinPath({PagesDirectory, PageName});
        file.保存批量(page, AttributeNameList(), AttributeValueList(StandardColumns()));
        for (int c = 0; c < Customers; ++c) {
            const std::string customer = page + "\\" + CustomerDirectory(c);
            file.保存批量(customer, {"余额", "电话", "新建日期"}, {"12.5", "010-1234", "2004-01-02"});
            std::vector<std::string> names, lines;
            // For e = 999 the line carries the date 2004-04-20, the amount 999.25 and the time
            // 00:16:39. Days stop at 28, so every month gets a valid date. Every fiftieth entry is
            // marked 注销, which makes 20 per customer.
            for (int e = 0; e < EntriesPerCustomer; ++e) {
                names.push_back(std::to_string(e));
                char date[16], time[24];
                std::snprintf(date, sizeof date, "2004-%02d-%02d", e % 12 + 1, e % 28 + 1);
                std::snprintf(time, sizeof time, "2005-01-02 %02d:%02d:%02d", e / 3600 % 24, e / 60 % 60, e % 60);
                lines.push_back(StandardLine(e % 50 ? "" : "注销", "摘要文字第" + std::to_string(e) + "条", date,
                                             std::to_string(e) + ".25", Users[e % 3], time));
            }
            file.保存批量(customer + "\\" + EntriesDirectory, names, lines);
        }
        // The system pages are written after the ordinary page and get attributes but no
        // customers. Floor leaves out the last SystemPageCount directories it lists.
        for (int s = 0; s < SystemPageCount; ++s)
            file.保存批量(JoinPath({PagesDirectory, SystemPageNames()[static_cast<std::size_t>(s)]}),
                      AttributeNameList(), AttributeValueList(SystemPageAttributes(s)));
        file.关闭文件();
        return made;
    });
}

// SQLITE_DONE passes as success because Run hands in the result of sqlite3_step; any other code,
// SQLITE_ROW included, throws with the connection's message.
void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A statement is prepared once and then bound and run for each row, so the SQL is not parsed
// again. The destructor finalizes it, which has to happen before the connection closes.
struct Statement {
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* d, const std::string& sql) : db(d) { Check(sqlite3_prepare_v2(d, sql.c_str(), -1, &stmt, nullptr), d); }
    ~Statement() { sqlite3_finalize(stmt); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Floor passes temporaries such as
    // u.substr(4), which are gone before Run steps the statement.
    void Text(int i, const std::string& v) { sqlite3_bind_text(stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    void Int(int i, long long v) { sqlite3_bind_int64(stmt, i, v); }
    // The reset makes the statement ready for the next row. The returned row ID is what Floor
    // stores in each entry to link it to its customer.
    long long Run()
    {
        Check(sqlite3_step(stmt), db);
        sqlite3_reset(stmt);
        return sqlite3_last_insert_rowid(db);
    }
};

void Exec(sqlite3* db, const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

// The floor: the container's items read as the conversion reads them, the
// rows inserted with prepared statements in one transaction.
void Floor(const std::string& folder)
{
    File file;
    file.打开文件(folder + "Bench.KX7");
    const std::string target = folder + "floor.db";
    sqlite3* db = nullptr;
    sqlite3_open(target.c_str(), &db);
    // These come before BEGIN and the first table: the page size must be set while the database is
    // empty, and the journal and sync modes cannot be changed inside a transaction.
    Exec(db, "PRAGMA page_size=4096; PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
    Exec(db, "BEGIN");
    Exec(db, "CREATE TABLE 用户 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, 密码 TEXT, 性质 TEXT)");
    Exec(db, "CREATE TABLE 类别 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT)");
    Exec(db, "CREATE TABLE 客户 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, 余额 INTEGER, 类别ID INTEGER)");
    Exec(db, "CREATE TABLE \"1\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, 状态 INTEGER, 客户 INTEGER, 摘要 TEXT, "
             "日期 TEXT, 金额 INTEGER, 操作员 INTEGER, 修改时间 TEXT)");
    {
        // The enclosing block ends before COMMIT, so all four statements are finalized by the time
        // sqlite3_close runs; it refuses to close a connection with statements outstanding.
        Statement user(db, "INSERT INTO 用户 (名称, 密码, 性质) VALUES (?,?,?)");
        std::vector<std::string> users;
        file.读取目录(UsersDirectory, users);
        for (const std::string& u : users) {
            std::vector<std::string> names, values;
            file.读取全部(JoinPath({UsersDirectory, u}), names, values);
            user.Text(1, u.substr(4));
            user.Text(2, values[0]);
            user.Text(3, values[2]);
            user.Run();
        }
        Statement category(db, "INSERT INTO 类别 (名称) VALUES (?)");
        Statement customer(db, "INSERT INTO 客户 (名称, 余额, 类别ID) VALUES (?,?,1)");
        Statement entry(db, "INSERT INTO \"1\" (状态, 客户, 摘要, 日期, 金额, 操作员, 修改时间) VALUES (?,?,?,?,?,?,?)");
        std::vector<std::string> pages;
        file.读取目录(PagesDirectory, pages);
        // Adding on the left avoids the unsigned wrap that pages.size() - SystemPageCount would
        // give for a short list.
        for (std::size_t p = 0; p + SystemPageCount < pages.size(); ++p) {
            const std::string page = JoinPath({PagesDirectory, pages[p]});
            std::vector<std::string> names, values, customers;
            file.读取全部(page, names, values);
            category.Text(1, pages[p]);
            category.Run();
            file.读取目录(page, customers);
            for (const std::string& c : customers) {
                file.读取全部(page + "\\" + c, names, values);
                customer.Text(1, c.substr(5));
                // Money is held as an integer scaled by 10,000, so the balance 12.5 that Shared
                // gives every customer becomes 125000.
                customer.Int(2, 125000);
                const long long id = customer.Run();
                file.读取全部(page + "\\" + c + "\\" + EntriesDirectory, names, values);
                for (const std::string& line : values) {
                    const std::vector<std::string> f = SplitAtCarriageReturns(line);
                    entry.Int(1, f[0].empty() ? 0 : 1);
                    entry.Int(2, id);
                    entry.Text(3, f[1]);
                    entry.Text(4, f[2] + " 00:00:00");
                    entry.Int(5, std::stoll(f[3]) * 10000);
                    entry.Int(6, 1);
                    entry.Text(7, f[5]);
                    entry.Run();
                }
            }
        }
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
    file.关闭文件();
    // The next iteration creates the same tables again, which would fail if this file were still
    // there.
    std::filesystem::remove(target);
}

void BM_ConvertBookOf100000Entries(benchmark::State& state)
{
    Book& book = Shared();
    ConversionDisplay none;
    ComparedMilliseconds ms;
    long iteration = 0;
    for (auto _ : state) {
        const auto convert = [&] {
            if (升级帐本(book.dir, "Bench.KX7", none) != ConversionResult::Converted)
                state.SkipWithError("conversion failed");
            // Removing the converted book is part of the timed work, as Floor's removal of its own
            // database is.
            std::filesystem::remove(book.dir + "BENCH.kx8");
        };
        TimeBothSides(iteration++, ms, convert, [&] { Floor(book.dir); });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["conversion_ms"] = ms.own / n;
    state.counters["floor_ms"] = ms.floor / n;
    // Both totals cover the same iterations, so their quotient equals the ratio of the two
    // averages.
    state.counters["ratio"] = ms.floor > 0 ? ms.own / ms.floor : 0;
}
// An even count lets each side go first equally often, twice each.
BENCHMARK(BM_ConvertBookOf100000Entries)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv) { return RunBenchmarksIn<QCoreApplication>(argc, argv); }

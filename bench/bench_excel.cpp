// links: mainwindow test_support SQLite::SQLite3
// Exporting and importing a full sheet — 65,535 entries of a category with a
// date, a text, two amounts and a customer — through the commands, against
// their floors in the same run: the export against writing the same cell
// texts as a CSV file; the import against reading that CSV and inserting the
// same rows with one raw prepared INSERT each in one transaction.
#include "bench/BenchSupport.h"
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Transaction.h"
#include "mainwindow/ExcelCommands.h"
#include "mainwindow/ExcelExportTable.h"
#include "mainwindow/ExcelTransfer.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"
#include "support/FixtureBook.h"
#include "support/SimpleCategory.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kEntries = MaxExcelTableRows;
constexpr int kCustomers = 50;

// 序号 日期 摘要 收入 支出 客户 余额 操作员 修改时间, on its own category.
int AddBenchCategory(BookDatabase& db)
{
    // The formula counts columns from 1 in the order of this list, so [4] is 收入 and [5] is 支出.
    // Moving a column ahead of them means renumbering the formula.
    return AddSimpleCategory(db, "往来",
                             {{"序号", "序号"}, {"日期", "日期"}, {"摘要", "文本"}, {"收入", "数字"}, {"支出", "数字"},
                              {"客户", "客户"}, {"余额", "余额"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}},
                             12, "[4]-[5]");
}

// Entries live in a table named by the category's number. SQLite would read a bare 12 as a number,
// so SQL handed to it directly needs the quoted form "12".
std::string TableName(int category) { return "\"" + std::to_string(category) + "\""; }

// The fixture book with the category above holding a full sheet of entries,
// loaded as one page with every entry selected.
class FullSheet {
public:
    // Builds the sheet in a fixed order: open the book, create the category, store customers and
    // then entries, commit, and only then load the page from what was stored.
    FullSheet() : folder_(book_.folder())
    {
        book_.Open();
        BookDatabase& db = TheBookDatabase();
        category = AddBenchCategory(db);
        // One transaction covers customers and entries alike, which spares a commit for each of
        // the many inserts.
        Transaction transaction(db);
        for (int c = 1; c <= kCustomers; ++c) {
            db.Execute("INSERT INTO 客户 (名称,创建日期,图标,编号,类别ID,电话,传真,地址,联系人,余额,银行,帐号,税号,备注) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       {"客户" + std::to_string(c), FieldValue::StoredDateTime("2024-01-01 00:00:00"), 0, c, category, "", "",
                        "", "", Currency(), "", "", "", ""});
            // Kept by name because the CSV holds customer names while the table's 客户 column takes
            // IDs; RawImport translates through this map.
            customerIds["客户" + std::to_string(c)] = static_cast<int>(db.LastInsertRowId());
        }
        for (int i = 0; i < kEntries; ++i) {
            char date[32];
            // Months cycle through 12 and days through 28, so every date exists in every month: i
            // = 13 gives 2024-02-14.
            std::snprintf(date, sizeof date, "2024-%02d-%02d 00:00:00", 1 + i % 12, 1 + i % 28);
            // The values cycle with i: raw 收入 runs from 12345 to 10002345 in steps of 10000, raw
            // 支出 from 0 to 30000 in steps of 5000, and the customers from 客户1 to 客户50.
            db.Execute("INSERT INTO " + std::to_string(category) +
                           " ([状态],[日期],[摘要],[收入],[支出],[客户],[操作员],[修改时间]) VALUES (?,?,?,?,?,?,?,?)",
                       {0, FieldValue::StoredDateTime(date), "往来摘要第" + std::to_string(i) + "条",
                        Currency::fromRaw(12345 + (i % 1000) * 10000), Currency::fromRaw((i % 7) * 5000),
                        customerIds["客户" + std::to_string(1 + i % kCustomers)], Fixture::President,
                        FieldValue::StoredDateTime("2024-01-13 10:00:00")});
        }
        transaction.Commit();
        // The two load calls below take no arguments, so category, user and filter are put into
        // the globals first.
        CurrentCategoryId = category;
        CurrentUserId = Fixture::President;
        CurrentFilter = "全部的帐目";
        读取栏目属性();
        加载帐目();
        // Entries start at index 1; the slot 0 ahead of them gets the flag too.
        for (EntryRecord& entry : PageEntries)
            entry.Selected = FlagTrue;
        // Marks where the sheet ends: DropRowsAfterTheSheet deletes every row with a higher ID.
        lastId = PageEntries.back().ID;
    }
    ~FullSheet() { book_.Close(); }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // Back to the full sheet after an import: the imported rows and the undo
    // history gone.
    void DropRowsAfterTheSheet()
    {
        // RawImport writes to this same table but never to PageEntries, so the table is cut back
        // by ID, whichever side added the rows, and the page by size.
        TheBookDatabase().RunSql("DELETE FROM " + TableName(category) + " WHERE \"ID\">?", {FieldValue(lastId)});
        // One element more than kEntries, for the slot 0. Without this cut the next import would
        // start from a doubled page and miss the 2 * kEntries check.
        PageEntries.resize(static_cast<std::size_t>(kEntries) + 1);
        ClearUndoHistory();
    }

    int category = 0;
    int lastId = 0;
    std::unordered_map<std::string, int> customerIds;

private:
    // Must stay declared before folder_: members are constructed in declaration order, and folder_
    // is initialised from book_.
    FixtureBook book_;
    std::string folder_;
};

FullSheet& Sheet()
{
    return KeptFixture<FullSheet>();
}

// Quotes a field only if it holds a comma, a quote or a line-break character, and doubles the
// quotes inside: a,"b" becomes "a,""b""".
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void WriteCsv(const std::string& path, const ExcelExportTable& table)
{
    // The whole file is put together in memory and goes out in one write. Each line, the last
    // included, ends in CRLF, which RawImport relies on to find the line ends.
    std::string text;
    auto line = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            text += (i ? "," : "") + CsvField(fields[i]);
        text += "\r\n";
    };
    line(table.fieldNames);
    for (const auto& row : table.rows)
        line(row);
    // Binary mode keeps the CRLF pairs as they are. The temporary stream closes at the end of this
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The texts the export writes, with the customers by name (ready before timing).
ExcelExportTable SheetTexts()
{
    BookReferenceNames names(false);
    return BuildExportTable(PageEntries, ColumnAttributes, names);
}

void BM_ExportFullSheet(benchmark::State& state)
{
    FullSheet& sheet = Sheet();
    ScopedFileDialogRecorder dialogs;
    const ExcelExportTable texts = SheetTexts();
    const auto answerSaveDialog = [&] { dialogs->answers.push_back(FileDialogAnswer{{sheet.Path("sheet.XLS")}, 0}); };
    // The first export needs an answer already waiting; the same lambda, passed last to
    // TimeBesideFloor, queues the later ones.
    answerSaveDialog();
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    for (auto _ : state)
        TimeBesideFloor(
            state, ++round, ms, [] { ExportSelectedEntries(nullptr); },
            [&] { WriteCsv(sheet.Path("floor.csv"), texts); }, answerSaveDialog);
    state.counters["entries"] = kEntries;
    CountComparison(state, "export_ms", ms);
}

// Undoes CsvField for one line given without its CRLF. It starts with one empty field and each
// comma outside quotes opens another, so a,,b gives three fields and an empty line gives one.
std::vector<std::string> SplitCsvLine(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one character, and the extra step skips its
            // second half. This test has to come before the one for a closing quote.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The floor of the import: the CSV read and split, every row inserted with
// one raw prepared INSERT in one transaction.
void RawImport(const std::string& csvPath, FullSheet& sheet)
{
    std::ifstream in(csvPath, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    sqlite3* db = TheBookDatabase().handle();
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "INSERT INTO " + TableName(sheet.category) +
                            " (\"状态\",\"日期\",\"摘要\",\"收入\",\"支出\",\"客户\",\"操作员\",\"修改时间\") VALUES (0,?,?,?,?,?,?,?)";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    // IMMEDIATE takes the write lock here instead of at the first INSERT.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::size_t start = text.find("\r\n") + 2; // after the field names
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // Fields 0 to 4 are taken as date, 摘要, 收入, 支出 and customer name, so the column order of
        // the export table matters here. Operator and modification time are bound as constants.
        const std::vector<std::string> f = SplitCsvLine(text.substr(start, end - start));
        start = end + 2;
        // Bindings outlive sqlite3_reset while f dies with each pass, so SQLite is told to copy
        // these texts. The literal bound as parameter 7 lives as long as the program and needs no
        // copy.
        sqlite3_bind_text(stmt, 1, f[0].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, f[1].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 3, static_cast<sqlite3_int64>(std::stod(f[2]) * Currency::Scale));
        sqlite3_bind_int64(stmt, 4, static_cast<sqlite3_int64>(std::stod(f[3]) * Currency::Scale));
        sqlite3_bind_int(stmt, 5, sheet.customerIds[f[4]]);
        sqlite3_bind_int(stmt, 6, Fixture::President);
        sqlite3_bind_text(stmt, 7, "2024-01-13 10:00:00", -1, SQLITE_STATIC);
        sqlite3_step(stmt);
        // A stepped statement must be reset before it accepts new bindings for the next row.
        sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
}

void BM_ImportFullSheet(benchmark::State& state)
{
    FullSheet& sheet = Sheet();
    ScopedFileDialogRecorder dialogs;
    const ExcelExportTable texts = SheetTexts();
    const std::string workbook = sheet.Path("import.XLS");
    const std::string csv = sheet.Path("import.csv");
    // Workbook and CSV are written from the same texts, before timing starts, so both sides read
    // the same cells.
    WriteExcelExportTable(workbook, texts);
    WriteCsv(csv, texts);
    const auto answerOpenDialog = [&] { dialogs->answers.push_back(FileDialogAnswer{{workbook}, 0}); };
    answerOpenDialog();
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    for (auto _ : state)
        TimeBesideFloor(
            state, ++round, ms,
            [&] {
                // A full import doubles the page, from 65,535 entries to 131,070. Any other count
                // marks the benchmark as failed, so a refused or partial import doesn't pass as a
                // fast one.
                if (!ImportEntriesFromWorkbook(nullptr, true) || EntryCount() != 2 * kEntries)
                    state.SkipWithError("the import did not append the sheet");
            },
            [&] { RawImport(csv, sheet); },
            [&] {
                // The next round needs both: the page back at its original size and another answer
                // for the open dialog.
                sheet.DropRowsAfterTheSheet();
                answerOpenDialog();
            });
    state.counters["entries"] = kEntries;
    CountComparison(state, "import_ms", ms);
}

// Fixed counts avoid the trial runs that a minimum time would bring. Both are even, so with
// alternating rounds each side goes first equally often.
BENCHMARK(BM_ExportFullSheet)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK(BM_ImportFullSheet)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    // Installed before anything runs, because the fixture is only built once a benchmark asks for
    // it and a message could come up from then on.
    SetMessageAnswerer(std::make_shared<RecordingMessageAnswerer>());
    return RunOffscreenBenchmarksIn<QApplication>(argc, argv);
}

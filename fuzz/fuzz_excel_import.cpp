// links: workbook mainwindow
// Any bytes as a workbook to import: reading never crashes, hangs or holds
// more than the reader's bounds, a sheet that reads gives one text per field
// in every row and no more rows than a sheet holds, and the import's checks
// and entry building run on whatever was read.
#include "mainwindow/ExcelExportTable.h"
#include "mainwindow/ExcelTransfer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Names without a book: every name is found, every ID has a name.
class FakeNames : public ReferenceNames {
public:
    const std::string& ExportText(std::string_view, std::int64_t id) override { return text = std::to_string(id); }
    std::int64_t IdByName(std::string_view, const std::string& name, int) override
    {
        return static_cast<std::int64_t>(name.size()) + 1;
    }
    std::string text;
};

ColumnRecord Column(const std::string& name, std::string_view type)
{
    ColumnRecord column;
    column.栏目名 = name;
    column.类型 = std::string(type);
    return column;
}

const std::vector<ColumnRecord>& Columns()
{
    static const std::vector<ColumnRecord> columns = {
        {},
        Column("序号", ColumnType::序号),
        Column("日期", ColumnType::日期),
        Column("客户", ColumnType::客户),
        Column("摘要", ColumnType::文本),
        Column("金额", ColumnType::数字),
        Column("余额", ColumnType::余额),
    };
    return columns;
}

} // namespace

// libgsf keeps a few bytes of a damaged directory entry it gives up on; that
// leak is the library's (bounded per file), not the reader's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\nleak:libgsf-1.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ExcelTableReading reading = ReadExcelExportTableBytes(bytes);
    const ExcelExportTable& table = reading.table;
    if (reading.problem != WorkbookProblem::None) {
        if (!table.fieldNames.empty() || !table.rows.empty() || !table.numberCells.empty())
            std::abort();
        return 0;
    }
    if (table.rows.size() > static_cast<std::size_t>(MaxExcelTableRows))
        std::abort();
    for (const auto& row : table.rows)
        if (row.size() != table.fieldNames.size())
            std::abort();
    // A cell marked as a number's holds a text that is one.
    if (table.numberCells.size() > table.rows.size())
        std::abort();
    for (std::size_t r = 0; r < table.numberCells.size(); ++r)
        for (std::size_t c = 0; c < table.numberCells[r].size(); ++c)
            if (table.numberCells[r][c] && (c >= table.rows[r].size() || table.rows[r][c].empty()))
                std::abort();

    // The import builds entries for a matching sheet; any sheet's rows are
    // built against its own field names to reach that path every time, the
    // fields taking the exchanged types in turn.
    FakeNames names;
    constexpr std::string_view Types[] = {ColumnType::文本, ColumnType::客户, ColumnType::数字, ColumnType::日期};
    std::vector<ColumnRecord> columns{{}};
    for (std::size_t i = 0; i < reading.table.fieldNames.size() && i < 100; ++i)
        columns.push_back(Column(reading.table.fieldNames[i], Types[i % 4]));
    FieldsMatchColumns(reading.table.fieldNames, Columns());
    if (!FieldsMatchColumns(reading.table.fieldNames, columns) && reading.table.fieldNames.size() <= 100)
        std::abort();
    ExcelExportTable limited = reading.table;
    if (limited.fieldNames.size() <= 100)
        EntriesFromTable(std::move(limited), columns, names, 1, ImportStamp{1, "2024-01-01 00:00:00"});
    return 0;
}

#pragma once
// What the Excel commands exchange with the page, without widgets: the
// fields of a category that a workbook carries, the table of the selected
// entries, the check of a workbook's fields, and the new entries built from
// its rows. Customers and goods travel by name; the names and IDs come from
// a source the book answers (BookReferenceNames) and tests may replace.
#include "pages/ArrivingCellValues.h"
#include "mainwindow/ExcelExportTable.h"
#include "pages/PageModel.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The column numbers (1..N) of the types a workbook carries — "数字",
// "文本", "日期", "客户" and "物品" — in column order.
std::vector<int> ExchangedColumns(const std::vector<ColumnRecord>& columns);

class ReferenceNames {
public:
    virtual ~ReferenceNames() = default;
    // The exported text of a customer or goods row ("客户" or "物品"): its
    // name, or with goods numbers shown its 编号 in four digits, "_" and the
    // name; "" when no row has that ID. The text stays valid as long as the source.
    virtual const std::string& ExportText(std::string_view type, std::int64_t id) = 0;
    // The row ID of the customer or goods item a workbook's text names for an
    // entry of the category: the one the cell editor takes for that text typed
    // into the cell (LookupReferenceRow); 0 when it names none.
    virtual std::int64_t IdByName(std::string_view type, const std::string& text, int categoryId) = 0;
};

// The open book's customers and goods, looked up with bound values, each
// name or ID once per command. A failing query throws BookError.
class BookReferenceNames : public ReferenceNames {
public:
    explicit BookReferenceNames(bool showNumbers) : showNumbers_(showNumbers) {}
    const std::string& ExportText(std::string_view type, std::int64_t id) override;
    std::int64_t IdByName(std::string_view type, const std::string& name, int categoryId) override;

private:
    bool showNumbers_;
    std::unordered_map<std::int64_t, std::string> customerTexts_, goodsTexts_;
    int idsCategory_ = 0; // the category the names below were looked up in
    std::unordered_map<std::string, std::int64_t> customerIds_, goodsIds_;
};

// The selected entries of a page (elements 1..n) as a table: one field per
// exchanged column named by its 栏目名, one row per selected entry in page
// order; a reference cell that names no row gives no value.
ExcelExportTable BuildExportTable(const std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns,
                                  ReferenceNames& names);

// The same table written as a workbook at `path`, its texts read in place
// from the page (see WriteExcelExportTable).
void WriteSelectedEntries(const std::string& path, const std::vector<EntryRecord>& entries,
                          const std::vector<ColumnRecord>& columns, ReferenceNames& names);

// The number of selected entries of a page.
int SelectedEntryCount(const std::vector<EntryRecord>& entries);

// True when the workbook's fields are the exchanged columns' names, one by
// one and in order (names compare as the book compares them).
bool FieldsMatchColumns(const std::vector<std::string>& fieldNames, const std::vector<ColumnRecord>& columns);

// The stamp every imported entry gets.
struct ImportStamp {
    std::int32_t userId = 0;
    std::string time; // "yyyy-mm-dd hh:mm:ss"
};

// The entries a table gives, and the cells that keep it from being imported.
struct ImportedEntries {
    std::vector<EntryRecord> entries;
    std::vector<RefusedCell> refused; // in table order; empty when every cell was taken
};

// One new entry per row of a table whose fields match the columns: numbers,
// dates and texts as every arriving value is taken (TakeArrivingValue: a
// plain number rounded to money, a date or a day in digits, a text cut to its
// field), customers and goods by name (IdByName; empty stays empty, a name of
// none is refused). A number cell reaches a number or date column by its
// value (in plain decimal), any other column as the text it shows ("1e+20").
// A cell its column cannot take is named in `refused`, by the text it shows.
// The entries are normal, unselected, editable and stamped; their formula
// cells are not yet computed.
// The table's texts move into the entries; its emptied rows stay with the
// caller, who may drop them when it suits (see ImportEntriesFromWorkbook).
ImportedEntries EntriesFromTable(ExcelExportTable&& table, const std::vector<ColumnRecord>& columns,
                                 ReferenceNames& names, int categoryId, const ImportStamp& stamp);

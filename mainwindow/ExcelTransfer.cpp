/*
 * Carries entries between the page and a workbook table in both directions. On the way out, the
 * selected entries are read in place and reference cells become names; on the way in, the field
 * names are compared with the columns, then each text becomes a cell and names become row IDs.
 * Both directions take their columns from ExchangedColumns, so a field's position means the same
 * column in each. BookReferenceNames answers the lookups and remembers them, misses included.
 */
#include "mainwindow/ExcelTransfer.h"

#include "core/TrimBlanks.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "grid/RowText.h"
#include "mainwindow/workbook/Biff8NumberTexts.h"
#include "pages/ReferenceLookup.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

bool IsExchanged(std::string_view type)
{
    return type == ColumnType::数字 || type == ColumnType::文本 || type == ColumnType::日期 ||
           type == ColumnType::客户 || type == ColumnType::物品;
}

// A stored 编号 in at least four digits ("12" gives "0012").
std::string FourDigits(const std::string& stored)
{
    // Text that is empty, not a whole number or beyond 1e15 is returned as stored; the bound also
    // keeps the cast to long long in range. Longer numbers are not cut: "12345" stays "12345".
    const double value = Val(stored);
    if (stored.empty() || value != std::floor(value) || std::fabs(value) > 1e15)
        return stored;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04lld", static_cast<long long>(value));
    return buffer;
}

// The row a reference cell names: the page keeps it in plain digits, read
// here directly; any other text by the general rule.
std::int64_t ReferencedRow(std::string_view cell)
{
    // Eighteen digits always fit in 64 bits, so the loop below cannot overflow; "407" builds up as
    // 4, 40, 407. Empty or longer text, or a character that is no digit, sends the whole cell to
    // ReferenceId.
    if (cell.empty() || cell.size() > 18)
        return ReferenceId(cell);
    std::int64_t id = 0;
    for (char c : cell) {
        if (c < '0' || c > '9')
            return ReferenceId(cell);
        id = id * 10 + (c - '0');
    }
    return id;
}

} // namespace

std::vector<int> ExchangedColumns(const std::vector<ColumnRecord>& columns)
{
    std::vector<int> numbers;
    // Element 0 is no column. Types 数字, one that is not exchanged, then 客户 give {1, 3}.
    for (std::size_t k = 1; k < columns.size(); ++k)
        if (IsExchanged(columns[k].类型))
            numbers.push_back(static_cast<int>(k));
    return numbers;
}

const std::string& BookReferenceNames::ExportText(std::string_view type, std::int64_t id)
{
    auto& texts = type == ColumnType::客户 ? customerTexts_ : goodsTexts_;
    if (auto found = texts.find(id); found != texts.end())
        return found->second;
    Recordset row = TheBookDatabase().OpenRecordset(
        std::string("select 编号, 名称 from ") + ReferenceTable(type) + " where ID=?", {FieldValue(static_cast<long long>(id))});
    std::string text;
    if (!row.Eof())
        text = showNumbers_ ? FourDigits(row.Text("编号")) + "_" + row.Text("名称") : row.Text("名称");
    // An ID without a row is kept as "", so it is queried once too. The returned reference
    // survives later insertions, because an unordered_map does not move its elements when it
    // grows; SelectedEntryTexts hands out views that rely on this.
    return texts.emplace(id, std::move(text)).first->second;
}

std::int64_t BookReferenceNames::IdByName(std::string_view type, const std::string& text, int categoryId)
{
    // The same name may stand for another row in another category, so a change of category empties
    // both name maps. The export texts are keyed by row ID and stay.
    if (categoryId != idsCategory_) {
        customerIds_.clear();
        goodsIds_.clear();
        idsCategory_ = categoryId;
    }
    auto& ids = type == ColumnType::客户 ? customerIds_ : goodsIds_;
    if (auto found = ids.find(text); found != ids.end())
        return found->second;
    // A name that finds nothing is stored as 0, so a wrong name repeated down a column costs one
    // query.
    const std::int64_t id = LookupReferenceRow(ReferenceTable(type), text, categoryId).value_or(0);
    ids.emplace(text, id);
    return id;
}

int SelectedEntryCount(const std::vector<EntryRecord>& entries)
{
    int count = 0;
    for (std::size_t r = 1; r < entries.size(); ++r)
        count += entries[r].Selected ? 1 : 0;
    return count;
}

namespace {

// The exchanged texts of the selected entries, read in place.
class SelectedEntryTexts {
public:
    // Keeps pointers to the entries and references to the columns and names, so none of these may
    // be destroyed, and the entry vector may not be resized, while this object is in use.
    SelectedEntryTexts(const std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns,
                       ReferenceNames& names)
        : columns_(columns), exchanged_(ExchangedColumns(columns)), names_(names)
    {
        for (std::size_t r = 1; r < entries.size(); ++r)
            if (entries[r].Selected)
                selected_.push_back(&entries[r]);
        for (int k : exchanged_)
            fieldNames_.push_back(columns[static_cast<std::size_t>(k)].栏目名);
    }
    const std::vector<std::string>& FieldNames() const { return fieldNames_; }
    std::size_t Rows() const { return selected_.size(); }
    std::string_view Text(std::size_t row, std::size_t field) const
    {
        const int k = exchanged_[field];
        const std::string& type = columns_[static_cast<std::size_t>(k)].类型;
        const std::string_view cell = selected_[row]->Cells.View(k); // read in place, not copied
        if (!IsReferenceColumn(type))
            return cell;
        const std::int64_t id = ReferencedRow(cell);
        // The view points into the name source here, but into the entry's own cells for the other
        // types. A cell of "7" gives the text of row 7; an ID of 0 or less gives an empty view
        // without a lookup.
        return id > 0 ? std::string_view(names_.ExportText(type, id)) : std::string_view();
    }

private:
    const std::vector<ColumnRecord>& columns_;
    std::vector<int> exchanged_;
    ReferenceNames& names_;
    std::vector<const EntryRecord*> selected_;
    std::vector<std::string> fieldNames_;
};

} // namespace

ExcelExportTable BuildExportTable(const std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns,
                                  ReferenceNames& names)
{
    const SelectedEntryTexts texts(entries, columns, names);
    ExcelExportTable table;
    table.fieldNames = texts.FieldNames();
    table.rows.resize(texts.Rows());
    for (std::size_t r = 0; r < texts.Rows(); ++r)
        for (std::size_t f = 0; f < table.fieldNames.size(); ++f)
            table.rows[r].emplace_back(texts.Text(r, f));
    return table;
}

void WriteSelectedEntries(const std::string& path, const std::vector<EntryRecord>& entries,
                          const std::vector<ColumnRecord>& columns, ReferenceNames& names)
{
    const SelectedEntryTexts texts(entries, columns, names);
    // The view refers to `texts` for its field names and its callback, so `texts` must outlive
    // this call.
    WriteExcelExportTable(path, ExcelTableView{texts.FieldNames(), texts.Rows(),
                                               [&texts](std::size_t row, std::size_t field) {
                                                   return texts.Text(row, field);
                                               }});
}

bool FieldsMatchColumns(const std::vector<std::string>& fieldNames, const std::vector<ColumnRecord>& columns)
{
    const std::vector<int> exchanged = ExchangedColumns(columns);
    if (fieldNames.size() != exchanged.size())
        return false;
    // Order counts as well as names, since EntriesFromTable assigns fields by position: the right
    // names with two columns swapped are refused.
    for (std::size_t i = 0; i < exchanged.size(); ++i)
        if (!SameColumnName(fieldNames[i], columns[static_cast<std::size_t>(exchanged[i])].栏目名))
            return false;
    return true;
}

namespace {

// A number cell's value in a number or date column: its plain decimal taken
// as every arriving value is; nullopt when refused, the cell's text left as
// it shows to be named.
std::optional<std::string> ImportedNumberValue(const std::string& text, std::string_view type, CellRefusal& refusal)
{
    // Works on a copy, so a refused cell can still be reported by the text the sheet showed.
    std::string value = PlainNumberText(text);
    refusal = TakeArrivingValue(value, type);
    if (refusal != CellRefusal::None)
        return std::nullopt;
    return value;
}

// The cell an imported text gives in a column of that type (the text moves
// into it): a value as every arriving value is taken (ArrivingCellValues.h),
// a number cell in a number or date column by its value and elsewhere as the
// text it shows, a customer or goods item by name; nullopt when the column
// refuses it, `refusal` saying why and the text left as it was.
std::optional<std::string> ImportedCell(std::string& text, bool numberCell, const ColumnRecord& column,
                                        ReferenceNames& names, int categoryId, CellRefusal& refusal)
{
    const std::string_view type = column.类型;
    if (numberCell && (type == ColumnType::数字 || type == ColumnType::日期))
        return ImportedNumberValue(text, type, refusal);
    if (!IsReferenceColumn(type)) {
        refusal = TakeArrivingValue(text, type);
        if (refusal != CellRefusal::None)
            return std::nullopt;
        return std::move(text);
    }
    // Set before the lookup and not reset on success: a blank or found name returns a value while
    // `refusal` still says NoSuchName. Callers must judge by the optional and read `refusal` only
    // when it is empty.
    refusal = CellRefusal::NoSuchName; // the one way a name is refused
    const std::string name(TrimSpaces(text));
    if (name.empty())
        return std::string(); // no customer, as exported
    const std::int64_t id = names.IdByName(type, name, categoryId);
    if (id <= 0)
        return std::nullopt;
    // Stored as plain digits, the form ReferencedRow reads directly on export.
    return std::to_string(id);
}

} // namespace

ImportedEntries EntriesFromTable(ExcelExportTable&& table, const std::vector<ColumnRecord>& columns,
                                 ReferenceNames& names, int categoryId, const ImportStamp& stamp)
{
    const std::vector<int> exchanged = ExchangedColumns(columns);
    ImportedEntries imported;
    std::vector<EntryRecord>& entries = imported.entries;
    entries.reserve(table.rows.size());
    static const std::vector<bool> noNumbers;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        std::vector<std::string>& row = table.rows[r];
        const std::vector<bool>& numbers = r < table.numberCells.size() ? table.numberCells[r] : noNumbers;
        EntryRecord& entry = entries.emplace_back();
        // Cells are indexed by column number, so room is made up to the highest exchanged column;
        // for columns {1, 3} that is 4.
        entry.Cells.reserve(exchanged.empty() ? 0 : exchanged.back() + 1);
        for (std::size_t i = 0; i < exchanged.size() && i < row.size(); ++i) {
            const int k = exchanged[i];
            const bool numberCell = i < numbers.size() && numbers[i];
            CellRefusal refusal = CellRefusal::None;
            if (std::optional<std::string> cell = ImportedCell(row[i], numberCell, columns[static_cast<std::size_t>(k)],
                                                               names, categoryId, refusal))
                entry.Cells[k] = std::move(*cell);
            else
                imported.refused.push_back({entries.size(), k, row[i], refusal});
        }
        entry.操作员 = stamp.userId;
        entry.修改时间 = stamp.time;
        entry.EditableFlag = FlagTrue;
    }
    return imported;
}

#include "entryaids/FindReplaceCells.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/TrimBlanks.h"
#include "core/ValText.h"
#include "grid/CellEditor.h"
#include "pages/ArrivingCellValues.h"
#include "pages/EntryStamp.h"
#include "pages/PageState.h"
#include "pages/ReferenceLookup.h"

namespace {

template <typename Read>
const std::string& Remembered(std::unordered_map<std::int64_t, std::string>& names, std::int64_t id, Read read)
{
    auto known = names.find(id);
    if (known == names.end())
        known = names.emplace(id, read(id)).first;
    return known->second;
}

// Another way of writing a number cell's amount ("1000.00" for 1000) stores
// what the cell holds already. An empty cell holds no amount (the book keeps
// no number there), so a text put into it is a change.
bool IsSameAmount(const std::string& text, const std::string& cell)
{
    if (text.empty() || cell.empty())
        return false;
    const std::optional<Currency> amount = ValCurrency(text);
    return amount && amount == ValCurrency(cell);
}

} // namespace

std::string CommandNameLookup::GoodsText(std::int64_t id)
{
    return Remembered(goods_, id, [this](std::int64_t i) { return book_.GoodsText(i); });
}

std::string CommandNameLookup::CustomerText(std::int64_t id)
{
    return Remembered(customers_, id, [this](std::int64_t i) { return book_.CustomerText(i); });
}

std::string CommandNameLookup::UserName(std::int64_t id)
{
    return Remembered(users_, id, [this](std::int64_t i) { return book_.UserName(i); });
}

std::string 取内容(int row, int column)
{
    BookNameLookup names;
    return 取内容(row, column, names);
}

std::string 取内容(int row, int column, NameLookup& names)
{
    return CellEditingText(PageEntries[static_cast<std::size_t>(row)], ColumnAttributes[static_cast<std::size_t>(column)],
                           column, names);
}

CellReplacementOutcome 替换操作(int row, int column, const std::string& text)
{
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    const ColumnRecord& attributes = ColumnAttributes[static_cast<std::size_t>(column)];
    // The operator, the time of change and the balance are the program's own:
    // a text put there would only restamp the entry.
    if (IsSystemFilledColumn(attributes.类型))
        return {CellReplacementResult::Refused};
    if (IsReferenceColumn(attributes)) {
        const std::optional<int> id
            = LookupReferenceRow(ReferenceTable(attributes.类型), TrimSpaces(text), CurrentCategoryId);
        if (!id)
            return {CellReplacementResult::Refused, CellRefusal::NoSuchName};
        const std::string cell = std::to_string(*id);
        if (cell == entry.Cells[column])
            return {CellReplacementResult::Same}; // another name of the same row
        entry.EditableFlag = FlagTrue;
        entry.Cells[column] = cell;
        StampChange(entry);
        ChangedFlag = true;
        return {CellReplacementResult::Changed};
    }
    if (text == entry.Cells[column])
        return {CellReplacementResult::Same};
    // The column's check of every value arriving in a cell: a date cell keeps
    // its date rather than take a text it would store as today, a number cell
    // its number rather than take a text the book would read as another one.
    std::string value = text;
    if (const CellRefusal why = TakeArrivingValue(value, attributes.类型); why != CellRefusal::None)
        return {CellReplacementResult::Refused, why};
    // Another way of writing the cell's own date ("2024-1-5") is stored as the cell.
    if (attributes.类型 == ColumnType::日期)
        if (const auto date = ReadDate(value); date && date == ReadDate(entry.Cells[column]))
            return {CellReplacementResult::Same};
    if (value == entry.Cells[column]
        || (attributes.类型 == ColumnType::数字 && IsSameAmount(value, entry.Cells[column])))
        return {CellReplacementResult::Same};
    entry.EditableFlag = FlagTrue;
    entry.Cells[column] = value;
    StampChange(entry);
    ChangedFlag = true;
    return {CellReplacementResult::Changed, CellRefusal::None, attributes.类型 == ColumnType::文本 && value != text};
}

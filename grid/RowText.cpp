/*
 * Turns entries into the text the grid draws. CellDisplayText picks a cell's text by column type,
 * looking up names through NameLookup; BuildRowText wraps those texts into lines behind the status
 * mark and row number; RowTextHead, RowTextLines and RowTextExtraLines take the result apart
 * again. Both sides must agree on the five-character head and on CR LF as line separator.
 */
#include "grid/RowText.h"

#include "core/AppGlobals.h"
#include "core/CellText.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// A stored number shown with at least that many digits ("0007"); a value
// that is no whole number is shown as it is stored.
std::string ZeroPadded(const std::string& stored, int digits)
{
    const double value = Val(stored);
    // Empty stays empty instead of becoming zeros, and the bound of 1e15 keeps the cast in range.
    // With 4 digits a value of 7 gives "0007", while 7.5 comes back as stored.
    if (stored.empty() || value != std::floor(value) || std::fabs(value) > 1e15)
        return stored;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", digits, static_cast<long long>(value));
    return buffer;
}

std::string NumberedName(Recordset& row, bool showNumber, int digits)
{
    if (row.Eof())
        return {};
    std::string name = row.Text("名称");
    if (!showNumber)
        return name;
    return ZeroPadded(row.Text("编号"), digits) + "_" + name;
}

constexpr int kHeadCharacters = 5; // the mark and the four-character number

bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(' ') == std::string::npos;
}

// A line break inside a cell would shift every column after it: it shows as a blank.
std::string OneLine(std::string text)
{
    // Replacing bytes works in UTF-8, where CR and LF are never part of a longer character.
    // RowTextLines would otherwise take a CR LF pair in a cell for the start of a new line.
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::string BookNameLookup::GoodsText(std::int64_t id)
{
    Recordset row = TheBookDatabase().OpenRecordset("select * from 物品 where ID=?", {FieldValue(static_cast<long long>(id))});
    return NumberedName(row, ShowGoodsNumbers, 4);
}

std::string BookNameLookup::CustomerText(std::int64_t id)
{
    Recordset row = TheBookDatabase().OpenRecordset("select * from 客户 where ID=?", {FieldValue(static_cast<long long>(id))});
    return NumberedName(row, ShowCustomerNumbers, 5);
}

std::string BookNameLookup::UserName(std::int64_t id)
{
    Recordset row = TheBookDatabase().OpenRecordset("select * from 用户 where ID=?", {FieldValue(static_cast<long long>(id))});
    return row.Eof() ? std::string() : row.Text("名称");
}

std::string StatusMark(int status)
{
    if (status == 0) return "√";
    if (status == 1) return "×";
    return "∞";
}

std::string RowNumberText(int rowNumber)
{
    // Positive numbers take four characters in either form, which the fixed head relies on; %02d
    // keeps the zero, so 10005 becomes "**05".
    char buffer[16];
    if (rowNumber <= 9999)
        std::snprintf(buffer, sizeof buffer, "%04d", rowNumber);
    else
        std::snprintf(buffer, sizeof buffer, "**%02d", rowNumber % 100);
    return buffer;
}

std::int64_t ReferenceId(std::string_view cellText)
{
    const double value = Val(cellText);
    // The negated test turns NaN away too, and the upper bound is checked before the cast. A value
    // of 12 gives 12, 1.5 gives 0.
    if (!(value > 0) || value != std::floor(value) || value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int64_t>(value);
}

std::string CellEditingText(const EntryRecord& entry, const ColumnRecord& column, int columnNumber,
                            NameLookup& names)
{
    const std::string& type = column.类型;
    if (type == ColumnType::余额)
        return entry.Balance.toText();
    if (type == ColumnType::物品 || type == ColumnType::客户 || type == ColumnType::操作员 || type == ColumnType::修改时间)
        return CellDisplayText(entry, column, columnNumber, names); // names and stamps as the row shows them
    return entry.Cells[columnNumber];
}

std::string CellDisplayText(const EntryRecord& entry, const ColumnRecord& column, int columnNumber,
                            NameLookup& names)
{
    // Read before the type is known, so columnNumber must be a valid index of Cells even for a
    // balance or operator column.
    const std::string& cell = entry.Cells[columnNumber];
    const std::string_view type = column.类型;
    const int w = column.显示字数;
    if (type == ColumnType::数字)
        return FormatCellNumber(std::string_view(cell), w, column.小数点, column.对齐方式);
    if (type == ColumnType::文本 || type == ColumnType::日期)
        return cell;
    if (type == ColumnType::物品 || type == ColumnType::客户) {
        const std::int64_t id = ReferenceId(cell);
        if (id <= 0)
            return {};
        return type == ColumnType::物品 ? names.GoodsText(id) : names.CustomerText(id);
    }
    if (type == ColumnType::操作员)
        return entry.操作员 > 0 ? names.UserName(entry.操作员) : std::string();
    if (type == ColumnType::修改时间)
        return entry.修改时间;
    if (type == ColumnType::余额) {
        // A voided entry's Balance is withheld: a default Currency goes out instead, with 0 in
        // place of the column's alignment.
        if (entry.状态 == EntryStatus::Voided)
            return FormatCellNumber(Currency(), w, column.小数点, 0);
        return FormatCellNumber(entry.Balance, w, column.小数点, column.对齐方式);
    }
    return {};
}

std::string BuildRowText(const EntryRecord& entry, int rowNumber, const std::vector<ColumnRecord>& columns,
                         NameLookup& names)
{
    std::array<std::string, 4> lines;
    for (std::size_t i = 2; i < columns.size(); ++i) {
        const ColumnRecord& column = columns[i];
        if (column.显示字数 < 1)
            continue;
        const std::string text = OneLine(CellDisplayText(entry, column, static_cast<int>(i), names));
        const std::array<std::string, 4> cell = WrapTextLines(text, column.显示字数, column.对齐方式);
        // A shown column adds to all three lines, even where its text fills just one, so later
        // cells stay under each other; element 0 is not used.
        for (int k = 1; k <= 3; ++k)
            lines[static_cast<std::size_t>(k)] += cell[static_cast<std::size_t>(k)];
    }
    std::string rowText = StatusMark(entry.状态) + RowNumberText(rowNumber) + lines[1];
    for (int k = 2; k <= 3; ++k)
        if (!IsBlank(lines[static_cast<std::size_t>(k)]))
            rowText.append(kLineBreak).append(lines[static_cast<std::size_t>(k)]);
    return rowText;
}

std::string RowTextHead(const std::string& rowText)
{
    return CharLeft(rowText, kHeadCharacters);
}

std::vector<std::string> RowTextLines(const std::string& rowText)
{
    std::vector<std::string> lines;
    // Measured in bytes from the head itself, because the marks differ in length: in UTF-8 "√0007"
    // takes 7 bytes and "×0007" takes 6.
    std::size_t start = RowTextHead(rowText).size();
    for (;;) {
        const std::size_t end = rowText.find(kLineBreak, start);
        lines.push_back(rowText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + kLineBreak.size();
    }
}

int RowTextExtraLines(const std::string& rowText)
{
    int count = 0;
    // Steps over both characters of the pair. The count is one less than the lines RowTextLines
    // returns, so ExtraRowHeight leaves room for what PaintRows draws.
    for (std::size_t at = rowText.find(kLineBreak); at != std::string::npos; at = rowText.find(kLineBreak, at + 2))
        ++count;
    return count;
}

/*
 * Turns one entry into the three text lines of its printed table row. 显示转换 walks the columns,
 * takes each one's text from FieldText by column type, wraps it to PrintWidth and appends the
 * pieces, so the columns line up across the lines. ExtraLinesHeight then measures what the wrapped
 * lines add.
 */
#include "reporting/EntryLines.h"

#include "core/CellText.h"
#include "core/ValText.h"
#include "grid/RowText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int RowNumberWidth = 4;

std::string SerialText(int serial)
{
    char buffer[16];
    // Pads to four digits, 7 giving "0007"; 12345 keeps all five and is then wider than
    // RowNumberWidth.
    std::snprintf(buffer, sizeof buffer, "%04d", serial);
    return buffer;
}

std::string FieldText(int serial, const EntryRecord& entry, const ColumnRecord& column, int columnNumber,
                      int width, NameLookup& names)
{
    const std::string_view type = column.类型;
    const std::string& cell = entry.Cells[columnNumber];
    if (type == ColumnType::序号)
        return SerialText(serial);
    if (type == ColumnType::数字)
        return FormatCellNumber(cell, width, column.小数点, column.对齐方式);
    if (type == ColumnType::余额)
        return FormatCellNumber(entry.Balance, width, column.小数点, column.对齐方式);
    if (type == ColumnType::文本 || type == ColumnType::日期)
        return cell;
    if (type == ColumnType::客户 || type == ColumnType::物品) {
        const std::int64_t id = ReferenceId(cell);
        // No positive id means the cell names no row, so it prints empty without a lookup.
        if (id <= 0)
            return {};
        return type == ColumnType::客户 ? names.CustomerText(id) : names.GoodsText(id);
    }
    if (type == ColumnType::操作员)
        return entry.操作员 > 0 ? names.UserName(entry.操作员) : std::string();
    if (type == ColumnType::修改时间)
        return entry.修改时间;
    return {};
}

} // namespace

int PrintWidth(const ColumnRecord& column)
{
    if (column.打印 == FlagFalse)
        return 0;
    if (column.类型 == ColumnType::序号)
        return RowNumberWidth;
    return std::max(column.显示字数, 0);
}

EntryLines 显示转换(int serial, const EntryRecord& entry, const std::vector<ColumnRecord>& columns, NameLookup& names)
{
    EntryLines lines;
    // Cells exist for column numbers up to 100 only.
    const std::size_t last = std::min(columns.size(), static_cast<std::size_t>(CellTexts::Count));
    for (std::size_t i = 1; i < last; ++i) {
        const ColumnRecord& column = columns[i];
        const int width = PrintWidth(column);
        if (width < 1)
            continue;
        const std::string text = FieldText(serial, entry, column, static_cast<int>(i), width, names);
        const std::array<std::string, 4> field = WrapTextLines(text, width, column.对齐方式);
        // Empty pieces are appended too; skipping them would shift later columns to the left.
        for (std::size_t k = 1; k <= 3; ++k)
            lines[k] += field[k];
    }
    return lines;
}

bool IsBlankLine(const std::string& line)
{
    return line.find_first_not_of(' ') == std::string::npos;
}

double ExtraLinesHeight(const EntryLines& lines, double textHeight)
{
    double extra = 0;
    for (std::size_t k = 2; k <= 3; ++k)
        if (!IsBlankLine(lines[k]))
            extra = std::nearbyint(textHeight + extra);
    return extra;
}

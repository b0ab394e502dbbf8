/*
 * Builds the status line hints for the grid and for the open cell editor from the column type, the
 * cell's text and a current date handed in by the caller. GridCellHint and EditorCellHint each
 * compare the type with the known columns and share DateCellHint and TextCellHint for the texts
 * that depend on content. Nothing is stored between calls, and nullopt tells the caller to leave
 * the shown hint alone.
 */
#include "grid/CellHints.h"

#include "core/DateText.h"
#include "core/Utf8Text.h"
#include "grid/EntryAidsPort.h"
#include "pages/PageModel.h"

// The count runs from the date to today: a date ten days back gives 10, tomorrow gives -1. The
// date must be valid, so callers pass only what ReadDate accepted.
std::string DateAgeText(const QDate& date, const QDate& today)
{
    return "农历：" + GridLunarDateText(date) + "   星期" + GridWeekdayChar(date)
        + "  距离今天有" + std::to_string(date.daysTo(today)) + "天了";
}

std::string DateCellHint(std::string_view text, const QDate& today)
{
    const auto date = ReadDate(text);
    if (!date)
        return BadDateHint;
    return DateAgeText(*date, today) + "。。全选字符时，按 +-*/ 自动增减日期。";
}

std::string TextCellHint(std::string_view text)
{
    return "文字栏目，已输入 " + std::to_string(CharCount(text))
        + " 个文字。全选字符而且为数值时，按 +-*/ 自动增减数值。用↑、↓、Ctrl + → 或 ← 移动编辑框。";
}

std::optional<std::string> GridCellHint(std::string_view columnType, std::string_view cell,
                                        std::string_view modificationTime, const QDate& today)
{
    if (columnType == ColumnType::数字)
        return NumberCellHint;
    if (columnType == ColumnType::日期)
        return DateCellHint(cell, today);
    if (columnType == ColumnType::文本)
        return TextCellHint(cell);
    if (columnType == ColumnType::物品)
        return "物品，双击它，开启物品选取。";
    if (columnType == ColumnType::客户)
        return "客户，双击它，开启客户选取。";
    if (columnType == ColumnType::操作员)
        return "操作员的名称。";
    // The age comes from the entry's modificationTime, not from the cell's own text.
    if (columnType == ColumnType::修改时间) {
        const auto date = ReadDate(modificationTime);
        if (!date)
            return std::nullopt; // no time recorded: the status line keeps its text
        return "此条帐目的最后修改时间，" + DateAgeText(*date, today);
    }
    if (columnType == ColumnType::余额)
        return "帐目余额，电脑自己自动连续累加，不可修改。";
    return std::nullopt;
}

// CellEditor::MouseMoved passes the editor's live text, so the character count and the date's age
// follow typing that is not committed yet.
std::optional<std::string> EditorCellHint(std::string_view columnType, std::string_view editorText,
                                          const QDate& today)
{
    if (columnType == ColumnType::数字)
        return NumberCellHint;
    if (columnType == ColumnType::文本)
        return TextCellHint(editorText);
    if (columnType == ColumnType::物品)
        return "客户，双击它，开启物品选取。";
    if (columnType == ColumnType::客户)
        return "客户，双击它，开启客户选取。";
    if (columnType == ColumnType::日期)
        return DateCellHint(editorText, today);
    return std::nullopt;
}

/*
 * Decides whether text typed over a date cell may be stored, sending short input through a
 * day-of-month test and longer input through ReadDate.
 */
#include "pages/DateCellText.h"

#include "core/DateText.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"
#include "pages/PageModel.h"

#include <algorithm>

bool IsStorableDateText(const std::string& typed)
{
    if (TrimSpaces(typed).empty())
        return true;
    if (CharCount(typed) <= 2) {
        // Digits alone: "3月" or "3x" would be read as the 3rd.
        const std::string_view digits = TrimSpaces(typed);
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const double day = Val(digits);
        const QDate today = Today();
        // The range is tested before the cast, and isValid then refuses days the current month
        // lacks: 30 passes the range but fails in February.
        return day >= 1 && day <= 31 && QDate(today.year(), today.month(), static_cast<int>(day)).isValid();
    }
    return ReadDate(typed).has_value();
}

bool RefuseUnstorableDate(const ColumnRecord& column, const std::string& typed, const std::string& cell)
{
    // Unchanged text passes, so a cell already holding something unreadable as a date doesn't
    // block the commit.
    if (column.类型 != ColumnType::日期 || typed == cell || IsStorableDateText(typed))
        return false;
    ShowMessage("［" + typed + "］不是一个日期，帐目的日期没有修改。\r\n\r\n请更正为[年-月-日]，例如 2026-02-28。", "错误",
                MessageIcon::Error);
    return true;
}

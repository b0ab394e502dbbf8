#include "pages/RowCheck.h"

#include "core/DateText.h"
#include "core/ValText.h"
#include "pages/PageModel.h"
#include "pages/RowFields.h"

#include <exception>

bool IsComparedType(std::string_view type)
{
    return type == ColumnType::数字 || type == ColumnType::客户 || type == ColumnType::物品 || type == ColumnType::日期
        || type == ColumnType::文本;
}

FieldValue ComparedCellValue(std::string_view type, std::string_view cell)
{
    if (type == ColumnType::数字) {
        // An amount no field can hold matches nothing stored (Null).
        const auto money = ValCurrency(cell);
        return money ? FieldValue(*money) : FieldValue();
    }
    if (type == ColumnType::客户 || type == ColumnType::物品) {
        try {
            return ReferenceFieldValue(cell);
        } catch (const std::exception&) {
            return FieldValue();
        }
    }
    if (type == ColumnType::日期) {
        // The form the book's dates are written in is its own day.
        if (cell.size() == 10 && ReadWrittenDateTime(cell))
            return FieldValue(cell);
        if (const auto date = ReadDate(cell))
            return FieldValue(DateText(*date));
        return FieldValue(cell);
    }
    if (type == ColumnType::文本)
        return FieldValue(StoredTextOf(cell));
    return FieldValue();
}

std::string ComparedFieldCheckSql(std::string_view type, const std::string& quotedField, int parameter)
{
    const std::string page = "?" + std::to_string(parameter);
    if (type == ColumnType::日期)
        return "coalesce(substr(" + quotedField + ",1,10),'')=" + page;
    if (type == ColumnType::文本) {
        // The page's side is never empty (an empty cell is one blank), and
        // no text but an empty one equals '' under the field's collation, so
        // a field holding exactly the page's text holds it in the compared
        // form too: that is asked first, without a function for every row.
        return "((+" + quotedField + " COLLATE BINARY)=" + page + " OR (coalesce(nullif(" + quotedField +
               ",''),' ') COLLATE BINARY)=" + page + ")";
    }
    return "coalesce(" + quotedField + ",0)=" + page;
}

bool StoredMatchesCell(std::string_view type, const FieldValue& stored, std::string_view cell)
{
    if (type == ColumnType::数字) {
        const auto money = ValCurrency(cell);
        return money && *money == stored.ToCurrency();
    }
    if (type == ColumnType::客户 || type == ColumnType::物品) {
        const FieldValue number = ComparedCellValue(type, cell);
        return !number.IsNull() && number.ToInteger() == stored.ToInteger();
    }
    if (type == ColumnType::日期 || type == ColumnType::文本)
        return StoredTextMatchesCell(type, stored.ToText(), cell);
    return true;
}

bool StoredTextMatchesCell(std::string_view type, std::string_view stored, std::string_view cell)
{
    if (type == ColumnType::日期) {
        const std::string_view day = stored.substr(0, 10);
        // The page shows a stored date as its day: the usual case needs no reading.
        return cell == day || ComparedCellValue(type, cell) == FieldValue(day);
    }
    if (stored.empty())
        stored = " ";
    return cell == stored || StoredTextOf(cell) == stored;
}

std::string StampCheckSql(std::string_view name, const std::string& quotedField)
{
    if (name == ColumnType::操作员)
        return "coalesce(" + quotedField + ",0)=?";
    const std::string stored = "coalesce(" + quotedField + ",'')";
    return "(" + stored + "=? OR " + stored +
           " NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')";
}

FieldValue ComparedStampValue(std::string_view name, const EntryRecord& entry)
{
    if (name == ColumnType::操作员)
        return FieldValue(static_cast<int>(entry.操作员));
    return FieldValue(entry.修改时间);
}

bool SameStoredValue(std::string_view type, const std::string& a, const std::string& b)
{
    return a == b || ComparedCellValue(type, a) == ComparedCellValue(type, b);
}

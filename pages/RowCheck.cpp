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

FieldValue ComparedCellValue(std::string_view type, const std::string& cell)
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
        if (const auto date = ReadDate(cell))
            return FieldValue(DateText(*date));
        return FieldValue(cell);
    }
    if (type == ColumnType::文本)
        return FieldValue(StoredTextOf(cell));
    return FieldValue();
}

std::string ComparedFieldSql(std::string_view type, const std::string& quotedField)
{
    if (type == ColumnType::日期)
        return "coalesce(substr(" + quotedField + ",1,10),'')";
    if (type == ColumnType::文本)
        return "(coalesce(nullif(" + quotedField + ",''),' ') COLLATE BINARY)";
    return "coalesce(" + quotedField + ",0)";
}

bool SameStoredValue(std::string_view type, const std::string& a, const std::string& b)
{
    return a == b || ComparedCellValue(type, a) == ComparedCellValue(type, b);
}

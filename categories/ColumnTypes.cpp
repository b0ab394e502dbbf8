/*
 * Decides what a type word means for a column's stored type and its field, with the four system
 * types kept apart from the rest.
 */
#include "categories/ColumnTypes.h"

#include "core/storage/BookSchema.h"

namespace {

std::string SystemTypeWarning(std::string_view type, std::string_view becomes)
{
    return "【" + std::string(type) + "】类型是系统自动的，不能新增，改为【" + std::string(becomes) + "】了。";
}

} // namespace

bool IsSystemColumnType(std::string_view type)
{
    return type == "序号" || type == "操作员" || type == "修改时间" || type == "余额";
}

std::string ColumnTypeDdl(std::string_view type)
{
    if (IsSystemColumnType(type))
        return {};
    return BookSchema::EntryFieldType(type);
}

ColumnTypeOnAdd TypeOnAdd(std::string_view chosenType)
{
    if (!IsSystemColumnType(chosenType)) {
        const std::string field = ColumnTypeDdl(chosenType);
        return {field.empty() ? std::string() : std::string(chosenType), field, {}};
    }
    // Choosing 余额 stores 数字 with the number field type and a warning that names both words; 修改时间
    // becomes 日期 in the same way.
    const std::string becomes = chosenType == "修改时间" ? "日期" : "数字";
    return {becomes, ColumnTypeDdl(becomes), SystemTypeWarning(chosenType, becomes)};
}

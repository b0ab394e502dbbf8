#pragma once
// The column types as the category editors treat them: what a type chosen for
// a new column becomes, the field type a type change gives, and the system
// types that neither come nor go by hand.
#include <string>
#include <string_view>

// The four types the program keeps itself.
bool IsSystemColumnType(std::string_view type);

struct ColumnTypeOnAdd {
    std::string storedType; // 类别属性.类型 of the new column ("" for an unknown word)
    std::string fieldType;  // the entry-table field ("TEXT(200)", ...; "" adds none)
    std::string warning;    // shown once the column is added ("" none)
};
ColumnTypeOnAdd TypeOnAdd(std::string_view chosenType);

// The field type of an ordinary type after a type change ("" for the others).
std::string ColumnTypeDdl(std::string_view type);

// The nine type words in the order the type list offers them.
inline constexpr const char* ColumnTypeWords[] = {"文本", "日期", "数字", "客户", "物品", "序号", "操作员", "修改时间", "余额"};

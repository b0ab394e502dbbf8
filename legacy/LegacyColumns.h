#pragma once
// The columns of one generation-7 page, read from its sixteen attribute
// texts: the conversion's own column table (element c is column c, element 0
// a real column), not the page engine's.
#include "legacy/LegacyBookLayout.h"

#include <string>
#include <vector>

struct LegacyColumn {
    std::string 栏目名;
    int 栏目位置 = 0;
    std::string 类型; // the entry field's type: "TEXT(200)", "DATETIME", "CURRENCY" or "LONG"
    int 显示字数 = 0;
    int 对齐方式 = 0;
    std::string 公式; // column letters replaced by "[position]"
    bool 打印 = false;
    int 小数点 = 0;
    int 抄袭 = 0;
    bool 允许结总 = false;
};
using LegacyColumnTable = std::vector<LegacyColumn>;

// The fewest columns a page can have: row number, the dropped column, the
// customer, the operator, the modification time and the balance.
inline constexpr int FewestLegacyColumns = 6;

// Fills the table from the attribute texts (resized to the names read,
// keeping its elements; an empty name list leaves it as it was). Throws
// LegacyBookError where the texts cannot describe the columns: fewer than six
// columns, a column number or formula letter that names no column, a text that
// is no number where a number belongs. What was set until then stays.
void 读取栏目属性(LegacyBookLayout::PageAttributes& attributes, LegacyColumnTable& columns);

// A text cut at carriage returns; a last piece after the last one counts only
// when it is not empty.
std::vector<std::string> SplitAtCarriageReturns(const std::string& text);

/*
 * Computes menu contents, hint text and scroll values from the arguments alone, touching no
 * widget, so the caller must copy the results onto the screen.
 */
#include "grid/ColumnMenuModel.h"

#include <algorithm>
#include <cmath>

namespace {

// An unknown code gives an empty word, leaving the caption to end at its colon.
std::string AlignmentWord(int alignment)
{
    switch (alignment) {
    case 0: return "左";
    case 1: return "中";
    case 2: return "右";
    default: return "";
    }
}

bool IsOneOf(const std::string& type, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), type) != words.end();
}

} // namespace

ColumnMenuState PrepareColumnMenu(const ColumnRecord& column, int k)
{
    ColumnMenuState menu;
    menu.tag = std::to_string(k);
    menu.nameCaption = column.栏目名;
    menu.printChecked = column.打印 != 0;
    menu.totalChecked = column.允许结总 != 0;
    const bool balance = column.类型 == ColumnType::余额;
    menu.sortEnabled = !balance;
    menu.copyEnabled = !balance;
    menu.batchFillTag = menu.tag;
    menu.batchFillEnabled
        = !IsOneOf(column.类型, {ColumnType::操作员, ColumnType::余额, ColumnType::修改时间, ColumnType::序号});
    // Numeric columns only: a balance column gets neither decimals nor totals from this menu.
    menu.decimalsEnabled = column.类型 == ColumnType::数字;
    menu.totalEnabled = menu.decimalsEnabled;
    menu.widthCaption = "显示宽度：" + std::to_string(column.显示字数);
    menu.decimalsCaption = "小数保留位数：" + std::to_string(column.小数点);
    menu.positionCaption = "栏目位置：" + std::to_string(k);
    menu.alignCaption = "对齐方式：" + AlignmentWord(column.对齐方式);
    menu.copyCaption = "帐目抄袭：" + std::to_string(column.抄袭);
    return menu;
}

ColumnShowMenuState PrepareColumnShowMenu(const std::vector<ColumnRecord>& columns)
{
    ColumnShowMenuState menu;
    // Index 1 is the row-number column; with fewer than two records its mark stays off and the
    // list stays empty.
    if (columns.size() > 1)
        menu.rowNumberPrintChecked = columns[1].打印 != 0;
    for (std::size_t i = 2; i < columns.size(); ++i)
        menu.items.push_back({static_cast<int>(i), columns[i].栏目名, columns[i].显示字数 > 0});
    return menu;
}

std::string ColumnHeaderHint(const ColumnRecord& column)
{
    std::string hint = column.栏目名 + "，类型：" + column.类型 + "，显示宽度(英文字数)：" + std::to_string(column.显示字数);
    if (column.抄袭 > 0)
        hint += "，允许抄袭";
    if (column.打印 != 0)
        hint += "，允许打印";
    hint += "，公式：" + (column.公式.empty() ? std::string("无") : column.公式);
    return hint;
}

// Floor rounds towards minus infinity, unlike integer division: d = 5 adds 2, d = -5 subtracts 3.
// A negative maximum is raised to 0 because std::clamp needs its upper bound not below its lower
// one.
int DraggedScrollValue(int value, int maximum, int d)
{
    if (d == 0)
        return value;
    const int step = static_cast<int>(std::floor(d / 2.0));
    return std::clamp(value + step, 0, std::max(0, maximum));
}

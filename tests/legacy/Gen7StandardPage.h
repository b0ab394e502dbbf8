#pragma once
// The columns of the standard generation-7 page and its entry lines, shared
// by the tests and the benchmarks that build such books.
#include "legacy/LegacyBookLayout.h"

#include <string>

// Nine columns: 序号, 备注 (not carried), 客户, 摘要 (text), 日期 (date),
// 金额 (number, 2 decimals), 操作员, 修改时间, 余额 (formula F); the page's
// other attribute items are left empty.
inline LegacyBookLayout::PageAttributes StandardColumns()
{
    using namespace LegacyBookLayout;
    PageAttributes a;
    a[栏目名] = "序号\r备注\r客户\r摘要\r日期\r金额\r操作员\r修改时间\r余额";
    a[栏目位置] = "000102030405060708";
    a[栏目类型] = "数字文字文字文字日期数字文字日期数字";
    a[栏目宽度] = "004010010020010012008016012";
    a[对齐方式] = "100002002";
    a[计算公式] = "\r\r\r\r\r\r\r\rF";
    a[打印] = "是否是是是是否否是";
    a[小数保留] = "000000000002000000";
    a[抄袭] = "0\r0\r0\r1\r0\r0\r0\r0\r0\r";
    return a;
}

// An entry line of that page: status, 摘要, 日期, 金额, operator, time.
inline std::string StandardLine(const std::string& status, const std::string& text, const std::string& date,
                                const std::string& amount, const std::string& op, const std::string& time)
{
    return status + "\r" + text + "\r" + date + "\r" + amount + "\r" + op + "\r" + time + "\r";
}

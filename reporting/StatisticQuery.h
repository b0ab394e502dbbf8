#pragma once
// One statistic over a category's entries: the sum of a number column per
// value of a grouping column, optionally for the entries that meet one
// condition. No widgets: the statistics windows and tests call it on the open
// book.
//
// Every live entry counts (状态 below 200, voided ones included). Groups
// come in the order of their first entry; labels are compared exactly,
// letter case included. A 日期 grouping column groups by year, month or day;
// customer, goods and operator columns group by the referenced row and are
// named afterwards (two rows of one name stay apart).
//
// The keyword is bound, never spliced: quotes, * ? % _ [ match only
// themselves. Column names are taken only from the category's own column
// table and quoted.
#include "core/Currency.h"

#include <optional>
#include <string>
#include <vector>

// "名称.类型", the text by which the statistics lists name a column.
struct ColumnChoice {
    std::string name;
    std::string type;
};
// Reads "名称.类型" (the name is everything before the last "."); an optional
// leading mark "√"/"×" is dropped.
ColumnChoice ReadColumnChoice(const std::string& text);
std::string ColumnChoiceText(const ColumnChoice& column);

enum class DateGrouping { Year = 0, Month = 1, Day = 2 };

struct StatisticChoices {
    int categoryId = 0;
    ColumnChoice group;
    ColumnChoice value;
    ColumnChoice condition;
    std::string relation; // "＜", "＞", "＝", "≠", "≈" or "∠" (the first character counts)
    std::string keyword;  // blanks at either end are ignored; empty: no condition
    DateGrouping dateGrouping = DateGrouping::Month;
};

struct StatisticGroup {
    std::string label;
    Currency sum;
};

struct StatisticResult {
    std::vector<StatisticGroup> groups;
    Currency maxSum;      // the largest sum, at least 0
    std::string problem;  // why nothing was counted (a keyword that is no number or date); empty when counted
};

// The categories' columns a statistic may use, in position order, without
// the 序号 and 余额 columns. Throws BookError.
std::vector<ColumnChoice> StatisticColumns(int categoryId);

// Runs the statistic on the open book. Throws BookError.
StatisticResult RunStatistic(const StatisticChoices& choices);

// How a paste's refused values are named: by entry and column, the first
// five only, the cells left as they were.
#include "mainwindow/PastedEntryCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ColumnRecord Column(const char* name, std::string_view type)
{
    ColumnRecord column;
    column.栏目名 = name;
    column.类型 = std::string(type);
    return column;
}

TEST(ArrivingCellValues, RefusedValuesAreNamedByEntryAndColumnTheFirstFiveOnly)
{
    const std::vector<ColumnRecord> columns = {{},
                                               Column("序号", ColumnType::序号),
                                               Column("日期", ColumnType::日期),
                                               Column("摘要", ColumnType::文本),
                                               Column("金额", ColumnType::数字)};
    std::vector<EntryRecord> entries(4);
    const char* amounts[] = {"1", "三", "2"};
    const std::string huge(30, '8');
    for (std::size_t e = 0; e < entries.size(); ++e) {
        entries[e].Cells[2] = e == 2 ? "明天" : "2024-03-05";
        entries[e].Cells[3] = "摘要";
        entries[e].Cells[4] = e == 3 ? huge : amounts[e];
    }
    std::vector<RefusedCell> refused = TakePastedCells(entries, columns, 1, nullptr);
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(RefusedCellLines(refused, columns), "\r\n第 2 条帐目的［金额］：“三”不是数字"
                                                  "\r\n第 3 条帐目的［日期］：“明天”不是日期"
                                                  "\r\n第 4 条帐目的［金额］：“88888888888888888888…”超出了数字的范围（±999,999,999,999）");
    EXPECT_EQ(entries[1].Cells[4], "三");
    EXPECT_EQ(entries[0].Cells[4], "1");

    refused.resize(6, refused.front());
    const std::string lines = RefusedCellLines(refused, columns);
    EXPECT_EQ(lines.rfind("\r\n……"), lines.size() - std::string("\r\n……").size()) << lines;
}

} // namespace

// links: pages
// Page filter texts as users and stored books give them: reading back into
// condition lines, composing again, and turning them into page queries. Any
// text is read without failing, and no character of it reaches the query
// text except inside a column name the category has.
#include "pages/CandidateSearchKey.h"
#include "pages/FilterQuery.h"
#include "pages/PageFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::vector<ColumnRecord>& Columns()
{
    static const std::vector<ColumnRecord> columns = [] {
        const std::pair<const char*, const char*> specs[] = {
            {"序号", "序号"}, {"日期", "日期"},   {"摘要", "文本"},     {"客户", "客户"},   {"物品", "物品"},
            {"数量", "数字"}, {"余额", "余额"}, {"经手", "操作员"}, {"改于", "修改时间"},
        };
        std::vector<ColumnRecord> list(1);
        for (const auto& [name, type] : specs) {
            ColumnRecord column;
            column.栏目名 = name;
            column.类型 = type;
            list.push_back(column);
        }
        return list;
    }();
    return columns;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const QDate today(2014, 3, 31);
    switch (data[0] % 3) {
    case 0: {
        const FilterLines lines = ReadBackFilter(text, today);
        ComposeFilter(lines.lines, lines.sort, lines.sortColumn.value_or(""), today);
        FilterLabel(text);
        break;
    }
    case 1: {
        FilterQueryContext context{7, &Columns(), today, [&](const SqlFragment& lookup) {
                                       return lookup.values.size() % 2 == 0 ? std::vector<std::int32_t>{3, 5}
                                                                            : std::vector<std::int32_t>{};
                                   }};
        const PageQuery query = BuildPageQuery(text, context);
        const std::string sql = PageSelectOf(query, 7).text;
        // Only the fixed words, "?" marks and the category's column names.
        if (sql.find('\'') != std::string::npos || sql.find('"') != std::string::npos
            || sql.find('#') != std::string::npos)
            std::abort();
        break;
    }
    default:
        去除非法字符aa(text);
        break;
    }
    return 0;
}

/*
 * Sums one column of a category's entries, grouped by another and optionally limited by a
 * condition. RunStatistic looks the chosen columns up in the category's column table and turns
 * relation and keyword into a Condition, part SQL and part test per row. It then reads the entries
 * once, adding each amount to the group of its label. Columns that refer to goods, customers or
 * users hold IDs, so their keywords are turned into IDs before the reading and their group labels
 * into names after it.
 */
#include "reporting/StatisticQuery.h"

#include "core/DateText.h"
#include "core/TrimBlanks.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsReferenceType(const std::string& type) { return type == "物品" || type == "客户" || type == "操作员"; }
bool IsDateType(const std::string& type) { return type == "日期" || type == "修改时间"; }

// The condition as SQL text with its values, and what is left to test per row.
struct Condition {
    // Either empty or starting with " and ", since RunStatistic appends it to a where clause. Each
    // ? has its value in params, in the same order.
    std::string sql;
    SqlParams params;
    std::function<bool(const FieldValue&)> rowTest; // none: every row the SQL returns
    bool matchesNothing = false;
    std::string problem;
};

// The relation may have more text after its sign. The signs take several bytes in UTF-8, so they
// are compared as prefixes, not as single chars. Anything unknown, also an empty text, counts as
// ＝.
std::string FirstCharacter(const std::string& relation)
{
    for (const char* r : {"＜", "＞", "＝", "≠", "≈", "∠"})
        if (StartsWith(relation, r))
            return r;
    return "＝";
}

// ≈ and ∠ do not get this far: ValueCondition handles them earlier.
const char* ComparisonOf(const std::string& relation)
{
    if (relation == "＜") return "<";
    if (relation == "＞") return ">";
    if (relation == "≠") return "<>";
    return "=";
}

bool IsLike(const std::string& relation) { return relation == "≈" || relation == "∠"; }

// For the keyword 纸, ≈ asks for *纸* and ∠ for 纸*.
std::string LikePattern(const std::string& relation, const std::string& keyword)
{
    const std::string literal = JetLikeLiteral(keyword);
    return relation == "≈" ? "*" + literal + "*" : literal + "*";
}

// The rows of a name table that the keyword names, by the relation.
std::unordered_set<std::int64_t> NamedIds(const std::string& type, int categoryId, const std::string& relation,
                                          const std::string& keyword)
{
    std::string sql;
    SqlParams params;
    if (type == "操作员") {
        sql = "select ID from 用户 where ";
    } else {
        sql = "select ID from " + std::string(type == "物品" ? "物品" : "客户") + " where (类别ID=0 or 类别ID=?) and ";
        // Pushed before the keyword because its ? comes first in the SQL; users have no category,
        // so their query has the keyword alone.
        params.push_back(FieldValue(categoryId));
    }
    if (relation == "＝" || relation == "≠") {
        sql += relation == "＝" ? "名称=?" : "名称<>?";
        params.push_back(FieldValue(keyword));
    } else {
        // Users: any other relation means "contains"; goods and customers: ≈
        // contains, the rest "begins with".
        const bool contains = type == "操作员" || relation == "≈";
        sql += "名称 like ?";
        params.push_back(FieldValue(contains ? "*" + JetLikeLiteral(keyword) + "*" : JetLikeLiteral(keyword) + "*"));
    }
    std::unordered_set<std::int64_t> ids;
    for (Recordset rs = TheBookDatabase().OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext())
        ids.insert(rs.Field("ID").ToInteger());
    return ids;
}

Condition ReferenceCondition(const ColumnChoice& column, int categoryId, const std::string& relation,
                             const std::string& keyword)
{
    Condition condition;
    std::unordered_set<std::int64_t> ids = NamedIds(column.type, categoryId, relation, keyword);
    if (ids.empty()) {
        // For goods and users no matching name means no matching entry, so the entries need not be
        // read.
        if (column.type != "客户") {
            condition.matchesNothing = true;
            return condition;
        }
        // No customer of that name: the entries without a customer.
        condition.rowTest = [](const FieldValue& value) { return value.IsNull() || value.ToInteger() == 0; };
        return condition;
    }
    // Tested per row: a keyword naming thousands of rows needs no chain of "or".
    condition.rowTest = [ids = std::move(ids)](const FieldValue& value) {
        // An entry with a null reference fails here for every relation, also for ≠, whose set
        // holds the IDs of the other names.
        return !value.IsNull() && ids.count(value.ToInteger()) > 0;
    };
    return condition;
}

// The keyword is bound as a date, an amount or text, by the type of the column. One that cannot be
// read as its type sets problem, and RunStatistic then stops before any entry is read. With ≈ and
// ∠ the keyword is not parsed, so part of a date such as "2013-08" works there.
Condition ValueCondition(const ColumnChoice& column, const std::string& relation, const std::string& keyword)
{
    Condition condition;
    const std::string name = JetName(column.name);
    if (IsLike(relation)) {
        const std::string pattern = LikePattern(relation, keyword);
        if (column.type == "文本") {
            condition.sql = " and " + name + " like ?";
            condition.params.push_back(FieldValue(pattern));
        } else {
            // Dates and amounts are matched as they read ("2013-08-06", "12.5"),
            // never as they are stored.
            condition.rowTest = [pattern](const FieldValue& value) { return JetLikeMatch(pattern, value.ToText()); };
        }
        return condition;
    }
    condition.sql = " and " + name + ComparisonOf(relation) + "?";
    if (IsDateType(column.type)) {
        const std::optional<std::string> moment = DateTimeTextOf(keyword);
        if (!moment) {
            condition.problem = "关键词“" + keyword + "”不是日期，没有统计任何帐目。";
            return condition;
        }
        condition.params.push_back(FieldValue::StoredDateTime(*moment));
    } else if (column.type == "数字") {
        const std::optional<Currency> amount = Currency::parse(keyword);
        if (!amount) {
            condition.problem = "关键词“" + keyword + "”不是数字，没有统计任何帐目。";
            return condition;
        }
        condition.params.push_back(FieldValue(*amount));
    } else {
        condition.params.push_back(FieldValue(keyword));
    }
    return condition;
}

std::string GroupLabel(const FieldValue& value, const std::string& type, DateGrouping grouping)
{
    std::string text = value.ToText();
    if (type != "日期")
        return text;
    // Cuts the text of the date: "2013-08-06" becomes "2013" by year and "2013-08" by month, and
    // by day anything after the tenth character is dropped. Only 日期 is cut; 修改时间 groups by its
    // full text.
    const std::size_t length = grouping == DateGrouping::Year ? 4 : grouping == DateGrouping::Month ? 7 : 10;
    return text.size() > length ? text.substr(0, length) : text;
}

const char* NameTableOf(const std::string& type)
{
    return type == "物品" ? "物品" : type == "客户" ? "客户" : "用户";
}

// On entry the labels are IDs as text. An ID missing from the name table gets an empty label.
// Groups are not merged again, so two IDs with the same name stay two groups.
void NameReferencedGroups(std::vector<StatisticGroup>& groups, const std::string& type)
{
    std::unordered_map<std::string, std::string> names;
    const std::string sql = std::string("select ID,名称 from ") + NameTableOf(type);
    for (Recordset rs = TheBookDatabase().OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
        names.emplace(rs.Text("ID"), rs.Text("名称"));
    for (StatisticGroup& group : groups) {
        const auto found = names.find(group.label);
        group.label = found == names.end() ? std::string() : found->second;
    }
}

// The category's column of that name, as its column table has it.
ColumnChoice StoredColumn(const std::vector<ColumnChoice>& columns, const std::string& name)
{
    // Callers pass just a name, so the type comes from the column table and not from the user's
    // choice. An unknown name throws.
    for (const ColumnChoice& column : columns)
        if (column.name == name)
            return column;
    ThrowBookError(JetError::ItemNotFound, name);
}

} // namespace

ColumnChoice ReadColumnChoice(const std::string& text)
{
    std::string_view rest = text;
    for (const char* mark : {"√", "×"})
        if (StartsWith(rest, mark))
            rest.remove_prefix(std::string_view(mark).size());
    // The last dot separates name and type, so the name may contain dots itself: "√a.b.数字" gives
    // the name "a.b" and the type "数字". Without a dot the type stays empty.
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos)
        return {std::string(rest), {}};
    return {std::string(rest.substr(0, dot)), std::string(rest.substr(dot + 1))};
}

// The reverse of ReadColumnChoice, without the leading mark.
std::string ColumnChoiceText(const ColumnChoice& column) { return column.name + "." + column.type; }

std::vector<ColumnChoice> StatisticColumns(int categoryId)
{
    std::vector<ColumnChoice> columns;
    // 序号 and 余额 columns are left out, so RunStatistic throws for them as for unknown names.
    Recordset rs = TheBookDatabase().OpenRecordset(
        "select 栏目名,类型 from 类别属性 where 类别ID=? and 类型<>'序号' and 类型<>'余额' order by 栏目位置 ASC",
        {FieldValue(categoryId)});
    for (; !rs.Eof(); rs.MoveNext())
        columns.push_back({rs.Text("栏目名"), rs.Text("类型")});
    return columns;
}

StatisticResult RunStatistic(const StatisticChoices& choices)
{
    StatisticResult result;
    const std::vector<ColumnChoice> columns = StatisticColumns(choices.categoryId);
    const ColumnChoice group = StoredColumn(columns, choices.group.name);
    const ColumnChoice value = StoredColumn(columns, choices.value.name);
    const std::string keyword(TrimSpaces(choices.keyword));

    Condition condition;
    ColumnChoice conditionColumn;
    // A keyword of blanks alone means no condition; the condition's column is then not looked up
    // and may be unset.
    if (!keyword.empty()) {
        conditionColumn = StoredColumn(columns, choices.condition.name);
        const std::string relation = FirstCharacter(choices.relation);
        condition = IsReferenceType(conditionColumn.type)
                        ? ReferenceCondition(conditionColumn, choices.categoryId, relation, keyword)
                        : ValueCondition(conditionColumn, relation, keyword);
    }
    if (!condition.problem.empty()) {
        result.problem = condition.problem;
        return result;
    }
    if (condition.matchesNothing)
        return result;

    // The order of the fields fixes the indices 0, 1 and 2 used below. The third is fetched only
    // when there is a test per row.
    std::string fields = JetName(group.name) + "," + JetName(value.name);
    if (condition.rowTest)
        fields += "," + JetName(conditionColumn.name);
    // Each category's entries are in a table named by its ID. The condition's text joins on with
    // its own " and ".
    const std::string sql = "select " + fields + " from " + JetName(std::to_string(choices.categoryId)) +
                            " where 状态<200" + condition.sql;

    std::unordered_map<std::string, std::size_t> groupIndex;
    Recordset rs = TheBookDatabase().OpenRecordset(sql, condition.params);
    const int groupField = 0, valueField = 1, conditionField = 2;
    for (; !rs.Eof(); rs.MoveNext()) {
        // rowTest is checked first because field 2 exists only with it.
        if (condition.rowTest && !condition.rowTest(rs.Field(conditionField)))
            continue;
        std::string label = GroupLabel(rs.Field(groupField), group.type, choices.dateGrouping);
        const FieldValue& amount = rs.Field(valueField);
        // An entry without an amount adds zero but still brings its group into the result.
        const Currency sum = amount.IsNull() ? Currency() : amount.ToCurrency();
        // The map gives each label its place in groups, which keep the order of first appearance.
        // Rows A 5, B 3, A 2 put A at 0 and B at 1, with the sums 7 and 3. The label is moved into
        // the map, so a new group copies it from there.
        const auto [found, added] = groupIndex.try_emplace(std::move(label), result.groups.size());
        if (added)
            result.groups.push_back({found->first, sum});
        else
            result.groups[found->second].sum += sum;
    }
    // Only after the summing: replacing IDs by names earlier would break the match between rows
    // and groups.
    if (IsReferenceType(group.type))
        NameReferencedGroups(result.groups, group.type);
    // Needs the finished sums, since a later negative amount can lower a group again. When no sum
    // exceeds the initial maxSum, that value stays.
    for (const StatisticGroup& g : result.groups)
        if (g.sum > result.maxSum)
            result.maxSum = g.sum;
    return result;
}

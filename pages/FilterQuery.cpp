#include "pages/FilterQuery.h"

#include "core/DateText.h"
#include "core/storage/JetSql.h"
#include "core/TrimBlanks.h"
#include "pages/PageFilter.h"

#include <algorithm>
#include <optional>

namespace {

// The condition is built as a list of pieces, so that dropping the tail of it
// (when a condition cannot be used) works on whole conditions and joiners,
// never on the text of a keyword.
struct Piece {
    enum class Kind { Condition, And, Or } kind;
    SqlFragment sql;
    bool refused = false; // a number or date the book cannot read
};

// Drops everything from the last "or" of the condition built so far, or,
// when there is none, from its last "and".
void CutBack(std::vector<Piece>& pieces)
{
    for (Piece::Kind joiner : {Piece::Kind::Or, Piece::Kind::And}) {
        for (std::size_t i = pieces.size(); i-- > 0;) {
            if (pieces[i].kind == joiner) {
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.end());
                return;
            }
        }
    }
}

bool AnyRefused(const std::vector<Piece>& pieces)
{
    return std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) { return piece.refused; });
}

SqlFragment Render(const std::vector<Piece>& pieces)
{
    SqlFragment result;
    Piece::Kind pendingJoiner = Piece::Kind::And;
    for (const Piece& piece : pieces) {
        if (piece.kind != Piece::Kind::Condition) {
            pendingJoiner = piece.kind;
            continue;
        }
        if (!result.empty())
            result.Append(pendingJoiner == Piece::Kind::Or ? " OR " : " AND ");
        result.Append(piece.sql);
    }
    return result;
}

SqlFragment Fragment(std::string text, SqlParams values = {})
{
    return SqlFragment{std::move(text), std::move(values)};
}

std::optional<SqlFragment> NumberRange(const std::string& field, const RangeOperand& range)
{
    const std::optional<Currency> low = Currency::parse(std::string(TrimSpacesAndTabs(range.low)));
    const std::optional<Currency> high = Currency::parse(std::string(TrimSpacesAndTabs(range.high)));
    if (!low || !high)
        return std::nullopt;
    return Fragment(field + ">=? AND " + field + "<=?", {*low, *high});
}

// Dates are stored as "yyyy-mm-dd hh:mm:ss". A high end without a time of day
// takes in that whole day (a time of change later that day included).
std::optional<SqlFragment> DateRange(const std::string& field, const RangeOperand& range)
{
    const std::optional<DateAndTime> low = ReadDateAndTime(range.low);
    const std::optional<DateAndTime> high = ReadDateAndTime(range.high);
    if (!low || !high)
        return std::nullopt;
    if (high->time == QTime(0, 0))
        return Fragment(field + ">=? AND " + field + "<?",
                        {FieldValue::StoredDateTime(DateTimeText(*low)),
                         FieldValue::StoredDateTime(DateTimeText(DateAndTime{high->date.addDays(1), QTime(0, 0)}))});
    return Fragment(field + ">=? AND " + field + "<=?", {FieldValue::StoredDateTime(DateTimeText(*low)), FieldValue::StoredDateTime(DateTimeText(*high))});
}

std::optional<SqlFragment> TextTest(const std::string& field, const KeywordOperand& operand)
{
    const std::string& kw = operand.keyword;
    if (operand.op == FilterOperator::Less)
        return Fragment(field + "<?", {kw});
    if (operand.op == FilterOperator::Greater)
        return Fragment(field + ">?", {kw});
    if (operand.op == FilterOperator::Equal)
        return Fragment(field + "=?", {kw});
    if (operand.op == FilterOperator::NotEqual)
        return Fragment("(" + field + "<>? OR " + field + " IS NULL)", {kw});
    if (operand.op == FilterOperator::Contains)
        return Fragment(field + " LIKE ?", {LikeContains(kw)});
    if (operand.op == FilterOperator::BeginsWith)
        return Fragment(field + " LIKE ?", {LikeBeginsWith(kw)});
    return std::nullopt;
}

SqlFragment NameTest(const KeywordOperand& operand, bool isUser)
{
    const std::string& kw = operand.keyword;
    if (operand.op == FilterOperator::Equal)
        return Fragment("名称=?", {kw});
    if (operand.op == FilterOperator::NotEqual)
        return Fragment("名称<>?", {kw});
    if (operand.op == FilterOperator::Contains || isUser)
        return Fragment("名称 LIKE ?", {LikeContains(kw)});
    return Fragment("名称 LIKE ?", {LikeBeginsWith(kw)});
}

// "field IN (?,?,...)" of the row IDs.
SqlFragment OneOfIds(const std::string& field, const std::vector<std::int32_t>& ids)
{
    SqlFragment test = Fragment(field + " IN (");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        test.Append(i == 0 ? "?" : ",?");
        test.values.emplace_back(ids[i]);
    }
    test.Append(")");
    return test;
}

// A customer, goods or user column: the entry passes when its reference is the
// ID of a record whose name meets the operator when the page is read. When no
// record does, the test matches only the "no reference" value, and the
// condition built so far is cut back (so that test survives only as the first
// condition).
void AppendReferenceTest(std::vector<Piece>& pieces, const std::string& field, std::string_view type,
                         const KeywordOperand& operand, const FilterQueryContext& context)
{
    const bool isUser = type == ColumnType::操作员;
    SqlFragment lookup = isUser ? Fragment("SELECT ID FROM 用户 WHERE ")
                                : Fragment("SELECT ID FROM " + std::string(ReferenceTable(type))
                                               + " WHERE (类别ID=0 OR 类别ID=?) AND ",
                                           {FieldValue(context.categoryId)});
    lookup.Append(NameTest(operand, isUser));
    std::vector<std::int32_t> ids;
    if (context.lookupRowIds)
        ids = context.lookupRowIds(lookup);
    if (!ids.empty()) {
        pieces.push_back({Piece::Kind::Condition, OneOfIds(field, ids)});
        return;
    }
    pieces.push_back({Piece::Kind::Condition, Fragment(field + (type == ColumnType::客户 ? "=0" : "=-1"))});
    CutBack(pieces);
}

bool IsRangeType(std::string_view type)
{
    return type == ColumnType::日期 || type == ColumnType::修改时间 || type == ColumnType::数字;
}

bool IsReferenceType(std::string_view type)
{
    return type == ColumnType::客户 || type == ColumnType::物品 || type == ColumnType::操作员;
}

// " ORDER BY" the sort column, then the ID; nullopt for a column without a
// field in the entry table (the book could not sort by it).
std::optional<std::string> SortOrderOf(const SortSuffix& sort, const std::vector<ColumnRecord>& columns)
{
    const ColumnRecord* column = FindColumn(columns, sort.column);
    const std::optional<std::string> field = column ? StoredFieldName(*column) : std::nullopt;
    if (!field)
        return std::nullopt;
    return " ORDER BY " + JetName(*field) + (sort.descending ? " DESC" : " ASC") + ", ID ASC";
}

void AppendCondition(std::vector<Piece>& pieces, const ColumnRecord& column, const std::string& field,
                     const FilterCondition& condition, const FilterQueryContext& context)
{
    const std::string_view type = column.类型;
    if (IsRangeType(type)) {
        const RangeOperand range = SplitRangeOperand(condition.operand);
        const std::optional<SqlFragment> test = type == ColumnType::数字 ? NumberRange(field, range) : DateRange(field, range);
        pieces.push_back({Piece::Kind::Condition, test.value_or(SqlFragment{}), !test});
    } else if (IsReferenceType(type)) {
        AppendReferenceTest(pieces, field, type, SplitKeywordOperand(condition.operand), context);
    } else if (const std::optional<SqlFragment> test = TextTest(field, SplitKeywordOperand(condition.operand))) {
        pieces.push_back({Piece::Kind::Condition, *test});
    }
}

std::vector<Piece> ReadConditionPieces(const std::string& text, const FilterQueryContext& context,
                                       std::string& missingColumn)
{
    std::vector<Piece> pieces;
    for (const FilterCondition& condition : ParseConditions(text)) {
        const ColumnRecord* column = FindColumn(*context.columns, condition.column);
        if (!column) {
            // A column the category does not have (renamed or deleted since the
            // filter was stored): drop the tail and stop reading.
            missingColumn = condition.column;
            CutBack(pieces);
            break;
        }
        const std::optional<std::string> storedName = StoredFieldName(*column);
        if (!storedName)
            break; // "序号", "余额": no field; this and every later condition are ignored
        AppendCondition(pieces, *column, JetName(*storedName), condition, context);
        if (condition.joiner.empty())
            break;
        pieces.push_back({IsOrJoiner(condition.joiner) ? Piece::Kind::Or : Piece::Kind::And, {}});
    }
    return pieces;
}

} // namespace

std::string LikeContains(std::string_view keyword) { return "*" + JetLikeLiteral(keyword) + "*"; }
std::string LikeBeginsWith(std::string_view keyword) { return JetLikeLiteral(keyword) + "*"; }

PageQuery BuildPageQuery(const std::string& filter, const FilterQueryContext& context)
{
    PageQuery query;
    if (filter.empty() || context.categoryId == 0 || !context.columns)
        return query;
    query.orderBy = RowIdOrder;
    if (filter == FilterWords::AddEntries) {
        query.kind = PageQuery::Kind::LastThree;
        return query;
    }
    if (IsSpecialFilterWord(filter)) {
        query.kind = PageQuery::Kind::AllLive;
        return query;
    }
    const SortSplit split = SplitSortSuffix(ExpandRelativeDateWords(filter, context.today));
    if (split.sort) {
        const std::optional<std::string> orderBy = SortOrderOf(*split.sort, *context.columns);
        query.orderBy = orderBy.value_or("");
        query.refused = !orderBy;
        if (!FindColumn(*context.columns, split.sort->column))
            query.missingColumn = split.sort->column;
    }
    if (split.rest == FilterWords::AllEntries) {
        query.kind = query.refused ? PageQuery::Kind::NoQuery : PageQuery::Kind::AllLive;
        return query;
    }
    std::string missingInConditions;
    const std::vector<Piece> pieces = ReadConditionPieces(split.rest, context, missingInConditions);
    if (query.missingColumn.empty())
        query.missingColumn = missingInConditions;
    query.refused = query.refused || AnyRefused(pieces);
    query.condition = Render(pieces);
    query.kind = query.condition.empty() || query.refused ? PageQuery::Kind::NoQuery : PageQuery::Kind::Conditions;
    return query;
}

SqlFragment PageWhereOf(const PageQuery& query)
{
    SqlFragment where = Fragment(" WHERE 状态<200");
    if (query.kind == PageQuery::Kind::Conditions) {
        where.Append(" AND (");
        where.Append(query.condition);
        where.Append(")");
    }
    return where;
}

SqlFragment PageSelectOf(const PageQuery& query, std::int32_t categoryId)
{
    SqlFragment select = Fragment("SELECT * FROM " + EntryTableName(categoryId));
    select.Append(PageWhereOf(query));
    select.Append(query.orderBy);
    return select;
}

SqlFragment PageCountOf(const PageQuery& query, std::int32_t categoryId)
{
    SqlFragment count = Fragment("SELECT COUNT(*) FROM " + EntryTableName(categoryId));
    count.Append(PageWhereOf(query));
    return count;
}

/*
 * Reads and writes the filter text of an edit page, with no state beyond constant tables. Reading
 * back turns date words into ranges, splits off the sort suffix and cuts the rest at each "{";
 * writing joins the pieces and folds ranges that end today into words again. The folding matters
 * because a stored word moves with the calendar while a literal range stands still. Positions are
 * bytes of UTF-8, but joiners and operators are measured in characters.
 */
#include "pages/PageFilter.h"

#include "core/DateText.h"
#include "core/Utf8Text.h"

#include <algorithm>
#include <array>

namespace {

// `from` must not be empty, or the loop would never end. The search goes on behind the inserted
// text, so a replacement is not itself replaced.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

// Byte length of the first n characters from pos (fewer at the end of the text).
std::size_t CharsLength(std::string_view text, std::size_t pos, int n)
{
    std::size_t end = pos;
    // A joiner such as "{与}" is three characters but five bytes, hence the step by characters.
    for (int i = 0; i < n && end < text.size(); ++i)
        Utf8Next(text, end);
    return end - pos;
}

const RelativeDateWord& WordNamed(std::string_view word)
{
    for (const RelativeDateWord& w : RelativeDateWords())
        if (w.word == word)
            return w;
    // Not reached by the words of kFoldableWords, since all four are in the table.
    return RelativeDateWords().front();
}

std::string ExpandWords(std::string text, QDate today, const std::array<std::string_view, 4>& words)
{
    for (std::string_view word : words)
        text = ReplaceAll(std::move(text), word, RelativeDateRangeText(WordNamed(word), today));
    return text;
}

const std::array<std::string_view, 4> kFoldableWords = {"最近3天", "最近7天", "最近1月", "今天"};

} // namespace

bool IsSpecialFilterWord(std::string_view text)
{
    return text == FilterWords::AllEntries || text == FilterWords::AddEntries
           || text == FilterWords::NoCustomerColumn;
}

const std::vector<RelativeDateWord>& RelativeDateWords()
{
    // Ranges include today, so the day count is one less than the word says: "最近3天" on the 10th
    // runs from the 8th to the 10th. "今天" gives a range with equal ends.
    static const std::vector<RelativeDateWord> words = {
        {"最近3天", 2, 0},  {"最近7天", 6, 0},  {"最近1月", 0, 1},  {"今天", 0, 0},
        {"最近2月", 0, 2},  {"最近3月", 0, 3},  {"最近6月", 0, 6},  {"最近1年", 0, 12},
    };
    return words;
}

QDate RelativeDateStart(const RelativeDateWord& word, QDate today)
{
    return AddMonths(today.addDays(-word.days), -word.months);
}

std::string RelativeDateRangeText(const RelativeDateWord& word, QDate today)
{
    return DateText(RelativeDateStart(word, today)) + std::string(FilterWords::RangeSeparator) + DateText(today);
}

std::string ExpandRelativeDateWords(std::string text, QDate today)
{
    for (const RelativeDateWord& word : RelativeDateWords())
        text = ReplaceAll(std::move(text), word.word, RelativeDateRangeText(word, today));
    return text;
}

std::string ExpandFoldableDateWords(std::string text, QDate today)
{
    return ExpandWords(std::move(text), today, kFoldableWords);
}

// The exact text of a range must occur: one that ended yesterday matches no word and stays as
// dates.
std::string FoldDateRanges(std::string text, QDate today)
{
    for (std::string_view word : kFoldableWords)
        text = ReplaceAll(std::move(text), RelativeDateRangeText(WordNamed(word), today), word);
    return text;
}

SortSplit SplitSortSuffix(std::string_view text)
{
    SortSplit split{std::string(text), std::nullopt};
    // The second pass searches only what the first left. In "A，排序∨：c，排序∧：b" the first takes b and
    // leaves "A，排序∨：c"; the second then overwrites the sort with descending by c, and "A" remains.
    for (bool descending : {false, true}) {
        const std::string_view suffix = descending ? FilterWords::SortDescending : FilterWords::SortAscending;
        const std::size_t p = split.rest.find(suffix);
        if (p == std::string::npos)
            continue;
        split.sort = SortSuffix{descending, split.rest.substr(p + suffix.size())};
        split.rest.erase(p);
    }
    return split;
}

// "金额：＞5{与}日期：今天" gives 金额 with ＞5 and joiner {与}, then 日期 with 今天 and no joiner. Only the first
// "：" ends the name, so an operand may hold further ones.
std::vector<FilterCondition> ParseConditions(std::string_view text)
{
    std::vector<FilterCondition> conditions;
    std::string_view rest = text;
    while (true) {
        const std::size_t colon = rest.find(FilterWords::NameEnd);
        if (colon == std::string_view::npos)
            break;
        FilterCondition condition;
        condition.column = std::string(rest.substr(0, colon));
        const std::string_view afterName = rest.substr(colon + FilterWords::NameEnd.size());
        const std::size_t brace = afterName.find('{');
        condition.operand = std::string(afterName.substr(0, brace));
        if (brace == std::string_view::npos) {
            rest = {};
        } else {
            const std::size_t length = CharsLength(afterName, brace, 3);
            condition.joiner = std::string(afterName.substr(brace, length));
            rest = afterName.substr(brace + length);
        }
        const bool last = condition.joiner.empty();
        conditions.push_back(std::move(condition));
        if (last)
            break;
    }
    return conditions;
}

bool IsOrJoiner(std::string_view joiner) { return joiner == FilterWords::Or; }

KeywordOperand SplitKeywordOperand(std::string_view operand)
{
    // The operators of FilterOperator are one character but three bytes in UTF-8, so cutting off a
    // single byte would split them.
    const std::size_t length = CharsLength(operand, 0, 1);
    return {std::string(operand.substr(0, length)), std::string(operand.substr(length))};
}

RangeOperand SplitRangeOperand(std::string_view operand)
{
    const std::size_t p = operand.find(FilterWords::RangeSeparator);
    if (p == std::string_view::npos)
        return {"0", "0"};
    return {std::string(operand.substr(0, p)), std::string(operand.substr(p + FilterWords::RangeSeparator.size()))};
}

std::string KeywordCondition(std::string_view column, std::string_view op, std::string_view keyword)
{
    return std::string(column) + std::string(FilterWords::NameEnd) + std::string(op) + std::string(keyword);
}

std::string RangeCondition(std::string_view column, std::string_view low, std::string_view high)
{
    return std::string(column) + std::string(FilterWords::NameEnd) + std::string(low)
           + std::string(FilterWords::RangeSeparator) + std::string(high);
}

std::string ComposeFilter(const std::vector<std::string>& lines, SortChoice sort, std::string_view sortColumn,
                          QDate today)
{
    std::string text;
    if (lines.empty()) {
        text = FilterWords::AllEntries;
    } else {
        // Starts at 1 to skip the leading relation line: "{与}", "A：＝1", "{或}", "B：＝2" gives
        // "A：＝1{或}B：＝2".
        for (std::size_t i = 1; i < lines.size(); ++i)
            text += lines[i];
    }
    if (sort == SortChoice::Ascending)
        text += std::string(FilterWords::SortAscending) + std::string(sortColumn);
    else if (sort == SortChoice::Descending)
        text += std::string(FilterWords::SortDescending) + std::string(sortColumn);
    return FoldDateRanges(std::move(text), today);
}

FilterLines ReadBackFilter(std::string_view text, QDate today)
{
    FilterLines result;
    if (IsSpecialFilterWord(text))
        return result;
    const SortSplit split = SplitSortSuffix(ExpandFoldableDateWords(std::string(text), today));
    if (split.sort) {
        result.sort = split.sort->descending ? SortChoice::Descending : SortChoice::Ascending;
        result.sortColumn = split.sort->column;
    }
    // A special word in front of a sort suffix (a sorted page of all entries)
    // is no condition either: the list stays empty, so a condition added to
    // it filters the page rather than joining the word.
    if (IsSpecialFilterWord(split.rest))
        return result;
    // Stands in for the relation line that ComposeFilter leaves out, so these lines handed back to
    // it unchanged give the same conditions.
    result.lines.emplace_back(FilterWords::And);
    std::string_view rest = split.rest;
    for (std::size_t brace; (brace = rest.find('{')) != std::string_view::npos;) {
        result.lines.emplace_back(rest.substr(0, brace));
        const std::size_t length = CharsLength(rest, brace, 3);
        result.lines.emplace_back(rest.substr(brace, length));
        rest = rest.substr(brace + length);
    }
    // The tail is added even when empty, which keeps relation and condition lines in pairs.
    result.lines.emplace_back(rest);
    return result;
}

std::string FilterLabel(std::string_view text)
{
    return ReplaceAll(std::string(text), FilterOperator::Equal, "");
}

namespace {

// The common start of both sort suffixes, so one search finds either direction.
constexpr std::string_view SortMark = "，排序";

// Where conditions begin: at the start and after every joiner (three
// characters from a "{").
std::vector<std::size_t> ConditionStarts(std::string_view text)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t brace = text.find('{'); brace != std::string_view::npos; brace = text.find('{', brace + 1)) {
        const std::size_t next = brace + CharsLength(text, brace, 3);
        starts.push_back(next);
        // The loop adds 1, so the search resumes at `next`. For "A：1{与}B：2" the brace is at byte 5
        // and the joiner is five bytes long, giving starts 0 and 10.
        brace = next - 1;
    }
    return starts;
}

} // namespace

std::optional<ColumnConditionSpan> FindColumnCondition(std::string_view text, std::string_view column)
{
    const std::string key = std::string(column) + std::string(FilterWords::NameEnd);
    for (std::size_t start : ConditionStarts(text)) {
        // The name has to begin right at the start and run up to "：", so a search for 金额 passes
        // over 总金额.
        if (text.substr(start, key.size()) != key)
            continue;
        const std::size_t operandStart = start + key.size();
        std::size_t end = text.find('{', operandStart);
        // Without a sort mark find gives npos, which min turns into the end of the text.
        if (end == std::string_view::npos)
            end = std::min(text.find(SortMark), text.size());
        // max covers a sort mark that stands before the operand; without it the length end -
        // operandStart would wrap around.
        return ColumnConditionSpan{start, operandStart, std::max(end, operandStart)};
    }
    return std::nullopt;
}

std::optional<std::string> ColumnConditionOperand(std::string_view filter, std::string_view column, QDate today)
{
    const std::string text = ExpandFoldableDateWords(std::string(filter), today);
    const std::optional<ColumnConditionSpan> span = FindColumnCondition(text, column);
    if (!span)
        return std::nullopt;
    // The span counts bytes of the expanded text, so the operand is cut from that and not from
    // `filter`.
    return text.substr(span->operandStart, span->end - span->operandStart);
}

std::string ReplaceColumnCondition(std::string_view filter, std::string_view column,
                                   const std::optional<std::string>& condition, QDate today)
{
    // The suffix is set aside first so that an added condition lands in front of it.
    const std::size_t sortAt = std::min(filter.find(SortMark), filter.size());
    std::string body(filter.substr(0, sortAt));
    const std::string_view suffix = filter.substr(sortAt);
    if (condition) {
        if (body.empty() || IsSpecialFilterWord(body)) {
            body = *condition;
        } else if (const std::optional<ColumnConditionSpan> span = FindColumnCondition(body, column)) {
            // The joiner behind the span stays: "A：1{或}B：2" with "A：3" for column A becomes
            // "A：3{或}B：2".
            body.replace(span->start, span->end - span->start, *condition);
        } else {
            body += std::string(FilterWords::And) + *condition;
        }
    }
    return FoldDateRanges(body + std::string(suffix), today);
}

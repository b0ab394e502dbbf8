#pragma once
// The filter text of an edit page (PageFilter): which entries of a category a
// page shows and in which order. This is the one reading and writing of that
// text; the page loader, the page tree and the filter windows all use it.
//
//   text       := "" | special word | "全部的帐目" sort | conditions [sort]
//   conditions := condition { joiner condition }
//   condition  := column name "：" operand          (operand runs to the next "{")
//   joiner     := "{与}" | "{或}"                    (three characters from a "{")
//   operand    := operator keyword | low "～" high | relative date word
//   sort       := ("，排序∧：" | "，排序∨：") column name   (to the end of the text)
#include <QDate>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FilterWords {
inline constexpr std::string_view AllEntries = "全部的帐目";
inline constexpr std::string_view AddEntries = "添加帐目";
inline constexpr std::string_view NoCustomerColumn = "无客户栏目，打开所有帐目";
inline constexpr std::string_view NameEnd = "：";
inline constexpr std::string_view And = "{与}";
inline constexpr std::string_view Or = "{或}";
inline constexpr std::string_view RangeSeparator = "～";
inline constexpr std::string_view SortAscending = "，排序∧：";
inline constexpr std::string_view SortDescending = "，排序∨：";
} // namespace FilterWords

// Operator characters of a keyword operand.
namespace FilterOperator {
inline constexpr std::string_view Equal = "＝";
inline constexpr std::string_view NotEqual = "≠";
inline constexpr std::string_view Contains = "≈";
inline constexpr std::string_view BeginsWith = "∠";
inline constexpr std::string_view Less = "＜";
inline constexpr std::string_view Greater = "＞";
} // namespace FilterOperator

// "全部的帐目", "添加帐目" or "无客户栏目，打开所有帐目", compared exactly.
bool IsSpecialFilterWord(std::string_view text);

// --- Relative date words -------------------------------------------------

struct RelativeDateWord {
    std::string_view word;
    int days;   // start = today - days ...
    int months; // ... - months (same day of month, clipped to a shorter month)
};
// The eight words in the order the loader expands them.
const std::vector<RelativeDateWord>& RelativeDateWords();

QDate RelativeDateStart(const RelativeDateWord& word, QDate today);
// "start～today", both written "yyyy-mm-dd".
std::string RelativeDateRangeText(const RelativeDateWord& word, QDate today);

// Every occurrence of every word, anywhere in the text, replaced by its range
// (what a page load does).
std::string ExpandRelativeDateWords(std::string text, QDate today);
// Only "最近3天", "最近7天", "最近1月" and "今天" (what reading a text back into
// condition lines does; the other four words stay as words there).
std::string ExpandFoldableDateWords(std::string text, QDate today);
// Ranges that end today folded back into "最近3天", "最近7天", "最近1月" and
// "今天" by plain replacement over the whole text.
std::string FoldDateRanges(std::string text, QDate today);

// --- Sort suffix ---------------------------------------------------------

struct SortSuffix {
    bool descending = false;
    std::string column;
};
struct SortSplit {
    std::string rest;                // the text before the suffix
    std::optional<SortSuffix> sort;  // the suffix that decides the order
};
// The first "，排序∧：" cuts the text and asks for an ascending sort; then the
// first "，排序∨：" of what is left does the same with a descending one (and
// wins when both are there).
SortSplit SplitSortSuffix(std::string_view text);

// --- Conditions ----------------------------------------------------------

struct FilterCondition {
    std::string column;  // the text before the first "："
    std::string operand; // up to the next "{" or the end
    std::string joiner;  // the (up to) three characters from that "{"; empty at the end
};
// Conditions read from the left while the rest holds a "："; a joiner left at
// the end is kept on the last condition.
std::vector<FilterCondition> ParseConditions(std::string_view text);
bool IsOrJoiner(std::string_view joiner); // "{或}"; any other joiner means and

struct KeywordOperand {
    std::string op;      // the first character of the operand ("" when empty)
    std::string keyword; // the rest, as typed
};
KeywordOperand SplitKeywordOperand(std::string_view operand);

struct RangeOperand {
    std::string low;
    std::string high;
};
// Split at the first "～"; without one both ends are "0".
RangeOperand SplitRangeOperand(std::string_view operand);

// --- Writing and reading back for the filter windows ----------------------

enum class SortChoice { None, Ascending, Descending };

std::string KeywordCondition(std::string_view column, std::string_view op, std::string_view keyword);
std::string RangeCondition(std::string_view column, std::string_view low, std::string_view high);

// The condition list of the detailed filter: pairs of a relation line
// ("{与}"/"{或}") and a condition line; the first relation line is never
// written. An empty list gives "全部的帐目". The sort suffix is appended and
// ranges ending today are folded into words.
std::string ComposeFilter(const std::vector<std::string>& lines, SortChoice sort,
                          std::string_view sortColumn, QDate today);

struct FilterLines {
    std::vector<std::string> lines; // "{与}" first, then condition and relation lines
    SortChoice sort = SortChoice::None;
    std::optional<std::string> sortColumn;
};
// The reverse of ComposeFilter (the detailed filter's set-up). A special word,
// alone or in front of a sort suffix, reads back as no condition line (and
// that sort).
FilterLines ReadBackFilter(std::string_view text, QDate today);

// The label of a page in the page tree: the text with every "＝" removed.
std::string FilterLabel(std::string_view text);

// --- One column's condition (the quick filter) ----------------------------

// Where the first condition on a column stands, as byte positions: it begins
// at the start of the text or right after a joiner with the column's name and
// "："; its operand runs to the next "{", else to the sort suffix, else to
// the end.
struct ColumnConditionSpan {
    std::size_t start = 0;        // the column name
    std::size_t operandStart = 0; // just after its "："
    std::size_t end = 0;          // just after the operand
};
std::optional<ColumnConditionSpan> FindColumnCondition(std::string_view text, std::string_view column);

// The operand the filter gives a column ("最近3天", "最近7天", "最近1月" and
// "今天" read as their ranges); nullopt when it has no condition on it.
std::optional<std::string> ColumnConditionOperand(std::string_view filter, std::string_view column, QDate today);

// The filter with `condition` (a condition on `column`, made by
// KeywordCondition or RangeCondition) in place of the first old condition on
// that column, which keeps its place and its relation, so the others group
// as before; without one the condition is joined at the end with "{与}" (or
// stands alone in place of an empty text or a special word). No condition (a
// row-number range) leaves the conditions as they are. The sort suffix
// stays, and ranges ending today are folded into words.
std::string ReplaceColumnCondition(std::string_view filter, std::string_view column,
                                   const std::optional<std::string>& condition, QDate today);

// The page filter text: relative date words, the sort suffix, reading the
// conditions, composing and reading back for the filter windows.
#include "pages/PageFilter.h"

#include <gtest/gtest.h>

namespace {

// A fixed day keeps the results independent of the date of the run. As a 31st it also makes steps
// into shorter months clip: one month back is 2014-02-28, six months back 2013-09-30.
const QDate kToday(2014, 3, 31);

// Day words count today itself, so the last 3 days start at today minus 2, the 29th. Month and
// year words step back by the calendar and keep the day number where the month has it.
TEST(PageFilterText, RelativeDateWordsExpandToRangesEndingToday)
{
    struct Case { const char* text; const char* expanded; };
    const Case cases[] = {
        {"日期：今天", "日期：2014-03-31～2014-03-31"},
        {"日期：最近3天", "日期：2014-03-29～2014-03-31"},
        {"日期：最近7天", "日期：2014-03-25～2014-03-31"},
        {"日期：最近1月", "日期：2014-02-28～2014-03-31"}, // clipped to the shorter month
        {"日期：最近2月", "日期：2014-01-31～2014-03-31"},
        {"日期：最近3月", "日期：2013-12-31～2014-03-31"},
        {"日期：最近6月", "日期：2013-09-30～2014-03-31"},
        {"日期：最近1年", "日期：2013-03-31～2014-03-31"},
        // A word inside a keyword is expanded as well.
        {"备注：＝今天", "备注：＝2014-03-31～2014-03-31"},
        {"修改时间：今天{或}日期：今天", "修改时间：2014-03-31～2014-03-31{或}日期：2014-03-31～2014-03-31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandRelativeDateWords(c.text, kToday), c.expanded) << c.text;
}

TEST(PageFilterText, LeapDayYearStepClipsToEndOfFebruary)
{
    // The word is expanded without a column name before it too. 2015 has no 29 February, so the
    // start falls on the 28th.
    EXPECT_EQ(ExpandRelativeDateWords("最近1年", QDate(2016, 2, 29)), "2015-02-28～2016-02-29");
}

// A range folds only when it ends today and its start is the one that word would expand to, so
// folding undoes expansion for these four words.
TEST(PageFilterText, FoldingTurnsRangesEndingTodayBackIntoFourWords)
{
    EXPECT_EQ(FoldDateRanges("日期：2014-03-29～2014-03-31", kToday), "日期：最近3天");
    EXPECT_EQ(FoldDateRanges("日期：2014-03-25～2014-03-31", kToday), "日期：最近7天");
    EXPECT_EQ(FoldDateRanges("日期：2014-02-28～2014-03-31", kToday), "日期：最近1月");
    EXPECT_EQ(FoldDateRanges("日期：2014-03-31～2014-03-31", kToday), "日期：今天");
    // The other four words are never produced by folding.
    EXPECT_EQ(FoldDateRanges("日期：2013-03-31～2014-03-31", kToday), "日期：2013-03-31～2014-03-31");
    // The start fits the last 3 days, but the range ends a day before today, so the dates stay.
    EXPECT_EQ(FoldDateRanges("日期：2014-03-29～2014-03-30", kToday), "日期：2014-03-29～2014-03-30");
}

// The mark gives the direction, ∨ for descending and ∧ for ascending. The suffix is cut off behind
// a special word just as behind a condition.
TEST(PageFilterText, SortSuffix)
{
    struct Case { const char* text; const char* rest; bool sorted; bool descending; const char* column; };
    const Case cases[] = {
        {"全部的帐目，排序∨：数量", "全部的帐目", true, true, "数量"},
        {"备注：≈a，排序∧：日期", "备注：≈a", true, false, "日期"},
        {"备注：≈a", "备注：≈a", false, false, ""},
        // Both suffixes: the descending one, read second, decides.
        {"x，排序∨：b，排序∧：a", "x", true, true, "b"},
        {"添加帐目，排序∧：数量", "添加帐目", true, false, "数量"},
    };
    for (const Case& c : cases) {
        const SortSplit split = SplitSortSuffix(c.text);
        EXPECT_EQ(split.rest, c.rest) << c.text;
        // Stops the test on a mismatch, so that split.sort surely holds a value where it is
        // dereferenced below.
        ASSERT_EQ(split.sort.has_value(), c.sorted) << c.text;
        if (c.sorted) {
            EXPECT_EQ(split.sort->descending, c.descending) << c.text;
            EXPECT_EQ(split.sort->column, c.column) << c.text;
        }
    }
}

// A joiner is stored with the condition before it, which leaves the last condition with an empty
// one. Operands keep their operator sign, and dates stay as typed, without padding to two digits.
TEST(PageFilterText, ConditionsAreReadFromTheLeft)
{
    const auto conditions = ParseConditions("日期：2013-1-1～2013-1-31{与}备注：≈房租{或}客户：＝张三");
    ASSERT_EQ(conditions.size(), 3u);
    EXPECT_EQ(conditions[0].column, "日期");
    EXPECT_EQ(conditions[0].operand, "2013-1-1～2013-1-31");
    EXPECT_EQ(conditions[0].joiner, "{与}");
    EXPECT_EQ(conditions[1].column, "备注");
    EXPECT_EQ(conditions[1].operand, "≈房租");
    EXPECT_TRUE(IsOrJoiner(conditions[1].joiner));
    EXPECT_EQ(conditions[2].operand, "＝张三");
    EXPECT_EQ(conditions[2].joiner, "");
}

TEST(PageFilterText, ConditionReadingEdges)
{
    // A keyword ends at "{"; the three characters from it are the joiner.
    auto conditions = ParseConditions("备注：≈a{b}c：＝d");
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions[0].operand, "≈a");
    EXPECT_EQ(conditions[0].joiner, "{b}");
    // An unknown joiner still separates two conditions and is kept as written, but it does not
    // count as an "or".
    EXPECT_FALSE(IsOrJoiner(conditions[0].joiner));
    EXPECT_EQ(conditions[1].column, "c");

    // A joiner left at the end is kept; the piece behind it holds no "：".
    conditions = ParseConditions("备注：≈a{与}xyz");
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].joiner, "{与}");

    // A keyword may hold "："; the name is the text before the first one.
    conditions = ParseConditions("备注：＝a：b");
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].operand, "＝a：b");

    // A joiner cut short by the end of the text.
    conditions = ParseConditions("备注：＝a{或");
    // Only two characters are left from the brace on; they are kept as the joiner and not added to
    // the keyword.
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].joiner, "{或");

    // Without a "：" there is no column name, so neither text yields a condition.
    EXPECT_TRUE(ParseConditions("").empty());
    EXPECT_TRUE(ParseConditions("全部的帐目").empty());
}

TEST(PageFilterText, Operands)
{
    // The first character is the operator and the rest the keyword. The signs take several bytes
    // in UTF-8, so the split must go by characters; either part may come out empty.
    KeywordOperand k = SplitKeywordOperand("≈房租");
    EXPECT_EQ(k.op, "≈");
    EXPECT_EQ(k.keyword, "房租");
    k = SplitKeywordOperand("");
    EXPECT_EQ(k.op, "");
    EXPECT_EQ(k.keyword, "");
    k = SplitKeywordOperand("＝");
    EXPECT_EQ(k.op, "＝");
    EXPECT_EQ(k.keyword, "");

    // The split is at the first "～", so the minus of -3 stays with its number and a second "～"
    // stays in the high end. With no "～" at all, as in "＞100", both ends read 0.
    RangeOperand r = SplitRangeOperand("1.5～-3");
    EXPECT_EQ(r.low, "1.5");
    EXPECT_EQ(r.high, "-3");
    r = SplitRangeOperand("＞100");
    EXPECT_EQ(r.low, "0");
    EXPECT_EQ(r.high, "0");
    r = SplitRangeOperand("1～2～3");
    EXPECT_EQ(r.low, "1");
    EXPECT_EQ(r.high, "2～3");
}

TEST(PageFilterText, ComposeJoinsLinesAddsSortAndFoldsDates)
{
    // With no lines the text is the word for all entries, and a sort suffix can still follow it.
    EXPECT_EQ(ComposeFilter({}, SortChoice::None, "", kToday), "全部的帐目");
    EXPECT_EQ(ComposeFilter({}, SortChoice::Descending, "数量", kToday), "全部的帐目，排序∨：数量");
    // Lines alternate joiner and condition. The first joiner has nothing before it and is left out
    // of the text, while the range of the 29th to the 31st ends today and becomes the 3-day word.
    const std::vector<std::string> lines = {"{与}", RangeCondition("日期", "2014-03-29", "2014-03-31"), "{或}",
                                            KeywordCondition("备注", FilterOperator::Contains, "房租")};
    EXPECT_EQ(ComposeFilter(lines, SortChoice::Ascending, "日期", kToday), "日期：最近3天{或}备注：≈房租，排序∧：日期");
}

// The lines come back in the form ComposeFilter takes, with a leading "{与}" that the text does not
// hold. Empty text gives one pair with an empty condition, whereas the special words give no
// lines.
TEST(PageFilterText, ReadBackGivesConditionLinesAndSort)
{
    struct Case { const char* text; std::vector<std::string> lines; SortChoice sort; const char* sortColumn; };
    const Case cases[] = {
        {"全部的帐目", {}, SortChoice::None, nullptr},
        {"添加帐目", {}, SortChoice::None, nullptr},
        {"无客户栏目，打开所有帐目", {}, SortChoice::None, nullptr},
        // A special word before a sort suffix is no condition either: only the sort is read.
        {"全部的帐目，排序∨：数量", {}, SortChoice::Descending, "数量"},
        {"全部的帐目，排序∧：摘要", {}, SortChoice::Ascending, "摘要"},
        {"添加帐目，排序∨：日期", {}, SortChoice::Descending, "日期"},
        {"无客户栏目，打开所有帐目，排序∧：收入", {}, SortChoice::Ascending, "收入"},
        {"", {"{与}", ""}, SortChoice::None, nullptr},
        {"日期：最近3天{或}备注：≈今天", {"{与}", "日期：2014-03-29～2014-03-31", "{或}", "备注：≈2014-03-31～2014-03-31"},
         SortChoice::None, nullptr},
        // The other four words stay words.
        {"日期：最近1年{与}客户：＝张三，排序∧：日期", {"{与}", "日期：最近1年", "{与}", "客户：＝张三"}, SortChoice::Ascending,
         "日期"},
    };
    for (const Case& c : cases) {
        const FilterLines read = ReadBackFilter(c.text, kToday);
        EXPECT_EQ(read.lines, c.lines) << c.text;
        EXPECT_EQ(read.sort, c.sort) << c.text;
        EXPECT_EQ(read.sortColumn.has_value(), c.sortColumn != nullptr) << c.text;
        // The check above does not stop the test, so both sides are tested before the optional is
        // dereferenced.
        if (c.sortColumn && read.sortColumn) {
            EXPECT_EQ(*read.sortColumn, c.sortColumn) << c.text;
        }
    }
}

TEST(PageFilterText, ReadBackThenComposeGivesTheTextAgain)
{
    const char* texts[] = {"日期：最近3天{或}备注：≈房租，排序∧：日期", "全部的帐目，排序∨：数量", "客户：＝张三{与}数量：1～5", ""};
    for (const char* text : texts) {
        // Both directions need the same day: reading turns the 3-day word into dates, and
        // composing folds them back only if they still end today. Empty text must stay empty and
        // not become the word for all entries.
        const FilterLines read = ReadBackFilter(text, kToday);
        EXPECT_EQ(ComposeFilter(read.lines, read.sort, read.sortColumn.value_or(""), kToday),
                  *text ? text : "") << text;
    }
}

TEST(PageFilterText, SpecialWordsAndLabel)
{
    EXPECT_TRUE(IsSpecialFilterWord("全部的帐目"));
    EXPECT_TRUE(IsSpecialFilterWord("添加帐目"));
    EXPECT_TRUE(IsSpecialFilterWord("无客户栏目，打开所有帐目"));
    // The whole text has to match; a special word with a sort suffix is not special.
    EXPECT_FALSE(IsSpecialFilterWord("全部的帐目，排序∨：数量"));
    EXPECT_FALSE(IsSpecialFilterWord(""));
    // The label drops the "＝" signs, so a keyword of a lone "＝" leaves nothing behind the column
    // name.
    EXPECT_EQ(FilterLabel("客户：＝张三{与}备注：＝＝"), "客户：张三{与}备注：");
}

} // namespace

#include "pages/CandidateSearchKey.h"

namespace {

TEST(CandidateSearchKey, LastWordOfTheTypedText)
{
    struct Case { const char* typed; const char* key; };
    // The key is what follows the last separator, with outer spaces trimmed and inner ones kept.
    // It holds at most the last 30 characters, not bytes: 40 digits lose their first 10 (the "+
    // 10" skips them in the literal), and 32 Chinese characters lose 2.
    const Case cases[] = {
        {"ABC.def", "def"},
        {"语句－测试", "测试"}, // the full-width hyphen counts, being a hyphen once narrowed
        {"", ""},
        {"  a b  ", "a b"},
        {"x[y]z", "z"},
        {"it's", "s"},
        {"a\\b?c`d!e", "e"},
        {"end.", ""},
        {"中文ＡＢＣ", "中文ＡＢＣ"}, // kept as typed
        {"0123456789012345678901234567890123456789", "0123456789012345678901234567890123456789" + 10},
        {"前缀.一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", "三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(去除非法字符aa(c.typed), c.key) << c.typed;
}

} // namespace

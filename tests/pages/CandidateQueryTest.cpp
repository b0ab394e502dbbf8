// The candidates offered while typing: customers and goods by number or name,
// candidate texts and earlier values of a text column, with the typed key
// always taken literally.
#include "EditablePage.h"
#include "core/storage/BookDatabase.h"
#include "pages/CandidateQuery.h"
#include "pages/PageState.h"

#include <gtest/gtest.h>

namespace {

using namespace DailyColumn;

// Runs the candidate queries against a test book and compares the offered texts in order, so a
// changed sort fails as surely as a missing item. The helpers insert customers, texts and earlier
// entries straight into the book's tables, and each test then queries category 1. The pattern test
// at the end needs no book, as it checks only how a key is split into tails.
class CandidateQueryTest : public EditablePageTest {
protected:
    static std::vector<std::string> Texts(const std::vector<Candidate>& items)
    {
        std::vector<std::string> texts;
        for (const Candidate& item : items)
            texts.push_back(item.text);
        return texts;
    }
    void AddCustomer(const char* name, int number)
    {
        TheBookDatabase().Execute("INSERT INTO 客户 (名称,编号,类别ID) VALUES (?,?,?)", {name, number, 1});
    }
    void AddEarlierValue(const char* text)
    {
        TheBookDatabase().Execute("INSERT INTO [1] (状态,日期,摘要) VALUES (0,'2024-01-20 00:00:00',?)", {text});
    }
    void AddCandidateText(const char* text, int category)
    {
        TheBookDatabase().Execute("INSERT INTO 侯选文本 (内容,类别ID) VALUES (?,?)", {text, category});
    }
};

TEST_F(CandidateQueryTest, CustomersMatchByNumberOrNameInTheirCategory)
{
    EXPECT_EQ(Texts(ReferenceCandidates("客户", 1, "张")), (std::vector<std::string>{"01001_张三公司"}));
    EXPECT_EQ(Texts(ReferenceCandidates("客户", 1, "100")),
              (std::vector<std::string>{"01001_张三公司", "01002_李四商行"}));
    // The key may span number and name, and the number matches without its padding zero.
    EXPECT_EQ(Texts(ReferenceCandidates("客户", 1, "9001_通")), (std::vector<std::string>{"09001_通用客户"}));
    EXPECT_TRUE(ReferenceCandidates("客户", 1, "王").empty()); // 王五 is of category 2
    const auto goods = ReferenceCandidates("物品", 1, "大");
    // Stops here on a wrong count, so that goods[0] is never read from an empty list.
    ASSERT_EQ(goods.size(), 1u);
    EXPECT_EQ(goods[0].text, "0001_大米");
    EXPECT_EQ(goods[0].id, 1);
    EXPECT_EQ(Texts(AllReferenceCandidates("物品", 1)), (std::vector<std::string>{"0001_大米", "0003_食用油"}));
}

TEST_F(CandidateQueryTest, QuotesAndWildcardsInTheKeyMatchOnlyThemselves)
{
    AddCustomer("甲'乙", 3001);
    AddCustomer("甲%乙", 3002);
    AddCustomer("甲*乙", 3003);
    // The decoy: a live % or * in the key would bring in this name too.
    AddCustomer("甲乙", 3004);
    EXPECT_EQ(Texts(ReferenceCandidates("客户", 1, "甲'")), (std::vector<std::string>{"03001_甲'乙"}));
    EXPECT_EQ(Texts(ReferenceCandidates("客户", 1, "甲%")), (std::vector<std::string>{"03002_甲%乙"}));
    EXPECT_EQ(Texts(ReferenceCandidates("客户", 1, "甲*")), (std::vector<std::string>{"03003_甲*乙"}));
    // Four names begin with 甲, but none has a bracket after it.
    EXPECT_EQ(Texts(ReferenceCandidates("客户", 1, "甲[")), std::vector<std::string>{});
}

TEST_F(CandidateQueryTest, TextKeyOffersTextsAndEarlierValuesOfItsTailWithoutRepeats)
{
    AddCandidateText("ab工资", 1);
    // Category 0 is offered to category 1 as well, while the category 2 text below is not.
    AddCandidateText("b票", 0);
    AddCandidateText("ab其他类", 2);
    AddEarlierValue("ab");
    AddEarlierValue("ab1");
    AddEarlierValue("b2");
    AddEarlierValue("xb");
    AddEarlierValue("AB工资"); // a beginning of an item already offered, ignoring case
    Reload();
    const ColumnRecord& column = ColumnAttributes[摘要];
    // Candidate texts come before earlier values, and in both groups the match of the tail "b"
    // precedes that of "ab". "xb" is missing because a tail has to match from the start of the
    // value; "ab" is itself a beginning of "ab工资".
    EXPECT_EQ(Texts(TextCandidates(1, column, "ab")), (std::vector<std::string>{"b票", "ab工资", "b2", "ab1"}));
}

TEST_F(CandidateQueryTest, TextKeyWithWildcardsAndQuotesIsLiteral)
{
    AddEarlierValue("5*a");
    AddEarlierValue("5xa");
    AddEarlierValue("it's");
    AddEarlierValue("its");
    AddEarlierValue("_x");
    AddEarlierValue("yx");
    Reload();
    const ColumnRecord& column = ColumnAttributes[摘要];
    EXPECT_EQ(Texts(TextCandidates(1, column, "5*")), (std::vector<std::string>{"5*a"}));
    EXPECT_EQ(Texts(TextCandidates(1, column, "it'")), (std::vector<std::string>{"it's"}));
    // As a LIKE wildcard the underscore would stand for any character and let "yx" through.
    EXPECT_EQ(Texts(TextCandidates(1, column, "_")), (std::vector<std::string>{"_x"}));
}

TEST(CandidatePatternsTest, KeyAndItsShorterTails)
{
    EXPECT_EQ(CandidatePatterns("a"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(CandidatePatterns("ab"), (std::vector<std::string>{"ab", "b"}));
    // Each tail drops one whole character, not one byte, so a multibyte character is never cut.
    EXPECT_EQ(CandidatePatterns("一二三四五"), (std::vector<std::string>{"一二三四五", "二三四五", "三四五", "四五", "五"}));
    // The four are abcd, bcd, cd and d.
    EXPECT_EQ(CandidatePatterns("abcd").size(), 4u);
}

} // namespace

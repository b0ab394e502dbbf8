// The Jet SQL spellings the program's statements use, and Jet's LIKE.
#include "core/storage/BookError.h"
#include "core/storage/JetSql.h"

#include <gtest/gtest.h>

#include <string>

TEST(JetSql, TranslatesTheSpellingsStatementsUse)
{
    // The results are compared character by character, so blanks count: taking out "top 20" leaves
    // the two blanks before it, the one inside and the one after, four in all, and the limit moves
    // to the end. A table name made of digits is quoted, while a number in a condition such as
    // ID=3 stays bare. True becomes -1, not 1.
    const std::pair<const char*, const char*> cases[] = {
        {"select * from 7 where ID=3", "select * from \"7\" where ID=3"},
        {"Delete from 12 where 状态>199", "Delete from \"12\" where 状态>199"},
        {"INSERT INTO 7 ([状态]) VALUES (0)", "INSERT INTO \"7\" (\"状态\") VALUES (0)"},
        {"update 7 set [a]]b]=1", "update \"7\" set \"a]b\"=1"},
        {"select  top 20 * from 侯选文本 order by ID", "select    * from 侯选文本 order by ID LIMIT 20"},
        {"select * from 提醒 where 接收日期<=#2024-1-5#", "select * from 提醒 where 接收日期<='2024-01-05 00:00:00'"},
        {"select * from t where d=#1/5/2024 10:20:30#", "select * from t where d='2024-01-05 10:20:30'"},
        {"select * from 提醒 where 已读=False or 已读=true", "select * from 提醒 where 已读=0 or 已读=-1"},
        {"select 名称 & \"号\" from 客户", "select 名称 || '号' from 客户"},
        {"select * from 客户 where 名称='a''b' and 电话=\"x'y\"", "select * from 客户 where 名称='a''b' and 电话='x''y'"},
        {"select COUNT (*) AS 总帐条数 from 3 where 状态<>1", "select COUNT (*) AS 总帐条数 from \"3\" where 状态<>1"},
        {"select * from 客户 where 名称 like '*王?'", "select * from 客户 where 名称 like '*王?'"},
        {"select [2月] from t", "select \"2月\" from t"},
    };
    for (const auto& [jet, engine] : cases)
        EXPECT_EQ(TranslateJetSql(jet), engine) << jet;
}

TEST(JetSql, RefusesUnreadableLiterals)
{
    // Each text has either a date that cannot be read or a quote, bracket or # that is never
    // closed. Translation has to throw instead of passing a guess to the engine.
    for (const char* bad : {"select * from t where d=#not a date#", "select 'open", "select [open", "select #2024-1-1"})
        EXPECT_THROW(TranslateJetSql(bad), BookError) << bad;
}

TEST(JetSql, ReadsSchemaStatements)
{
    const auto create = ParseJetSchemaStatement("CREATE TABLE 7 ([ID] COUNTER PRIMARY KEY,[状态] BYTE,[摘要] TEXT(200),[金额] CURRENCY)");
    ASSERT_TRUE(create);
    EXPECT_EQ(create->kind, JetSchemaStatement::Kind::CreateTable);
    EXPECT_EQ(create->table.name, "7");
    // The count is asserted because the lines below index up to field 3.
    ASSERT_EQ(create->table.fields.size(), 4u);
    EXPECT_TRUE(create->table.fields[0].type.counter);
    EXPECT_EQ(create->table.fields[2].type.size, 200);
    EXPECT_EQ(create->table.fields[3].type.dao, 5);

    const auto alter = ParseJetSchemaStatement("ALTER TABLE 配置 ALTER COLUMN 内容 LONGTEXT");
    ASSERT_TRUE(alter);
    EXPECT_EQ(alter->kind, JetSchemaStatement::Kind::AlterColumn);
    EXPECT_EQ(alter->field.name, "内容");
    EXPECT_EQ(alter->field.type.dao, 12);

    // A statement that is no schema statement gives an empty result without an error, while a
    // CREATE TABLE with an unknown type throws. A caller can thus tell the two apart.
    EXPECT_FALSE(ParseJetSchemaStatement("select * from 配置"));
    EXPECT_THROW(ParseJetSchemaStatement("CREATE TABLE t (a NOSUCHTYPE)"), BookError);
}

TEST(JetLike, MatchesJetPatterns)
{
    // A ? takes one character, not one byte, so it matches 中; # takes an ASCII digit, so 三 fails.
    // The SQL wildcards % and _ stand for themselves. The last case has no b to find: a matcher
    // trying every placement of the five a's among 200 would go through over 2.5 billion
    // combinations before failing.
    struct Case { const char* pattern; std::string text; bool match; };
    const Case cases[] = {
        {"*", "", true},           {"*王*", "老王家", true},   {"王*", "老王", false},
        {"a?c", "abc", true},      {"a?c", "ac", false},       {"ABC", "abc", true},
        {"#号", "3号", true},      {"#号", "三号", false},     {"[a-c]x", "bx", true},
        {"[!a-c]x", "bx", false},  {"[*]", "*", true},         {"[*]", "a", false},
        {"%", "%", true},          {"%", "a", false},          {"_", "_", true},
        {"a_b", "axb", false},     {"[[]", "[", true},         {"*[#]*", "a#b", true},
        {"?", "中", true},         {"*a*a*a*a*a*b", std::string(200, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JetLikeMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
    // Every special character has to be escaped, including the bracket that itself opens a set.
    EXPECT_TRUE(JetLikeMatch(JetLikeLiteral("*?#[%_"), "*?#[%_"));
    EXPECT_FALSE(JetLikeMatch(JetLikeLiteral("*"), "x"));
}

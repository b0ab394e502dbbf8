// Texts in the book compare over their whole length, an embedded NUL
// included, and without regard to ASCII letter case.
#include "support/FixtureBook.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookSettings.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(JetTextComparison, CoversTheWholeTextIgnoringLetterCase)
{
    struct Case { std::string a, b; int sign; };
    // The s suffix makes the string from the literal's full length, so "k\0one"s has five
    // characters. Without it the text would end at the NUL and the first two cases would compare
    // "k" with "k".
    const Case cases[] = {
        {"k\0one"s, "k\0two"s, -1},
        {"n\0b"s, "n\0a"s, 1},
        {"K\0ONE"s, "k\0one"s, 0},
        {"abc", "ABC", 0},
        {"ab", "ab\0"s, -1},
        {"中文A", "中文a", 0},
        {"a", "b", -1},
    };
    for (const Case& c : cases) {
        const int result = JetCompareText(c.a, c.b);
        // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1. The sizes tell the
        // cases apart on failure, for example 2 and 3 for the trailing NUL.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a.size() << " " << c.b.size();
    }
}

using TextsInTheBook = FixtureBookTest;

TEST_F(TextsInTheBook, SettingKeysWithANulStayDistinct)
{
    ASSERT_EQ(WriteBookSetting("k\0one"s, "一"), 1);
    // Both keys start with "k" and a NUL. If keys ended there, this write would replace the first
    // value and the next read would give 二.
    ASSERT_EQ(WriteBookSetting("k\0two"s, "二"), 1);
    EXPECT_EQ(ReadBookSetting("k\0one"s), "一");
    EXPECT_EQ(ReadBookSetting("k\0two"s), "二");
    EXPECT_EQ(ReadBookSetting("K\0ONE"s), "一"); // letter case still does not matter
    // Differs from the stored key in case only, so it must change that entry rather than add a
    // second one.
    ASSERT_EQ(WriteBookSetting("K\0TWO"s, "贰"), 1);
    EXPECT_EQ(ReadBookSetting("k\0two"s), "贰");
    EXPECT_EQ(ReadBookSetting("k"), "");

    // Values keep their whole text too.
    ASSERT_EQ(WriteBookSetting("v", "a\0b"s), 1);
    EXPECT_EQ(ReadBookSetting("v"), "a\0b"s);
}

TEST_F(TextsInTheBook, ConditionsOnATextWithANulMatchOnlyThatText)
{
    BookDatabase& db = TheBookDatabase();
    db.Execute("update 1 set 摘要=? where ID=?", {"n\0a"s, 1});
    db.Execute("update 1 set 摘要=? where ID=?", {"n\0b"s, 2});
    // The condition becomes part of the SQL text, while the value is bound to its question mark
    // and so keeps its NUL.
    const auto ids = [&](const char* condition, const std::string& value) {
        std::vector<long long> found;
        for (Recordset rs = db.OpenRecordset("select ID from 1 where " + std::string(condition) + " order by ID", {value});
             !rs.Eof(); rs.MoveNext())
            found.push_back(rs.Field("ID").ToInteger());
        return found;
    };
    EXPECT_EQ(ids("摘要=?", "n\0a"s), std::vector<long long>{1});
    EXPECT_EQ(ids("摘要=?", "N\0A"s), std::vector<long long>{1});
    // The bound 'o' shuts out texts that sort after those starting with n, leaving row 2 alone
    // above "n\0a".
    EXPECT_EQ(ids("摘要>? and 摘要<'o'", "n\0a"s), std::vector<long long>{2});
    EXPECT_EQ(ids("摘要 like ?", "n\0b"s), std::vector<long long>{2});
    EXPECT_EQ(ids("摘要 like ?", "N\0*"s), (std::vector<long long>{1, 2}));
    // Without a wildcard the pattern must match the whole text, so the part before the NUL is not
    // enough.
    EXPECT_EQ(ids("摘要 like ?", "n"s), std::vector<long long>{});
}

// The readers of a generation-7 book's texts: the hidden form of user fields,
// the column attributes of a page, entry lines and the field names a page's
// columns get in the converted book.
#include "LegacyBookBuilder.h"

#include "core/Utf8Text.h"
#include "legacy/BookWriter.h"
#include "legacy/LegacyBookError.h"
#include "legacy/LegacyColumns.h"
#include "legacy/LegacyEntrySplit.h"
#include "legacy/LegacyTextCipher.h"

#include <gtest/gtest.h>

using namespace LegacyBookLayout;

namespace {

TEST(LegacyTextCipher, HiddenFormIsTheInverseUpTo999Characters)
{
    const std::string cases[] = {"", "a", "mima123", "总裁", "禁止：欠费\r\n第二行", std::string(999, 'x'),
                                 "混合 mixed ①"};
    for (const std::string& text : cases) {
        const std::string hidden = 字符加密(text);
        // The length is counted in characters, not bytes: "总裁" has 2, so its hidden form has 985.
        EXPECT_EQ(CharCount(hidden), 983 + CharCount(text)) << text;
        EXPECT_EQ(字符解密(hidden), text) << text;
    }
    // Fresh filler each time, same text back.
    EXPECT_NE(HideText("abc", 1), HideText("abc", 2));
    // The number given to HideText changes the filler only, so reading needs no knowledge of it.
    EXPECT_EQ(字符解密(HideText("abc", 2)), "abc");
    // Longer texts keep their first 999 characters.
    EXPECT_EQ(字符解密(字符加密(std::string(1200, 'y'))), std::string(999, 'y'));
}

TEST(LegacyTextCipher, ShortOrForeignTextsGiveNothing)
{
    EXPECT_EQ(字符解密(""), "");
    // 899 characters are too few to be read, whether they are foreign text or, as in the next
    // check, the front of a real hidden form.
    EXPECT_EQ(字符解密(std::string(899, '5')), "");
    EXPECT_EQ(字符解密(HideText("abc", 3).substr(0, 899)), "");
    // Filler that names a length past its end is not the hidden form.
    std::string hidden = HideText("", 4);
    EXPECT_EQ(字符解密(std::string(hidden.size(), '9')), "");
}

// Only names and positions are replaced. The other attributes remain those of the nine-column page
// unless the test changes them too.
PageAttributes Page(const std::string& names, const std::string& positions)
{
    PageAttributes a = StandardPage();
    a[栏目名] = names;
    a[栏目位置] = positions;
    return a;
}

TEST(LegacyColumns, ReadsTheStandardPage)
{
    PageAttributes a = StandardPage();
    LegacyColumnTable columns;
    读取栏目属性(a, columns);
    ASSERT_EQ(columns.size(), 9u);
    // 客户 and 操作员 are LONG because entries refer to them by ID rather than by name.
    const std::vector<std::string> types = {"LONG", "TEXT(200)", "LONG", "TEXT(200)", "DATETIME",
                                            "CURRENCY", "LONG", "DATETIME", "CURRENCY"};
    for (std::size_t c = 0; c < columns.size(); ++c) {
        EXPECT_EQ(columns[c].类型, types[c]) << c;
        EXPECT_EQ(columns[c].栏目位置, static_cast<int>(c));
        EXPECT_EQ(columns[c].允许结总, c >= 1) << "an empty totals item allows totals from column 1 on";
    }
    EXPECT_EQ(columns[3].栏目名, "摘要");
    // Widths take three digits a column: the fourth group of "004010010020..." is 020.
    EXPECT_EQ(columns[3].显示字数, 20);
    EXPECT_EQ(columns[5].对齐方式, 2);
    // Decimals take two digits a column, and the sixth pair is 02.
    EXPECT_EQ(columns[5].小数点, 2);
    EXPECT_EQ(columns[3].抄袭, 1);
    EXPECT_TRUE(columns[0].打印);
    EXPECT_FALSE(columns[1].打印);
    // F is the sixth column, at position 5.
    EXPECT_EQ(columns[8].公式, "[5]");
}

TEST(LegacyColumns, PositionsDecimalsAndFormulas)
{
    // The positions are read in pairs, 00 01 03 02 and so on, so columns c and d change places: c
    // lies at 3 and d at 2.
    PageAttributes a = Page("a\rb\rc\rd\re\rf\rg\rh", "0001030204050607");
    a[小数保留] = "0009";
    a[计算公式] = "\r\r\r\rD*E\rA\rB+C\r";
    LegacyColumnTable columns;
    读取栏目属性(a, columns);
    EXPECT_EQ(columns[3].栏目位置, 2);
    EXPECT_EQ(columns[2].栏目位置, 3);
    // "0009" gives column 1 the pair 09. The text ends after two columns, which is no error.
    EXPECT_EQ(columns[1].小数点, 4) << "more than four decimals are four";
    // Letters become positions; positions 0 and 1 count one more.
    EXPECT_EQ(columns[4].公式, "[2]*[4]");
    EXPECT_EQ(columns[5].公式, "[1]");
    // B lies at 1 and counts as 2, while C lies at 3 and stays 3.
    EXPECT_EQ(columns[6].公式, "[2]+[3]");
}

TEST(LegacyColumns, BadTextsAreErrorsNotUndefinedBehaviour)
{
    const struct {
        const char* what;
        int attribute;
        std::string text;
    } cases[] = {
        {"position names column 12 of 0..8", 栏目位置, "0001120304"},
        {"position is no number", 栏目位置, "00ab"},
        {"width is no number", 栏目宽度, "004x10"},
        {"alignment is no digit", 对齐方式, "1z"},
        {"formula letter past the last column", 计算公式, "\rZ"},
        {"copy setting is no number", 抄袭, "0\rabc\r"},
        {"fewer than six columns", 栏目名, "a\rb\rc\rd\re"},
    };
    for (const auto& c : cases) {
        PageAttributes a = StandardPage();
        // Each case spoils one attribute of a page that is otherwise readable, so the error can
        // come from that text alone.
        a[static_cast<std::size_t>(c.attribute)] = c.text;
        LegacyColumnTable columns;
        EXPECT_THROW(读取栏目属性(a, columns), LegacyBookError) << c.what;
    }
}

TEST(LegacyColumns, TableIsResizedKeepingItsElements)
{
    // Starting with more elements than the page has columns shows that the table shrinks to 9 and
    // that the elements left keep what they held.
    LegacyColumnTable columns(12);
    columns[3].抄袭 = 7;
    PageAttributes a = StandardPage();
    a[抄袭] = "";
    读取栏目属性(a, columns);
    EXPECT_EQ(columns.size(), 9u);
    EXPECT_EQ(columns[3].抄袭, 7) << "what the reader does not set stays";
    PageAttributes empty = StandardPage();
    empty[栏目名] = "";
    读取栏目属性(empty, columns);
    EXPECT_EQ(columns.size(), 9u) << "an empty name list leaves the table";
}

// An entry line is a status followed by texts for column 3 onward; columns 1 and 2 have no text in
// it. The operator in column 6 is replaced by the user's ID. The names are chosen so that 三 is
// part of 张三丰 and is also added twice: a search by part would find the wrong user, and of two
// equal names the first counts.
TEST(LegacyEntrySplit, FieldsGoToColumnsThreeOnAndOperatorsByExactName)
{
    PageAttributes a = StandardPage();
    LegacyColumnTable columns;
    读取栏目属性(a, columns);
    UserIdMap users;
    users.Add("张三丰", 1);
    users.Add("三", 2);
    users.Add("", 5);
    users.Add("三", 3);
    EXPECT_EQ(users.Text(), "张三丰<,>1,三<,>2,<,>5,三<,>3,");

    std::vector<std::string> fields;
    分解帐条("注销\r文字\r12", fields, columns, users);
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[0], "注销");
    EXPECT_EQ(fields[1], "");
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[3], "文字");
    EXPECT_EQ(fields[4], "12");
    // The line ends before the operator's column, which leaves that text empty and so matches the
    // user added with ID 5.
    EXPECT_EQ(fields[6], "5") << "an empty operator is the user with the empty name";

    const struct {
        std::string op, id;
    } operators[] = {{"三", "2"}, {"张三丰", "1"}, {"丰", "0"}, {"张三", "0"}};
    // 丰 and 张三 are only the end and the beginning of 张三丰, so they match no user and give "0".
    for (const auto& o : operators) {
        分解帐条(StandardLine("", "", "", "", o.op, ""), fields, columns, users);
        EXPECT_EQ(fields[6], o.id) << o.op;
    }
    users.Clear();
    // Without a carriage return there is no status, and the whole text goes to column 3. With the
    // users cleared, even an empty operator gives "0".
    分解帐条("no carriage return", fields, columns, users);
    EXPECT_EQ(fields[0], "");
    EXPECT_EQ(fields[3], "no carriage return");
    EXPECT_EQ(fields[6], "0");
    分解帐条("\r1\r2\r3\r4\r5\r6\r7\r8\r9", fields, columns, users);
    EXPECT_EQ(fields.size(), 9u) << "fields past the last column are dropped";
    // The leading carriage return makes the status empty; "1" goes to column 3, so "6" reaches
    // column 8 and 7 to 9 are left over.
    EXPECT_EQ(fields[8], "6");
}

// Column 1 is not carried and gets an empty name. The first holder of a name keeps it and later
// ones get "_1". "id" and "状态" get the suffix although no earlier column has those names, since
// both are already taken.
TEST(ConvertedFieldNames, DuplicatesGetASuffixUniqueIgnoringCase)
{
    LegacyColumnTable columns(12);
    const char* names[] = {"序号", "x", "客户", "金 额", "金额", "id", "状态", "Abc", "ABC", "abc_1", "", "余额"};
    const std::string longName(70, 'n');
    // Column 10 gets the long name; the empty string in the list only holds its place.
    for (std::size_t c = 0; c < columns.size(); ++c)
        columns[c].栏目名 = c == 10 ? longName : names[c];
    const std::vector<std::string> fields = ConvertedFieldNames(columns);
    EXPECT_EQ(fields[1], "");
    EXPECT_EQ(fields[3], "金额");
    EXPECT_EQ(fields[4], "金额_1");
    EXPECT_EQ(fields[5], "id_1");
    EXPECT_EQ(fields[6], "状态_1");
    EXPECT_EQ(fields[7], "Abc");
    EXPECT_EQ(fields[8], "ABC_1");
    // "ABC" has already become "ABC_1", which equals "abc_1" when case is ignored, so this one
    // needs a suffix of its own.
    EXPECT_EQ(fields[9], "abc_1_1");
    EXPECT_EQ(fields[10], std::string(50, 'n')) << "as much as the column table's 栏目名 holds";

    columns[11].栏目名 = longName;
    // Column 10 already holds the 50 letters, so this name is cut to 48 to keep the suffix within
    // 50.
    EXPECT_EQ(ConvertedFieldNames(columns)[11], std::string(48, 'n') + "_1") << "the suffix survives the cut";
    // Nothing usable is left of a name made of blanks, a dot and brackets.
    columns[4].栏目名 = " .[] ";
    EXPECT_THROW(ConvertedFieldNames(columns), LegacyBookError);
}

} // namespace

/*
 * Checks the conversion between UTF-8 text and GBK bytes, and the helpers that measure and cut
 * text by GBK width or by UTF-16 units. Encoding is the base: width, cut and prefix results follow
 * the bytes it yields, so a character without a GBK form counts one byte per question mark. The
 * expected values rely on the literals here being stored and compiled as UTF-8.
 */
#include "core/Gbk.h"
#include "core/Utf8Text.h"

#include <gtest/gtest.h>

TEST(Gbk, EncodesAsciiAndChineseAndBack)
{
    EXPECT_EQ(GbkEncode("abc"), "abc");
    EXPECT_EQ(GbkEncode("帐本"), "\xd5\xca\xb1\xbe");
    EXPECT_EQ(GbkDecode("\xd5\xca\xb1\xbe"), "帐本");
    EXPECT_EQ(GbkEncode("€"), "\x80"); // the code page's euro sign
    const std::string mixed = "澄岚记簿8：A，（）";
    EXPECT_EQ(GbkDecode(GbkEncode(mixed)), mixed);
    // The length is given explicitly because a plain char pointer would end at the NUL, which has
    // to pass through.
    EXPECT_EQ(GbkEncode(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Gbk, CharactersWithoutGbkFormBecomeQuestionMarks)
{
    EXPECT_EQ(GbkEncode("a😀b"), "a??b");       // outside the BMP: two UTF-16 units
    EXPECT_EQ(GbkEncode("x\xff" "y"), "x?y");   // malformed UTF-8
    EXPECT_EQ(GbkEncode("\xe5\xb8"), "??");     // truncated character: one per byte
    EXPECT_EQ(GbkEncode("ア한"), GbkEncode("ア") + GbkEncode("한")); // each converts alone
}

TEST(Gbk, DecodingMalformedBytesGivesQuestionMarks)
{
    // The literal is split because b is a hex digit and would otherwise join the \xff escape.
    EXPECT_EQ(GbkDecode("a\xff" "b"), "a?b");
    EXPECT_EQ(GbkDecode("ab\xd5"), "ab?"); // lead byte without trail at the end
}

TEST(Gbk, WidthCountsBytes)
{
    EXPECT_EQ(GbkWidth(""), 0);
    EXPECT_EQ(GbkWidth("abc"), 3);
    EXPECT_EQ(GbkWidth("帐本"), 4);
    EXPECT_EQ(GbkWidth("a帐，"), 5);
    EXPECT_EQ(GbkWidth("😀"), 2);
}

TEST(Gbk, CutNeverSplitsACharacter)
{
    // max counts GBK bytes: in "a帐本" with 2, one byte is left after the a, too few for 帐, so only
    // "a" remains.
    struct Case { const char* text; int max; const char* expected; };
    const Case cases[] = {
        {"abcdef", 3, "abc"}, {"帐本帐本", 4, "帐本"}, {"帐本帐本", 5, "帐本"},
        {"a帐本", 2, "a"}, {"a帐本", 3, "a帐"}, {"帐", 1, ""}, {"abc", 0, ""}, {"abc", 10, "abc"},
        {"a😀b", 3, "a😀"}, {"a😀b", 2, "a"}, {"x\xff" "y", 2, "x\xff"}, {"€帐", 2, "€"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GbkCut(c.text, c.max), c.expected) << c.text << " " << c.max;
}

TEST(Gbk, CodeOfOneCharacter)
{
    EXPECT_EQ(GbkCodeOf(U'A'), 65u);
    EXPECT_EQ(GbkCodeOf(U'帐'), 0xD5CAu);
    EXPECT_EQ(GbkCodeOf(0x1F600), 63u);
    EXPECT_EQ(GbkCodeOf(0), 0u);
}

TEST(Gbk, WholePrefixLength)
{
    const std::string g = GbkEncode("a帐b");
    EXPECT_EQ(GbkWholePrefixLength(g, 0), 0u);
    EXPECT_EQ(GbkWholePrefixLength(g, 1), 1u);
    // Byte 2 lies inside 帐, so the prefix falls back to the single a.
    EXPECT_EQ(GbkWholePrefixLength(g, 2), 1u);
    EXPECT_EQ(GbkWholePrefixLength(g, 3), 3u);
    EXPECT_EQ(GbkWholePrefixLength(g, 9), 4u);
}

TEST(Utf8Text, CountsAndCutsInUtf16Units)
{
    EXPECT_EQ(CharCount("a帐😀"), 4);
    EXPECT_EQ(CharLeft("帐本ab", 3), "帐本a");
    EXPECT_EQ(CharLeft("a😀b", 2), "a");   // the pair is not split
    EXPECT_EQ(CharMid("帐本ab", 2), "本ab");
    EXPECT_EQ(CharMid("帐本ab", 2, 2), "本a");
    EXPECT_EQ(CharMid("ab", 5), "");
    std::size_t pos = 0;
    EXPECT_EQ(Utf8Next("\xc0\x80", pos), 0xFFFDu); // overlong form
    EXPECT_EQ(pos, 1u);
}

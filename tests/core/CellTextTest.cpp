/*
 * Pins how numbers and texts are fitted into fields of a fixed width, counted in GBK bytes, so
 * that a Chinese character takes two. Tables of inputs give the exact results of the number
 * formatter, the text fitter and the three-line wrapper. Loops over many widths then measure the
 * results with GbkWidth, to catch a width the tables leave out. For FormatCellNumber and FitText,
 * alignment 0 is left, 1 centre and 2 right.
 */
#include "core/CellText.h"
#include "core/Gbk.h"

#include <gtest/gtest.h>

// Grouped digits come first, then plain ones, then a unit: 1234567.5 takes 12 bytes grouped and 10
// plain, and in 8 bytes becomes 123.45万, six bytes of number and two of unit. The scaled digits
// are cut, not rounded, as 123.45675 would round to 123.46. When an odd number of blanks is
// centred, the extra one goes to the right.
TEST(FormatCellNumber, FallsBackFromGroupedToPlainToScaledForms)
{
    struct Case { const char* value; int width, decimals, alignment; const char* expected; };
    // The two rows of width 1 differ only in alignment: the right-aligned field is still filled
    // with a blank, the left-aligned one comes back empty. A result can therefore be shorter than
    // its width.
    const Case cases[] = {
        {"1234567.5", 14, 2, 2, "  1,234,567.50"},
        {"1234567.5", 10, 2, 2, "1234567.50"},
        {"1234567.5", 8, 2, 2, "123.45万"},
        {"120000", 5, 0, 2, "12.万"},           // a whole value keeps its "."
        {"123456789012", 8, 0, 2, "1,234.亿"},
        {"900000000000000", 8, 0, 2, "900.万亿"},
        {"12", 5, 0, 1, " 12  "},
        {"12", 5, 0, 0, "12   "},
        {"12", 5, 0, 2, "   12"},
        {"-1234.5", 10, 2, 2, " -1,234.50"},
        {"2.345", 6, 2, 2, "  2.35"},          // halves away from zero
        {"-2.345", 6, 2, 2, " -2.35"},
        {"1,234", 5, 0, 2, "    1"},           // the text is read by its leading number
        {"0.5", 4, 0, 2, "   1"},
        {"1234567.5", 8, 2, 0, "123.45万"},
        {"1234567.5", 9, 2, 1, "123.456万"}, // 8 characters fill the 9 bytes
        {"1234567.5", 8, 2, 1, "123.45万"},
        {"123456", 1, 0, 2, " "},               // too narrow for any unit: blank field
        {"123456", 1, 0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCellNumber(c.value, c.width, c.decimals, c.alignment), c.expected)
            << c.value << " w" << c.width << " d" << c.decimals << " a" << c.alignment;
}

// Zero is shown as an empty field, not as 0.00, and a text with no leading number is treated the
// same way. The blanks still fill the width.
TEST(FormatCellNumber, ZeroAndNonNumbersGiveBlanks)
{
    EXPECT_EQ(FormatCellNumber("0", 6, 2, 0), "      ");
    EXPECT_EQ(FormatCellNumber("abc", 4, 2, 1), "    ");
    EXPECT_EQ(FormatCellNumber("", 3, 0, 2), "   ");
    EXPECT_EQ(FormatCellNumber("0.00001", 3, 0, 2), "   "); // reads as 0 at 4 decimals
}

// The exact width is checked for right alignment only; a left-aligned field too narrow for its
// number may come back shorter, as the width 1 row above shows.
TEST(FormatCellNumber, ScaledFieldsFillTheWidthInGbkBytes)
{
    for (int width = 2; width <= 12; ++width)
        for (const char* v : {"98765432.1", "-98765432.1", "123456789012345", "10000"}) {
            const std::string s = FormatCellNumber(v, width, 2, 2);
            EXPECT_EQ(GbkWidth(s), width) << v << " w" << width << " '" << s << "'";
        }
}

// The limit is on the padding, not on the whole text: 200 blanks and the digit make 201, so a
// field of 300 comes back shorter than asked.
TEST(FormatCellNumber, NeverAddsMoreThan200Blanks)
{
    EXPECT_EQ(FormatCellNumber("5", 300, 0, 2).size(), 201u);
    EXPECT_EQ(FormatCellNumber("0", 300, 0, 2).size(), 200u);
}

// A text that is too long keeps its first width - 3 bytes and ends in three dots. If that cut
// falls inside a double-byte character, the character stays whole and one dot is dropped: "a帐本cd"
// at width 5 keeps 3 bytes and two dots. Up to width 3 there is room for dots alone.
TEST(FitText, PadsOrCutsToTheByteWidth)
{
    struct Case { const char* text; int width, alignment; const char* expected; };
    const Case cases[] = {
        {"abcdefghij", 6, 0, "abc..."},
        {"a帐本cd", 5, 0, "a帐.."},         // the cut at 2 bytes would split 帐
        {"ab帐本", 5, 0, "ab..."},
        {"ab\tcdefg", 6, 0, "ab\tc.."},       // a control character at the cut
        {"ab\t帐本", 6, 0, "ab\t..."},        // ... followed by a character the longer cut would split
        {"abcd", 3, 0, "..."},
        {"abcd", 2, 0, ".."},
        {"abcd", 0, 0, ""},
        {"ab", 5, 0, "ab   "},
        {"ab", 5, 1, " ab  "},
        {"ab", 5, 2, "   ab"},
        {"帐", 5, 1, " 帐  "},
        {"帐本", 4, 0, "帐本"},
        {"", 2, 0, "  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitText(c.text, c.width, c.alignment), c.expected) << c.text << " w" << c.width;
}

// The text is 17 bytes wide and mixes one- and two-byte characters, so widths 0 to 16 cut it at
// each byte in turn, 17 fits exactly and 18 to 20 pad it.
TEST(FitText, ResultAlwaysHasTheRequestedWidth)
{
    const std::string text = "帐a本bc帐帐d，。x";
    for (int width = 0; width <= 20; ++width)
        for (int alignment = 0; alignment <= 2; ++alignment)
            EXPECT_EQ(GbkWidth(FitText(text, width, alignment)), width) << width;
}

// Each line is one byte wider than asked, as a blank closes it. A mark such as ， does not open a
// line, so the character before it moves down too. Text left over after the third line is cut with
// dots there.
TEST(WrapTextLines, BreaksIntoThreeLinesOfTheWidth)
{
    struct Case { const char* text; int width; const char* l1; const char* l2; const char* l3; };
    const Case cases[] = {
        {"abc", 5, "abc   ", "      ", "      "},
        {"abcdef", 5, "abcde ", "f     ", "      "},
        {"abcde，f", 5, "abcd  ", "e，f  ", "      "}, // the mark keeps its character
        {"abcd，ef", 5, "abc   ", "d，ef ", "      "},
        {"abcdefghijklmnop", 5, "abcde ", "fghij ", "kl... "},
        {"abcdefghijk", 5, "abcde ", "fghij ", "k     "},
        {"abcdef", 2, ".. ", "   ", "   "},
    };
    for (const auto& c : cases) {
        const auto lines = WrapTextLines(c.text, c.width, 0);
        // Index 0 holds no text; the lines are counted from 1.
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], c.l1) << c.text;
        EXPECT_EQ(lines[2], c.l2) << c.text;
        EXPECT_EQ(lines[3], c.l3) << c.text;
    }
}

TEST(WrapTextLines, NeverSplitsADoubleByteCharacter)
{
    // Two characters take 4 of the 5 bytes and a third would need 6, so one byte stays blank. Four
    // characters, 8 bytes, are left for the third line, which keeps one and three dots.
    const auto lines = WrapTextLines("帐本帐本帐本帐本", 5, 0);
    EXPECT_EQ(lines[1], "帐本  ");
    EXPECT_EQ(lines[2], "帐本  ");
    EXPECT_EQ(lines[3], "帐... ");
    EXPECT_EQ(RepeatText(3, "ab"), "ababab");
    EXPECT_EQ(RepeatText(0, "ab"), "");
}

TEST(WrapTextLines, ATagCharacterCountsAsItsGbkFormWhereverTheLineIsCut)
{
    // U+E001D, a Unicode tag character: no GBK form, so "??" like any
    // character beyond the BMP, alone or among others.
    const std::string tag = "\xF3\xA0\x80\x9D";
    EXPECT_EQ(GbkEncode(tag), "??");
    EXPECT_EQ(GbkEncode("a" + tag + "b"), "a??b");
    // Line breaks and stray bytes that are not valid UTF-8 stand before the tag, and the changing
    // width moves the cuts along the text.
    const std::string text = "22256=$41\b\n\n\n\n\n\n2\x9d\xf3\xf3\xee\x9d\xf3\xf3\xee\xee" + tag + "/256655";
    for (int width = 3; width <= 40; ++width)
        for (const std::string& line : WrapTextLines(text, width, 1))
            if (!line.empty()) {
                EXPECT_EQ(GbkWidth(line), width + 1) << width;
            }
}

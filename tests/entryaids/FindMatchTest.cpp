/*
 * Checks text matching on plain strings, with no window or book: how width and case are folded,
 * where a hit in a cell starts, and what text and count a replacement leaves.
 */
#include "entryaids/FindMatch.h"

#include <gtest/gtest.h>

TEST(FindMatch, FoldsWidthAndCaseInPlace)
{
    // Five characters stay five, the space becoming U+3000, so a position in the folded text also
    // fits the original.
    EXPECT_EQ(FoldForFind("aZ 1!", false), QStringLiteral("ＡＺ\u3000１！"));
    EXPECT_EQ(FoldForFind("aＺ", true), QStringLiteral("ａＺ"));
    EXPECT_EQ(FoldForFind("中文", false), QStringLiteral("中文"));

    const struct {
        const char* cell;
        const char* find;
        bool whole, caseSensitive;
        int from;
        int expected; // -1: no hit
    } cases[] = {
        {"ａｂｃ", "B", false, false, 0, 1},   // half-width finds full-width, either case
        {"ａｂｃ", "B", false, true, 0, -1},   // ... not in the other case when case counts
        {"x1２3", "23", false, false, 0, 2},
        {"ABC", "abc", true, false, 0, 0},     // whole cell
        {"ABC", "ab", true, false, 0, -1},
        {"", "", false, false, 0, 0},          // an empty text hits an empty cell only
        {"x", "", true, false, 0, -1},
        {"aXa", "a", false, false, 1, 2},      // from the second character on
        {"aXa", "a", false, false, 3, -1},
    };
    for (const auto& c : cases) {
        // Positions count QString characters, not UTF-8 bytes: "23" in "x1２3" starts at 2. A hit
        // at 0 stays distinct from no hit, which becomes -1.
        const auto hit = FindInCell(QString::fromUtf8(c.cell), QString::fromUtf8(c.find), {c.whole, c.caseSensitive}, c.from);
        EXPECT_EQ(hit.value_or(-1), c.expected) << c.cell << " / " << c.find;
    }
}

TEST(FindMatch, ReplacingEveryOccurrenceNeverSearchesAReplacementAgain)
{
    const auto doubled = ReplaceEveryOccurrence("aaa", "a", "aa", false);
    EXPECT_EQ(doubled.text, QStringLiteral("aaaaaa"));
    EXPECT_EQ(doubled.occurrences, 3);
    // Ａ and a both match, while the unmatched "b-" keeps its own width and case.
    const auto mixed = ReplaceEveryOccurrence("Ａb-a", "a", "x", false);
    EXPECT_EQ(mixed.text, QStringLiteral("xb-x"));
    EXPECT_EQ(mixed.occurrences, 2);
    EXPECT_EQ(ReplaceEveryOccurrence("Ab", "a", "a", true).occurrences, 0);
}

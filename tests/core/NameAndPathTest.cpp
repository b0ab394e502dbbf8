/*
 * Runs tables of inputs through the name cleaner and the two path helpers, printing the input of a
 * row that fails.
 */
#include "core/NameAndPath.h"

#include <gtest/gtest.h>

TEST(SanitizeJetName, DropsCharactersNamesMayNotHold)
{
    // `max` counts two for a Chinese character: with 4, two of the six fit; with 3, the second
    // would be cut in half, so one stays.
    struct Case { const char* text; int max; const char* expected; };
    const Case cases[] = {
        {"  a.b[c]  ", 64, "abc"},
        {"a．b", 64, "ab"},                  // full-width point goes like "."
        {"金额（元）", 64, "金额（元）"},     // full-width parentheses are allowed
        {"一二三四五六", 4, "一二"},
        {"一二三", 3, "一"},                  // a cut inside a character drops it
        {" .x", 64, "x"},                    // blank trimmed, "." dropped
        {"a-b!c'd\\e?f`g", 64, "abcdefg"},
        {"a\tb\x01" "c", 64, "abc"},
        {"ａｂｃ", 64, "ａｂｃ"},            // kept unchanged in width
        {"－！［］＇＼？｀", 64, ""},
        {"abcdef", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitizeJetName(c.text, c.max), c.expected) << c.text;
}

TEST(PathHelpers, SplitAtTheLastSeparator)
{
    // A slash takes precedence over a backslash, so a/b\c splits after "a/". With neither in the
    // path, both helpers give the whole text.
    struct Case { const char* path; const char* folder; const char* file; };
    const Case cases[] = {
        {"/home/书/帐本.KX8", "/home/书/", "帐本.KX8"},
        {"C:\\书\\帐本.KX8", "C:\\书\\", "帐本.KX8"},
        {"帐本.KX8", "帐本.KX8", "帐本.KX8"},
        {"/", "/", ""},
        {"a/b\\c", "a/", "b\\c"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathFolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(PathFileName(c.path), c.file) << c.path;
    }
}

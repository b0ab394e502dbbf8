/*
 * Checks that a folder path ends in one separator: a missing one is added, a doubled one cut, the
 * root left alone.
 */
#include "core/ProgramStart.h"

#include <gtest/gtest.h>

TEST(ProgramStart, ProgramFolderEndsInExactlyOneSeparator)
{
    struct Case { const char* folder; const char* expected; };
    const Case cases[] = {{"/opt/jibu", "/opt/jibu/"}, {"/opt/jibu/", "/opt/jibu/"}, {"/", "/"},
                          {"/opt/jibu//", "/opt/jibu/"}, {"/书/记簿", "/书/记簿/"}};
    for (const auto& c : cases)
        EXPECT_EQ(FolderWithSeparator(c.folder), c.expected) << c.folder;
}

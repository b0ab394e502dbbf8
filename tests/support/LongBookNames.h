#pragma once
// Book names whose title (the file name less its four-character extension)
// has an exact number of bytes, for the limit every book name keeps: the
// longest file the program derives from a title T is a backup's temporary,
// T + "_备份2.KX8" + ".~tmpXXXXXX" (23 bytes more), which a file system of
// 255-byte names takes for a title of 232 bytes at most.
#include <cstddef>
#include <string>

inline constexpr std::size_t LongestTitleBytes = 232;

// Chinese characters (3 bytes each), then "a" for the bytes left over.
inline std::string TitleOfBytes(std::size_t bytes)
{
    std::string title;
    for (std::size_t i = 0; i < bytes / 3; ++i)
        title += "帐";
    return title + std::string(bytes % 3, 'a');
}

// Titles around the limit, and whether a book may take each.
struct LongTitleCase {
    const char* what;
    std::size_t titleBytes;
    bool made;
};
inline constexpr LongTitleCase LongTitleCases[] = {
    {"just under", LongestTitleBytes - 1, true},
    {"at the limit", LongestTitleBytes, true},
    {"just over", LongestTitleBytes + 1, false},
    {"82 characters, as the dialogs took before", 246, false},
};

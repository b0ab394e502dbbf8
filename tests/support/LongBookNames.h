#pragma once
// Book names whose title (the file name less its four-character extension)
// has an exact number of bytes, for the limit every book name keeps, and
// folders deep enough for the whole path to set the limit.
//
// The longest name the program derives from a book of title T is the
// temporary of the oldest generation set aside in the program folder,
// T + "_备份3.KX8.~old.~tmpXXXXXX" (28 bytes more), which a file system of
// 255-byte names takes for a title of 227 bytes at most. Beside the book the
// longest is the journal of the compaction's temporary,
// T + ".NEW.compact-XXXXXX-journal" (27 bytes more). The database engine opens
// no file by a path over 512 bytes, so in a folder whose path (with its "/")
// has F bytes a title takes at most 512 - 27 - F bytes.
#include <QDir>

#include <algorithm>
#include <cstddef>
#include <string>

inline constexpr std::size_t LongestTitleBytes = 227;
inline constexpr std::size_t LongestEnginePathBytes = 512;
inline constexpr std::size_t LongestDerivedBesideTheBook = 27;

// The longest title a book in `folder` (with its trailing "/") may take.
inline std::size_t LongestTitleBytesIn(const std::string& folder)
{
    return std::min(LongestTitleBytes, LongestEnginePathBytes - LongestDerivedBesideTheBook - folder.size());
}

// Chinese characters (3 bytes each), then "a" for the bytes left over.
inline std::string TitleOfBytes(std::size_t bytes)
{
    std::string title;
    for (std::size_t i = 0; i < bytes / 3; ++i)
        title += "帐";
    return title + std::string(bytes % 3, 'a');
}

// A folder made under `base` (with its trailing "/") whose own path, with
// its "/", has at least `bytes` bytes; returned with its "/".
inline std::string DeepFolderUnder(const std::string& base, std::size_t bytes = 330)
{
    std::string folder = base;
    while (folder.size() < bytes)
        folder += std::string(std::min<std::size_t>(60, bytes - folder.size() + 1), 'd') + "/";
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

// Titles around the limit of a folder, and whether a book may take each:
// `fromLimit` bytes more than the folder's limit, or `bytes` when set.
struct LongTitleCase {
    const char* what;
    int fromLimit;
    bool made;
    std::size_t bytes = 0;

    std::size_t TitleBytes(std::size_t limit) const { return bytes ? bytes : limit + fromLimit; }
};
inline constexpr LongTitleCase LongTitleCases[] = {
    {"just under", -1, true},
    {"at the limit", 0, true},
    {"just over", 1, false},
    {"82 characters, as the dialogs took before", 0, false, 246},
};

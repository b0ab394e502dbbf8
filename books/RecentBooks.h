#pragma once
// The recently opened books, kept in the settings file's section "历史帐本"
// under the keys 文件名n, 文件夹n, 日期n and 大小n (n = 1 to 11, 1 the latest).
#include <string>
#include <vector>

struct RecentBook {
    std::string name;   // file name
    std::string folder; // with a trailing "/"
    std::string date;   // when it was opened, "yyyy-mm-dd hh:mm:ss"
    std::string size;   // its size text then
    bool operator==(const RecentBook&) const = default;
};

inline constexpr int MaxRecentBooks = 11;

// The list in the file, up to the first entry whose 文件名 is empty or missing.
std::vector<RecentBook> ReadRecentBooks(const std::string& iniFile);

// The list after opening `opened`: its own entry (the same file name in the
// same folder) goes, the opened book comes first, the oldest beyond 11 falls
// off. A book of the same name in another folder keeps its entry.
std::vector<RecentBook> WithRecentBook(std::vector<RecentBook> list, const RecentBook& opened);

// Records `opened` in the file: entry 1 is the opened book; entries 2 to 11
// are the rest of `before` (the list as read, without the opened book's
// entry), with empty values where there are fewer. When nothing is left of
// `before`, entries 2 to 11 are left as they are.
void WriteRecentBook(const std::string& iniFile, const std::vector<RecentBook>& before, const RecentBook& opened);

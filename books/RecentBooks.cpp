/*
 * Keeps the recent books as numbered keys in one settings section. The list is read up to the
 * first gap, reordered in memory with the opened book in front, and written back entry by entry.
 * WriteRecentBook takes the list as it was before the opening, because it applies WithRecentBook
 * itself.
 */
#include "books/RecentBooks.h"

#include "core/SettingsFile.h"

#include <algorithm>

namespace {

constexpr const char* Section = "历史帐本";

std::string Key(const char* name, int n) { return name + std::to_string(n); }

void WriteEntry(const std::string& iniFile, int n, const RecentBook& book)
{
    IniWrite(iniFile, Section, Key("文件名", n), book.name);
    IniWrite(iniFile, Section, Key("文件夹", n), book.folder);
    IniWrite(iniFile, Section, Key("日期", n), book.date);
    IniWrite(iniFile, Section, Key("大小", n), book.size);
}

// Books of one name in two folders are two books, each with its own entry.
std::vector<RecentBook> WithoutBook(std::vector<RecentBook> list, const RecentBook& book)
{
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&](const RecentBook& b) { return b.name == book.name && b.folder == book.folder; });
    if (same != list.end())
        list.erase(same);
    return list;
}

} // namespace

std::vector<RecentBook> ReadRecentBooks(const std::string& iniFile)
{
    std::vector<RecentBook> list;
    for (int n = 1; n <= MaxRecentBooks; ++n) {
        const std::string name = IniRead(iniFile, Section, Key("文件名", n), IniNoRecord);
        // A blanked entry ends the list just as a missing one does, so the empty entries
        // WriteRecentBook writes mark the end.
        if (name.empty() || name == IniNoRecord)
            break;
        auto value = [&](const char* key) {
            const std::string text = IniRead(iniFile, Section, Key(key, n), IniNoRecord);
            return text == IniNoRecord ? std::string() : text;
        };
        list.push_back({name, value("文件夹"), value("日期"), value("大小")});
    }
    return list;
}

std::vector<RecentBook> WithRecentBook(std::vector<RecentBook> list, const RecentBook& opened)
{
    list = WithoutBook(std::move(list), opened);
    list.insert(list.begin(), opened);
    // A full list of 11 that gains a new book has 12 here and loses the last; reopening a listed
    // book leaves 11.
    if (list.size() > size_t(MaxRecentBooks))
        list.resize(MaxRecentBooks);
    return list;
}

void WriteRecentBook(const std::string& iniFile, const std::vector<RecentBook>& before, const RecentBook& opened)
{
    const std::vector<RecentBook> list = WithRecentBook(before, opened);
    WriteEntry(iniFile, 1, opened);
    if (list.size() == 1)
        return; // nothing left of `before`: the older entries stay as they are
    // With three books before and a fourth opened, entries 2 to 4 take list[1] to list[3], and 5
    // to 11 are blanked so that no leftover is read as a book.
    for (int n = 2; n <= MaxRecentBooks; ++n)
        WriteEntry(iniFile, n, n <= int(list.size()) ? list[size_t(n - 1)] : RecentBook{});
}

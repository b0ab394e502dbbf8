#include "pages/ShownPages.h"

#include "core/TrimBlanks.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <charconv>
#include <map>
#include <optional>
#include <utility>

namespace {

// nullopt until the pages of the open book are taken.
std::optional<std::vector<ShownPage>>& Kept()
{
    static std::optional<std::vector<ShownPage>> pages;
    return pages;
}

// The book stores an empty setting as one blank, and so a page's texts are
// kept here: a page with an emptied filter does not end the list.
std::string AsStored(const std::string& text) { return text.empty() ? std::string(1, ' ') : text; }

// Every page the book's settings list, read in one statement.
std::vector<ShownPage> ReadBookPages()
{
    std::map<std::string, std::string> settings;
    Recordset row = TheBookDatabase().OpenRecordset("select 名称,内容 from 配置");
    for (; !row.Eof(); row.MoveNext())
        settings.emplace(row.Field(0).ToText(), row.Field(1).ToText());
    std::vector<ShownPage> pages;
    for (EditPageSetting& page : ReadEditPages([&](const std::string& key) {
             const auto found = settings.find(key);
             return found == settings.end() ? std::string() : found->second;
         }))
        pages.push_back({std::move(page.filter), StoredCategoryNumber(page.categoryId), std::move(page.name)});
    return pages;
}

// A read that fails throws and keeps nothing: the next need reads the book again.
std::vector<ShownPage>& Pages()
{
    if (!Kept())
        Kept() = ReadBookPages();
    return *Kept();
}

} // namespace

int StoredCategoryNumber(const std::string& text)
{
    const std::string_view number = TrimSpaces(text);
    int id = 0;
    std::from_chars(number.data(), number.data() + number.size(), id);
    return id;
}

ShownPage ShownPageOf(int page)
{
    const std::vector<ShownPage>& pages = Pages();
    if (page < 0 || page >= static_cast<int>(pages.size()))
        return {};
    return pages[static_cast<std::size_t>(page)];
}

std::vector<EditPageSetting> ShownPageList()
{
    std::vector<EditPageSetting> list;
    const std::vector<ShownPage>& pages = Pages();
    for (std::size_t n = 0; n < pages.size() && !pages[n].filter.empty(); ++n)
        list.push_back({static_cast<int>(n), pages[n].filter, std::to_string(pages[n].categoryId), pages[n].name});
    return list;
}

void NoteShownPage(int page, const ShownPage& shown)
{
    if (page < 0 || page >= MaxEditPages)
        return;
    std::vector<ShownPage>& pages = Pages();
    if (page >= static_cast<int>(pages.size()))
        pages.resize(static_cast<std::size_t>(page) + 1);
    ShownPage& kept = pages[static_cast<std::size_t>(page)];
    kept = shown;
    kept.filter = AsStored(shown.filter);
    kept.name = AsStored(shown.name);
}

void MoveShownPagesDown(int closed)
{
    std::vector<ShownPage>& pages = Pages();
    if (closed >= 0 && closed < static_cast<int>(pages.size()))
        pages.erase(pages.begin() + closed);
}

void ForgetShownPages() { Kept().reset(); }

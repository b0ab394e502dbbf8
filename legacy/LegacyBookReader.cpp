/*
 * Walks an open container from the root down and copies it into a LegacyBook. Reader lists and
 * checks one directory at a time; ReadLegacyBook and ReadCustomer turn the listings into users,
 * pages, customers and lines. Every listing runs as a step of ConversionSteps, and damage found
 * inside it is thrown as LegacyBookError. One Reader has to serve the whole book, because its set
 * of visited blocks is what exposes a directory reached twice.
 */
#include "legacy/LegacyBookReader.h"

#include "legacy/ConversionSteps.h"
#include "legacy/File.h"
#include "legacy/LegacyBookError.h"

#include <algorithm>
#include <unordered_set>

using namespace LegacyBookLayout;

namespace {

struct Listing {
    std::vector<std::string> directories;
    std::vector<std::pair<std::string, std::string>> items; // name, text, in order
    // Returns the first entry of that name, or null. The pointer leads into items, so it is valid
    // only while the listing lives unchanged.
    const std::string* Item(const std::string& name) const
    {
        for (const auto& [itemName, text] : items)
            if (itemName == name)
                return &text;
        return nullptr;
    }
};

bool IsMissingOrEmpty(const std::string& failure)
{
    // Failures arrive as texts. These four mean there is nothing to read; any other text is
    // treated as damage.
    return failure == "空" || failure == "目录为空" || failure == "目录不存在" || failure == "文件不存在";
}

class Reader {
public:
    Reader(File& file, ConversionSteps& steps) : file_(file), steps_(steps) {}

    // The directory's entries; an empty listing for a missing or empty one,
    // or for a damaged one the user chose to ignore.
    Listing List(const std::string& path)
    {
        Listing listing;
        // After an ignored failure the directory counts as empty, and the flag stays set for the
        // rest of the book.
        if (!steps_.Run("读取", [&] { listing = ListOnce(path); })) {
            damaged_ = true;
            listing = {};
        }
        return listing;
    }

    bool damaged() const { return damaged_; }

private:
    Listing ListOnce(const std::string& path)
    {
        std::vector<std::string> names, values;
        const std::string failure = file_.读取全部(path, names, values);
        if (!failure.empty()) {
            if (IsMissingOrEmpty(failure))
                return {};
            Damaged(path, failure);
        }
        // A read without a failure text must give at least one name, which names[0] below relies
        // on, and one value per name.
        if (names.empty() || names.size() != values.size())
            Damaged(path, "目录内容不完整");
        // The backslash separates the parts of a path, so a name that contains one could not be
        // addressed.
        for (const std::string& name : names)
            if (name.find('\\') != std::string::npos)
                Damaged(path, "名称“" + name + "”无法读取");
        // The block itself: where it lies and which entries are directories.
        const File::Location at = file_.LocateEntry(path.empty() ? names[0] : path + "\\" + names[0]);
        if (!at.Ok())
            Damaged(path, at.failure);
        // Entries and names are paired by index below, so their counts must agree.
        if (at.entries.size() != names.size())
            Damaged(path, "目录内容不完整");
        // insert reports false for a block that was listed before. A customer directory that leads
        // back to its page, for example, stops here instead of being read as customer data.
        if (!seenBlocks_.insert(at.directoryBlock).second)
            Damaged(path, "目录重复或循环引用");
        Listing listing;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const container::DirectoryEntry& entry = at.entries[i];
            if (entry.position <= 0)
                Damaged(path + "\\" + names[i], "记录出错");
            if (entry.IsDirectory())
                listing.directories.push_back(names[i]);
            else
                listing.items.emplace_back(names[i], values[i]);
        }
        return listing;
    }

    [[noreturn]] void Damaged(const std::string& path, const std::string& why)
    {
        throw LegacyBookError("帐本文件已损坏，读取“" + (path.empty() ? std::string("\\") : path) + "”时出错：" + why);
    }

    File& file_;
    ConversionSteps& steps_;
    std::unordered_set<std::int32_t> seenBlocks_;
    bool damaged_ = false;
};

template <std::size_t N>
std::array<std::string, N> ItemsNamed(const Listing& listing, const std::array<const char*, N>& names)
{
    // A name the listing lacks leaves its value empty, so an absent item and an empty one look
    // alike afterwards.
    std::array<std::string, N> values;
    for (std::size_t i = 0; i < N; ++i)
        if (const std::string* text = listing.Item(names[i]))
            values[i] = *text;
    return values;
}

// The page directory as it stands once the book is at 7.3.
std::vector<std::string> PagesAfterUpgrade(std::vector<std::string> pages, const std::string& version)
{
    if (NeedsUpgrade(version))
        for (const char* systemPage : SystemPageNames())
            if (std::find(pages.begin(), pages.end(), systemPage) == pages.end())
                pages.emplace_back(systemPage);
    // The last four are dropped by place, not by name. Pages A, B and 用户列表 of a 7.1 book gain the
    // three missing lists and make six, of which A and B remain. Four pages or fewer leave none.
    const std::size_t categories = pages.size() > SystemPageCount ? pages.size() - SystemPageCount : 0;
    pages.resize(categories);
    return pages;
}

LegacyCustomer ReadCustomer(Reader& reader, const std::string& pagePath, const std::string& directory)
{
    LegacyCustomer customer;
    customer.directory = directory;
    const std::string path = pagePath + "\\" + directory;
    const Listing listing = reader.List(path);
    customer.items = ItemsNamed(listing, CustomerItemNames());
    // A customer without this directory keeps its items and has no lines.
    if (std::find(listing.directories.begin(), listing.directories.end(), EntriesDirectory) ==
        listing.directories.end())
        return customer;
    // The loop's range is a member of the temporary listing, which keeps that listing alive until
    // the loop ends, so its texts can be moved out.
    for (auto& [name, line] : reader.List(path + "\\" + EntriesDirectory).items)
        customer.lines.push_back(std::move(line));
    return customer;
}

} // namespace

LegacyBook ReadLegacyBook(File& file, const std::string& version, ConversionSteps& steps)
{
    Reader reader(file, steps);
    LegacyBook book;
    book.version = version;
    reader.List({}); // the root, so that no directory below can lead back to it
    for (const std::string& directory : reader.List(UsersDirectory).directories) {
        LegacyUser user;
        user.directory = directory;
        user.items = ItemsNamed(reader.List(JoinPath({UsersDirectory, directory})), UserItemNames());
        book.users.push_back(std::move(user));
    }
    // Names that were only added for the upgrade fall within the four that are cut, so the loop
    // does not ask for a page the container lacks.
    for (const std::string& name : PagesAfterUpgrade(reader.List(PagesDirectory).directories, version)) {
        LegacyPage page;
        page.name = name;
        const std::string path = JoinPath({PagesDirectory, name});
        const Listing listing = reader.List(path);
        page.attributes = ItemsNamed(listing, AttributeNames());
        for (const std::string& customer : listing.directories)
            page.customers.push_back(ReadCustomer(reader, path, customer));
        book.pages.push_back(std::move(page));
    }
    // Taken after the last listing, since any of them can set the flag.
    book.damaged = reader.damaged();
    return book;
}

// Opening and closing a container, and the batch members that write or read
// many items of one directory with one directory copy.
#include "legacy/FileInternals.h"

#include "core/MessageBoxes.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <unordered_map>

using namespace container;

namespace {

// Opens a container, creating it if missing, closes it, and saves or reads many items of one
// directory in one go. Opening locks the file first; OpenStore then checks size and magic, and
// only after that files the store under its number. Both saving members go through SaveBatch,
// which describes the edit as a callback for ChangeAlongPath. PairNames decides which name belongs
// to which entry for the merging save and the batch read alike, so the two agree on duplicates.
// Exceptions raised while opening or in the batch members are caught here and shown in a box.
void ShowCreateError(const std::string& path, const std::string& error)
{
    ShowMessage("创建文件出错：\r\n\r\n" + path + "\r\n\r\n" + error, "系统错误", MessageIcon::Error);
}

// The first test does not follow links, so a link whose target is gone still counts as existing
// and 打开文件 does not try to create a file there. Errors count as absent instead of being thrown.
bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error)) ||
           std::filesystem::exists(path, error);
}

// The pairing of the batch members. Names meet entries of exactly the same
// name: of the names given more than once, the last meets the first entry
// that bears it; every other name is new. New names go to the end of the
// directory in the order of the sorted list: names without regard to letter
// case (a name before every longer name that begins with it), then by their
// exact bytes, then by their place in the arrays.
struct BatchPairing {
    std::vector<int> entryOf;        // per name: the entry (0-based) it meets, or -1
    std::vector<std::size_t> added;  // names that make new entries, in list order
    std::vector<std::string> stored; // per name: its stored form
};

// Names a, b, a against the entries a, c: the last a meets entry 0, while the first a and b become
// new, so entryOf is -1, -1, 0 and added is 0, 1.
BatchPairing PairNames(const std::vector<std::string>& names, const std::vector<DirectoryEntry>& entries)
{
    BatchPairing pairing;
    pairing.entryOf.assign(names.size(), -1);
    pairing.stored.reserve(names.size());
    std::unordered_map<std::string_view, int> firstEntry;
    firstEntry.reserve(entries.size());
    // emplace keeps the entry already there, so of equal names the first one wins.
    for (std::size_t i = 0; i < entries.size(); ++i)
        firstEntry.emplace(entries[i].rawName, static_cast<int>(i));
    std::unordered_map<std::string_view, std::size_t> lastName;
    lastName.reserve(names.size());
    std::vector<bool> whole(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string raw = RawName(names[i]);
        pairing.stored.push_back(StoredName(raw));
        // A name that StoredName shortened never meets an entry, even if the shortened form equals
        // one; it is always added.
        whole[i] = pairing.stored.back().size() == raw.size();
    }
    // Here assignment overwrites, so the last of equal names wins. The keys are views into stored,
    // which must therefore not grow while the map is in use.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (whole[i])
            lastName[pairing.stored[i]] = i;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto entry = whole[i] ? firstEntry.find(pairing.stored[i]) : firstEntry.end();
        if (entry != firstEntry.end() && lastName[pairing.stored[i]] == i)
            pairing.entryOf[i] = entry->second;
        else
            pairing.added.push_back(i);
    }
    // Indexes are sorted, not names. They start in ascending order and the sort is stable, so
    // equal names keep their order in the arrays.
    std::stable_sort(pairing.added.begin(), pairing.added.end(), [&pairing](std::size_t a, std::size_t b) {
        const std::string& x = pairing.stored[a];
        const std::string& y = pairing.stored[b];
        if (const int c = CompareCaseless(x, y))
            return c < 0;
        return x < y;
    });
    return pairing;
}

} // namespace

std::int16_t File::打开文件(const std::string& path)
{
    if (!Exists(path)) {
        // A failure to create is only reported; whether the file can be used is decided by the
        // open below.
        const std::string error = WriteNewFile(path, NewContainerBytes(RandomFill()));
        if (!error.empty())
            ShowCreateError(path, error);
    }
    std::unique_ptr<LockedFileStore> store;
    try {
        store = std::make_unique<LockedFileStore>(path);
    } catch (const std::exception&) {
        // number_ takes a new value on this path too, as it does when OpenStore fails, while the
        // number itself is given back at once.
        number_ = TakeFileNumber();
        ReturnFileNumber(number_);
        ShowMessage("打开文件时发生出错\r\n\r\n文件名：《" + 取文件名(path) +
                        "》\r\n\r\n访问被拒绝，此文件被其它软件打开或锁定。",
                    "错误信息", MessageIcon::Error);
        return 0;
    }
    return OpenStore(std::move(store), path);
}

// Takes over the store and returns its file number, or 0 after a failure. name_, length_ and
// stores_ are set only once the checks have passed.
std::int16_t File::OpenStore(std::unique_ptr<ByteStore> store, const std::string& name)
{
    const std::int16_t number = TakeFileNumber();
    number_ = number;
    std::string failure;
    try {
        const std::int64_t size = store->Size();
        // The size is tested first, so the magic is never read from a file too short to hold it.
        if (size < MagicWidth || store->Read(MagicPosition, MagicWidth) != Magic())
            failure = "不是澄岚文件格式";
        else if (size > INT32_MAX)
            failure = "文件太大，超出了格式的范围";
        if (failure.empty()) {
            name_ = name;
            // The cast loses nothing, because a size of 2147483648 or more was refused above.
            length_ = static_cast<std::int32_t>(size);
            stores_[number] = std::move(store);
            return number;
        }
    } catch (const std::exception& error) {
        failure = error.what();
    }
    ReturnFileNumber(number);
    // Put back after the box, so a failed open does not change the name kept from before.
    const std::string kept = name_;
    name_ = name; // the box names the file being opened
    ShowFileError("打开文件", failure);
    name_ = kept;
    return 0;
}

void File::关闭文件()
{
    if (number_ > 0) {
        Release(number_);
        name_.clear();
    }
}

// Returns the path unchanged if something exists there, otherwise an empty string; nothing is
// shortened.
std::string File::短文件名(const std::string& path)
{
    return !path.empty() && Exists(path) ? path : std::string();
}

// In a directory that already has entries, this one replaces them by place, names included.
std::string File::保存全部(const std::string& path, const std::vector<std::string>& names,
                         const std::vector<std::string>& values)
{
    return SaveBatch(path, names, values, false);
}

// Merges by name: entries whose names are not given stay as they are.
std::string File::保存批量(const std::string& path, const std::vector<std::string>& names,
                         const std::vector<std::string>& values)
{
    return SaveBatch(path, names, values, true);
}

// Returns an empty string on success and also for an empty path, where nothing is done. Otherwise
// it returns the failure text that the box has shown.
std::string File::SaveBatch(const std::string& path, const std::vector<std::string>& names,
                            const std::vector<std::string>& values, bool merge)
{
    if (path.empty())
        return {};
    std::string failure;
    try {
        // Without merging, the loops run over values and index names, so spare names do no harm.
        // Merging runs over names and indexes values, so the counts must be equal.
        if (names.size() < values.size() || (merge && names.size() != values.size()))
            throw ContainerError("名称与内容的个数不同");
        DirectoryChange change;
        // Captures by reference, which holds because ChangeAlongPath is called below while these
        // locals still exist.
        change.apply = [&](std::vector<DirectoryEntry>& entries, Appender& appender, int& added, bool& changed) {
            changed = true;
            // Every call appends the bytes again, so it is called once per item. The pair comes in
            // the order of the entry's fields, length before position.
            auto item = [&](std::size_t i) {
                const std::string bytes = EncodeText(values[i]);
                return std::pair<std::int32_t, std::int32_t>(static_cast<std::int32_t>(bytes.size()),
                                                             appender.Add(bytes));
            };
            if (entries.empty()) {
                // Checked before any item is appended, as in the merging branch below.
                if (values.size() > static_cast<std::size_t>(MaxEntries))
                    return std::string("项目个数过多");
                entries.reserve(values.size());
                // An empty directory takes the items in array order, unsorted and with duplicates
                // kept, whichever member was called.
                for (std::size_t i = 0; i < values.size(); ++i) {
                    const auto [length, position] = item(i);
                    entries.push_back({StoredName(RawName(names[i])), length, position});
                }
                added += static_cast<int>(values.size());
                return std::string();
            }
            if (!merge) {
                // Stops at the shorter list and never resizes the directory: 3 values over 5
                // entries replace the first 3 and leave 2 as they were.
                for (std::size_t i = 0; i < values.size() && i < entries.size(); ++i) {
                    const auto [length, position] = item(i);
                    entries[i] = {StoredName(RawName(names[i])), length, position};
                }
                return std::string();
            }
            const BatchPairing pairing = PairNames(names, entries);
            if (entries.size() + pairing.added.size() > static_cast<std::size_t>(MaxEntries))
                return std::string("项目个数过多");
            // A matched entry keeps its name and place; only its length and position now point to
            // the new bytes.
            for (std::size_t i = 0; i < names.size(); ++i)
                if (pairing.entryOf[i] >= 0) {
                    const auto [length, position] = item(i);
                    DirectoryEntry& e = entries[static_cast<std::size_t>(pairing.entryOf[i])];
                    e.length = length;
                    e.position = position;
                }
            // These go behind the existing entries, so the indexes in entryOf stay valid.
            for (const std::size_t i : pairing.added) {
                const auto [length, position] = item(i);
                entries.push_back({pairing.stored[i], length, position});
            }
            added += static_cast<int>(pairing.added.size());
            return std::string();
        };
        failure = ChangeAlongPath(SplitContainerPath(path), change);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        ShowFileError("保存", failure);
    return failure;
}

void File::读取批量(const std::string& path, const std::vector<std::string>& names, std::vector<std::string>& values)
{
    try {
        // Comes before the clearing, so a call with too few values leaves them untouched. Extra
        // values are allowed and end up empty.
        if (values.size() < names.size())
            throw ContainerError("名称与内容的个数不同");
        for (std::string& v : values)
            v.clear();
        const Location at = LocateEntry(path);
        // A path that leads to no directory is not reported; the caller just gets empty values.
        if (!at.Ok() || at.entry.length != 0 || at.entry.position == 0)
            return;
        const Block block = ReadBlock(at.entry.position);
        if (block.Empty())
            return;
        const BatchPairing pairing = PairNames(names, block.entries);
        // Of equal names only the last receives the text: asking for a, a fills the second value
        // and leaves the first empty.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (pairing.entryOf[i] < 0)
                continue;
            const DirectoryEntry& e = block.entries[static_cast<std::size_t>(pairing.entryOf[i])];
            if (e.length != 0)
                values[i] = ReadItemText(e);
        }
    } catch (const std::exception& error) {
        ShowFileError("读取", error.what());
    }
}

// Returns an empty string on success, "空" when the directory holds nothing, and otherwise the
// failure text.
std::string File::读取全部(const std::string& path, std::vector<std::string>& names, std::vector<std::string>& values)
{
    try {
        const Location at = LocateEntry(path);
        if (!at.Ok())
            return at.failure;
        if (at.entry.position == 0 || at.entry.length >= 1)
            return "空";
        const Block block = ReadBlock(at.entry.position);
        if (block.Empty())
            return "空";
        // Filled apart from the caller's lists, so an item that fails to read halfway leaves those
        // unchanged.
        std::vector<std::string> readNames, readValues;
        readNames.reserve(block.entries.size());
        readValues.reserve(block.entries.size());
        bool bad = false;
        for (const DirectoryEntry& e : block.entries) {
            readNames.push_back(e.Name());
            // Entries of length 0 still get an empty value, which keeps names and values in step.
            if (e.length == 0) {
                readValues.emplace_back();
                continue;
            }
            bool badHere = false;
            readValues.push_back(DecodeText(ReadItem(e), &badHere));
            bad = bad || badHere;
        }
        // One box covers all items, and the texts are still handed over as a success.
        if (bad)
            ShowFileError("文本逆转换", "项目中有无法识别的字符，已显示为空格。");
        names = std::move(readNames);
        values = std::move(readValues);
        return {};
    } catch (const std::exception& error) {
        ShowFileError("读取", error.what());
        return error.what();
    }
}

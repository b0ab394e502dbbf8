// Members that move, delete, copy or sort several entries or whole sub-trees,
// binary items and the entry counter.
#include "legacy/FileInternals.h"

#include "core/Utf8Text.h"

#include <algorithm>
#include <cstdio>

using namespace container;

namespace {

// The next name to try when a name is taken: "_001" appended, or the number
// after a "_" in the fourth place from the end counted up.
std::string NextFreeCandidate(const std::string& name)
{
    // Counted in characters, so a multi-byte character takes one place and is not cut in the
    // middle.
    const std::vector<std::string_view> characters = Utf8Characters(name);
    const std::size_t n = characters.size();
    // "ab" becomes "ab_001" and "a_009" becomes "a_010". "a_999" becomes "a_1000", where the
    // fourth place from the end is no longer "_", so the next try is "a_1000_001".
    if (n < 4 || characters[n - 4] != "_")
        return name + "_001";
    std::string head;
    for (std::size_t i = 0; i + 3 < n; ++i)
        head += characters[i];
    int value = 0;
    // Stops at the first character that is not a digit: "a_1x2" counts as 1 and becomes "a_002".
    for (std::size_t i = n - 3; i < n && characters[i].size() == 1 && characters[i][0] >= '0' && characters[i][0] <= '9'; ++i)
        value = value * 10 + (characters[i][0] - '0');
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", value + 1);
    return head + digits;
}

// The entry's name changed until no entry of the target bears it.
void AvoidClash(DirectoryEntry& moved, const std::vector<DirectoryEntry>& target)
{
    // Compares raw stored names, as FindEntry does, so a difference in letter case is no clash.
    auto taken = [&target](const std::string& raw) {
        return std::any_of(target.begin(), target.end(), [&raw](const DirectoryEntry& e) { return e.rawName == raw; });
    };
    if (!taken(moved.rawName))
        return;
    std::string name = moved.Name();
    std::string raw = moved.rawName;
    while (taken(raw)) {
        // Each try builds on the one before, so with "a" and "a_001" taken the result is "a_002".
        name = NextFreeCandidate(name);
        raw = RawName(name);
    }
    moved.rawName = raw;
}

} // namespace

// Applies the clash rule to plain text names by wrapping them in entries; only the names matter,
// so length and position stay 0.
std::string ClashFreeName(const std::string& name, const std::vector<std::string>& taken)
{
    DirectoryEntry e{RawName(name), 0, 0};
    std::vector<DirectoryEntry> target;
    for (const std::string& t : taken)
        target.push_back({RawName(t), 0, 0});
    AvoidClash(e, target);
    return e.Name();
}

// Gives the block positions from the root down to the named directory, both included. An empty
// list means the path does not lead to a directory; an empty path gives just the root. MoveEntries
// uses the list to see whether a target lies inside something being moved.
std::vector<std::int32_t> File::BlocksAlongPath(const std::string& path)
{
    std::vector<std::int32_t> blocks{RootBlockPosition()};
    Block block = ReadBlock(blocks.front());
    for (const std::string& name : SplitContainerPath(path)) {
        const int i = block.Empty() ? -1 : FindNamed(block.entries, name);
        if (i < 0)
            return {};
        const DirectoryEntry& e = block.entries[static_cast<std::size_t>(i)];
        if (e.position == 0 || e.length > 0)
            return {};
        blocks.push_back(e.position);
        block = ReadBlock(e.position);
    }
    return blocks;
}

// Here the path names the entry to move; the form for several names the directory that holds them.
void File::移动(const std::string& path, const std::string& targetDirectory)
{
    if (path.empty())
        return;
    MoveEntries(path, true, {}, targetDirectory);
}

void File::移动多个(const std::string& directory, const std::vector<std::string>& names,
                  const std::string& targetDirectory)
{
    MoveEntries(directory, false, names, targetDirectory);
}

// Takes entries out of one directory and adds them to another by rewriting the two directory
// blocks. Item data and sub-trees stay where they are; only the entries pointing to them move. An
// unusable source or target ends the move silently, and exceptions are shown.
void File::MoveEntries(const std::string& sourcePath, bool single, const std::vector<std::string>& names,
                       const std::string& targetDirectory)
{
    try {
        const Location source = LocateEntry(sourcePath);
        if (!source.Ok())
            return;
        // The source directory: its pointer, its block and its entries, each
        // remembered with its place in the block as read.
        std::int32_t sourcePointer = source.directoryPointer;
        std::int32_t sourceBlock = source.directoryBlock;
        std::vector<DirectoryEntry> all = source.entries;
        std::vector<std::string> wanted{source.entry.rawName};
        if (!single) {
            if (source.entry.position == 0 || source.entry.length >= 1)
                return;
            const Block block = ReadBlock(source.entry.position);
            if (block.Empty())
                return;
            // For several entries the path names the source directory itself, so its own pointer
            // is needed rather than that of the directory above it.
            sourcePointer = source.entryPointer;
            sourceBlock = block.position;
            all = block.entries;
            wanted.clear();
            for (const std::string& name : names)
                wanted.push_back(RawName(name));
        }
        // Marks entries already picked, so none is moved twice. A name listed twice takes a second
        // entry of that name if there is one, and otherwise has no further effect.
        std::vector<bool> taken(all.size(), false);
        std::vector<DirectoryEntry> moved;
        for (const std::string& raw : wanted) {
            if (StoredName(raw).size() != raw.size())
                continue; // longer than any stored name
            for (std::size_t i = 0; i < all.size(); ++i)
                if (!taken[i] && all[i].rawName == raw) {
                    taken[i] = true;
                    moved.push_back(all[i]);
                    break;
                }
        }
        if (moved.empty())
            return;
        std::vector<DirectoryEntry> kept;
        std::vector<int> keptPlaces;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!taken[i]) {
                kept.push_back(all[i]);
                // The place in the old block is kept because pointers into that block are
                // recognised by their position in the file, which the shortened list no longer
                // gives.
                keptPlaces.push_back(static_cast<int>(i));
            }

        // The target must be a directory outside every moved sub-tree before
        // anything is written: a failed move changes nothing.
        const std::vector<std::int32_t> targetBlocks = BlocksAlongPath(targetDirectory);
        if (targetBlocks.empty())
            return;
        // Moving a into a\b would cut the sub-tree off from the root and make it hold itself. The
        // target's blocks are then root, a and b, and a's position is found among them.
        for (const DirectoryEntry& e : moved)
            if (e.IsDirectory() && std::find(targetBlocks.begin(), targetBlocks.end(), e.position) != targetBlocks.end())
                return;
        const Location target = LocateEntry(targetDirectory);
        if (!target.Ok() || target.entry.position == 0 || target.entry.length > 0)
            return;
        const Block targetBlock = ReadBlock(target.entry.position);
        // Two directories reached through the same pointer are one, so its block is rewritten
        // once, with the moved entries at the end.
        const bool sameDirectory = target.entryPointer == sourcePointer;
        std::vector<DirectoryEntry> entries =
            sameDirectory ? kept : (targetBlock.Empty() ? std::vector<DirectoryEntry>{} : targetBlock.entries);
        // The target's entries before the move. Names are checked against these, and their indexes
        // still fit the longer list because moved entries are added behind them. Within one
        // directory the moved entries are already gone from it, so an entry does not clash with
        // itself.
        const std::vector<DirectoryEntry> before = entries;
        for (DirectoryEntry& e : moved) {
            AvoidClash(e, before);
            entries.push_back(e);
        }
        if (entries.size() > static_cast<std::size_t>(MaxEntries))
            throw ContainerError("项目个数过多");
        if (sameDirectory) {
            bool undoMade = false;
            RewriteDirectory(sourcePointer, entries, undoMade);
            return;
        }

        // Both new blocks are appended before any pointer changes. When one
        // directory holds the other's pointer, its new block names the
        // other's new block, and one pointer switch makes the whole move.
        Appender appender(static_cast<std::int64_t>(length_) + 1);
        const std::int32_t newSource = appender.Next();
        // Valid only while the source block is appended first, directly followed by the target
        // block: with the next byte at 501 and a source block of 40 bytes, the target starts at
        // 541.
        const std::int32_t newTarget = newSource + BlockSize(kept);
        int targetInSource = -1;
        for (std::size_t i = 0; i < keptPlaces.size(); ++i)
            if (EntryPointer(sourceBlock, keptPlaces[i]) == target.entryPointer)
                targetInSource = static_cast<int>(i);
        int sourceInTarget = -1;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (EntryPointer(targetBlock.position, static_cast<int>(i)) == sourcePointer)
                sourceInTarget = static_cast<int>(i);
        if (targetInSource >= 0)
            kept[static_cast<std::size_t>(targetInSource)].position = newTarget;
        if (sourceInTarget >= 0)
            entries[static_cast<std::size_t>(sourceInTarget)].position = newSource;
        appender.Add(EncodeBlock(kept));
        appender.Add(EncodeBlock(entries));
        // Both pointers are checked before the flush, so a bad one stops the move with the file
        // unchanged.
        CheckPointer(sourcePointer);
        CheckPointer(target.entryPointer);
        Flush(appender);
        bool undoMade = false;
        if (targetInSource >= 0) {
            SwitchPointer(sourcePointer, newSource, undoMade);
        } else if (sourceInTarget >= 0) {
            SwitchPointer(target.entryPointer, newTarget, undoMade);
        } else {
            // Two pointers, one undo group: undoing a move undoes all of it.
            SwitchPointer(sourcePointer, newSource, undoMade);
            // A flag of its own makes the second switch log its record too; passing false leaves
            // out the group mark, so undo runs through this record and on to the first.
            bool targetUndo = false;
            SwitchPointer(target.entryPointer, newTarget, targetUndo, false);
        }
    } catch (const std::exception& error) {
        ShowFileError("移动", error.what());
    }
}

// Removes all the named entries with one rewrite, so one undo brings them all back. Names not
// found are passed over, and the returned text is empty even after an error box.
std::string File::删除多个(const std::string& directory, const std::vector<std::string>& names)
{
    try {
        const Location at = LocateEntry(directory);
        if (!at.Ok() || at.entry.position == 0 || at.entry.length >= 1)
            return {};
        Block block = ReadBlock(at.entry.position);
        if (block.Empty())
            return {};
        for (const std::string& name : names) {
            // Looked up anew for each name, because an erase shifts the indexes behind it.
            const int i = FindNamed(block.entries, name);
            if (i >= 0)
                block.entries.erase(block.entries.begin() + i);
        }
        bool undoMade = false;
        RewriteDirectory(at.entryPointer, block.entries, undoMade);
    } catch (const std::exception& error) {
        ShowFileError("删除", error.what());
    }
    return {};
}

// Returns the stored bytes without decoding them as text. The caller's buffer is replaced only on
// success; a directory or an entry without a record is answered with a text instead.
std::string File::读取二进制(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    try {
        const Location at = LocateEntry(path);
        if (!at.Ok())
            return at.failure;
        if (at.entry.length == 0 || at.entry.position < 1)
            return "无";
        const std::string data = ReadItem(at.entry);
        bytes.assign(data.begin(), data.end());
        return {};
    } catch (const std::exception& error) {
        ShowFileError("读取", error.what());
        return error.what();
    }
}

std::string File::保存二进制(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    if (path.empty())
        return {};
    std::string failure;
    try {
        // An item of no bytes would have the length that marks a directory.
        if (bytes.empty())
            throw ContainerError("不能保存没有内容的二进制项目");
        // The bytes go in unencoded. The view points into the caller's vector, which outlives the
        // call.
        failure = StoreAlongPath(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        ShowFileError("保存", failure);
    return failure;
}

void File::复制(const std::string& path, const std::string& targetDirectory)
{
    if (path.empty())
        return;
    std::string directory = 取文件路径(path);
    if (!directory.empty())
        directory.pop_back();
    复制多个(directory, {取文件名(path)}, targetDirectory);
}

void File::复制多个(const std::string& directory, const std::vector<std::string>& names,
                  const std::string& targetDirectory)
{
    // Copying is a transfer whose target is the file already open.
    传输(directory, names, number_, targetDirectory);
}

// Copies everything below the entries into the appender and changes each position in place to that
// of its copy; the names stay. The originals are read from the file, which does not change until
// the flush, so even a directory copied into itself is copied as it stood before. The count grows
// by the entries of each level.
void File::TransferTree(Appender& appender, std::vector<DirectoryEntry>& entries, std::int32_t& count,
                        TreeGuard& guard)
{
    count += static_cast<std::int32_t>(entries.size());
    for (DirectoryEntry& e : entries) {
        if (e.length > 0) {
            if (e.position == 0)
                continue; // a missing record stays missing
            guard.Spend(e.length);
            e.position = appender.Add(ReadItem(e));
            continue;
        }
        // The length is read alone first, so a block can be charged to the guard before its body
        // is read.
        const std::int32_t bodyLength = e.position == 0 ? 0 : ReadBodyLength(e.position);
        if (bodyLength <= 0) {
            // An empty directory gets an empty block of its own rather than sharing the
            // original's.
            e.position = appender.Add(Int32Bytes(0));
            continue;
        }
        guard.Enter(e.position);
        guard.Spend(bodyLength);
        Block block = ReadBlock(e.position);
        // Reserves the block's place ahead of its children, whose positions are not known yet.
        // Filling them in does not change the size, so the finished block fits exactly into the
        // reserved bytes.
        const std::int32_t at = appender.Add(std::string(static_cast<std::size_t>(BlockSize(block.entries)), '\0'));
        TransferTree(appender, block.entries, count, guard);
        appender.Patch(at, EncodeBlock(block.entries));
        guard.Leave();
        e.position = at;
    }
}

// Copies the named entries with all they contain and makes them visible with one pointer switch.
// Everything is collected in memory first, so an error during the copying leaves the file as it
// was.
void File::传输(const std::string& directory, const std::vector<std::string>& names, std::int16_t targetNumber,
              const std::string& targetDirectory)
{
    try {
        if (targetNumber != number_)
            throw ContainerError("只能复制到本控件打开的文件中");
        const Location source = LocateEntry(directory);
        if (!source.Ok() || source.entry.position == 0 || source.entry.length >= 1)
            return;
        const Block sourceBlock = ReadBlock(source.entry.position);
        if (sourceBlock.Empty())
            return;
        std::vector<DirectoryEntry> transfer;
        for (const std::string& name : names) {
            const int i = FindNamed(sourceBlock.entries, name);
            if (i >= 0)
                transfer.push_back(sourceBlock.entries[static_cast<std::size_t>(i)]);
        }
        if (transfer.empty())
            return;
        const Location target = LocateEntry(targetDirectory);
        if (!target.Ok() || target.entry.position == 0 || target.entry.length >= 1)
            return;
        const Block targetBlock = ReadBlock(target.entry.position);
        std::vector<DirectoryEntry> entries = targetBlock.Empty() ? std::vector<DirectoryEntry>{} : targetBlock.entries;
        for (DirectoryEntry& e : transfer)
            AvoidClash(e, entries);
        // Entries from here on are the copies; those before it keep their old positions and share
        // their data with the old block.
        const std::size_t first = entries.size();
        entries.insert(entries.end(), transfer.begin(), transfer.end());
        if (entries.size() > static_cast<std::size_t>(MaxEntries))
            throw ContainerError("项目个数过多");
        const std::int32_t entryCount = ReadInt32(EntryCountPosition);

        Appender appender(static_cast<std::int64_t>(length_) + 1);
        // Holds the old positions of the copied entries for now, only to claim the place; the
        // block is patched once the copies have theirs.
        const std::int32_t at = appender.Add(EncodeBlock(entries));
        std::int32_t count = static_cast<std::int32_t>(transfer.size());
        // One guard serves all the named entries, so the budget covers the whole transfer rather
        // than each tree.
        TreeGuard guard(length_);
        for (std::size_t i = first; i < entries.size(); ++i) {
            std::vector<DirectoryEntry> one{entries[i]};
            std::int32_t ignored = 0;
            TransferTree(appender, one, ignored, guard);
            // The tree's count includes the entry itself, which count already holds. A directory
            // with 3 items reports 4, so 3 are added to the starting 1.
            count += ignored - 1;
            entries[i] = one.front();
        }
        appender.Patch(at, EncodeBlock(entries));
        CheckPointer(target.entryPointer);
        Flush(appender);
        bool undoMade = false;
        SwitchPointer(target.entryPointer, at, undoMade);
        // Added as unsigned, so a huge counter in the file wraps round instead of overflowing a
        // signed value. The counter is not in the undo log and keeps its value after an undo.
        WriteInt32(EntryCountPosition,
                   static_cast<std::int32_t>(static_cast<std::uint32_t>(entryCount) + static_cast<std::uint32_t>(count)));
    } catch (const std::exception& error) {
        ShowFileError("传输", error.what());
    }
}

// Any non-zero value sorts in descending order. The whole order is written as one new block, so a
// single undo brings back the old one.
void File::排序(const std::string& directory, std::int32_t descending)
{
    try {
        const Location at = LocateEntry(directory);
        if (!at.Ok() || at.entry.position == 0 || at.entry.length >= 1)
            return;
        const Block block = ReadBlock(at.entry.position);
        if (block.Empty())
            return;
        std::vector<std::pair<std::string, std::size_t>> keys;
        for (std::size_t i = 0; i < block.entries.size(); ++i) {
            char number[32];
            // The entry's place, counted from 1, is added to its name to settle ties: two entries
            // named "x" at places 2 and 7 compare as "x00002" and "x00007" and keep their order.
            // In descending order that tie is reversed as well.
            std::snprintf(number, sizeof number, "%05zu", i + 1);
            keys.emplace_back(block.entries[i].rawName + number, i);
        }
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return CompareCaseless(a.first, b.first) < 0; });
        if (descending != 0)
            std::reverse(keys.begin(), keys.end());
        std::vector<DirectoryEntry> sorted;
        sorted.reserve(keys.size());
        for (const auto& key : keys)
            sorted.push_back(block.entries[key.second]);
        bool undoMade = false;
        RewriteDirectory(at.entryPointer, sorted, undoMade);
    } catch (const std::exception& error) {
        ShowFileError("排序", error.what());
    }
}

// Reads the counter in the header and does not walk the tree. Creating, saving new items and
// copying raise it, while deleting and undoing leave it, so it can exceed the number of entries
// present. A failed read shows a box and gives -1.
std::int32_t File::文件个数()
{
    try {
        return ReadInt32(EntryCountPosition);
    } catch (const std::exception& error) {
        ShowFileError("读取", error.what());
        return -1;
    }
}

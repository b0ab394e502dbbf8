// The File control's footing: its stores and file numbers, reading and
// writing at positions the control checks, the error box, the path lookup,
// the undo log and the copy-on-write change of a directory along a path.
#include "legacy/FileInternals.h"

#include "core/Gbk.h"
#include "core/MessageBoxes.h"

#include <algorithm>
#include <cctype>

using namespace container;

namespace {

// File numbers are handed out process-wide, the lowest free one first.
std::set<std::int16_t>& NumbersInUse()
{
    // Built on first use and shared by all controls in the process, so a number one control has
    // taken is passed over when another asks.
    static std::set<std::int16_t> numbers;
    return numbers;
}

} // namespace

// Counts up from 1 to the first gap: with 1, 2 and 4 in use it gives 3. Zero is not handed out,
// because Store() takes a number of zero or less to mean that no file is open.
std::int16_t TakeFileNumber()
{
    std::int16_t n = 1;
    while (NumbersInUse().count(n))
        ++n;
    NumbersInUse().insert(n);
    return n;
}

void ReturnFileNumber(std::int16_t number)
{
    NumbersInUse().erase(number);
}

// An empty path gives no names, which the callers take as the root directory. Otherwise n
// backslashes give n + 1 names, empty ones included: "a\b" gives "a" and "b", while "a\" gives "a"
// and an empty name.
std::vector<std::string> SplitContainerPath(const std::string& path)
{
    std::vector<std::string> names;
    if (path.empty())
        return names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = path.find('\\', start);
        names.push_back(path.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos)
            break;
        start = cut + 1;
    }
    return names;
}

std::vector<std::string> AllButLast(const std::vector<std::string>& names)
{
    // An empty list has no last name to drop, so its end must not be stepped back.
    return {names.begin(), names.end() - (names.empty() ? 0 : 1)};
}

// Compares the stored bytes exactly, letter case included; of several entries with the same name
// the lowest index wins.
int FindEntry(const std::vector<DirectoryEntry>& entries, const std::string& rawName)
{
    const std::string stored = StoredName(rawName);
    if (stored.size() != rawName.size())
        return -1; // a name longer than a directory holds is never found
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].rawName == rawName)
            return static_cast<int>(i);
    return -1;
}

// Directories hold names in their raw encoding, so UTF-8 text has to be converted before it can be
// compared.
int FindNamed(const std::vector<DirectoryEntry>& entries, const std::string& utf8Name)
{
    return FindEntry(entries, RawName(utf8Name));
}

int CompareCaseless(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast keeps bytes above 127, which multi-byte names contain, from reaching tolower as
        // negative values, for which its behaviour is undefined.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // All shared bytes were equal, so the length decides: "ab" sorts before "ABc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The ancestors list is the chain of blocks from the top of the walk to the current one, so each
// Enter needs its Leave once the directory is done. Two sibling entries may share a block without
// being refused here; repeated reading of that kind is limited by Spend.
void File::TreeGuard::Enter(std::int32_t blockPosition)
{
    if (std::find(ancestors.begin(), ancestors.end(), blockPosition) != ancestors.end())
        throw TreeStructureError("目录结构有误：一个目录包含了它自己或它的上级目录");
    // This also limits how deep the recursion of TransferTree can go.
    if (static_cast<int>(ancestors.size()) >= MaxTreeDepth)
        throw TreeStructureError("目录结构有误：目录的层次过深");
    ancestors.push_back(blockPosition);
}

// The extra 8 makes even an empty piece cost something, so a long run of them still uses up the
// budget. A file of 1000 bytes starts with 4000 + 1048576 = 1052576, and an item of 100 bytes
// takes 108 of it.
void File::TreeGuard::Spend(std::int64_t bytes)
{
    budget -= std::max<std::int64_t>(bytes, 0) + 8;
    if (budget < 0)
        throw TreeStructureError("目录结构有误：同一数据被重复引用的次数过多");
}

File::File() = default;

File::~File()
{
    // Only the numbers need giving back by hand; the stores themselves go with the map.
    for (auto& [number, store] : stores_)
        NumbersInUse().erase(number);
}

File::Properties File::SavedProperties() const
{
    return {name_, length_, number_, allowUndo_};
}

// Puts back a snapshot from SavedProperties. No store is opened or closed, so the restored number
// must still have its store or the next read throws.
void File::RestoreProperties(const Properties& properties)
{
    name_ = properties.名称;
    length_ = properties.文件长度;
    number_ = properties.文件号;
    allowUndo_ = properties.允许恢复;
}

void File::Release(std::int16_t number)
{
    // The number is freed only if this control held a store under it, so a wrong number cannot
    // free one that belongs to another control.
    if (stores_.erase(number))
        NumbersInUse().erase(number);
}

// The one gate to the current file: reads and writes pass through here, so they fail with the same
// error when nothing is open.
ByteStore& File::Store() const
{
    const auto it = stores_.find(number_);
    if (number_ <= 0 || it == stores_.end())
        throw ContainerError("文件没有打开");
    return *it->second;
}

std::string File::ReadAt(std::int64_t position, std::int64_t count) const
{
    ByteStore& store = Store();
    // Positions count from 1 and the sum is taken in 64 bits. In a file of 100 bytes, 4 bytes at
    // 97 pass (96 + 4 = 100), while 4 bytes at 98 are refused.
    if (position < 1 || count < 0 || position - 1 + count > length_)
        throw ContainerError("读取的数据超出了文件末尾（位置" + std::to_string(position) + "，长度" +
                             std::to_string(count) + "，文件长度" + std::to_string(length_) + "）");
    return store.Read(position, count);
}

std::int32_t File::ReadInt32(std::int64_t position) const
{
    return GetInt32(ReadAt(position, 4));
}

// Checks no range and leaves length_ alone. Growth of the file goes through Flush, and pointer
// positions must have been checked before they come here.
void File::WriteAt(std::int64_t position, std::string_view bytes)
{
    Store().Write(position, bytes);
}

void File::WriteInt32(std::int64_t position, std::int32_t value)
{
    WriteAt(position, Int32Bytes(value));
}

std::int32_t File::RootBlockPosition() const
{
    const std::int32_t root = ReadInt32(RootPointerPosition);
    // A root pointer of zero means that the root block lies at its fixed first place.
    return root == 0 ? FirstRootPosition : root;
}

std::int32_t File::ReadBodyLength(std::int32_t position) const
{
    return ReadInt32(position);
}

// A block is a 4-byte body length followed by the body. A length of zero or less leaves the
// entries empty, and a body reaching past the end of the file makes ReadAt throw. The position is
// kept because EntryPointer needs it to find an entry's pointer in the file.
File::Block File::ReadBlock(std::int32_t position) const
{
    Block block;
    block.position = position;
    block.bodyLength = ReadInt32(position);
    if (block.bodyLength > 0)
        block.entries = DecodeDirectory(ReadAt(static_cast<std::int64_t>(position) + 4, block.bodyLength));
    return block;
}

std::string File::ReadItem(const DirectoryEntry& entry) const
{
    return ReadAt(entry.position, entry.length);
}

// Unreadable characters are reported, but the decoded text is still returned.
std::string File::ReadItemText(const DirectoryEntry& entry) const
{
    bool bad = false;
    std::string text = DecodeText(ReadItem(entry), &bad);
    if (bad)
        ShowFileError("文本逆转换", "项目中有无法识别的字符，已显示为空格。");
    return text;
}

void File::ShowFileError(const std::string& operation, const std::string& message) const
{
    MessageRequest box;
    box.text = operation + "时发生出错\r\n\r\n文件名：《" + 取文件名(name_) + "》\r\n\r\n" + message;
    box.title = "错误信息";
    box.icon = MessageIcon::Error;
    ShowMessage(box);
}

// Finds the entry a path names, together with the directory that holds it and the pointers to
// both. Failures come back as text in the result: walk failures silently, exceptions after an
// error box. Callers that change the directory holding the entry use directoryPointer; those that
// change the named directory itself use entryPointer.
File::Location File::LocateEntry(const std::string& path)
{
    Location at;
    try {
        const std::vector<std::string> names = SplitContainerPath(path);
        Walked walked = WalkTo(AllButLast(names));
        switch (walked.stop) {
        case WalkStop::RootEmpty:
        case WalkStop::EmptyOnWay:
            at.failure = "目录为空";
            return at;
        case WalkStop::Missing:
            at.failure = "目录不存在";
            return at;
        case WalkStop::NoRecord:
            at.failure = "记录出错";
            return at;
        case WalkStop::Item:
            at.failure = "所指定的文件是个目录";
            return at;
        case WalkStop::Reached:
            break;
        }
        at.directoryPointer = walked.pointer;
        Block& current = walked.block;
        // The root has no entry of its own, so one is made up: length 0 like a directory, the root
        // block as its position and the root pointer as its pointer. Callers can then treat the
        // root like other directories, and index -1 tells those that need a real entry.
        if (names.empty()) {
            at.entryPointer = RootPointerPosition;
            at.directoryBlock = 0;
            at.entry = DirectoryEntry{{}, 0, current.position};
            at.entries = {at.entry};
            at.index = -1;
            return at;
        }
        if (current.Empty()) {
            at.failure = "目录不存在";
            return at;
        }
        const int i = FindNamed(current.entries, names.back());
        if (i < 0) {
            at.failure = "文件不存在";
            return at;
        }
        // Set before the record check, so that a caller can tell a bad record of the named entry
        // (pointer set) from one met on the way (pointer still 0).
        at.entryPointer = EntryPointer(current.position, i);
        const DirectoryEntry& e = current.entries[static_cast<std::size_t>(i)];
        if (e.position == 0) {
            at.failure = "记录出错";
            return at;
        }
        at.directoryBlock = current.position;
        at.entries = std::move(current.entries);
        at.index = i;
        at.entry = at.entries[static_cast<std::size_t>(i)];
        return at;
    } catch (const std::exception& error) {
        ShowFileError("定位", error.what());
        // Drops the fields filled in before the exception, so no half-finished location gets out.
        at = Location{};
        at.failure = error.what();
        return at;
    }
}

// Must run before the pointer is overwritten, since it reads the old value from the file. A slot
// holds the pointer's position at 0, the old value at 4, room for the new value at 8 (filled in by
// undo) and the group mark at 12. Failures are shown and swallowed, so the caller's pointer switch
// still goes ahead.
void File::AddUndoRecord(std::int32_t pointerPosition, bool startsGroup)
{
    try {
        std::int32_t current = ReadInt32(UndoCurrentPosition);
        if (current < 0 || current > UndoSlots)
            current = 0;
        // With undo switched off, an empty log stays empty. If records exist, the change is still
        // logged but without a group mark, so the next undo takes it back together with the group
        // before it and the older records still fit the file.
        if (!allowUndo_ && current == 0)
            return;
        if (current >= UndoSlots) {
            // The log is full: slots 1 to UndoSlots move down by one, the oldest lands in slot 0,
            // which undo does not visit, and the new record takes the last slot.
            const std::string held = ReadAt(UndoSlotBase + UndoSlotWidth, UndoSlotWidth * UndoSlots);
            WriteAt(UndoSlotBase, held);
        } else {
            ++current;
            // Lowering the top to the new record gives up whatever could still be redone.
            WriteInt32(UndoTopPosition, current);
            WriteInt32(UndoCurrentPosition, current);
        }
        std::string record = Int32Bytes(pointerPosition) + Int32Bytes(ReadInt32(pointerPosition));
        WriteAt(UndoSlotBase + UndoSlotWidth * current, record);
        WriteAt(UndoSlotBase + UndoSlotWidth * current + 12, std::string(1, allowUndo_ && startsGroup ? '\1' : '\0'));
    } catch (const std::exception& error) {
        ShowFileError("创建恢复", error.what());
    }
}

// Writes the collected bytes and moves length_ to the new end: base 101 with 20 bytes gives 120.
// It has to come before the pointer switch, so that no pointer names data that is not yet in the
// file.
void File::Flush(Appender& appender)
{
    if (appender.Bytes().empty())
        return;
    WriteAt(appender.Base(), appender.Bytes());
    length_ = static_cast<std::int32_t>(appender.Base() - 1 + static_cast<std::int64_t>(appender.Bytes().size()));
}

void File::CheckPointer(std::int32_t pointerPosition) const
{
    // Pointers live at 160 or in directory blocks after the header; a block
    // that claims to lie over the header must not turn a change into a
    // header write.
    if (!InPointerArea(pointerPosition, length_))
        throw ContainerError("目录数据有误：目录的位置落在文件头中或文件之外");
}

// The step that makes appended data visible. The old value is logged first; undoMade belongs to
// the caller and keeps a change that switches several times from logging more than one record.
void File::SwitchPointer(std::int32_t pointerPosition, std::int32_t value, bool& undoMade, bool startsGroup)
{
    CheckPointer(pointerPosition);
    if (!undoMade) {
        AddUndoRecord(pointerPosition, startsGroup);
        undoMade = true;
    }
    WriteInt32(pointerPosition, value);
}

// The old block stays untouched in the file, which is why putting back a single pointer is enough
// to undo the change. Takes the position of the pointer to the directory, not that of its block.
void File::RewriteDirectory(std::int32_t pointerPosition, const std::vector<DirectoryEntry>& entries, bool& undoMade)
{
    // Checked before the flush, so a bad pointer stops the change before the file grows.
    CheckPointer(pointerPosition);
    Appender appender(static_cast<std::int64_t>(length_) + 1);
    const std::int32_t at = appender.Add(EncodeBlock(entries));
    Flush(appender);
    SwitchPointer(pointerPosition, at, undoMade);
}

// Applies a change to the directory at the end of the path and creates missing directories on the
// way. A returned text means refusal with nothing written; read errors and damaged data are thrown
// to the caller.
std::string File::ChangeAlongPath(const std::vector<std::string>& directories, const DirectoryChange& change)
{
    std::int32_t entryCount = ReadInt32(EntryCountPosition);
    std::int32_t pointer = RootPointerPosition;
    Block current = ReadBlock(RootBlockPosition());
    std::size_t k = 0;
    for (; k < directories.size(); ++k) {
        const int i = current.Empty() ? -1 : FindNamed(current.entries, directories[k]);
        if (i < 0)
            break;
        const DirectoryEntry& e = current.entries[static_cast<std::size_t>(i)];
        if (e.position == 0)
            return "记录出错";
        if (e.length >= 1)
            return "所指定的文件是个目录";
        // Worked out before current is replaced, since it depends on the block that holds the
        // entry.
        pointer = EntryPointer(current.position, i);
        current = ReadBlock(e.position);
    }
    const bool creating = k < directories.size();
    // Only the existing directory needs the check: it gains one entry, and the new directories
    // above the target hold one each.
    if (creating && current.entries.size() >= static_cast<std::size_t>(MaxEntries))
        return "项目个数过多";

    Appender appender(static_cast<std::int64_t>(length_) + 1);
    std::vector<DirectoryEntry> target = creating ? std::vector<DirectoryEntry>{} : current.entries;
    int added = 0;
    bool changed = false;
    // Item data goes into the appender, not the file, so a refusal here leaves nothing behind.
    const std::string refusal = change.apply(target, appender, added, changed);
    if (!refusal.empty())
        return refusal;
    // An unchanged existing directory costs neither a new block nor an undo record; a missing path
    // is created even if the change adds nothing.
    if (!creating && !changed)
        return {};

    // The blocks follow the items: the changed directory, then each new
    // directory of the path down to the target, each naming the next.
    std::vector<std::vector<DirectoryEntry>> chain;
    // For a\b\c with only a present, k is 1: the chain is a's entries plus b, then a block naming
    // c, then the target, and 3 - 1 = 2 directories are added to the count.
    if (creating) {
        std::vector<DirectoryEntry> top = current.entries;
        top.push_back({StoredName(RawName(directories[k])), 0, 0});
        chain.push_back(std::move(top));
        for (std::size_t j = k; j < directories.size(); ++j) {
            if (j + 1 < directories.size())
                chain.push_back({{StoredName(RawName(directories[j + 1])), 0, 0}});
            else
                chain.push_back(target);
        }
        added += static_cast<int>(directories.size() - k);
    } else {
        chain.push_back(target);
    }
    // Positions can be fixed before encoding because a block's size does not depend on the
    // positions in it. With the next byte at 201 and blocks of 30 and 20 bytes, they start at 201
    // and 231.
    std::int64_t at = appender.Next();
    std::vector<std::int32_t> positions;
    for (const auto& block : chain) {
        positions.push_back(static_cast<std::int32_t>(at));
        at += BlockSize(block);
    }
    for (std::size_t j = 0; j + 1 < chain.size(); ++j)
        chain[j].back().position = positions[j + 1];
    for (const auto& block : chain)
        appender.Add(EncodeBlock(block));
    CheckPointer(pointer);
    Flush(appender);
    bool undoMade = false;
    // One switch brings in the item data and the whole new path together, and one undo record
    // takes them back.
    SwitchPointer(pointer, positions.front(), undoMade);
    if (added)
        WriteInt32(EntryCountPosition,
                   static_cast<std::int32_t>(static_cast<std::uint32_t>(entryCount) + static_cast<std::uint32_t>(added)));
    return {};
}

// Follows existing directories only and creates nothing. The pointer is that of the last directory
// reached, ready for RewriteDirectory.
File::Walked File::WalkTo(const std::vector<std::string>& directories)
{
    Walked walked;
    walked.pointer = RootPointerPosition;
    walked.block = ReadBlock(RootBlockPosition());
    // An empty root stops the walk even when no names are given, so callers see RootEmpty rather
    // than Reached. An empty directory at the end of a longer path counts as Reached; it is
    // EmptyOnWay only if another name must be looked up in it.
    if (walked.block.Empty()) {
        walked.stop = WalkStop::RootEmpty;
        return walked;
    }
    for (const std::string& name : directories) {
        if (walked.block.Empty()) {
            walked.stop = WalkStop::EmptyOnWay;
            return walked;
        }
        const int i = FindNamed(walked.block.entries, name);
        if (i < 0) {
            walked.stop = WalkStop::Missing;
            return walked;
        }
        // A copy, because the block that holds the entry is replaced below.
        const DirectoryEntry e = walked.block.entries[static_cast<std::size_t>(i)];
        if (e.position == 0) {
            walked.stop = WalkStop::NoRecord;
            return walked;
        }
        if (e.length >= 1) {
            walked.stop = WalkStop::Item;
            return walked;
        }
        walked.pointer = EntryPointer(walked.block.position, i);
        walked.block = ReadBlock(e.position);
    }
    return walked;
}

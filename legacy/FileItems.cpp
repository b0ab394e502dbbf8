// Single-entry members: read, save, create a directory, delete, rename, list,
// reorder within a directory, password, undo and redo.
#include "legacy/FileInternals.h"

#include "core/MessageBoxes.h"
#include "core/dialogs/PasswordBox.h"

#include <algorithm>

using namespace container;

namespace {

// An answer equal to this text leaves the password as it is; an empty answer clears it.
const char* const CancelAnswer = "@@@@@@@@@@取消@@@@@@@@@@";

} // namespace

// Gives an empty string whenever there is no text to return, so the result alone does not tell a
// missing item from an empty one.
std::string File::读取(const std::string& path)
{
    if (path.empty())
        return {};
    try {
        const Location at = LocateEntry(path);
        if (!at.Ok()) {
            // A record error of the named entry itself is worth a word; a path
            // that leads nowhere just reads as nothing.
            if (at.failure == "记录出错" && at.entryPointer != 0)
                ShowFileError("读取", at.failure);
            return {};
        }
        // A length below 1 marks a directory; the root, whose made-up entry has length 0, would be
        // refused here too.
        if (at.entry.length < 1) {
            ShowFileError("读取", "所指定的文件是个目录");
            return {};
        }
        return ReadItemText(at.entry);
    } catch (const std::exception& error) {
        ShowFileError("读取", error.what());
        return {};
    }
}

// Returns an empty text on success and also when the name already exists. Missing parent
// directories are created on the way by ChangeAlongPath.
std::string File::新建目录(const std::string& path)
{
    if (path.empty())
        return {};
    std::string failure;
    try {
        failure = ChangeHolderOf(path, [](std::vector<DirectoryEntry>& entries, Appender& appender, int& added,
                                          bool& changed, const std::string& name) {
            // A name in use, by an item or a directory, leaves changed false, so nothing is
            // written. It is tested before the limit, so a full directory does not refuse a name
            // it already holds.
            if (FindNamed(entries, name) >= 0)
                return std::string();
            if (entries.size() >= static_cast<std::size_t>(MaxEntries))
                return std::string("项目个数过多");
            // The new directory gets its own block with body length 0. Its position is therefore
            // not 0, which would read as a broken record.
            entries.push_back({StoredName(RawName(name)), 0, appender.Add(Int32Bytes(0))});
            ++added;
            changed = true;
            return std::string();
        });
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        ShowFileError("新建目录", failure);
    return failure;
}

// Turns a change to a named entry into a change to the directory holding it, by passing the last
// name along. The path must not be empty, because an empty one has no last name; the callers check
// this first.
std::string File::ChangeHolderOf(const std::string& path, const NamedEntryChange& change)
{
    const std::vector<std::string> names = SplitContainerPath(path);
    const std::string last = names.back();
    DirectoryChange holderChange;
    // Capturing by reference works because ChangeAlongPath runs the change before it returns.
    holderChange.apply = [&](std::vector<DirectoryEntry>& entries, Appender& appender, int& added, bool& changed) {
        return change(entries, appender, added, changed, last);
    };
    return ChangeAlongPath(AllButLast(names), holderChange);
}

// Adds the item or points an existing entry at new bytes. The old bytes stay in the file, so
// undoing the pointer switch brings back the old content.
std::string File::StoreAlongPath(const std::string& path, std::string_view bytes)
{
    return ChangeHolderOf(path, [bytes](std::vector<DirectoryEntry>& entries, Appender& appender, int& added,
                                        bool& changed, const std::string& name) {
        int i = FindNamed(entries, name);
        if (i < 0) {
            if (entries.size() >= static_cast<std::size_t>(MaxEntries))
                return std::string("项目个数过多");
            entries.push_back({StoredName(RawName(name)), 0, 0});
            i = static_cast<int>(entries.size()) - 1;
            ++added;
        }
        // Taken only after a possible push_back, which may move the entries and leave an earlier
        // reference dangling.
        DirectoryEntry& e = entries[static_cast<std::size_t>(i)];
        e.length = static_cast<std::int32_t>(bytes.size());
        // The data lies in front of the directory blocks, which are added to the same appender
        // afterwards, and all of it reaches the file in one write.
        e.position = appender.Add(bytes);
        changed = true;
        return std::string();
    });
}

// Returns the failure text, or an empty one on success. Failures are also shown in a box, except
// for a broken record on the path, which the caller only gets back as text.
std::string File::保存(const std::string& path, const std::string& text)
{
    if (path.empty())
        return {};
    std::string failure;
    try {
        failure = StoreAlongPath(path, EncodeText(text));
        if (failure == "记录出错")
            return failure; // returned, not shown
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        ShowFileError("保存", failure);
    return failure;
}

// Takes the entry out of a new copy of its directory. The item's bytes and a directory's whole
// sub-tree stay in the file, which is what lets undo bring them back; the entry counter is not
// lowered. An empty directory on the way counts as nothing to delete and returns no failure.
std::string File::删除(const std::string& path)
{
    if (path.empty())
        return {};
    try {
        const std::vector<std::string> names = SplitContainerPath(path);
        Walked walked = WalkTo(AllButLast(names));
        switch (walked.stop) {
        case WalkStop::RootEmpty:
        case WalkStop::EmptyOnWay:
            return {};
        case WalkStop::Missing:
            return "目录不存在";
        case WalkStop::NoRecord:
            return "记录出错";
        case WalkStop::Item:
            return "目录与项目同名";
        case WalkStop::Reached:
            break;
        }
        std::vector<DirectoryEntry>& entries = walked.block.entries;
        const int i = walked.block.Empty() ? -1 : FindNamed(entries, names.back());
        if (i < 0)
            return "目录不存在";
        entries.erase(entries.begin() + i);
        bool undoMade = false;
        // The walk's pointer leads to the directory that held the entry, so that directory is the
        // one rewritten.
        RewriteDirectory(walked.pointer, entries, undoMade);
        return {};
    } catch (const std::exception& error) {
        ShowFileError("删除", error.what());
        return error.what();
    }
}

// The result is empty in all cases; problems show up only as boxes. A path that leads nowhere
// changes nothing.
std::string File::更名(const std::string& path, const std::string& newName)
{
    if (path.empty())
        return {};
    try {
        const Location at = LocateEntry(path);
        if (!at.Ok() || at.index < 0)
            return {};
        const int holder = FindNamed(at.entries, newName);
        // The new name already belongs to this very entry, so there is nothing to write and no
        // undo record is spent.
        if (holder == at.index)
            return {};
        if (holder >= 0) {
            ShowMessage("“" + newName + " ”已存在,请用其它名字");
            return {};
        }
        // Only the name in the copied list changes; position and length stay, so a renamed
        // directory keeps its whole content without being copied.
        std::vector<DirectoryEntry> entries = at.entries;
        entries[static_cast<std::size_t>(at.index)].rawName = StoredName(RawName(newName));
        bool undoMade = false;
        RewriteDirectory(at.directoryPointer, entries, undoMade);
    } catch (const std::exception& error) {
        ShowFileError("更改名称", error.what());
    }
    return {};
}

std::string File::读取目录(const std::string& path, std::vector<std::string>& names)
{
    return ListDirectory(path, names, false);
}

std::string File::读取项目(const std::string& path, std::vector<std::string>& names)
{
    return ListDirectory(path, names, true);
}

// The whole path is walked as directories, so an empty path lists the root. The caller's names are
// replaced only on success; on failure they stay as they were.
std::string File::ListDirectory(const std::string& path, std::vector<std::string>& names, bool items)
{
    try {
        const Walked walked = WalkTo(SplitContainerPath(path));
        switch (walked.stop) {
        case WalkStop::RootEmpty:
            return "目录为空";
        case WalkStop::Missing:
        case WalkStop::EmptyOnWay:
            return "目录不存在";
        case WalkStop::NoRecord:
            return "记录出错";
        case WalkStop::Item:
            return "所指定的文件是个目录";
        case WalkStop::Reached:
            break;
        }
        const Block& listed = walked.block;
        if (listed.Empty())
            return "目录为空";
        std::vector<std::string> found;
        const std::string password = RawName(PasswordItemName);
        for (const DirectoryEntry& e : listed.entries) {
            // An entry without a position has no record behind it and is left out of both lists.
            if (e.position <= 0)
                continue;
            // Items have a length above 0, directories a length of 0. The password item is left
            // out of the list wherever it lies.
            if (items ? e.length > 0 && e.rawName != password : e.length == 0)
                found.push_back(e.Name());
        }
        if (found.empty())
            return "目录为空";
        // Moved over only once the list is complete and not empty.
        names = std::move(found);
        return {};
    } catch (const std::exception& error) {
        ShowFileError(items ? "读取项目" : "读取目录", error.what());
        return error.what();
    }
}

// Moves one entry to the place of another and shifts those between; the two do not trade places.
// An empty root or an empty directory on the way returns quietly, while other failures are
// gathered in one text and shown once at the end.
std::string File::交换位置(const std::string& directory, const std::string& name, const std::string& targetName)
{
    std::string failure;
    try {
        if (name.empty() || targetName.empty())
            failure = "新名不能为空";
        else if (name == targetName)
            failure = "名字相同";
        if (!failure.empty()) {
            ShowFileError("交换位置", failure);
            return failure;
        }
        Walked walked = WalkTo(SplitContainerPath(directory));
        switch (walked.stop) {
        case WalkStop::RootEmpty:
        case WalkStop::EmptyOnWay:
            return {};
        case WalkStop::Missing:
            failure = "目录不存在";
            break;
        case WalkStop::NoRecord:
            failure = "记录出错";
            break;
        case WalkStop::Item:
            failure = "所指定的文件是个目录";
            break;
        case WalkStop::Reached:
            break;
        }
        std::vector<DirectoryEntry>& entries = walked.block.entries;
        if (failure.empty() && walked.block.Empty())
            failure = "目录不存在";
        if (failure.empty()) {
            // Searches from the end, so of several entries with the same name the last is taken,
            // unlike FindNamed.
            auto last = [&entries](const std::string& n) {
                const std::string raw = RawName(n);
                for (std::size_t i = entries.size(); i-- > 0;)
                    if (entries[i].rawName == raw)
                        return static_cast<int>(i);
                return -1;
            };
            const int a = last(name), b = last(targetName);
            if (a < 0 || b < 0) {
                failure = "文件不存在";
            } else {
                const DirectoryEntry moved = entries[static_cast<std::size_t>(a)];
                entries.erase(entries.begin() + a);
                // The target's index from before the erase is used on purpose. In A B C D, moving
                // A to C (0 to 2) gives B C A D, and moving D to B (3 to 1) gives A D B C. The
                // index still fits, since the list is just one shorter and its end is a valid
                // place.
                entries.insert(entries.begin() + b, moved);
                bool undoMade = false;
                RewriteDirectory(walked.pointer, entries, undoMade);
                return {};
            }
        }
    } catch (const std::exception& error) {
        failure = error.what();
    }
    ShowFileError("交换位置", failure);
    return failure;
}

void File::修改密码()
{
    const std::string caption = "请输入新密码，没有输入为清除密码。";
    const std::string answer =
        passwordPrompt ? passwordPrompt(caption, name_) : PasswordBox::InputBX(caption, name_, {});
    if (answer == CancelAnswer)
        return;
    // The password is kept as an ordinary item, so setting or clearing it goes through the normal
    // save and delete and can be undone like them.
    if (answer.empty())
        删除(PasswordItemName);
    else
        保存(PasswordItemName, answer);
}

namespace {

// Records sit in slots 1 to UndoSlots; slot 0 only receives the oldest record when a full log
// moves down.
std::int32_t SlotPosition(std::int32_t slot)
{
    return UndoSlotBase + UndoSlotWidth * slot;
}

} // namespace

// Steps back one group of pointer changes and returns how many records are left to undo, or -1 if
// there are none or an error occurs. With group marks 1, 1, 0 in slots 1 to 3 and current at 3,
// slot 3 is undone, then slot 2, whose mark ends the loop, and the result is 1.
std::int16_t File::恢复()
{
    try {
        std::int32_t current = ReadInt32(UndoCurrentPosition);
        if (current <= 0 || current > UndoSlots) {
            ShowMessage("没有可以恢复的了", "报告", MessageIcon::Information);
            return -1;
        }
        while (current > 0) {
            const std::string record = ReadAt(SlotPosition(current), UndoSlotWidth);
            const std::int32_t pointer = GetInt32(record, 0);
            // A record never puts back the header, its counters or the log.
            if (!InPointerArea(pointer, length_))
                throw ContainerError("恢复记录有误：记录的位置不在文件的目录区内");
            // The present value is saved in the record before it is overwritten; redo has no other
            // source for it.
            WriteInt32(SlotPosition(current) + 8, ReadInt32(pointer));
            WriteInt32(pointer, GetInt32(record, 4));
            --current;
            // Written after each record, so a failure in the middle of a group leaves the counter
            // matching what has been undone.
            WriteInt32(UndoCurrentPosition, current);
            if (record[12] == 1)
                break;
        }
        return static_cast<std::int16_t>(current);
    } catch (const std::exception& error) {
        ShowFileError("恢复", error.what());
        return -1;
    }
}

// Steps forward over one group and returns how many records can still be redone, or -1. After the
// undo from slot 3 to 1, it applies slots 2 and 3 and returns 0.
std::int16_t File::重做()
{
    try {
        std::int32_t current = ReadInt32(UndoCurrentPosition);
        std::int32_t top = ReadInt32(UndoTopPosition);
        if (current < 0 || current > UndoSlots || top < 0 || top > UndoSlots || current >= top) {
            ShowMessage("没有可以重做的了", "报告", MessageIcon::Information);
            return -1;
        }
        do {
            const std::string record = ReadAt(SlotPosition(current + 1), UndoSlotWidth);
            const std::int32_t pointer = GetInt32(record, 0);
            if (!InPointerArea(pointer, length_))
                throw ContainerError("恢复记录有误：记录的位置不在文件的目录区内");
            // The value at 8 was put there by the undo of this record. Logging a new change lowers
            // the top, so a record that was never undone is not reached here.
            WriteInt32(pointer, GetInt32(record, 8));
            ++current;
            WriteInt32(UndoCurrentPosition, current);
        } while (current < top && ReadAt(SlotPosition(current + 1) + 12, 1)[0] != 1);
        return static_cast<std::int16_t>(top - current);
    } catch (const std::exception& error) {
        ShowFileError("重做", error.what());
        return -1;
    }
}

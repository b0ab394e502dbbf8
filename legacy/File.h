#pragma once
// The container control of the previous generation: a small file system of
// named texts and byte items in nested directories inside one file, changed
// by appending and then switching one pointer, with an undo log of the last
// 80 pointer changes. It works on one open container at a time.
//
// Every member that touches the container traps its own failures: it shows
// them in the container error box and returns a failure text (the empty text
// means success), never throws.
// Nothing read from the file is trusted: lengths, positions and counts are
// checked before use, so a damaged container gives a message, never a crash.
#include "legacy/ByteStore.h"
#include "legacy/ContainerFormat.h"

#include <QPixmap>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class File {
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // The four properties a host window keeps with its settings.
    struct Properties {
        std::string 名称;
        std::int32_t 文件长度 = 0;
        std::int16_t 文件号 = 0;
        bool 允许恢复 = true;
    };
    Properties SavedProperties() const;
    void RestoreProperties(const Properties& properties);

    const std::string& 名称() const { return name_; }
    std::int16_t 文件号() const { return number_; }
    std::int32_t 文件长度() const { return length_; }
    bool 允许恢复() const { return allowUndo_; }

    // Asks for a new password: (caption, subject) -> the password typed, or
    // the empty text. Defaults to the shared password box in set mode.
    std::function<std::string(const std::string&, const std::string&)> passwordPrompt;

    // ---- sessions and batches ----
    // Opens (creating it when no file is there) and locks the container;
    // its file number, or 0 after a message.
    std::int16_t 打开文件(const std::string& path);
    // Opens a container held in memory (tests, fuzzing) under the given name.
    std::int16_t OpenStore(std::unique_ptr<ByteStore> store, const std::string& name);
    void 关闭文件();
    std::string 取已打开的文件名() const { return name_; }
    std::int16_t 取已打开的文件号() const { return number_; }
    std::string 保存全部(const std::string& path, const std::vector<std::string>& names,
                     const std::vector<std::string>& values);
    std::string 保存批量(const std::string& path, const std::vector<std::string>& names,
                     const std::vector<std::string>& values);
    void 读取批量(const std::string& path, const std::vector<std::string>& names,
              std::vector<std::string>& values);
    std::string 读取全部(const std::string& path, std::vector<std::string>& names,
                     std::vector<std::string>& values);
    void 允许创建恢复(bool allow) { allowUndo_ = allow; }
    // No short path forms here: an existing path is its own short form.
    static std::string 短文件名(const std::string& path);

    // ---- single items ----
    std::string 读取(const std::string& path);
    std::string 新建目录(const std::string& path);
    std::string 保存(const std::string& path, const std::string& text);
    std::string 删除(const std::string& path);
    std::string 更名(const std::string& path, const std::string& newName);
    std::string 读取目录(const std::string& path, std::vector<std::string>& names);
    std::string 读取项目(const std::string& path, std::vector<std::string>& names);
    std::string 交换位置(const std::string& directory, const std::string& name, const std::string& targetName);
    // Compacts into a fresh copy that replaces the container once complete;
    // the container is closed afterwards in any case.
    void 优化();
    // Compacts the open container into an empty store (a fresh copy); the
    // empty text, or the failure text that was shown.
    std::string CompactInto(ByteStore& copy);
    void 修改密码();
    std::int16_t 恢复();
    std::int16_t 重做();

    // ---- several entries ----
    void 移动(const std::string& path, const std::string& targetDirectory);
    std::string 删除多个(const std::string& directory, const std::vector<std::string>& names);
    void 移动多个(const std::string& directory, const std::vector<std::string>& names,
              const std::string& targetDirectory);
    std::string 读取二进制(const std::string& path, std::vector<std::uint8_t>& bytes);
    std::string 保存二进制(const std::string& path, const std::vector<std::uint8_t>& bytes);
    void 复制(const std::string& path, const std::string& targetDirectory);
    void 复制多个(const std::string& directory, const std::vector<std::string>& names,
              const std::string& targetDirectory);
    void 传输(const std::string& directory, const std::vector<std::string>& names, std::int16_t targetNumber,
            const std::string& targetDirectory);
    void 排序(const std::string& directory, std::int32_t descending);
    // -1 after a message when it cannot be read (nothing open, a cut header).
    std::int32_t 文件个数();

    // ---- searches ----
    // Hits as "full path" CR LF position (at least four digits) and the name
    // or the whole item text; the number of hits, or no value when the
    // directory cannot be searched or the search met a damaged container.
    std::optional<std::int32_t> 查找(const std::string& directory, const std::string& text,
                                   std::vector<std::string>& hits, std::int16_t namesOnly = 0);
    std::optional<std::int32_t> 音首查找(const std::string& directory, const std::string& initials,
                                     std::vector<std::string>& hits, std::int16_t namesOnly = 0);
    // Position (from 1) of the first run of characters of `text` at or after
    // `start` whose readings begin with the letters of `initials`; 0 for none.
    // Reads the table "拼音表" in the program folder; throws ContainerError
    // when it cannot be read.
    static std::int32_t 拼音首字母查找(std::int32_t start, const std::string& text, const std::string& initials);

    // ---- file utilities (they do not touch the container) ----
    static std::string 取文件路径(const std::string& path);
    static std::string 取文件名(const std::string& path);
    static double 磁盘剩余空间(const std::string& path);
    static double 磁盘空间(const std::string& path);
    // Times as "yyyy-mm-dd hh:mm:ss" in local time; no value when the file
    // cannot be opened, else not 0 when the times were read.
    static std::optional<int> 读文件时间(const std::string& path, std::string& created, std::string& accessed,
                                     std::string& written);
    // Texts taken as times at UTC+8; an empty text leaves that time as it is.
    // A creation time cannot be set on this system: asking for one sets
    // nothing and gives 0.
    static std::optional<int> 设置文件时间(const std::string& path, const std::string& created,
                                       const std::string& accessed, const std::string& written);
    // The path's icon (small when flags holds 1); a null picture when none.
    static QPixmap 取文件图标(const std::string& path, std::int32_t flags = 0);

    // The container error box.
    void ShowFileError(const std::string& operation, const std::string& message) const;

    // Path lookup: where an entry and the pointers to it lie.
    struct Location {
        std::string failure;            // empty on success
        std::int32_t directoryPointer = 0;
        std::int32_t entryPointer = 0;
        std::int32_t directoryBlock = 0; // the block that holds the entry
        std::vector<container::DirectoryEntry> entries;
        int index = -1;                  // 0-based in entries; -1: the root itself
        container::DirectoryEntry entry; // the entry (the root: Length 0)
        bool Ok() const { return failure.empty(); }
    };
    Location LocateEntry(const std::string& path);

private:
    struct Block {
        std::int32_t position = 0;
        std::int32_t bodyLength = 0;
        std::vector<container::DirectoryEntry> entries;
        bool Empty() const { return bodyLength <= 0; }
    };
    class Appender;
    struct TreeGuard;
    struct DirectoryChange;
    struct SearchState;
    struct Walked;
    Walked WalkTo(const std::vector<std::string>& directories);

    ByteStore& Store() const;
    std::string ReadAt(std::int64_t position, std::int64_t count) const;
    std::int32_t ReadInt32(std::int64_t position) const;
    void WriteAt(std::int64_t position, std::string_view bytes);
    void WriteInt32(std::int64_t position, std::int32_t value);
    std::int32_t RootBlockPosition() const;
    Block ReadBlock(std::int32_t position) const;
    std::int32_t ReadBodyLength(std::int32_t position) const;
    std::string ReadItem(const container::DirectoryEntry& entry) const;
    std::string ReadItemText(const container::DirectoryEntry& entry) const;
    // A record that joins the group below it (the second pointer of one move)
    // passes false for startsGroup.
    void AddUndoRecord(std::int32_t pointerPosition, bool startsGroup = true);
    void Flush(Appender& appender);
    void CheckPointer(std::int32_t pointerPosition) const;
    void SwitchPointer(std::int32_t pointerPosition, std::int32_t value, bool& undoMade, bool startsGroup = true);
    void RewriteDirectory(std::int32_t pointerPosition, const std::vector<container::DirectoryEntry>& entries,
                          bool& undoMade);
    std::string ChangeAlongPath(const std::vector<std::string>& directories, const DirectoryChange& change);
    // A change of the directory that holds the last name of a path, as
    // DirectoryChange::apply does it, told that name.
    using NamedEntryChange = std::function<std::string(std::vector<container::DirectoryEntry>& entries,
                                                       Appender& appender, int& added, bool& changed,
                                                       const std::string& name)>;
    std::string ChangeHolderOf(const std::string& path, const NamedEntryChange& change);
    // Stores bytes as the item at `path`, adding its entry when it is missing
    // (refused when the directory is full).
    std::string StoreAlongPath(const std::string& path, std::string_view bytes);
    std::string SaveBatch(const std::string& path, const std::vector<std::string>& names,
                          const std::vector<std::string>& values, bool merge);
    std::string ListDirectory(const std::string& path, std::vector<std::string>& names, bool items);
    std::vector<std::int32_t> BlocksAlongPath(const std::string& path);
    void MoveEntries(const std::string& sourcePath, bool single, const std::vector<std::string>& names,
                     const std::string& targetDirectory);
    // Appends the items and directory blocks below the entries, depth-first,
    // and points the entries at their new places; counts every entry met.
    void TransferTree(Appender& appender, std::vector<container::DirectoryEntry>& entries, std::int32_t& count,
                      TreeGuard& guard);
    std::optional<std::int32_t> Search(const std::string& directory, std::vector<std::string>& hits,
                                       SearchState& state);
    void SearchTree(const std::string& path, const std::vector<container::DirectoryEntry>& entries,
                    SearchState& state, TreeGuard& guard);
    void Release(std::int16_t number);

    std::string name_;
    std::int16_t number_ = 0;
    std::int32_t length_ = 0;
    bool allowUndo_ = true;
    std::map<std::int16_t, std::unique_ptr<ByteStore>> stores_;
};

// Splits a container path at "\"; the empty path has no names.
std::vector<std::string> SplitContainerPath(const std::string& path);

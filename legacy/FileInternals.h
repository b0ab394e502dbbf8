#pragma once
// Pieces the File members share beneath the public interface.
#include "legacy/File.h"

#include <climits>
#include <functional>
#include <set>

// Bytes to be appended at the end of the container, collected in memory and
// written in one go before any pointer is switched to them.
class File::Appender {
public:
    explicit Appender(std::int64_t base) : base_(base) {}
    std::int32_t Next() const
    {
        const std::int64_t next = base_ + static_cast<std::int64_t>(bytes_.size());
        if (next > INT32_MAX)
            throw container::ContainerError("文件太大：位置超出了格式的范围");
        return static_cast<std::int32_t>(next);
    }
    std::int32_t Add(std::string_view bytes)
    {
        const std::int32_t at = Next();
        if (static_cast<std::int64_t>(at) + static_cast<std::int64_t>(bytes.size()) - 1 > INT32_MAX)
            throw container::ContainerError("文件太大：位置超出了格式的范围");
        bytes_.append(bytes);
        return at;
    }
    // Overwrites bytes appended earlier in this change.
    void Patch(std::int32_t position, std::string_view bytes)
    {
        bytes_.replace(static_cast<std::size_t>(position - base_), bytes.size(), bytes);
    }
    std::int64_t Base() const { return base_; }
    const std::string& Bytes() const { return bytes_; }

private:
    std::int64_t base_;
    std::string bytes_;
};

// Walking a whole tree: a directory that holds itself or an ancestor, a tree
// deeper than any the program makes, or data shared so often that reading it
// would never end, stops the walk as a damaged container.
struct File::TreeGuard {
    explicit TreeGuard(std::int64_t fileLength) : budget(4 * fileLength + (1 << 20)) {}
    std::vector<std::int32_t> ancestors;
    std::int64_t budget;

    void Enter(std::int32_t blockPosition);
    void Leave() { ancestors.pop_back(); }
    void Spend(std::int64_t bytes);
};

// A tree fault ends a whole walk at once, not just the directory it lies in.
class TreeStructureError : public container::ContainerError {
public:
    using container::ContainerError::ContainerError;
};

// What a change along a path does to its target directory: edits its entries
// (appending item data first) and tells whether anything changed, how many
// entries it added, and a refusal text when it must not be written.
struct File::DirectoryChange {
    std::function<std::string(std::vector<container::DirectoryEntry>& entries, Appender& appender, int& added,
                              bool& changed)>
        apply;
};

// Where a walk down the directories of a path stopped.
enum class WalkStop { Reached, RootEmpty, Missing, NoRecord, Item, EmptyOnWay };
struct File::Walked {
    WalkStop stop = WalkStop::Reached;
    std::int32_t pointer = 0; // the pointer to the directory reached
    Block block;              // the directory reached (Reached only)
};

inline constexpr int MaxTreeDepth = 1000;

// File numbers, handed out process-wide, the lowest free one first.
std::int16_t TakeFileNumber();
void ReturnFileNumber(std::int16_t number);

// The names of a split path up to its last one: the directories that hold it.
std::vector<std::string> AllButLast(const std::vector<std::string>& names);

// The first entry (0-based) that bears the stored name, or -1.
int FindEntry(const std::vector<container::DirectoryEntry>& entries, const std::string& rawName);
// The same for a name given as text.
int FindNamed(const std::vector<container::DirectoryEntry>& entries, const std::string& utf8Name);
// Whether a pointer lies where the container keeps pointers: the root pointer
// in the header, or the directory area after the header and inside the file.
inline bool InPointerArea(std::int32_t pointerPosition, std::int32_t fileLength)
{
    return pointerPosition == container::RootPointerPosition ||
           (pointerPosition >= container::FirstRootPosition &&
            static_cast<std::int64_t>(pointerPosition) + 3 <= fileLength);
}

// Position of the `Position` field of entry `index` (0-based) of a block.
inline std::int32_t EntryPointer(std::int32_t blockPosition, int index)
{
    return static_cast<std::int32_t>(blockPosition + 8 * (index + 1) + 2);
}

// A name changed by the clash rule until none of the taken names equals it.
std::string ClashFreeName(const std::string& name, const std::vector<std::string>& taken);

// Ordering of the sorted list: names without regard to letter case (ASCII),
// a name before every longer name that begins with it.
int CompareCaseless(std::string_view a, std::string_view b);

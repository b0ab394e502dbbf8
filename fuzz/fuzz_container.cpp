// links: legacy
// Any bytes as a generation-7 container in memory: every reading member runs
// without crashing, hanging or reading outside the bytes, reading changes
// nothing, and compacting the compacted copy again gives the same tree.
// Changes on a second copy never write into the header outside its
// counters, root pointer and undo log.
#include "core/MessageBoxes.h"
#include "legacy/ContainerFormat.h"
#include "legacy/File.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class SilentAnswerer : public MessageAnswerer {
public:
    MessageAnswer Answer(const MessageRequest& request) override { return DismissAnswer(request.buttons); }
};

// Names and texts of a tree, a few levels deep (a damaged tree may loop).
void Dump(File& file, const std::string& path, int depth, std::vector<std::string>& lines)
{
    std::vector<std::string> names, values, directories;
    if (depth > 6 || lines.size() > 2000 || !file.读取全部(path, names, values).empty())
        return;
    file.读取目录(path, directories);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string full = path.empty() ? names[i] : path + "\\" + names[i];
        lines.push_back(full + "=" + values[i]);
        for (const std::string& d : directories)
            if (d == names[i]) {
                Dump(file, full, depth + 1, lines);
                break;
            }
    }
}

void ReadEverything(File& file, std::vector<std::string>& lines)
{
    Dump(file, "", 0, lines);
    std::vector<std::string> list, values(3), hits;
    std::vector<std::uint8_t> bytes;
    for (const std::string& path : {std::string(), std::string("a"), lines.empty() ? std::string("b") : lines[0].substr(0, lines[0].find('='))}) {
        file.读取(path);
        file.读取项目(path, list);
        file.读取批量(path, {"a", "b", "c"}, values);
        file.读取二进制(path, bytes);
        file.查找(path, "a", hits);
        file.查找(path, "", hits, 1);
        file.音首查找(path, "a", hits);
    }
    file.文件个数();
}

// Every change member once, on paths the damaged tree may or may not have.
void ChangeEverything(File& file, const std::string& somePath)
{
    file.保存("a\\b", "文本");
    file.保存批量(somePath.empty() ? "a" : somePath, {"x", "b"}, {"1", "2"});
    file.删除("a\\b");
    file.移动(somePath, "a");
    file.复制(somePath, "");
    file.排序("", 1);
    file.交换位置("", "a", somePath);
    file.删除多个("", {"x", somePath});
    file.更名(somePath, "r");
    file.恢复();
    file.恢复();
    file.重做();
    file.新建目录("n\\m");
}

// Header bytes a change may write: the undo counters, the entry counter and
// the root pointer.
bool IsCounter(std::size_t p)
{
    const auto in = [p](int position, int width) {
        return p >= static_cast<std::size_t>(position) && p < static_cast<std::size_t>(position + width);
    };
    return in(container::UndoTopPosition, 4) || in(container::UndoCurrentPosition, 4) ||
           in(container::EntryCountPosition, 4) || in(container::RootPointerPosition, 4);
}

bool HeaderKept(const std::string& before, const std::string& after)
{
    using namespace container;
    const std::size_t undoLogEnd = UndoSlotBase + UndoSlotWidth * (UndoSlots + 1) - 1;
    for (std::size_t p = 1; p < FirstRootPosition && p <= before.size(); ++p) {
        const bool undoLog = p >= UndoSlotBase && p <= undoLogEnd;
        if (!IsCounter(p) && !undoLog && (p > after.size() || before[p - 1] != after[p - 1]))
            return false;
    }
    return true;
}

// The bytes of a container apart from the random fill.
std::string WithoutFill(const std::string& bytes)
{
    using namespace container;
    std::string kept = bytes;
    for (std::size_t p = FillPosition; p < FillPosition + FillWidth && p <= kept.size(); ++p)
        if (!IsCounter(p))
            kept[p - 1] = 0;
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool silenced = [] {
        SetMessageAnswerer(std::make_shared<SilentAnswerer>());
        return true;
    }();
    (void)silenced;
    const std::string input(reinterpret_cast<const char*>(data), size);
    File file;
    auto store = std::make_unique<MemoryByteStore>(input);
    MemoryByteStore* source = store.get();
    if (file.OpenStore(std::move(store), "fuzz.KX7") == 0)
        return 0;
    std::vector<std::string> lines;
    ReadEverything(file, lines);
    if (source->Bytes() != input)
        std::abort(); // reading changed the container

    {
        File changed;
        auto copy = std::make_unique<MemoryByteStore>(input);
        MemoryByteStore* written = copy.get();
        if (changed.OpenStore(std::move(copy), "changed.KX7") > 0) {
            ChangeEverything(changed, lines.empty() ? std::string() : lines[0].substr(0, lines[0].find('=')));
            if (!HeaderKept(input, written->Bytes()))
                std::abort(); // a change wrote into the header
        }
    }

    MemoryByteStore first;
    if (!file.CompactInto(first).empty())
        return 0;
    File compacted;
    if (compacted.OpenStore(std::make_unique<MemoryByteStore>(first.Bytes()), "copy.KX7") == 0)
        std::abort();
    MemoryByteStore second;
    if (!compacted.CompactInto(second).empty() || WithoutFill(second.Bytes()) != WithoutFill(first.Bytes()))
        std::abort(); // compaction of a compacted tree must change nothing
    return 0;
}

// links: legacy
// Any bytes as a generation-7 container in memory: every reading member runs
// without crashing, hanging or reading outside the bytes, reading changes
// nothing, and compacting the compacted copy again gives the same tree.
#include "core/MessageBoxes.h"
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

// The bytes of a container apart from the random fill.
std::string WithoutFill(const std::string& bytes)
{
    std::string kept = bytes;
    for (std::size_t p = 23; p <= 1046 && p <= kept.size(); ++p)
        if (!(p >= 100 && p < 108) && !(p >= 110 && p < 114) && !(p >= 160 && p < 164))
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

// links: legacy
// The container control against plain positioned file access on the same
// file: a container of 100,000 items (Chinese names, 50-byte texts) in 40
// directories of 2,000 and one of 20,000, built in the temporary folder.
// Each benchmark times both sides in the same run, alternating which goes
// first, and reports file_ms, plain_ms and their ratio.
#include "bench/BenchSupport.h"
#include "core/Gbk.h"
#include "core/MessageBoxes.h"
#include "legacy/ContainerFormat.h"
#include "legacy/File.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace container;

namespace {

const char* const Large = "客户帐目大目录";
constexpr int LargeCount = 20000;
constexpr int SmallDirectories = 40;
constexpr int SmallCount = 2000;

std::string Name(int i)
{
    return "客户名称第" + std::to_string(i) + "号";
}

// 50 GBK bytes: Chinese characters and digits.
std::string Text(int i, int round = 0)
{
    // Adding 100000 keeps the number at six digits and round % 10 at one, so the unpadded text has
    // the same width for each item and round: 16 + 6 + 2 + 1 + 2 = 27 GBK bytes.
    std::string text = "收入支出摘要备注" + std::to_string(100000 + i) + "第" + std::to_string(round % 10) + "轮";
    while (GbkWidth(text) < 50)
        text += "元";
    return GbkCut(text, 50);
}

// Members are destroyed in reverse order, so the File goes before the folder that holds its book
// is removed. The large directory's names are kept because BM_SaveBatchOfNewTexts saves new texts
// under them.
struct Container {
    QTemporaryDir folder;
    std::string path;
    File file;
    std::vector<std::string> largeNames;
};

Container& Shared()
{
    return KeptFixture<Container>([] {
        auto* made = new Container;
        made->path = made->folder.path().toStdString() + "/大帐本.KX7";
        made->file.允许创建恢复(true);
        made->file.打开文件(made->path);
        for (int d = 0; d < SmallDirectories; ++d) {
            std::vector<std::string> names, values;
            for (int i = 0; i < SmallCount; ++i) {
                // Names run on from directory to directory, so directory 1 begins at 2000, while
                // the texts start again at 0 in each.
                names.push_back(Name(d * SmallCount + i));
                values.push_back(Text(i));
            }
            made->file.保存批量("帐本\\分类" + std::to_string(d), names, values);
        }
        std::vector<std::string> values;
        for (int i = 0; i < LargeCount; ++i) {
            made->largeNames.push_back(Name(i));
            values.push_back(Text(i));
        }
        made->file.保存批量(std::string("帐本\\") + Large, made->largeNames, values);
        return made;
    });
}

void Report(benchmark::State& state, const ComparedMilliseconds& ms)
{
    state.counters["file_ms"] = benchmark::Counter(ms.own / static_cast<double>(state.iterations()));
    state.counters["plain_ms"] = benchmark::Counter(ms.floor / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(ms.floor > 0 ? ms.own / ms.floor : 0);
}

// Plain positioned access on a second descriptor of the same file.
struct PlainFile {
    int fd;
    explicit PlainFile(const std::string& path) : fd(::open(path.c_str(), O_RDWR)) {}
    ~PlainFile() { ::close(fd); }
    std::string Read(std::int64_t position, std::int64_t count) const
    {
        std::string bytes(static_cast<std::size_t>(count), '\0');
        // Positions count from 1, so position 160 is file offset 159. A short read yields an empty
        // string.
        if (::pread(fd, bytes.data(), bytes.size(), position - 1) != static_cast<ssize_t>(count))
            bytes.clear();
        return bytes;
    }
    std::int32_t Int(std::int64_t position) const { return GetInt32(Read(position, 4)); }
    void Write(std::int64_t position, const std::string& bytes) const
    {
        if (::pwrite(fd, bytes.data(), bytes.size(), position - 1) != static_cast<ssize_t>(bytes.size()))
            std::abort();
    }
    std::int64_t Size() const { return ::lseek(fd, 0, SEEK_END); }
};

// One directory entry. A length of 0 marks a subdirectory, whose block lies at position. The name
// stays in GBK bytes, so a search or lookup need not decode it.
struct PlainEntry {
    std::int32_t length, position;
    std::string rawName;
};

// A block read and split by hand: count, entries, names.
std::vector<PlainEntry> PlainBlock(const PlainFile& f, std::int32_t position)
{
    // Four bytes give the body's length. The body holds a two-byte count, low byte first, then
    // eight bytes per entry, then the names. A length of 0 or less means no entries.
    const std::int32_t length = f.Int(position);
    if (length <= 0)
        return {};
    const std::string body = f.Read(position + 4, length);
    // A count of 20,000 is stored as 0x20, 0x4E: 32 + 256 * 78.
    const std::size_t n = static_cast<unsigned char>(body[0]) + 256u * static_cast<unsigned char>(body[1]);
    std::vector<PlainEntry> entries(n);
    for (std::size_t i = 0; i < n; ++i) {
        entries[i].length = GetInt32(body, 2 + 8 * i);
        entries[i].position = GetInt32(body, 6 + 8 * i);
    }
    std::size_t at = 2 + 8 * n, k = 0;
    while (at <= body.size() && k < n) {
        // The byte 0xFF occurs in no GBK character, so it can part the names. The last name may
        // lack it: find then returns npos and min takes the end of the body.
        const std::size_t end = std::min(body.find('\xFF', at), body.size());
        entries[k++].rawName = body.substr(at, end - at);
        at = end + 1;
    }
    return entries;
}

std::int32_t PlainLookup(const PlainFile& f, const std::vector<std::string>& path)
{
    std::int32_t block = f.Int(160);
    for (const std::string& name : path) {
        const std::string raw = GbkEncode(name);
        for (const PlainEntry& e : PlainBlock(f, block))
            if (e.rawName == raw) {
                block = e.position;
                break;
            }
    }
    return block;
}

void BM_ReadAllOfTheLargeDirectory(benchmark::State& state)
{
    Container& c = Shared();
    PlainFile plain(c.path);
    const std::string path = std::string("帐本\\") + Large;
    ComparedMilliseconds ms;
    long iteration = 0;
    for (auto _ : state) {
        TimeBothSides(
            iteration++, ms,
            [&] {
                std::vector<std::string> names, values;
                c.file.读取全部(path, names, values);
                benchmark::DoNotOptimize(values.data());
            },
            [&] {
                std::vector<std::string> names, values;
                // The path is looked up anew in each round, because 读取全部 is given a path as well,
                // and names and texts are decoded on this side too.
                for (const PlainEntry& e : PlainBlock(plain, PlainLookup(plain, {"帐本", Large}))) {
                    names.push_back(GbkDecode(e.rawName));
                    values.push_back(GbkDecode(plain.Read(e.position, e.length)));
                }
                benchmark::DoNotOptimize(values.data());
            });
    }
    Report(state, ms);
}
BENCHMARK(BM_ReadAllOfTheLargeDirectory)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SaveBatchOfNewTexts(benchmark::State& state)
{
    Container& c = Shared();
    const std::string path = std::string("帐本\\") + Large;
    ComparedMilliseconds ms;
    long iteration = 0;
    for (auto _ : state) {
        // Built before TimeBothSides, so it stays out of the counters. The round digit goes from 1
        // to 9 and then to 0, so each round's texts differ from those saved just before.
        std::vector<std::string> values;
        for (int i = 0; i < LargeCount; ++i)
            values.push_back(Text(i, static_cast<int>(iteration) + 1));
        TimeBothSides(
            iteration++, ms,
            [&] {
                if (!c.file.保存批量(path, c.largeNames, values).empty())
                    std::abort();
            },
            [&] {
                // The same bytes appended with plain writes: each text, then the
                // directory copy, then the pointer.
                PlainFile plain(c.path);
                // The first free position is one past the size, as positions count from 1. A text
                // of 50 bytes at 1001 puts the next one at 1051.
                std::int64_t end = plain.Size() + 1;
                std::vector<DirectoryEntry> entries;
                entries.reserve(values.size());
                for (int i = 0; i < LargeCount; ++i) {
                    const std::string bytes = GbkEncode(values[static_cast<std::size_t>(i)]);
                    plain.Write(end, bytes);
                    entries.push_back({GbkEncode(c.largeNames[static_cast<std::size_t>(i)]),
                                       static_cast<std::int32_t>(bytes.size()), static_cast<std::int32_t>(end)});
                    end += static_cast<std::int64_t>(bytes.size());
                }
                plain.Write(end, EncodeBlock(entries));
                // The pointer gets the value it already has: the write is timed, yet the root
                // stays as it was and the appended bytes are linked from nowhere.
                plain.Write(160, Int32Bytes(plain.Int(160)));
            });
        // The plain side grew the file behind the control's back: start again
        // from what is on the disk.
        c.file.关闭文件();
        c.file.打开文件(c.path);
    }
    Report(state, ms);
}
BENCHMARK(BM_SaveBatchOfNewTexts)->Unit(benchmark::kMillisecond)->Iterations(10);

std::size_t PlainSearch(const PlainFile& f, std::int32_t block, const std::string& needle)
{
    std::size_t found = 0;
    for (const PlainEntry& e : PlainBlock(f, block)) {
        // An entry counts once for its name and once more for its text, or, for a subdirectory, by
        // the matches found below it.
        found += e.rawName.find(needle) != std::string::npos;
        if (e.length == 0)
            found += PlainSearch(f, e.position, needle);
        else
            found += f.Read(e.position, e.length).find(needle) != std::string::npos;
    }
    return found;
}

void BM_SearchTheWholeTree(benchmark::State& state)
{
    Container& c = Shared();
    PlainFile plain(c.path);
    // Text(777) contains these digits and stands once in each of the 41 directories, while the
    // numbers in item names stop at 79999; the plain walk therefore finds 41.
    const std::string needle = "100777";
    ComparedMilliseconds ms;
    long iteration = 0;
    std::int32_t hits = 0;
    for (auto _ : state) {
        TimeBothSides(
            iteration++, ms,
            [&] {
                std::vector<std::string> list;
                // A hits counter of -1 means that 查找 returned no value.
                hits = c.file.查找("", needle, list).value_or(-1);
            },
            [&] { benchmark::DoNotOptimize(PlainSearch(plain, plain.Int(160), GbkEncode(needle))); });
    }
    state.counters["hits"] = hits;
    Report(state, ms);
}
BENCHMARK(BM_SearchTheWholeTree)->Unit(benchmark::kMillisecond)->Iterations(20);

class QuietAnswerer : public MessageAnswerer {
public:
    MessageAnswer Answer(const MessageRequest& request) override
    {
        // Messages go to stderr to keep them out of the benchmark's report on stdout, and the
        // answer is given at once, so the run does not wait for a user.
        std::fprintf(stderr, "message: %s\n", request.text.c_str());
        return DismissAnswer(request.buttons);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Set before the run, because the container is built and opened inside it.
    SetMessageAnswerer(std::make_shared<QuietAnswerer>());
    return RunBenchmarks(argc, argv);
}

// Searching the names and item texts below a directory, for a text or for
// the pinyin initials of its characters.
#include "legacy/FileInternals.h"

#include "core/AppGlobals.h"
#include "core/Gbk.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace container;

namespace {

// Walks the directory tree below a starting directory and compares entry names, and unless only
// names are wanted also item texts, with a needle that is either literal text or pinyin initials.
// Both directory searches fill a SearchState and pass it to Search, which finds the starting block
// and begins the recursion in SearchTree. Matches yields character positions and AddHit turns them
// into entries of the caller's list, up to MaxHits. For initials, PinyinTable supplies the letters
// of each character, and its file must be open before the walk starts. A search that cannot run
// returns nullopt, which differs from a count of 0.
constexpr int MaxHits = 2000;
constexpr int PinyinRecordWidth = 22;

// The file name is joined on directly, so AppDir has to end with its own separator.
std::string PinyinTablePath()
{
    return AppDir + "拼音表";
}

// The table of readings: one 22-byte record per double-byte character.
class PinyinTable {
public:
    explicit PinyinTable(const std::string& path) : file_(path, std::ios::binary)
    {
        if (!file_)
            throw ContainerError("无法打开《拼音表》文件");
    }

    // Five letters for each character of the text.
    std::vector<std::array<std::string, 5>> Slots(const std::string& text)
    {
        std::vector<std::array<std::string, 5>> letterSlots;
        // g walks the GBK bytes in step with the characters of the UTF-8 text, moved on by each
        // character's width. If the two drift apart, every later character gets the readings of
        // another one.
        const std::string gbk = GbkEncode(text);
        std::size_t g = 0;
        for (const GbkCharacter& c : GbkCharacters(text)) {
            std::array<std::string, 5> five;
            if (c.width == 2 && g + 1 < gbk.size() && IsGbkLeadByte(c.firstByte)) {
                const unsigned code = static_cast<unsigned char>(gbk[g]) * 256u + static_cast<unsigned char>(gbk[g + 1]);
                // Records run backwards from the highest code and count from 1: bytes B0 A1 make
                // 45217, so record 20319, which starts at byte 20318 * 22 = 446996.
                five = Readings(65536 - code);
            } else {
                // A character without a table record stands for itself, so a digit or Latin letter
                // in the initials matches the same one in the text.
                five.fill(text.substr(c.begin, c.end - c.begin));
            }
            letterSlots.push_back(five);
            g += static_cast<std::size_t>(c.width);
        }
        return letterSlots;
    }

private:
    std::array<std::string, 5> Readings(unsigned record)
    {
        std::array<std::string, 5> five;
        // Unused slots hold a NUL character rather than an empty string, and no ordinary initial
        // equals it.
        five.fill(std::string(1, '\0'));
        std::string bytes(PinyinRecordWidth, ' ');
        // A read past the end of the table leaves the stream failed; without this reset every
        // later lookup would fail too.
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(record - 1) * PinyinRecordWidth);
        if (!file_.read(bytes.data(), PinyinRecordWidth))
            return five; // beyond the table: no readings
        const std::string text = GbkDecode(bytes);
        const std::string_view trimmed = TrimSpaces(text);
        if (trimmed.empty())
            return five;
        std::vector<std::string> letters;
        std::size_t pos = 0;
        // The first letter of each blank-separated reading is kept: "zhong chong" gives z and c.
        letters.push_back(NextCharacter(trimmed, pos));
        for (std::size_t i = 0; i < trimmed.size(); ++i)
            if (trimmed[i] == ' ' && i + 1 < trimmed.size()) {
                std::size_t at = i + 1;
                letters.push_back(NextCharacter(trimmed, at));
            }
        // Readings after the fifth are dropped.
        for (std::size_t k = 0; k < 5 && k < letters.size(); ++k)
            five[k] = letters[k];
        return five;
    }

    static std::string NextCharacter(std::string_view text, std::size_t& pos)
    {
        const std::size_t begin = pos;
        Utf8Next(text, pos);
        return std::string(text.substr(begin, pos - begin));
    }

    // Stays open as long as the table lives. Each lookup seeks anew, so the position left by the
    // one before does not matter.
    std::ifstream file_;
};

// Positions (from 1) at or after `start` where the initials match, at most
// `limit` of them; the table is read once per text.
std::vector<std::int32_t> MatchInitials(PinyinTable* table, std::int32_t start, const std::string& text,
                                        const std::string& initials, std::size_t limit)
{
    std::vector<std::int32_t> found;
    const std::vector<std::string_view> letters = Utf8Characters(initials);
    // Counts are signed, so that n - m + 1 cannot wrap round when the initials are longer than the
    // text.
    const auto n = static_cast<std::int64_t>(Utf8Characters(text).size());
    const auto m = static_cast<std::int64_t>(letters.size());
    // With 5 characters and 2 initials the last possible start is 4. Leaving here also spares
    // opening the table for a call that cannot match.
    if (start < 1 || n < m || start > n - m + 1)
        return found;
    // Declared outside the if so that a table opened here lives until the return, since the raw
    // pointer does not own it.
    std::unique_ptr<PinyinTable> own;
    if (!table) {
        own = std::make_unique<PinyinTable>(PinyinTablePath());
        table = own.get();
    }
    const auto letterSlots = table->Slots(text);
    // i counts from 1 and the slots from 0: for i = 3 and k = 1 the slot is 3, the fourth
    // character. i moves on by one after a match, so matches may overlap.
    for (std::int64_t i = start; i <= n - m + 1 && found.size() < limit; ++i) {
        bool all = true;
        for (std::int64_t k = 0; k < m && all; ++k) {
            const auto& five = letterSlots[static_cast<std::size_t>(i + k - 1)];
            // One equal reading among the five is enough. The comparison is exact, so letter case
            // counts.
            all = std::find(five.begin(), five.end(), letters[static_cast<std::size_t>(k)]) != five.end();
        }
        if (all)
            found.push_back(static_cast<std::int32_t>(i));
    }
    return found;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "中a" has four bytes and gives
// 2.
std::int32_t CharacterCount(std::string_view utf8, std::size_t bytes)
{
    std::int32_t count = 0;
    for (std::size_t i = 0; i < bytes && i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

} // namespace

// Lives for one search and is shared by all levels of the recursion, so count and badText add up
// over the whole tree.
struct File::SearchState {
    std::string needle;       // the text, or the initials
    std::string needleGbk;    // for a quick look at the stored bytes first
    // Stays false for initials, because the stored bytes say nothing about readings; every name
    // and text is then decoded.
    bool quickLook = false;
    bool pinyin = false;
    bool namesOnly = false;
    std::vector<std::string>* hits = nullptr;
    // Kept apart from the size of hits, which is already 1 when nothing has been found.
    std::int32_t count = 0;
    bool badText = false;
    std::unique_ptr<PinyinTable> table;

    // Positions (from 1) of the matches in a text, no more than the hits
    // still allowed (and one more, to find the one too many).
    std::vector<std::int32_t> Matches(const std::string& text, bool all) const
    {
        // With 1995 hits so far the limit is 6: five fit and the sixth makes AddHit report the
        // overflow. AddHit never lets count pass MaxHits, so the limit stays at least 1.
        const std::size_t limit = all ? static_cast<std::size_t>(MaxHits - count + 1) : 1;
        if (pinyin)
            return MatchInitials(table.get(), 1, text, needle, limit);
        std::vector<std::int32_t> found;
        std::size_t counted = 0;       // bytes of the text counted so far
        std::int32_t characters = 0;   // characters in them
        for (std::size_t at = text.find(needle); at != std::string::npos && found.size() < limit;) {
            // Only the bytes since the previous match are counted, so a long text with many
            // matches is not counted from its beginning each time.
            characters += CharacterCount(std::string_view(text).substr(counted), at - counted);
            counted = at;
            found.push_back(characters + 1);
            // The search goes on one character after the match, not after the whole needle, so
            // "aa" is found in "aaa" at 1 and 2. The test of next against at prevents an endless
            // loop.
            std::size_t next = at;
            Utf8Next(text, next);
            at = next <= text.size() && next > at ? text.find(needle, next) : std::string::npos;
        }
        return found;
    }

    // Whether stored bytes cannot hold the text, so decoding them is not needed.
    bool SurelyAbsent(std::string_view stored) const
    {
        return quickLook && stored.find(needleGbk) == std::string_view::npos;
    }

    bool AddHit(const std::string& path, std::int32_t position, const std::string& found)
    {
        if (count >= MaxHits) {
            ShowMessage("查找到的文件太多，只允许2000个。", "错误", MessageIcon::Information);
            return false;
        }
        char number[16];
        // Four digits are a minimum: 7 becomes 0007 and 12345 stays whole. The buffer has room for
        // any 32-bit value.
        std::snprintf(number, sizeof number, "%04d", position);
        std::string hit = path + "\r\n" + number + found;
        // Search leaves one blank element in the list; the first hit replaces it instead of
        // following it.
        if (count == 0)
            hits->front() = std::move(hit);
        else
            hits->push_back(std::move(hit));
        ++count;
        return true;
    }
};

std::optional<std::int32_t> File::查找(const std::string& directory, const std::string& text,
                                     std::vector<std::string>& hits, std::int16_t namesOnly)
{
    SearchState state;
    state.needle = text;
    state.needleGbk = GbkEncode(text);
    // Bytes that read as blanks could match a blank; anything else is found
    // in the stored bytes whenever it is found in the text.
    state.quickLook = !text.empty() && text.find_first_of(" ?") == std::string::npos;
    state.namesOnly = namesOnly != 0;
    return Search(directory, hits, state);
}

std::optional<std::int32_t> File::音首查找(const std::string& directory, const std::string& initials,
                                       std::vector<std::string>& hits, std::int16_t namesOnly)
{
    // Search does this too, but the returns below come before it, and the caller should not be
    // left with old hits.
    hits.assign(1, std::string());
    std::error_code error;
    if (!std::filesystem::exists(PinyinTablePath(), error)) {
        ShowMessage("在下面文件夹中不存在《拼音表》文件。\r\n\r\n" + AppDir + "\r\n\r\n因此无法用此方式查找", "错误",
                    MessageIcon::Error);
        return std::nullopt;
    }
    SearchState state;
    state.needle = initials;
    state.pinyin = true;
    state.namesOnly = namesOnly != 0;
    try {
        // The file can still fail to open after the check above, and the constructor then throws.
        state.table = std::make_unique<PinyinTable>(PinyinTablePath());
    } catch (const std::exception& failure) {
        ShowFileError("查找", failure.what());
        return std::nullopt;
    }
    return Search(directory, hits, state);
}

// Without a table, MatchInitials opens one for this call. The result counts from the beginning of
// the text, not from start, and is 0 when nothing matches.
std::int32_t File::拼音首字母查找(std::int32_t start, const std::string& text, const std::string& initials)
{
    const std::vector<std::int32_t> found = MatchInitials(nullptr, start, text, initials, 1);
    return found.empty() ? 0 : found.front();
}

std::optional<std::int32_t> File::Search(const std::string& directory, std::vector<std::string>& hits,
                                         SearchState& state)
{
    hits.assign(1, std::string());
    state.hits = &hits;
    try {
        const Location at = LocateEntry(directory);
        // A length of 1 or more marks an item with text, and position 0 means nothing is stored;
        // neither can be searched as a directory.
        if (!at.Ok() || at.entry.position == 0 || at.entry.length >= 1)
            return std::nullopt;
        const Block block = ReadBlock(at.entry.position);
        if (block.Empty())
            return std::nullopt;
        // The starting block is entered here because SearchTree enters only the blocks below it.
        TreeGuard guard(length_);
        guard.Enter(block.position);
        SearchTree(directory, block.entries, state, guard);
    } catch (const std::exception& error) {
        ShowFileError("查找", error.what());
        return std::nullopt;
    }
    if (state.badText)
        ShowFileError("文本逆转换", "项目中有无法识别的字符，已显示为空格。");
    return state.count;
}

// Goes depth first: an entry's name is tested before its contents, so a directory's own hit
// precedes those inside it.
void File::SearchTree(const std::string& path, const std::vector<DirectoryEntry>& entries, SearchState& state,
                      TreeGuard& guard)
{
    for (const DirectoryEntry& e : entries) {
        // Names are decoded only where they are needed: a hit or a path down.
        auto fullPath = [&path, &e] { return path.empty() ? e.Name() : path + "\\" + e.Name(); };
        if (!state.SurelyAbsent(e.rawName)) {
            const std::string name = e.Name();
            for (const std::int32_t p : state.Matches(name, false))
                if (!state.AddHit(fullPath(), p, name))
                    return;
        }
        if (e.length < 1) {
            const std::int32_t bodyLength = ReadBodyLength(e.position);
            if (bodyLength > 0) {
                // Each Enter needs its Leave after the subtree. An exception may skip Leave,
                // because the guard belongs to Search and ends with it.
                guard.Enter(e.position);
                guard.Spend(bodyLength);
                const Block block = ReadBlock(e.position);
                SearchTree(fullPath(), block.entries, state, guard);
                guard.Leave();
            }
        } else if (!state.namesOnly) {
            guard.Spend(e.length);
            const std::string bytes = ReadItem(e);
            if (state.SurelyAbsent(bytes))
                continue;
            bool bad = false;
            const std::string text = DecodeText(bytes, &bad);
            state.badText = state.badText || bad;
            // Built once per item, as all hits in one text share the path.
            const std::string full = fullPath();
            for (const std::int32_t p : state.Matches(text, true))
                if (!state.AddHit(full, p, text))
                    return;
        }
    }
}

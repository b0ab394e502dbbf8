/*
 * Turns directories, names, texts and a new empty container into their stored bytes, and reads the
 * first three back. An entry keeps its name as GBK bytes; UTF-8 is made only when Name passes them
 * to DecodeText. EncodeBlock puts the length before the body from EncodeDirectory, BlockSize works
 * out the same size without building it, and DecodeDirectory expects a body with that length
 * already removed. Only the magic text and the random generator live on between calls.
 */
#include "legacy/ContainerFormat.h"

#include "core/Gbk.h"

#include <algorithm>
#include <random>

namespace container {

namespace {

// Byte length of the character that begins at bytes[i] in stored text.
std::size_t CharacterWidth(std::string_view bytes, std::size_t i)
{
    // A lead byte that ends the text counts as one byte, so a character cut in half never reaches
    // past the end.
    return IsGbkLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
}

} // namespace

std::string_view Magic()
{
    // Static, because the returned view points into this string.
    static const std::string magic = GbkEncode("澄岚文件格式");
    return magic;
}

void PutInt32(std::string& bytes, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>((v >> 8) & 0xFF);
    bytes += static_cast<char>((v >> 16) & 0xFF);
    bytes += static_cast<char>((v >> 24) & 0xFF);
}

// Builds the value from the highest byte down: 2C 01 00 00 gives 300. The four bytes must exist;
// nothing is checked here.
std::int32_t GetInt32(std::string_view bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

std::string Int32Bytes(std::int32_t value)
{
    std::string bytes;
    PutInt32(bytes, value);
    return bytes;
}

// Cuts by characters, not bytes: 50 two-byte characters end after 80 bytes, while 30 of them (60
// bytes) stay whole. No pair is split.
std::string StoredName(std::string_view rawName)
{
    if (rawName.size() <= static_cast<std::size_t>(MaxNameCharacters))
        return std::string(rawName); // 40 bytes are at most 40 characters
    std::size_t end = 0;
    for (int characters = 0; end < rawName.size() && characters < MaxNameCharacters; ++characters)
        end += CharacterWidth(rawName, end);
    return std::string(rawName.substr(0, std::min(end, rawName.size())));
}

std::string RawName(std::string_view utf8Name)
{
    return GbkEncode(utf8Name);
}

std::string DirectoryEntry::Name() const
{
    return DecodeText(rawName);
}

std::string EncodeDirectory(const std::vector<DirectoryEntry>& entries)
{
    std::string body;
    const std::size_t n = entries.size();
    body.reserve(2 + n * 8 + n * 12);
    // The count is stored low byte first: 300 entries give 44, then 1.
    body += static_cast<char>(n % 256);
    body += static_cast<char>((n / 256) % 256);
    for (const DirectoryEntry& e : entries) {
        PutInt32(body, e.length);
        PutInt32(body, e.position);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            body += static_cast<char>(NameEnd);
        const std::string& raw = entries[i].rawName;
        if (raw.size() <= static_cast<std::size_t>(MaxNameCharacters))
            body += raw;
        else
            body += StoredName(raw);
    }
    return body;
}

std::string EncodeBlock(const std::vector<DirectoryEntry>& entries)
{
    if (entries.empty())
        return Int32Bytes(0);
    const std::string body = EncodeDirectory(entries);
    return Int32Bytes(static_cast<std::int32_t>(body.size())) + body;
}

// Must agree with EncodeBlock byte for byte, since compaction reserves the root block by this size
// and patches it in later. Two entries with names of 3 and 5 bytes take 4 + 2 + 16 + 1 + 8 = 31
// bytes.
std::int32_t BlockSize(const std::vector<DirectoryEntry>& entries)
{
    if (entries.empty())
        return 4;
    std::size_t size = 4 + 2 + 8 * entries.size() + entries.size() - 1;
    for (const DirectoryEntry& e : entries)
        size += StoredName(e.rawName).size();
    return static_cast<std::int32_t>(size);
}

std::vector<DirectoryEntry> DecodeDirectory(std::string_view body)
{
    if (body.size() < 2)
        throw ContainerError("目录数据不完整：缺少项目个数");
    const std::size_t n = static_cast<unsigned char>(body[0]) + 256u * static_cast<unsigned char>(body[1]);
    // Checked before the entries are allocated and read, so every GetInt32 below stays inside the
    // body.
    if (2 + 8 * n > body.size())
        throw ContainerError("目录数据不完整：" + std::to_string(n) + "个项目超出了目录长度");
    std::vector<DirectoryEntry> entries(n);
    std::size_t at = 2;
    for (DirectoryEntry& e : entries) {
        e.length = GetInt32(body, at);
        e.position = GetInt32(body, at + 4);
        if (e.length < 0 || e.position < 0)
            throw ContainerError("目录数据有误：项目的长度或位置为负数");
        at += 8;
    }
    std::size_t current = 0;
    // Names are matched to entries by order alone. Missing names stay empty, and bytes after the
    // last entry's name are ignored.
    while (at < body.size() && current < n) {
        const auto b = static_cast<unsigned char>(body[at]);
        if (b == NameEnd) {
            ++current;
            ++at;
            continue;
        }
        std::size_t width = CharacterWidth(body, at);
        // A lead byte just before a separator is taken alone; as a pair it would swallow the
        // separator and shift every later name by one entry.
        if (width == 2 && static_cast<unsigned char>(body[at + 1]) == NameEnd)
            width = 1;
        entries[current].rawName.append(body.substr(at, width));
        at += width;
    }
    return entries;
}

std::string EncodeText(std::string_view utf8)
{
    // An entry of length 0 means a sub-directory, so an empty text needs one byte to remain an
    // item.
    if (utf8.empty())
        return std::string(1, '\0');
    return GbkEncode(utf8);
}

namespace {

// The slow way, one character at a time, for a text that holds bytes GBK has
// no character for.
std::string DecodeByCharacter(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const std::size_t width = CharacterWidth(bytes, i);
        const std::string one = GbkDecode(bytes.substr(i, width));
        // A real question mark is ASCII and was copied above, so one found here marks an
        // unreadable character.
        out += one == "?" || one.empty() || one.find('?') != std::string::npos ? std::string(" ") : one;
        i += width;
    }
    return out;
}

} // namespace

std::string DecodeText(std::string_view bytes, bool* bad)
{
    if (bad)
        *bad = false;
    if (bytes.size() == 1 && bytes[0] == '\0')
        return {};
    std::string out = GbkDecode(bytes);
    // The shared decoder marks each byte it cannot read with "?": more of them
    // than the bytes hold means some bytes give no character.
    if (std::count(out.begin(), out.end(), '?') == std::count(bytes.begin(), bytes.end(), '?'))
        return out;
    if (bad)
        *bad = true;
    return DecodeByCharacter(bytes);
}

std::string NewContainerBytes(std::string_view fill)
{
    std::string bytes(NewContainerLength, '\0');
    const std::string_view magic = Magic();
    std::copy(magic.begin(), magic.end(), bytes.begin());
    // The fill covers positions 23 to 1046, which include the header fields at 100, 104, 110 and
    // 160, so those must be written after it. A shorter fill leaves zeros.
    std::copy_n(fill.begin(), std::min<std::size_t>(fill.size(), FillWidth), bytes.begin() + FillPosition - 1);
    auto put = [&bytes](int position, std::int32_t value) {
        const std::string v = Int32Bytes(value);
        std::copy(v.begin(), v.end(), bytes.begin() + position - 1);
    };
    put(RootPointerPosition, FirstRootPosition);
    // The empty root block is a bare 0 in the last four bytes, 1260 to 1263.
    put(FirstRootPosition, 0);
    put(UndoTopPosition, 0);
    put(UndoCurrentPosition, 0);
    put(EntryCountPosition, 0);
    return bytes;
}

std::string RandomFill()
{
    static std::mt19937 random{std::random_device{}()};
    // Stops at 254, so the fill never contains 0xFF.
    std::uniform_int_distribution<int> byte(0, 254);
    std::string fill(FillWidth, '\0');
    for (char& c : fill)
        c = static_cast<char>(byte(random));
    return fill;
}

} // namespace container

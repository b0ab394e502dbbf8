#pragma once
// The byte layout of a generation-7 container: a header with the root pointer,
// an entry counter and an undo log of 80 pointer changes; directory blocks of
// 8-byte entries followed by their names; items as plain byte runs. Positions
// count from 1 and integers are little-endian, as the old program wrote them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace container {

inline constexpr int MagicPosition = 1;
inline constexpr int MagicWidth = 12;
inline constexpr int ReservedPosition = 13;
inline constexpr int ReservedWidth = 10;
inline constexpr int FillPosition = 23;
inline constexpr int FillWidth = 1024;
inline constexpr int UndoTopPosition = 100;
inline constexpr int UndoCurrentPosition = 104;
inline constexpr int EntryCountPosition = 110;
inline constexpr int RootPointerPosition = 160;
inline constexpr int UndoSlotBase = 200;   // slot k lies at 200 + 13k
inline constexpr int UndoSlotWidth = 13;
inline constexpr int UndoSlots = 80;
inline constexpr int FirstRootPosition = 1260;
inline constexpr int NewContainerLength = 1263;
inline constexpr int MaxEntries = 20000;
inline constexpr int MaxNameCharacters = 40;
inline constexpr unsigned char NameEnd = 0xFF;

// "澄岚文件格式" in GBK.
std::string_view Magic();

// The root item that holds the container's password as typed.
inline constexpr const char* PasswordItemName = "@@@@@@@@@@密码@@@@@@@@@@";

// A fault of the container or of the file beneath it; its text is what the
// error box shows.
class ContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One entry of a directory. The name keeps its stored bytes (GBK), so a block
// written again carries every name unchanged, even one with bytes that read
// as blanks.
struct DirectoryEntry {
    std::string rawName;   // GBK bytes, never 0xFF
    std::int32_t length = 0;    // 0: a sub-directory
    std::int32_t position = 0;  // 0: no record

    bool IsDirectory() const { return length == 0; }
    std::string Name() const;   // the name as text (UTF-8)
};

struct UndoRecord {
    std::int32_t pointerPosition = 0;
    std::int32_t oldValue = 0;
    std::int32_t redoValue = 0;
    std::uint8_t groupStart = 0;
};

void PutInt32(std::string& bytes, std::int32_t value);
std::int32_t GetInt32(std::string_view bytes, std::size_t offset = 0);
std::string Int32Bytes(std::int32_t value);

// A name in its stored form: GBK, cut to its first 40 characters.
std::string StoredName(std::string_view rawName);
std::string RawName(std::string_view utf8Name);

// The body of a directory block (without its 4-byte length).
std::string EncodeDirectory(const std::vector<DirectoryEntry>& entries);
// A whole block: the body length, then the body; an empty directory is a bare
// Int32 0.
std::string EncodeBlock(const std::vector<DirectoryEntry>& entries);
std::int32_t BlockSize(const std::vector<DirectoryEntry>& entries);
// Throws ContainerError when the body cannot hold its count or a length or
// position field is negative.
std::vector<DirectoryEntry> DecodeDirectory(std::string_view body);

// Item texts: GBK, the empty text as one byte 0.
std::string EncodeText(std::string_view utf8);
// Bytes that give no character read as one blank each (a bad pair as one);
// `bad` is set when there was any.
std::string DecodeText(std::string_view bytes, bool* bad = nullptr);

// The bytes of a new, empty container with the given 1024 fill bytes.
std::string NewContainerBytes(std::string_view fill);
std::string RandomFill();

} // namespace container

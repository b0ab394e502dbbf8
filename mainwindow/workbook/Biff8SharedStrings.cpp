/*
 * The shared string table is gathered from its first record and the continuation records after it,
 * then decoded to UTF-8 one string at a time. ReadSharedStrings collects the record bodies as
 * segments without copying them, and SharedStringReader moves through them with a single cursor.
 * The strings must be read in order and in full, since each one starts where the last one's
 * trailing data ends. Memory is counted along the way, so an oversized table is given up early.
 */
#include "mainwindow/workbook/Biff8SharedStrings.h"

#include "mainwindow/workbook/Biff8Records.h"
#include "mainwindow/workbook/Biff8Text.h"

#include <algorithm>
#include <cstdint>

namespace {

using namespace Biff8Records;
using namespace Biff8Walk;

// The strings walked exactly as the format lays them out: a string's
// characters may go on in the next record after a new flags byte; its
// formatting runs and extension bytes may go on without one.
class SharedStringReader {
public:
    explicit SharedStringReader(const std::vector<std::string_view>& segments) : segments_(segments) {}

    WorkbookProblem Read(std::uint32_t count, std::vector<std::string>& strings, std::size_t maxMemory,
                         std::size_t& memory)
    {
        // Every string takes at least three bytes (its length and flags):
        // a count beyond that is refused before anything is reserved, and so
        // is a list whose places alone pass the bound.
        std::size_t bytes = 0;
        for (std::string_view segment : segments_)
            bytes += segment.size();
        // With 30 bytes at most 10 strings can fit, so a count of 11 is damage.
        if (count > bytes / 3)
            return WorkbookProblem::Damaged;
        // The places of all strings are charged at once; the loop then adds only what each text
        // takes outside its place.
        memory = std::size_t{count} * sizeof(std::string);
        if (memory > maxMemory)
            return WorkbookProblem::TooLarge;
        strings.reserve(count);
        std::u16string units;
        for (std::uint32_t n = 0; n < count; ++n) {
            if (!OneString(units))
                return WorkbookProblem::Damaged;
            strings.push_back(Biff8Text::Utf8FromUnits(units.size(), [&units](std::size_t i) { return units[i]; }));
            memory += TextMemory(strings.back()) - sizeof(std::string);
            if (memory > maxMemory)
                return WorkbookProblem::TooLarge;
        }
        return WorkbookProblem::None;
    }

private:
    std::size_t Available() const { return segment_ < segments_.size() ? segments_[segment_].size() - at_ : 0; }
    bool NextSegment()
    {
        if (segment_ + 1 >= segments_.size())
            return false;
        ++segment_;
        at_ = 0;
        return true;
    }
    bool ReadBytes(std::size_t count, std::uint32_t* value = nullptr)
    {
        // Moving on only when the segment is used up lets a string begin at the start of the next
        // record, where no extra flags byte is expected.
        if (Available() == 0 && !NextSegment())
            return false;
        if (Available() < count)
            return false; // a header never spans two records
        if (value) {
            *value = 0;
            // The lowest byte comes first: 34 12 in hexadecimal gives 0x1234. The result has room
            // for four bytes at most.
            for (std::size_t i = 0; i < count; ++i)
                *value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(segments_[segment_][at_ + i])) << (8 * i);
        }
        at_ += count;
        return true;
    }
    // Unlike ReadBytes, this may cross any number of segments. The count has 64 bits because the
    // runs and a 32-bit extension length together can exceed 32.
    bool Skip(std::uint64_t count)
    {
        while (count > 0) {
            if (Available() == 0 && !NextSegment())
                return false;
            const std::uint64_t take = std::min<std::uint64_t>(count, Available());
            at_ += static_cast<std::size_t>(take);
            count -= take;
        }
        return true;
    }
    bool OneString(std::u16string& units)
    {
        units.clear();
        std::uint32_t characters = 0, flags = 0, runs = 0, extension = 0;
        if (!ReadBytes(2, &characters) || !ReadBytes(1, &flags))
            return false;
        // The order is fixed: the run count, then the extension size, both present only when
        // flagged, and both before the characters.
        if ((flags & 0x08) && !ReadBytes(2, &runs))
            return false;
        if ((flags & 0x04) && !ReadBytes(4, &extension))
            return false;
        std::size_t width = (flags & 1) ? 2 : 1;
        while (characters > 0) {
            if (Available() == 0) {
                std::uint32_t continued = 0;
                if (!NextSegment() || !ReadBytes(1, &continued))
                    return false;
                // The width can change in the middle of a string. Of 10 two-byte characters with
                // 12 bytes left, 6 are read here, and the other 4 may follow as single bytes.
                width = (continued & 1) ? 2 : 1;
            }
            const std::size_t fit = std::min<std::size_t>(characters, Available() / width);
            // One byte left at a width of two ends up here.
            if (fit == 0)
                return false; // a character split between two records
            const std::string_view bytes = segments_[segment_].substr(at_, fit * width);
            for (std::size_t i = 0; i < fit; ++i)
                units.push_back(width == 2 ? static_cast<char16_t>(Read16(bytes, 2 * i))
                                           : static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i])));
            at_ += fit * width;
            characters -= static_cast<std::uint32_t>(fit);
        }
        // Each formatting run takes four bytes. Runs and extension are passed over unread, which
        // puts the cursor on the next string.
        return Skip(std::uint64_t{runs} * 4 + extension);
    }

    const std::vector<std::string_view>& segments_;
    std::size_t segment_ = 0;
    // Never beyond the current segment's end: each advance is first held to Available().
    std::size_t at_ = 0;
};

} // namespace

// Capacity is counted and not length, as that is what was allocated, plus one for the closing
// zero. A separately stored text of capacity 40 adds 41 bytes to the string object.
std::size_t TextMemory(const std::string& text)
{
    // A text within the capacity of an empty string is kept inside the
    // string itself.
    static const std::size_t inside = std::string().capacity();
    return sizeof(std::string) + (text.capacity() <= inside ? 0 : text.capacity() + 1);
}

WorkbookProblem ReadSharedStrings(RecordWalker& walker, std::string_view sstBody, std::vector<std::string>& strings,
                                  std::size_t maxMemory, std::size_t& memory)
{
    strings.clear();
    memory = 0;
    if (sstBody.size() < 8)
        return WorkbookProblem::Damaged;
    // The number of strings stored in the table; the four bytes before it are not used.
    const std::uint32_t count = Read32(sstBody, 4);
    std::vector<std::string_view> segments{sstBody.substr(8)};
    // The look-ahead uses a copy, and the caller's walker follows only past continuation records.
    // The first record of another kind is thus still there for the caller's next step.
    RecordWalker ahead = walker;
    Record next;
    while (ahead.Next(next) && next.id == ContinueRecord) {
        segments.push_back(next.body);
        walker = ahead;
    }
    const WorkbookProblem problem = SharedStringReader(segments).Read(count, strings, maxMemory, memory);
    // No partly read table is handed out, though memory keeps the amount reached.
    if (problem != WorkbookProblem::None)
        strings = {};
    return problem;
}

#pragma once
// Reading the records of a workbook's record stream (BIFF8), every step
// checked against the stream's end: shared by the scan that checks a stream
// and the steps that lay parts of it out again.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Biff8Walk {

// The largest record body the format allows.
inline constexpr std::size_t MaxRecordData = 8224;

inline std::uint32_t Read16(std::string_view data, std::size_t at)
{
    return static_cast<std::uint8_t>(data[at]) | (static_cast<std::uint8_t>(data[at + 1]) << 8);
}
inline std::uint32_t Read32(std::string_view data, std::size_t at) { return Read16(data, at) | (Read16(data, at + 2) << 16); }

struct Record {
    std::uint16_t id = 0;
    std::string_view body;
    std::size_t position = 0; // of the record's header in the stream
};

// Walks records from a position. A record that does not fit ends the walk as
// the end of the stream does: a caller finding no EOF record takes the stream
// as damaged.
class RecordWalker {
public:
    RecordWalker(std::string_view stream, std::size_t at) : stream_(stream), at_(at) {}
    bool Next(Record& record)
    {
        if (at_ + 4 > stream_.size())
            return false;
        const std::uint32_t length = Read16(stream_, at_ + 2);
        if (length > MaxRecordData || at_ + 4 + length > stream_.size())
            return false;
        record.id = static_cast<std::uint16_t>(Read16(stream_, at_));
        record.body = stream_.substr(at_ + 4, length);
        record.position = at_;
        at_ += 4 + length;
        return true;
    }
    std::size_t Position() const { return at_; }

private:
    std::string_view stream_;
    std::size_t at_;
};

} // namespace Biff8Walk

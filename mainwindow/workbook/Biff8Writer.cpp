#include "mainwindow/workbook/Biff8Writer.h"

#include "core/Utf8Text.h"
#include "mainwindow/workbook/Biff8Records.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

using namespace Biff8Records;

constexpr std::size_t MaxRecordData = 8224;
constexpr std::uint16_t TextFormat = 49; // the built-in number format "@"
constexpr std::uint16_t CellXf = 15;     // the first cell format after the 15 style formats
// A compound file keeps streams under this size in its small-block area,
// which some spreadsheet programs do not read a workbook from.
constexpr std::size_t SmallStreamLimit = 4096;

void Put8(std::string& out, unsigned value) { out.push_back(static_cast<char>(value & 0xFF)); }
void Put16(std::string& out, unsigned value)
{
    Put8(out, value);
    Put8(out, value >> 8);
}
void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
void Patch32(std::string& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A stream shorter than that padded with zero bytes up to it; readers stop
// at the EOF record, before the padding.
void PadBeyondSmallBlocks(std::string& stream)
{
    if (stream.size() < SmallStreamLimit)
        stream.resize(SmallStreamLimit, '\0');
}

void PutRecord(std::string& out, std::uint16_t id, const std::string& body)
{
    Put16(out, id);
    Put16(out, static_cast<unsigned>(body.size()));
    out += body;
}

void ToUtf16(std::string_view text, std::u16string& units)
{
    units.clear();
    units.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = Utf8Next(text, pos);
        if (c > 0xFFFF) {
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
}

std::u16string ToUtf16(std::string_view text)
{
    std::u16string units;
    ToUtf16(text, units);
    return units;
}

bool FitsOneByte(const std::u16string& units)
{
    return std::all_of(units.begin(), units.end(), [](char16_t u) { return u <= 0xFF; });
}

void PutCharacters(std::string& out, const std::u16string& units, std::size_t from, std::size_t count, bool wide)
{
    const std::size_t at = out.size();
    out.resize(at + count * (wide ? 2 : 1));
    char* to = out.data() + at;
    for (std::size_t i = from; i < from + count; ++i) {
        *to++ = static_cast<char>(units[i] & 0xFF);
        if (wide)
            *to++ = static_cast<char>(units[i] >> 8);
    }
}

// A short name with a one-byte length (sheet and font names).
void PutShortString(std::string& out, const std::string& text)
{
    std::u16string units = ToUtf16(text);
    if (units.size() > 255)
        throw Biff8LimitError("工作表或字体的名称超过 255 个字符。");
    bool wide = !FitsOneByte(units);
    Put8(out, static_cast<unsigned>(units.size()));
    Put8(out, wide ? 1 : 0);
    PutCharacters(out, units, 0, units.size(), wide);
}

// The distinct texts of the sheet in first-use order, and each cell's index.
// The texts are views into the caller's rows, which outlive the build. A
// full sheet has hundreds of thousands of cells: the look-up is an open
// table of indexes probed in place, which keeps it in few cache lines.
class SharedStrings {
public:
    std::vector<std::string_view> texts;
    std::uint32_t references = 0;

    void Reserve(std::size_t distinct) { Rehash(std::max<std::size_t>(64, distinct * 2)); }

    std::uint32_t Add(std::string_view text)
    {
        ++references;
        if ((texts.size() + 1) * 2 > slots_.size())
            Rehash(std::max<std::size_t>(64, slots_.size() * 2));
        const std::size_t mask = slots_.size() - 1;
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.index == 0) {
                texts.push_back(text);
                hashes_.push_back(hash);
                slot = {static_cast<std::uint32_t>(texts.size()), tag};
                return slot.index - 1;
            }
            if (slot.tag == tag && texts[slot.index - 1] == text)
                return slot.index - 1;
        }
    }

private:
    struct Slot {
        std::uint32_t index = 0; // index + 1 into texts; 0 = free
        std::uint32_t tag = 0;   // the hash's upper half, compared before the text
    };
    std::vector<Slot> slots_;
    std::vector<std::size_t> hashes_;

    void Rehash(std::size_t wanted)
    {
        std::size_t size = 64;
        while (size < wanted)
            size *= 2;
        if (size <= slots_.size())
            return;
        slots_.assign(size, Slot{});
        const std::size_t mask = size - 1;
        for (std::uint32_t n = 0; n < texts.size(); ++n) {
            std::size_t i = hashes_[n] & mask;
            while (slots_[i].index != 0)
                i = (i + 1) & mask;
            slots_[i] = {n + 1, static_cast<std::uint32_t>(hashes_[n] >> 32)};
        }
    }
};

// Writes the SST with its CONTINUE records at the end of `out` (its absolute
// stream position is out.size()), then the EXTSST index into it. unitsOf(n)
// gives string n as UTF-16. A string that would otherwise go on over three
// records starts in a record of its own when that keeps it within two, which
// is all some readers take.
template <typename UnitsOf>
void PutSharedStringTable(std::string& out, std::size_t count, std::uint32_t references, UnitsOf unitsOf)
{
    const std::size_t perBucket = std::max<std::size_t>(8, (count + 127) / 128);
    std::string extsst;
    Put16(extsst, static_cast<unsigned>(perBucket));

    std::string body;
    std::uint16_t recordId = SstRecord;
    Put32(body, references);
    Put32(body, static_cast<std::uint32_t>(count));
    constexpr std::size_t Counts = 8;
    auto flush = [&] {
        PutRecord(out, recordId, body);
        body.clear();
        recordId = ContinueRecord;
    };

    for (std::size_t n = 0; n < count; ++n) {
        const std::u16string& units = unitsOf(n);
        if (units.size() > static_cast<std::size_t>(Biff8Limit::CellCharacters))
            throw Biff8LimitError("有单元格的文字超过 32767 个字符，Excel 工作表放不下。");
        const bool wide = !FitsOneByte(units);
        const std::size_t width = wide ? 2 : 1;
        // The header (length and flags) stays whole with at least one character.
        if (body.size() + 3 + (units.empty() ? 0 : width) > MaxRecordData)
            flush();
        const std::size_t roomHere = body.size() + 3 < MaxRecordData ? (MaxRecordData - body.size() - 3) / width : 0;
        if (units.size() > roomHere + (MaxRecordData - 1) / width && Biff8StringFitsTwoRecords(units.size(), wide) &&
            body.size() > (recordId == SstRecord ? Counts : 0))
            flush();
        if (n % perBucket == 0) {
            Put32(extsst, static_cast<std::uint32_t>(out.size() + 4 + body.size()));
            Put16(extsst, static_cast<unsigned>(4 + body.size()));
            Put16(extsst, 0);
        }
        Put16(body, static_cast<unsigned>(units.size()));
        Put8(body, wide ? 1 : 0);
        std::size_t done = 0;
        while (true) {
            std::size_t room = (MaxRecordData - body.size()) / width;
            std::size_t take = std::min(room, units.size() - done);
            PutCharacters(body, units, done, take, wide);
            done += take;
            if (done == units.size())
                break;
            flush(); // the rest continues with its own flags byte
            Put8(body, wide ? 1 : 0);
        }
    }
    flush();
    PutRecord(out, ExtSstRecord, extsst);
}

std::string BofBody(std::uint16_t substreamType)
{
    std::string body;
    Put16(body, 0x0600); // BIFF8
    Put16(body, substreamType);
    Put16(body, 0x0DBB); // build
    Put16(body, 0x07CC); // year
    Put32(body, 0x00000041);
    Put32(body, 0x00000006);
    return body;
}

void PutFormatting(std::string& out)
{
    std::string codepage;
    Put16(codepage, 1200); // UTF-16
    PutRecord(out, CodepageRecord, codepage);

    std::string window;
    for (unsigned v : {0u, 0u, 0x3000u, 0x1E00u, 0x0038u, 0u, 0u, 1u, 0x0258u})
        Put16(window, v);
    PutRecord(out, Window1Record, window);

    // Fonts 0..3 (index 4 does not exist in the format), 10 points.
    std::string font;
    for (unsigned v : {200u, 0u, 0x7FFFu, 400u, 0u})
        Put16(font, v);
    Put8(font, 0);    // underline
    Put8(font, 0);    // family
    Put8(font, 0x86); // GB2312 character set
    Put8(font, 0);
    PutShortString(font, "宋体");
    for (int i = 0; i < 4; ++i)
        PutRecord(out, FontRecord, font);

    auto xf = [](std::uint16_t format, std::uint16_t typeAndParent, std::uint8_t used) {
        std::string body;
        Put16(body, 0);      // font
        Put16(body, format);
        Put16(body, typeAndParent);
        Put8(body, 0x20);    // general, bottom aligned
        Put8(body, 0);
        Put8(body, 0);
        Put8(body, used);
        Put32(body, 0);      // borders
        Put32(body, 0);
        Put16(body, 0x20C0); // default pattern colours
        return body;
    };
    const std::string styleXf = xf(0, 0xFFF5, 0);
    for (int i = 0; i < 15; ++i)
        PutRecord(out, XfRecord, styleXf);
    PutRecord(out, XfRecord, xf(TextFormat, 0x0001, 0x04));

    std::string style;
    Put16(style, 0x8000); // built-in style on XF 0
    Put8(style, 0);       // "Normal"
    Put8(style, 0xFF);
    PutRecord(out, StyleRecord, style);
}

// Rows kept as lists of texts: an optional first row, then a list of rows.
class ListedCells : public Biff8Cells {
public:
    ListedCells(const std::vector<std::string>* first, const std::vector<std::vector<std::string>>& rest)
        : first_(first), rest_(rest)
    {
    }
    std::size_t Rows() const override { return rest_.size() + (first_ ? 1 : 0); }
    std::size_t Columns(std::size_t r) const override { return Row(r).size(); }
    std::string_view Text(std::size_t r, std::size_t c) const override { return Row(r)[c]; }

private:
    const std::vector<std::string>& Row(std::size_t r) const
    {
        return first_ ? (r == 0 ? *first_ : rest_[r - 1]) : rest_[r];
    }
    const std::vector<std::string>* first_;
    const std::vector<std::vector<std::string>>& rest_;
};

// The first pass over the cells: each text's index in the string table, in
// cell order (empty texts have no cell and no index).
std::vector<std::uint32_t> IndexCells(const Biff8Cells& cells, SharedStrings& strings)
{
    std::size_t count = 0;
    for (std::size_t r = 0; r < cells.Rows(); ++r) {
        if (cells.Columns(r) > static_cast<std::size_t>(Biff8Limit::Columns))
            throw Biff8LimitError("栏目超过 256 个，Excel 工作表放不下。");
        count += cells.Columns(r);
    }
    strings.Reserve(cells.Rows());
    std::vector<std::uint32_t> indexes;
    indexes.reserve(count);
    for (std::size_t r = 0; r < cells.Rows(); ++r)
        for (std::size_t c = 0; c < cells.Columns(r); ++c)
            if (std::string_view text = cells.Text(r, c); !text.empty())
                indexes.push_back(strings.Add(text));
    return indexes;
}

void PutSheet(std::string& out, const Biff8Cells& cells, const std::vector<std::uint32_t>& indexes)
{
    std::size_t columns = 0;
    for (std::size_t r = 0; r < cells.Rows(); ++r)
        columns = std::max(columns, cells.Columns(r));

    PutRecord(out, BofRecord, BofBody(0x0010));
    std::string dimensions;
    Put32(dimensions, 0);
    Put32(dimensions, static_cast<std::uint32_t>(cells.Rows()));
    Put16(dimensions, 0);
    Put16(dimensions, static_cast<unsigned>(columns));
    Put16(dimensions, 0);
    PutRecord(out, DimensionsRecord, dimensions);

    std::string window;
    Put16(window, 0x06B6);
    for (unsigned v : {0u, 0u, 64u, 0u, 0u, 0u, 0u, 0u})
        Put16(window, v);
    PutRecord(out, Window2Record, window);

    std::size_t next = 0;
    for (std::size_t r = 0; r < cells.Rows(); ++r) {
        for (std::size_t c = 0; c < cells.Columns(r); ++c) {
            if (cells.Text(r, c).empty())
                continue;
            const std::uint32_t index = indexes[next++];
            const char record[14] = {
                static_cast<char>(LabelSstRecord & 0xFF), static_cast<char>(LabelSstRecord >> 8), 10, 0,
                static_cast<char>(r & 0xFF), static_cast<char>(r >> 8),
                static_cast<char>(c & 0xFF), static_cast<char>(c >> 8),
                static_cast<char>(CellXf & 0xFF), static_cast<char>(CellXf >> 8),
                static_cast<char>(index & 0xFF), static_cast<char>((index >> 8) & 0xFF),
                static_cast<char>((index >> 16) & 0xFF), static_cast<char>(index >> 24)};
            out.append(record, sizeof record);
        }
    }
    PutRecord(out, EofRecord, {});
}

std::string BuildSheetWorkbook(const std::string& sheetName, const Biff8Cells& cells)
{
    if (cells.Rows() > static_cast<std::size_t>(Biff8Limit::Rows))
        throw Biff8LimitError("行数超过 65536 行，Excel 工作表放不下。");
    SharedStrings strings;
    const std::vector<std::uint32_t> indexes = IndexCells(cells, strings);
    std::size_t textBytes = 0;
    for (std::string_view text : strings.texts)
        textBytes += text.size() + 3;

    std::string out;
    out.reserve(4096 + textBytes + textBytes / 8224 * 5 + indexes.size() * 14);
    PutRecord(out, BofRecord, BofBody(0x0005));
    PutFormatting(out);
    std::string boundSheet;
    Put32(boundSheet, 0); // the sheet's position, patched below
    Put8(boundSheet, 0);  // visible
    Put8(boundSheet, 0);  // worksheet
    PutShortString(boundSheet, sheetName);
    const std::size_t sheetPositionAt = out.size() + 4;
    PutRecord(out, BoundSheetRecord, boundSheet);
    std::u16string units;
    PutSharedStringTable(out, strings.texts.size(), strings.references, [&](std::size_t n) -> const std::u16string& {
        ToUtf16(strings.texts[n], units);
        return units;
    });
    PutRecord(out, EofRecord, {});

    Patch32(out, sheetPositionAt, static_cast<std::uint32_t>(out.size()));
    PutSheet(out, cells, indexes);
    PadBeyondSmallBlocks(out);
    return out;
}

} // namespace

std::string BuildBiff8Workbook(const std::string& sheetName, const std::vector<std::vector<std::string>>& rows)
{
    return BuildSheetWorkbook(sheetName, ListedCells(nullptr, rows));
}

std::string BuildBiff8Workbook(const std::string& sheetName, const std::vector<std::string>& firstRow,
                               const std::vector<std::vector<std::string>>& rowsBelow)
{
    return BuildSheetWorkbook(sheetName, ListedCells(&firstRow, rowsBelow));
}

std::string BuildBiff8Workbook(const std::string& sheetName, const Biff8Cells& cells)
{
    return BuildSheetWorkbook(sheetName, cells);
}

bool Biff8StringFitsTwoRecords(std::size_t characters, bool wide)
{
    const std::size_t width = wide ? 2 : 1;
    // The first record of the table also holds its two counts.
    return characters <= (MaxRecordData - 8 - 3) / width + (MaxRecordData - 1) / width;
}

/*
 * Turns one worksheet of a BIFF8 record stream into a grid of UTF-8 texts. ReadGlobals first walks
 * the stream from offset 0 and collects the strings, cell formats and date base. A second walk
 * starts at the sheet's position and hands its records to SheetFiller, which sizes the grid from
 * the DIMENSIONS record and then writes cells into it. A cell that comes before that record is
 * refused, since the grid is still empty. On any problem the caller gets an empty grid.
 */
#include "mainwindow/Biff8SheetCells.h"

#include "core/Utf8Text.h"
#include "mainwindow/Biff8CellFormats.h"
#include "mainwindow/Biff8RecordWalk.h"
#include "mainwindow/Biff8Records.h"
#include "mainwindow/Biff8SharedStrings.h"

#include <cstdint>
#include <cstring>

namespace {

using namespace Biff8Records;
using namespace Biff8Walk;

// A surrogate pair becomes its one character; a lone surrogate becomes U+FFFD.
template <typename UnitAt>
std::string Utf8FromUnits(std::size_t count, UnitAt unitAt)
{
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i then
                // passes over the low half.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        Utf8Append(text, unit);
    }
    return text;
}

// What the cells of a sheet refer to in the globals.
struct Globals {
    // LABELSST cells index this by position, so the table's order must be kept.
    std::vector<std::string> strings; // the shared string table, UTF-8
    Biff8CellFormats formats;
    // Applied only when a number is turned into text, after the globals are complete, so it does
    // not matter where among them the record stands.
    bool dates1904 = false;
};

// The walker is taken by reference because collecting the CONTINUE bodies moves it; ReadGlobals
// then goes on with the record after them. Each string is converted once here, however many cells
// use it.
WorkbookProblem ReadSharedStringTable(RecordWalker& walker, const Record& sst, std::vector<std::string>& strings)
{
    SharedStringTable table;
    if (WorkbookProblem problem = ReadSharedStrings(SharedStringSegments(walker, sst.body), table);
        problem != WorkbookProblem::None)
        return problem;
    strings.reserve(table.strings.size());
    for (const std::u16string& units : table.strings)
        strings.push_back(Utf8FromUnits(units.size(), [&units](std::size_t i) { return units[i]; }));
    return WorkbookProblem::None;
}

// Only the EOF record ends this successfully; a stream that stops earlier is Damaged.
WorkbookProblem ReadGlobals(std::string_view stream, Globals& globals)
{
    RecordWalker walker(stream, 0);
    Record record;
    if (!walker.Next(record) || record.id != BofRecord)
        return WorkbookProblem::Damaged;
    bool sharedStringsSeen = false;
    while (walker.Next(record)) {
        switch (record.id) {
        case EofRecord:
            return WorkbookProblem::None;
        case SstRecord:
            // A second table would be appended to the same vector, where its own index 0 would no
            // longer be element 0.
            if (sharedStringsSeen)
                return WorkbookProblem::Damaged;
            sharedStringsSeen = true;
            if (WorkbookProblem problem = ReadSharedStringTable(walker, record, globals.strings);
                problem != WorkbookProblem::None)
                return problem;
            break;
        case FormatRecord:
            globals.formats.AddFormatRecord(record.body);
            break;
        case XfRecord:
            globals.formats.AddXfRecord(record.body);
            break;
        case Date1904Record:
            globals.dates1904 = record.body.size() >= 2 && Read16(record.body, 0) == 1;
            break;
        default:
            break;
        }
    }
    return WorkbookProblem::Damaged;
}

// Puts the texts of one sheet's cell records into its area.
class SheetFiller {
public:
    SheetFiller(const Globals& globals, std::vector<std::vector<std::string>>& rows) : globals_(globals), rows_(rows) {}

    // Each of these is false for a record that does not hold what it claims.
    bool Dimensions(std::string_view body)
    {
        // A second DIMENSIONS record would replace the grid and wipe the cells already placed.
        if (body.size() < 12 || dimensionsSeen_)
            return false;
        dimensionsSeen_ = true;
        const std::uint32_t rows = Read32(body, 4);
        columns_ = Read16(body, 10);
        // Tested before the grid is allocated, because the row count is a full 32-bit value from
        // the file.
        if (rows > MaxRows || columns_ > MaxColumns)
            return false;
        rows_.assign(rows, std::vector<std::string>(columns_));
        return true;
    }

    // Row at 0, column at 2, format at 4 in every cell record.
    bool Cell(const Record& record)
    {
        const std::string_view body = record.body;
        // Six bytes cover row, column and format, so the format checks at offset 4 below need no
        // size test of their own.
        if (body.size() < 6)
            return false;
        const std::size_t row = Read16(body, 0), column = Read16(body, 2);
        switch (record.id) {
        case LabelSstRecord:
            return body.size() >= 10 && Read32(body, 6) < globals_.strings.size() && FormatKnown(body, 4) &&
                   Put(row, column, globals_.strings[Read32(body, 6)]);
        case LabelRecord:
        case RichStringRecord:
            return PutString(row, column, body);
        case NumberRecord:
            return body.size() >= 14 && PutNumber(row, column, body, 4, Double(body, 6));
        case RkRecord:
            return body.size() >= 10 && PutNumber(row, column, body, 4, RkNumber(Read32(body, 6)));
        case BoolErrRecord:
            // The value, then whether it is an error code rather than a boolean.
            return body.size() >= 8 && FormatKnown(body, 4) &&
                   Put(row, column, body[7] != 0 ? std::string() : std::string(body[6] != 0 ? "1" : "0"));
        // The grid already holds empty texts; the call is still needed to refuse a blank cell
        // outside the declared area.
        case BlankRecord:
            return FormatKnown(body, 4) && Put(row, column, std::string());
        case MulRkRecord:
            // The lambda's column is the running one and hides the record's first column. Each
            // entry is a two-byte format followed by the four-byte number, hence at + 2.
            return Multiple(body, 6, [this, row, body](std::size_t column, std::size_t at) {
                return PutNumber(row, column, body, at, RkNumber(Read32(body, at + 2)));
            });
        case MulBlankRecord:
            return Multiple(body, 2, [this, row, body](std::size_t column, std::size_t at) {
                return FormatKnown(body, at) && Put(row, column, std::string());
            });
        default:
            return true;
        }
    }

private:
    static constexpr std::uint32_t MaxRows = 65536, MaxColumns = 256;

    static double Double(std::string_view body, std::size_t at)
    {
        // The first four bytes are the low half. The high half is widened before the shift, since
        // shifting a 32-bit value by 32 is undefined.
        const std::uint64_t bits = Read32(body, at) | (std::uint64_t{Read32(body, at + 4)} << 32);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Does not check the body's size: the caller must have made sure that two bytes stand at `at`.
    bool FormatKnown(std::string_view body, std::size_t at) const { return Read16(body, at) < globals_.formats.Count(); }

    bool Put(std::size_t row, std::size_t column, std::string text)
    {
        // Refuses everything until Dimensions has run. A later record for the same cell replaces
        // the earlier text.
        if (row >= rows_.size() || column >= columns_)
            return false;
        rows_[row][column] = std::move(text);
        return true;
    }

    // The number and the cell format named at `formatAt`.
    bool PutNumber(std::size_t row, std::size_t column, std::string_view body, std::size_t formatAt, double value)
    {
        // Comes first so that Shape is asked only about a format number below Count().
        if (!FormatKnown(body, formatAt))
            return false;
        const Biff8NumberShape shape = globals_.formats.Shape(Read16(body, formatAt));
        return Put(row, column, ShapedNumberText(value, shape, globals_.dates1904));
    }

    // LABEL and RSTRING: after the format the text (two-byte length, flags,
    // characters); RSTRING's formatting runs follow and are left out.
    bool PutString(std::size_t row, std::size_t column, std::string_view body)
    {
        // Nine bytes are row, column, format and length at two each, plus the flags byte. This
        // also keeps the subtraction below from wrapping.
        if (body.size() < 9 || !FormatKnown(body, 4))
            return false;
        const std::size_t count = Read16(body, 6);
        const bool wide = (static_cast<std::uint8_t>(body[8]) & 1) != 0;
        if (count * (wide ? 2 : 1) > body.size() - 9)
            return false;
        const std::string_view characters = body.substr(9);
        // Without the cast to an unsigned byte, a character such as 0xE9 would turn negative where
        // char is signed.
        return Put(row, column, Utf8FromUnits(count, [characters, wide](std::size_t i) -> char32_t {
                       return wide ? Read16(characters, 2 * i) : static_cast<std::uint8_t>(characters[i]);
                   }));
    }

    // MULRK and MULBLANK: entries of `step` bytes from 4, one per column from
    // the first column, the last column in the record's last two bytes.
    template <typename PutEntry>
    static bool Multiple(std::string_view body, std::size_t step, PutEntry putEntry)
    {
        // Six bytes are row, first column and last column. A MULRK record for columns 2 to 4 has 6
        // + 3 * 6 = 24 bytes, with entries at 4, 10 and 16.
        if (body.size() < 8 || (body.size() - 6) % step != 0)
            return false;
        const std::size_t first = Read16(body, 2);
        const std::size_t last = Read16(body, body.size() - 2);
        const std::size_t entries = (body.size() - 6) / step;
        // The order test stands first because the unsigned difference would wrap when last is
        // below first.
        if (last < first || last - first + 1 != entries)
            return false;
        // Entries before a failing one are already in the grid; ReadBiff8SheetCells clears it when
        // the record is refused.
        for (std::size_t n = 0; n < entries; ++n)
            if (!putEntry(first + n, 4 + n * step))
                return false;
        return true;
    }

    // Both are borrowed: the globals and the grid must outlive the filler.
    const Globals& globals_;
    std::vector<std::vector<std::string>>& rows_;
    std::size_t columns_ = 0;
    bool dimensionsSeen_ = false;
};

// Keep this list equal to the cases in SheetFiller::Cell: a kind missing here is skipped, and one
// missing there is accepted without being written.
bool IsCellRecord(std::uint16_t id)
{
    switch (id) {
    case LabelSstRecord: case LabelRecord: case RichStringRecord: case NumberRecord: case RkRecord:
    case BoolErrRecord: case BlankRecord: case MulRkRecord: case MulBlankRecord:
        return true;
    default:
        return false;
    }
}

} // namespace

WorkbookProblem ReadBiff8SheetCells(std::string_view stream, std::size_t sheetPosition,
                                    std::vector<std::vector<std::string>>& rows)
{
    rows.clear();
    Globals globals;
    if (WorkbookProblem problem = ReadGlobals(stream, globals); problem != WorkbookProblem::None)
        return problem;
    RecordWalker walker(stream, sheetPosition);
    Record record;
    // The position is tested before Next, so no record is read from beyond the stream.
    if (sheetPosition >= stream.size() || !walker.Next(record) || record.id != BofRecord)
        return WorkbookProblem::Damaged;
    SheetFiller filler(globals, rows);
    int embedded = 0; // substreams inside the sheet (charts), each with its own EOF
    while (walker.Next(record)) {
        bool fits = true;
        // Only an EOF record lowers the count. With one chart open, its EOF takes embedded from 1
        // to 0 and the walk goes on; the next EOF finds 0 and ends the sheet.
        if (record.id == EofRecord && embedded-- == 0)
            return WorkbookProblem::None;
        if (record.id == BofRecord)
            ++embedded;
        else if (record.id == DimensionsRecord)
            fits = filler.Dimensions(record.body);
        else if (IsCellRecord(record.id))
            fits = filler.Cell(record);
        if (!fits) {
            rows.clear();
            return WorkbookProblem::Damaged;
        }
    }
    // The records ran out before the sheet's own EOF, so the cells gathered so far are discarded
    // rather than passed off as a whole sheet.
    rows.clear();
    return WorkbookProblem::Damaged;
}

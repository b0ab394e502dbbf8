#include "mainwindow/Biff8Scan.h"

#include "core/Utf8Text.h"
#include "mainwindow/Biff8RecordWalk.h"
#include "mainwindow/Biff8Records.h"
#include "mainwindow/Biff8SharedStrings.h"
#include "mainwindow/Biff8Writer.h"

#include <cstdint>
#include <vector>

namespace {

using namespace Biff8Records;
using namespace Biff8Walk;

bool IsFormulaRecord(std::uint16_t id)
{
    return id == 0x0006 || id == 0x0221 || id == 0x04BC || id == 0x0236;
}

// Records holding cells: row at 0, first column at 2; the "MUL" ones end
// with their last column.
bool IsCellRecord(std::uint16_t id)
{
    switch (id) {
    case 0x00FD: case 0x0204: case 0x0203: case 0x027E: case 0x0201:
    case 0x0205: case 0x00D6: case 0x00BD: case 0x00BE:
        return true;
    default:
        return false;
    }
}

// A sheet may declare an area larger than its cells (a sparse sheet), up to
// this many cells or sixteen times the cells it holds, whichever is more:
// the reader holds the whole area, so a small file cannot make it hold much.
constexpr std::size_t SparseCellAllowance = std::size_t{1} << 20;

struct SheetEntry {
    std::uint32_t position = 0;
    bool worksheet = false;
    std::string name;
};

// A name with a one-byte length and a flags byte; nullopt-like empty result
// with ok = false when it runs past the record.
bool ReadShortName(std::string_view body, std::size_t at, std::string& name)
{
    if (at + 2 > body.size())
        return false;
    std::size_t count = static_cast<std::uint8_t>(body[at]);
    bool wide = (static_cast<std::uint8_t>(body[at + 1]) & 1) != 0;
    std::size_t width = wide ? 2 : 1;
    if (at + 2 + count * width > body.size())
        return false;
    name.clear();
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t p = at + 2 + i * width;
        char32_t unit = wide ? Read16(body, p) : static_cast<std::uint8_t>(body[p]);
        Utf8Append(name, unit);
    }
    return true;
}

// A string with a two-byte length and a flags byte inside one record
// (LABEL, RSTRING, FORMAT): its characters must lie within the record.
bool StringFits(std::string_view body, std::size_t at)
{
    if (at + 3 > body.size())
        return false;
    const std::size_t count = Read16(body, at);
    const std::size_t width = (static_cast<std::uint8_t>(body[at + 2]) & 1) ? 2 : 1;
    return count * width <= body.size() - at - 3;
}

// Every format number a cell record names is one of the workbook's XF
// records (a reader looks the format up to tell dates from numbers). Single
// cells name it at 4; MULRK lists (format, value) pairs of six bytes from 4,
// MULBLANK formats of two bytes from 4, both before the last column.
bool FormatsKnown(const Record& record, std::uint32_t formats)
{
    const std::string_view body = record.body;
    if (record.id == MulRkRecord || record.id == MulBlankRecord) {
        const std::size_t step = record.id == MulRkRecord ? 6 : 2;
        for (std::size_t at = 4; at + step + 2 <= body.size(); at += step)
            if (Read16(body, at) >= formats)
                return false;
        return true;
    }
    return Read16(body, 4) < formats;
}

WorkbookProblem CheckBof(const Record& record, std::uint32_t substreamType)
{
    if (record.id != BofRecord || record.body.size() < 4)
        return WorkbookProblem::Damaged;
    if (Read16(record.body, 0) != 0x0600)
        return WorkbookProblem::NotBiff8;
    if (substreamType != 0 && Read16(record.body, 2) != substreamType)
        return WorkbookProblem::Damaged;
    return WorkbookProblem::None;
}

struct GlobalsScan {
    WorkbookProblem problem = WorkbookProblem::None;
    std::vector<SheetEntry> sheets;
    std::uint32_t sharedStrings = 0;
    std::uint32_t formats = 0; // XF records: cells name their format by its number
};

GlobalsScan ScanGlobals(std::string_view stream)
{
    GlobalsScan scan;
    int sharedStringTables = 0;
    int codepages = 0;
    RecordWalker walker(stream, 0);
    Record record;
    if (!walker.Next(record))
        return {WorkbookProblem::Damaged, {}};
    if ((scan.problem = CheckBof(record, 0x0005)) != WorkbookProblem::None)
        return scan;
    while (walker.Next(record)) {
        switch (record.id) {
        case EofRecord:
            if (codepages == 0)
                scan.problem = WorkbookProblem::Damaged;
            return scan;
        case FilePassRecord:
            scan.problem = WorkbookProblem::Encrypted;
            return scan;
        case BoundSheetRecord: {
            SheetEntry sheet;
            if (record.body.size() < 6 || !ReadShortName(record.body, 6, sheet.name)) {
                scan.problem = WorkbookProblem::Damaged;
                return scan;
            }
            sheet.position = Read32(record.body, 0);
            sheet.worksheet = static_cast<std::uint8_t>(record.body[5]) == 0;
            scan.sheets.push_back(std::move(sheet));
            break;
        }
        case SstRecord: {
            // One table; every string takes at least three bytes of the stream.
            if (record.body.size() < 8 || Read32(record.body, 4) > stream.size() / 3 || sharedStringTables++ > 0) {
                scan.problem = WorkbookProblem::Damaged;
                return scan;
            }
            scan.sharedStrings = Read32(record.body, 4);
            SharedStringTable table;
            scan.problem = ReadSharedStrings(SharedStringSegments(walker, record.body), table);
            if (scan.problem != WorkbookProblem::None)
                return scan;
            break;
        }
        case FormatRecord:
            if (!StringFits(record.body, 2)) {
                scan.problem = WorkbookProblem::Damaged;
                return scan;
            }
            break;
        case XfRecord:
            ++scan.formats;
            break;
        case CodepageRecord:
            // Texts of a BIFF8 workbook are UTF-16 (code page 1200); the reader
            // converts by this record and mishandles any other value.
            if (record.body.size() < 2 || Read16(record.body, 0) != 1200 || codepages++ > 0) {
                scan.problem = WorkbookProblem::Damaged;
                return scan;
            }
            break;
        case FontRecord: {
            std::string name;
            if (record.body.size() < 14 || !ReadShortName(record.body, 14, name)) {
                scan.problem = WorkbookProblem::Damaged;
                return scan;
            }
            break;
        }
        default:
            break;
        }
    }
    scan.problem = WorkbookProblem::Damaged; // no end of the globals
    return scan;
}

struct SheetScan {
    WorkbookProblem problem = WorkbookProblem::None;
    std::size_t cells = 0;
};

SheetScan ScanSheet(std::string_view stream, const SheetEntry& sheet, bool target, std::uint32_t sharedStrings,
                    std::uint32_t formats)
{
    if (sheet.position >= stream.size())
        return {WorkbookProblem::Damaged, 0};
    RecordWalker walker(stream, sheet.position);
    Record record;
    if (!walker.Next(record))
        return {WorkbookProblem::Damaged, 0};
    if (WorkbookProblem bof = CheckBof(record, 0); bof != WorkbookProblem::None)
        return {bof, 0};
    std::uint32_t rows = 0, columns = 0;
    std::vector<bool> filled; // the declared area, cell by cell
    std::size_t cellsSeen = 0;
    int dimensionsSeen = 0;
    int embedded = 0; // substreams inside the sheet (charts), each with its own EOF
    SheetScan scan;
    while (walker.Next(record)) {
        if (record.id == EofRecord && embedded > 0) {
            --embedded;
            continue;
        }
        if (record.id == EofRecord) {
            if (scan.cells > std::max(SparseCellAllowance, 16 * cellsSeen))
                scan.problem = WorkbookProblem::TooLarge; // an area far beyond what the file fills
            return scan;
        }
        if (record.id == BofRecord) {
            ++embedded;
            continue;
        }
        if (record.id == DimensionsRecord) {
            // One area per sheet: a reader allocating per record would lose the first.
            if (record.body.size() < 12 || dimensionsSeen++ > 0)
                return {WorkbookProblem::Damaged, 0};
            std::uint32_t firstRow = Read32(record.body, 0);
            rows = Read32(record.body, 4);
            columns = Read16(record.body, 10);
            if (rows > static_cast<std::uint32_t>(Biff8Limit::Rows) ||
                columns > static_cast<std::uint32_t>(Biff8Limit::Columns) || firstRow > rows)
                return {WorkbookProblem::BeyondLimits, 0};
            scan.cells = std::size_t{rows} * columns;
            filled.assign(scan.cells, false);
            continue;
        }
        if (IsFormulaRecord(record.id) && (target || record.body.size() < 20))
            return {target ? WorkbookProblem::Formula : WorkbookProblem::Damaged, 0};
        if (record.id == MergeCellsRecord && target)
            return {WorkbookProblem::Merged, 0};
        if (IsCellRecord(record.id)) {
            if (record.body.size() < 6)
                return {WorkbookProblem::Damaged, 0};
            if (record.id == LabelSstRecord && (record.body.size() < 10 || Read32(record.body, 6) >= sharedStrings))
                return {WorkbookProblem::Damaged, 0};
            if ((record.id == LabelRecord || record.id == RichStringRecord) && !StringFits(record.body, 6))
                return {WorkbookProblem::Damaged, 0};
            if ((record.id == MulRkRecord || record.id == MulBlankRecord) && record.body.size() < 8)
                return {WorkbookProblem::Damaged, 0};
            if (!FormatsKnown(record, formats))
                return {WorkbookProblem::Damaged, 0};
            // Inside the declared area, and each cell once: a reader keeps one
            // value per cell and loses what a second record puts there.
            const std::uint32_t row = Read16(record.body, 0);
            const std::uint32_t first = Read16(record.body, 2);
            std::uint32_t last = first;
            if (record.id == MulRkRecord || record.id == MulBlankRecord) {
                last = Read16(record.body, record.body.size() - 2);
                const std::size_t step = record.id == MulRkRecord ? 6 : 2;
                if (last < first || (record.body.size() - 6) % step != 0 || (record.body.size() - 6) / step != last - first + 1)
                    return {WorkbookProblem::Damaged, 0};
            }
            if (row >= rows || last >= columns)
                return {WorkbookProblem::Damaged, 0};
            for (std::uint32_t c = first; c <= last; ++c) {
                auto cell = filled[std::size_t{row} * columns + c];
                if (cell)
                    return {WorkbookProblem::Damaged, 0};
                cell = true;
            }
            cellsSeen += last - first + 1;
        }
    }
    return {WorkbookProblem::Damaged, 0}; // no end of the sheet
}

} // namespace

Biff8ScanResult ScanBiff8Workbook(std::string_view stream, const std::string& sheetName)
{
    GlobalsScan globals = ScanGlobals(stream);
    if (globals.problem != WorkbookProblem::None)
        return {globals.problem, 0};
    const SheetEntry* found = nullptr;
    std::size_t cells = 0;
    for (const SheetEntry& sheet : globals.sheets) {
        if (!sheet.worksheet)
            continue;
        bool target = !found && sheet.name == sheetName;
        if (target)
            found = &sheet;
        SheetScan scan = ScanSheet(stream, sheet, target, globals.sharedStrings, globals.formats);
        if (scan.problem != WorkbookProblem::None)
            return {scan.problem, 0};
        cells += scan.cells;
        if (cells > MaxWorkbookCells)
            return {WorkbookProblem::TooLarge, 0};
    }
    if (!found)
        return {WorkbookProblem::NoSheet, 0};
    return {WorkbookProblem::None, found->position};
}

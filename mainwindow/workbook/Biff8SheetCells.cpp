#include "mainwindow/workbook/Biff8SheetCells.h"

#include "mainwindow/workbook/Biff8RecordWalk.h"
#include "mainwindow/workbook/Biff8Records.h"
#include "mainwindow/workbook/Biff8SharedStrings.h"
#include "mainwindow/workbook/Biff8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace {

using namespace Biff8Records;
using namespace Biff8Walk;

bool IsFormulaRecord(std::uint16_t id)
{
    return id == FormulaRecord || id == ArrayRecord || id == SharedFormulaRecord || id == TableRecord;
}

double Double(std::string_view body, std::size_t at)
{
    const std::uint64_t bits = Read32(body, at) | (std::uint64_t{Read32(body, at + 4)} << 32);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An error value as a cell shows it; a code no spreadsheet writes shows as
// the value that is not available.
std::string ErrorText(std::uint8_t code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    default: return "#N/A";
    }
}

// Puts the texts of the sheet's records into its rows, judging each record.
class SheetReader {
public:
    SheetReader(const Biff8Globals& globals, std::vector<std::vector<std::string>>& rows,
                std::vector<std::vector<bool>>& numberCells)
        : globals_(globals), rows_(rows), numberCells_(numberCells), textMemory_(globals.stringsMemory)
    {
    }

    WorkbookProblem Take(const Record& record)
    {
        if (IsFormulaRecord(record.id))
            return WorkbookProblem::Formula;
        switch (record.id) {
        case MergeCellsRecord:
            return WorkbookProblem::Merged;
        case DimensionsRecord:
            return Dimensions(record.body);
        case LabelSstRecord: case LabelRecord: case RichStringRecord: case NumberRecord: case RkRecord:
        case BoolErrRecord: case BlankRecord: case MulRkRecord: case MulBlankRecord:
            return record.body.size() < 6 ? WorkbookProblem::Damaged : Cell(record);
        default:
            return WorkbookProblem::None;
        }
    }

private:
    // The area the sheet declares, once: rows and columns past its last.
    WorkbookProblem Dimensions(std::string_view body)
    {
        if (body.size() < 12 || dimensionsSeen_)
            return WorkbookProblem::Damaged;
        dimensionsSeen_ = true;
        const std::uint32_t firstRow = Read32(body, 0);
        declaredRows_ = Read32(body, 4);
        declaredColumns_ = Read16(body, 10);
        if (declaredRows_ > MaxRows || declaredColumns_ > MaxColumns || firstRow > declaredRows_)
            return WorkbookProblem::BeyondLimits;
        filled_.assign(std::size_t{declaredRows_} * declaredColumns_, false);
        return WorkbookProblem::None;
    }

    // Row at 0, column at 2, format at 4 in every cell record.
    WorkbookProblem Cell(const Record& record)
    {
        const std::string_view body = record.body;
        const std::size_t row = Read16(body, 0), column = Read16(body, 2);
        switch (record.id) {
        case LabelSstRecord:
            if (body.size() < 10 || Read32(body, 6) >= globals_.strings.size() || !FormatKnown(body, 4))
                return WorkbookProblem::Damaged;
            return Put(row, column, globals_.strings[Read32(body, 6)]);
        case LabelRecord:
        case RichStringRecord: {
            // After the format the text; RSTRING's formatting runs follow and are left out.
            std::string text;
            if (!FormatKnown(body, 4) || !Biff8Text::ReadRecordText(body, 6, 2, text))
                return WorkbookProblem::Damaged;
            return Put(row, column, std::move(text));
        }
        case NumberRecord:
            return body.size() < 14 ? WorkbookProblem::Damaged : PutNumber(row, column, body, 4, Double(body, 6));
        case RkRecord:
            return body.size() < 10 ? WorkbookProblem::Damaged : PutNumber(row, column, body, 4, RkNumber(Read32(body, 6)));
        case BoolErrRecord:
            // The value, then whether it is an error code rather than a boolean.
            if (body.size() < 8 || !FormatKnown(body, 4))
                return WorkbookProblem::Damaged;
            return Put(row, column, body[7] != 0 ? ErrorText(static_cast<std::uint8_t>(body[6]))
                                                 : std::string(body[6] != 0 ? "1" : "0"));
        case BlankRecord:
            return FormatKnown(body, 4) ? Put(row, column, std::string()) : WorkbookProblem::Damaged;
        case MulRkRecord:
            return Multiple(body, 6, [this, row, body](std::size_t column, std::size_t at) {
                return PutNumber(row, column, body, at, RkNumber(Read32(body, at + 2)));
            });
        case MulBlankRecord:
            return Multiple(body, 2, [this, row, body](std::size_t column, std::size_t at) {
                return FormatKnown(body, at) ? Put(row, column, std::string()) : WorkbookProblem::Damaged;
            });
        default:
            return WorkbookProblem::None;
        }
    }

    static constexpr std::uint32_t MaxRows = 65536, MaxColumns = 256;

    bool FormatKnown(std::string_view body, std::size_t at) const { return Read16(body, at) < globals_.formats.Count(); }

    // A cell inside the declared area, given once: a second record for a
    // cell would silently replace the first. A value is held only within
    // the bounds of memory.
    WorkbookProblem Put(std::size_t row, std::size_t column, std::string text)
    {
        if (row >= declaredRows_ || column >= declaredColumns_)
            return WorkbookProblem::Damaged;
        auto cell = filled_[row * declaredColumns_ + column];
        if (cell)
            return WorkbookProblem::Damaged;
        cell = true;
        if (text.empty())
            return WorkbookProblem::None;
        extentColumns_ = std::max(extentColumns_, column + 1);
        // The cell's place is bounded by the count of cells; its text by the
        // memory of texts, which the shared string table has begun to fill.
        textMemory_ += TextMemory(text) - sizeof(std::string);
        if (std::max(rows_.size(), row + 1) * extentColumns_ > MaxSheetCells || textMemory_ > MaxWorkbookTextMemory)
            return WorkbookProblem::TooLarge;
        if (row >= rows_.size())
            rows_.resize(row + 1);
        std::vector<std::string>& cells = rows_[row];
        if (column >= cells.size()) {
            cells.reserve(extentColumns_);
            cells.resize(column + 1);
        }
        cells[column] = std::move(text);
        return WorkbookProblem::None;
    }

    // The number and the cell format named at `formatAt`: a date or time
    // text, or the number's text marked as one.
    WorkbookProblem PutNumber(std::size_t row, std::size_t column, std::string_view body, std::size_t formatAt, double value)
    {
        if (!FormatKnown(body, formatAt))
            return WorkbookProblem::Damaged;
        const Biff8NumberShape shape = globals_.formats.Shape(Read16(body, formatAt));
        if (std::optional<std::string> text = DateOrTimeText(value, shape, globals_.dates1904))
            return Put(row, column, std::move(*text));
        if (WorkbookProblem problem = Put(row, column, NumberText(value)); problem != WorkbookProblem::None)
            return problem;
        // The marks take a bit a cell, within the bound of the cells' places.
        if (row >= numberCells_.size())
            numberCells_.resize(row + 1);
        std::vector<bool>& marks = numberCells_[row];
        if (column >= marks.size())
            marks.resize(column + 1);
        marks[column] = true;
        return WorkbookProblem::None;
    }

    // MULRK and MULBLANK: entries of `step` bytes from 4, one per column from
    // the first column, the last column in the record's last two bytes.
    template <typename PutEntry>
    static WorkbookProblem Multiple(std::string_view body, std::size_t step, PutEntry putEntry)
    {
        if (body.size() < 8 || (body.size() - 6) % step != 0)
            return WorkbookProblem::Damaged;
        const std::size_t first = Read16(body, 2);
        const std::size_t last = Read16(body, body.size() - 2);
        const std::size_t entries = (body.size() - 6) / step;
        if (last < first || last - first + 1 != entries)
            return WorkbookProblem::Damaged;
        for (std::size_t n = 0; n < entries; ++n)
            if (WorkbookProblem problem = putEntry(first + n, 4 + n * step); problem != WorkbookProblem::None)
                return problem;
        return WorkbookProblem::None;
    }

    const Biff8Globals& globals_;
    std::vector<std::vector<std::string>>& rows_;
    std::vector<std::vector<bool>>& numberCells_;
    bool dimensionsSeen_ = false;
    std::uint32_t declaredRows_ = 0, declaredColumns_ = 0;
    std::vector<bool> filled_; // the declared area, cell by cell
    std::size_t extentColumns_ = 0;
    std::size_t textMemory_; // of the shared strings and the cells' texts
};

// Past the EOF of a substream whose BOF was just read, over any nested in it.
bool SkipSubstream(RecordWalker& walker)
{
    Record record;
    for (int depth = 1; walker.Next(record);) {
        if (record.id == BofRecord)
            ++depth;
        else if (record.id == EofRecord && --depth == 0)
            return true;
    }
    return false;
}

} // namespace

WorkbookProblem ReadBiff8SheetCells(std::string_view stream, const Biff8Globals& globals,
                                    std::vector<std::vector<std::string>>& rows,
                                    std::vector<std::vector<bool>>& numberCells)
{
    rows.clear();
    numberCells.clear();
    RecordWalker walker(stream, globals.sheetPosition);
    Record record;
    if (!walker.Next(record))
        return WorkbookProblem::Damaged;
    if (WorkbookProblem bof = CheckBiff8Bof(record, 0); bof != WorkbookProblem::None)
        return bof;
    SheetReader reader(globals, rows, numberCells);
    while (walker.Next(record)) {
        if (record.id == EofRecord)
            return WorkbookProblem::None;
        const WorkbookProblem problem =
            record.id == BofRecord ? (SkipSubstream(walker) ? WorkbookProblem::None : WorkbookProblem::Damaged)
                                   : reader.Take(record);
        if (problem != WorkbookProblem::None) {
            rows.clear();
            numberCells.clear();
            return problem;
        }
    }
    rows.clear();
    numberCells.clear();
    return WorkbookProblem::Damaged; // no end of the sheet
}

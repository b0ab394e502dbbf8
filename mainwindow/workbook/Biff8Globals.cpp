/*
 * One forward walk over the records gathers what is needed to read a sheet's cells, and stops with
 * a problem at the first record it cannot accept. CheckBiff8Bof judges the opening record, then
 * each record is handled by its number. Success is possible only at the EOF record, once the
 * wanted sheet has been seen.
 */
#include "mainwindow/workbook/Biff8Globals.h"

#include "mainwindow/workbook/Biff8RecordWalk.h"
#include "mainwindow/workbook/Biff8Records.h"
#include "mainwindow/workbook/Biff8SharedStrings.h"
#include "mainwindow/workbook/Biff8Text.h"

#include <cstdint>

namespace {

using namespace Biff8Records;
using namespace Biff8Walk;

constexpr std::uint32_t GlobalsSubstream = 0x0005;

// BOUNDSHEET: the sheet's BOF position, its visibility, its type (0 for a
// worksheet), then its name with a one-byte length.
bool IsSheetToRead(const Record& record, const std::string& sheetName, bool& damaged)
{
    std::string name;
    // The size is tested first, because the type byte at offset 5 is read only from an undamaged
    // record.
    damaged = record.body.size() < 6 || !Biff8Text::ReadRecordText(record.body, 6, 1, name);
    return !damaged && static_cast<std::uint8_t>(record.body[5]) == 0 && name == sheetName;
}

} // namespace

WorkbookProblem CheckBiff8Bof(const Record& record, std::uint32_t substreamType)
{
    if (record.id != BofRecord || record.body.size() < 4)
        return WorkbookProblem::Damaged;
    // The version is judged before the type, so an older workbook is reported as NotBiff8 whatever
    // its substream.
    if (Read16(record.body, 0) != 0x0600)
        return WorkbookProblem::NotBiff8;
    if (substreamType != 0 && Read16(record.body, 2) != substreamType)
        return WorkbookProblem::Damaged;
    return WorkbookProblem::None;
}

WorkbookProblem ReadBiff8Globals(std::string_view stream, const std::string& sheetName, Biff8Globals& globals)
{
    // Nothing from an earlier read may remain: formats are appended in record order, and leftovers
    // would shift their numbers.
    globals = {};
    RecordWalker walker(stream, 0);
    Record record;
    if (!walker.Next(record))
        return WorkbookProblem::Damaged;
    if (WorkbookProblem bof = CheckBiff8Bof(record, GlobalsSubstream); bof != WorkbookProblem::None)
        return bof;
    bool sheetFound = false, sharedStringsSeen = false;
    while (walker.Next(record)) {
        switch (record.id) {
        case EofRecord:
            return sheetFound ? WorkbookProblem::None : WorkbookProblem::NoSheet;
        case FilePassRecord:
            // What follows this record is encrypted, so the walk ends here.
            return WorkbookProblem::Encrypted;
        case BoundSheetRecord: {
            bool damaged = false;
            // The record is examined before sheetFound is asked, so sheets after the match are
            // still checked for damage, while the first match keeps its position.
            if (IsSheetToRead(record, sheetName, damaged) && !sheetFound) {
                sheetFound = true;
                globals.sheetPosition = Read32(record.body, 0);
            }
            if (damaged)
                return WorkbookProblem::Damaged;
            break;
        }
        case SstRecord: {
            // One table: cells index it, a second would make them ambiguous.
            if (sharedStringsSeen)
                return WorkbookProblem::Damaged;
            // The walker is passed along because the table may go on in further records; it comes
            // back standing after them.
            const WorkbookProblem problem =
                ReadSharedStrings(walker, record.body, globals.strings, MaxWorkbookTextMemory, globals.stringsMemory);
            if (problem != WorkbookProblem::None)
                return problem;
            sharedStringsSeen = true;
            break;
        }
        case FormatRecord:
            if (!globals.formats.AddFormatRecord(record.body))
                return WorkbookProblem::Damaged;
            break;
        case XfRecord:
            globals.formats.AddXfRecord(record.body);
            break;
        case Date1904Record:
            // A record too short for the flag means the 1900 system.
            globals.dates1904 = record.body.size() >= 2 && Read16(record.body, 0) == 1;
            break;
        default:
            break; // the code page among them: every BIFF8 text says its own form
        }
    }
    return WorkbookProblem::Damaged; // no end of the globals
}

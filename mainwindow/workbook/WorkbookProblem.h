#pragma once
// Why a workbook file cannot be read as the exchanged sheet, with the text a
// user is shown for it.
#include <string>

enum class WorkbookProblem {
    None,
    Unreadable,      // missing, or cannot be read
    NotCompoundFile, // not an Excel 97–2000 file at all
    NoWorkbook,      // a compound file without a workbook stream
    NotBiff8,        // a workbook of an older Excel version
    Damaged,         // truncated or inconsistent records
    Encrypted,       // protected by a password
    NoSheet,         // no worksheet of the expected name
    BeyondLimits,    // a worksheet larger than the format allows
    TooLarge,        // a file or sheet too large to read
    Formula,         // formula cells
    Merged,          // merged cells
};

std::string WorkbookProblemText(WorkbookProblem problem);

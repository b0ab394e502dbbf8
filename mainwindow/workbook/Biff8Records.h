#pragma once
// The record numbers of the binary workbook format that the workbook writer
// and the workbook reader use.
#include <cstdint>

namespace Biff8Records {

enum : std::uint16_t {
    BofRecord = 0x0809,
    EofRecord = 0x000A,
    FilePassRecord = 0x002F,
    Date1904Record = 0x0022,
    CodepageRecord = 0x0042,
    Window1Record = 0x003D,
    FontRecord = 0x0031,
    FormatRecord = 0x041E,
    XfRecord = 0x00E0,
    StyleRecord = 0x0293,
    BoundSheetRecord = 0x0085,
    SstRecord = 0x00FC,
    ContinueRecord = 0x003C,
    ExtSstRecord = 0x00FF,
    DimensionsRecord = 0x0200,
    Window2Record = 0x023E,
    MergeCellsRecord = 0x00E5,
    LabelSstRecord = 0x00FD,
    LabelRecord = 0x0204,
    NumberRecord = 0x0203,
    RkRecord = 0x027E,
    BoolErrRecord = 0x0205,
    BlankRecord = 0x0201,
    RichStringRecord = 0x00D6,
    MulRkRecord = 0x00BD,
    MulBlankRecord = 0x00BE,
    FormulaRecord = 0x0006,
    ArrayRecord = 0x0221,
    SharedFormulaRecord = 0x04BC,
    TableRecord = 0x0236,
};

} // namespace Biff8Records

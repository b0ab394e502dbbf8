#pragma once
// The shared string table of a workbook's globals (the SST record and the
// CONTINUE records after it). Other programs write it in forms our writer
// never makes and the cell reader (FreeXL) does not take: empty strings,
// formatting runs and extension bytes that go on in the next record, a
// string's characters going on over three records or more. All are legal:
// the table is read whole here and laid out again in the writer's plain form
// before the cells are read.
#include "mainwindow/WorkbookProblem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SharedStringTable {
    std::uint32_t references = 0; // cells using the strings, as the table declares
    std::vector<std::u16string> strings;
};

// Reads the table from the SST body and the CONTINUE bodies after it.
// Damaged when the strings do not fill their records as declared; LongText
// when a string is too long to be laid out within two records, which is all
// the cell reader takes (thousands of characters).
WorkbookProblem ReadSharedStrings(const std::vector<std::string_view>& segments, SharedStringTable& table);

// The stream with its shared string table laid out again as the writer lays
// it out, the sheets' positions moved along. FreeXL refuses a table holding
// an empty string, so an empty string is stored as a stand-in that no other
// string of the table equals, which the cell reader turns back into "". For a
// stream the scan accepted; a stream without a table comes back as it is.
// The stream keeps the writer's least size (PadBeyondSmallBlocks).
struct PlainSharedStrings {
    std::string stream;
    std::string emptyStandIn; // UTF-8; empty when the table holds no empty string
};
PlainSharedStrings WithPlainSharedStrings(std::string_view stream);

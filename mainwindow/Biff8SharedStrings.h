#pragma once
// The shared string table of a workbook's globals (the SST record and the
// CONTINUE records after it), read whole. Other programs write it in forms
// our writer never makes: empty strings, formatting runs and extension bytes
// that go on in the next record, a string's characters going on in the next
// record after a new flags byte. All are legal and read here.
#include "mainwindow/Biff8RecordWalk.h"
#include "mainwindow/WorkbookProblem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SharedStringTable {
    std::uint32_t references = 0; // cells using the strings, as the table declares
    std::vector<std::u16string> strings;
};

// The SST body and the CONTINUE bodies right after it; `walker`, standing
// just past the SST record, is moved past them.
std::vector<std::string_view> SharedStringSegments(Biff8Walk::RecordWalker& walker, std::string_view sstBody);

// Reads the table from the SST body and the CONTINUE bodies after it.
// Damaged when the strings do not fill their records as declared; LongText
// when a string is too long to be laid out within two records (thousands of
// characters: the writer never makes one, and a book's texts stay far below).
WorkbookProblem ReadSharedStrings(const std::vector<std::string_view>& segments, SharedStringTable& table);

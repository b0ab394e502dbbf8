#pragma once
// The shared string table of a workbook's globals (the SST record and the
// CONTINUE records after it), read whole. Other programs write it in forms
// our writer never makes: empty strings, formatting runs and extension bytes
// that go on in the next record, a string's characters going on over any
// number of records, each part after a new flags byte. All are legal and
// read here, strings of any length the format allows.
#include "mainwindow/workbook/Biff8RecordWalk.h"
#include "mainwindow/workbook/WorkbookProblem.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The memory a text takes in a list of texts: the string itself and the
// characters it keeps outside it.
std::size_t TextMemory(const std::string& text);

// Reads the table from the SST body and the CONTINUE records right after it
// into UTF-8 texts; `walker`, standing just past the SST record, is moved
// past them. `memory` is what the table takes (TextMemory of every entry):
// TooLarge as soon as it would pass `maxMemory` (an empty string costs as much
// as its place in the list, however few bytes the file gives it); Damaged when
// the strings do not fill their records as declared. The table is empty then.
WorkbookProblem ReadSharedStrings(Biff8Walk::RecordWalker& walker, std::string_view sstBody,
                                  std::vector<std::string>& strings, std::size_t maxMemory, std::size_t& memory);

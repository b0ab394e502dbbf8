#pragma once
// The shared string table of a workbook's globals (the SST record and the
// CONTINUE records after it), read whole. Other programs write it in forms
// our writer never makes: empty strings, formatting runs and extension bytes
// that go on in the next record, a string's characters going on over any
// number of records, each part after a new flags byte. All are legal and
// read here, strings of any length the format allows.
#include "mainwindow/workbook/Biff8RecordWalk.h"

#include <string>
#include <string_view>
#include <vector>

// Reads the table from the SST body and the CONTINUE records right after it
// into UTF-8 texts; `walker`, standing just past the SST record, is moved
// past them. False when the strings do not fill their records as declared.
bool ReadSharedStrings(Biff8Walk::RecordWalker& walker, std::string_view sstBody, std::vector<std::string>& strings);

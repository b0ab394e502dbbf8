#pragma once
// Which files the Excel export must never replace: the export writes a new
// workbook over whatever the chosen name holds, and a book chosen by mistake
// (the open one under any spelling or link, another book, a backup, a file
// that is a book under another name) would be gone.
#include <string>

// The message refusing `target` as the export's workbook, or empty when the
// file may be written. `openBook` is the path of the open book (may be empty).
std::string ExportTargetRefusal(const std::string& target, const std::string& openBook);

#pragma once
// The files the program keeps for itself, which only their own writers write:
// the settings file and the templates (core/ProgramFiles.h), and the copies
// that protect the books — the opening copies, backup generations (with the
// oldest set aside) in the program folder, and the mirror copies in the
// mirror folders (BookFileNames.h). A 复制 never lands on one of them.
#include <string>
#include <system_error>

namespace BookFiles {

// Why `path` may not take a copied book: FileSafetyError::ProgramFile for the
// settings file or a template, FileSafetyError::BookName (as the export is
// told for a book) for a backup or mirror name; empty when it may.
std::error_code OwnFileRefusal(const std::string& path);

} // namespace BookFiles

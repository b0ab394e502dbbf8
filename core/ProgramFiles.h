#pragma once
// The program's own files: a settings file (core/SettingsFile.h) in any letter
// case, wherever it lies, and the program folder's (AppDir) through any link,
// and the book templates of the program folder. Each is written by its own
// writer only: the file door refuses them to every file that is not a book (an export, a chart, a print to a
// file: FileSafetyError::ProgramFile), and a 复制 refuses them together with
// the backups and mirror copies (books/ProgramOwnFiles.h).
#include <string>

// Whether `path` names one of the program's own files.
bool IsProgramFile(const std::string& path);

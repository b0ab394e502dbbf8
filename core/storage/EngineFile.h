#pragma once
// The database engine's own handle on the main file of an open connection,
// and what is read through it. A book's file is never opened a second time
// while the engine has it open: closing any descriptor of a file drops every
// POSIX lock this process holds on it, the engine's included, so another
// computer could then write in the middle of this one's transaction.
#include <cstdint>

struct sqlite3;

// The size of the file as the engine's handle finds it. Throws BookError.
std::int64_t EngineFileSize(sqlite3* db);

// `amount` bytes from `offset` as the engine reads them (a disguised header
// shown plain). Throws BookError; bytes past the end read as zeros.
void ReadThroughEngine(sqlite3* db, void* buffer, int amount, std::int64_t offset);

// `amount` bytes from `offset` as they stand on disk (a disguised header as
// it is). Throws BookError; bytes past the end read as zeros.
void ReadDiskThroughEngine(sqlite3* db, void* buffer, int amount, std::int64_t offset);

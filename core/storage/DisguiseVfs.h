#pragma once
// A file-system shim under the database engine that keeps a book's header
// disguised on disk at all times (see BookHeaderDisguise.h): the engine reads
// the plain header, while every write of the header reaches the disk in the
// disguised form with fresh random bytes. Journals and temporary files pass
// through untouched. A file whose header is plain is read as it is, and
// disguised with the first write of its header.
//
// The shim offers no memory mapping and no shared memory, so every read of the
// header goes through the translation and a book can never enter WAL mode.

// Registers the shim (once) and returns its name, to pass to sqlite3_open_v2.
const char* DisguiseVfsName();

struct sqlite3_file;

// Reads bytes of a file the engine has open as they stand on disk (a header
// still disguised), through the engine's own descriptor: opening and closing
// another descriptor of the book would drop every lock this process holds on
// it, the engine's included. Returns the engine's result code.
int ReadDiskBytes(sqlite3_file* file, void* buffer, int amount, long long offset);

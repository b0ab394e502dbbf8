#pragma once
// Making a new book from a source (a template or an existing book): the nine
// fixed tables, the source's categories with their columns and empty entry
// tables, its candidate texts and book settings; then either its users,
// customers and goods (continuation) or one first user of the role "总裁"
// (imitation). Entries, log lines and messages are never copied. Every
// category ID written into the new book goes through the map of old to new
// IDs (0 stays 0; an ID that names no source category is kept).
//
// The book is built whole under a temporary name in the target folder and only
// then moved to its name without replacing anything, so a failure at any step
// leaves nothing under the new name; a journal left beside that name goes to
// the trash first, so the engine never plays it into the new book.
#include <string>

enum class NewBookMode { Continuation, Imitation };

struct FirstUser {
    std::string name;
    std::string password;       // as typed; stored as Md5Hex
    std::string secondPassword; // as typed; stored as Md5Hex
};

// Builds the book; true when it is in place at `targetPath`. A failure is
// reported (出错报告: the database layer's own report for opening the source
// or creating the file, "新建帐本" for the rest) and returns false. No book
// may be open meanwhile; none is open afterwards.
bool CreateBook(const std::string& sourcePath, const std::string& targetPath, NewBookMode mode,
                const FirstUser& firstUser = {});

#pragma once
// Small text helpers for names and paths that need no database.
#include <string>
#include <string_view>

// Cleans a user-typed name before it becomes part of a statement or a field
// name: blanks at both ends are trimmed; every character whose upper-case,
// half-width form is one of . - ! [ ] ' \ ? ` or a control character is
// dropped (so the full-width "．" goes like "."); the rest is cut to at most
// maxBytes GBK bytes without splitting a double-byte character.
std::string SanitizeJetName(std::string_view text, int maxBytes);

// Whether a character may not stand in a name: its half-width form is one of
// . - ! [ ] ' \ ? ` or a control character.
bool IsForbiddenInName(char32_t character);

// A path split at its last "/" (the folder separator here); a path without one
// is split at its last "\". PathFolderPart keeps the separator; a text with
// neither separator is returned whole by both.
std::string PathFolderPart(std::string_view path);
std::string PathFileName(std::string_view path);

#pragma once
// Blanks cut off both ends of a text. Names typed into cells and dialogs lose
// their spaces; numbers, dates and settings lines also lose their tabs; type
// words of table definitions lose any white space.
#include <string_view>

// The text without the spaces at both ends.
std::string_view TrimSpaces(std::string_view text);

// The text without the spaces and tabs at both ends.
std::string_view TrimSpacesAndTabs(std::string_view text);

// The text without white space (spaces, tabs, line ends, vertical tabs and
// form feeds) at both ends.
std::string_view TrimWhiteSpace(std::string_view text);

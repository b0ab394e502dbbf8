/*
 * Cuts a given set of blanks off both ends and returns a view into the caller's text, without
 * copying.
 */
#include "core/TrimBlanks.h"

namespace {

std::string_view TrimWhere(std::string_view text, std::string_view blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    // A text of blanks alone gives an empty view at its end.
    if (first == std::string_view::npos)
        return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::string_view TrimSpaces(std::string_view text) { return TrimWhere(text, " "); }

std::string_view TrimSpacesAndTabs(std::string_view text) { return TrimWhere(text, " \t"); }

std::string_view TrimWhiteSpace(std::string_view text) { return TrimWhere(text, " \t\n\v\f\r"); }

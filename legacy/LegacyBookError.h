#pragma once
// A generation-7 book whose data cannot be converted as it stands (a column
// number that names no column, a text where a number belongs, a damaged
// container read). Its text is what the conversion's prompt shows.
#include <stdexcept>

class LegacyBookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#pragma once
// What text pasted or dropped into the cell editor puts there: its
// characters judged one by one as typed keys are (CellInputFilter.h), so a
// column takes by paste exactly what it takes by typing.
#include <string>
#include <string_view>

struct PastedText {
    std::string text;    // what is inserted at the caret
    std::string warning; // not empty: the paste is refused whole, with this warning
};

// The line breaks and tabs a copied cell ends with are left off. A paste
// replaces the selection, so + - * / never step a selected number or date as
// when typed on one: they are judged as characters.
PastedText JudgePastedText(std::string_view columnType, std::string_view text);

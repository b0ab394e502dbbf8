#pragma once
// How a formula names a column: "[", the column's number, "]". This is the
// one reading of a reference that computing, checking and renumbering
// formulas share, so that each of them means the same column.
//
// A reference runs from a "[" to the first "]" after it; the text between is
// read as a number (Val: blanks anywhere and leading zeros do not matter, no
// number is 0) and rounded to the nearest whole one, so "[6]", "[ 6 ]",
// "[06]" and "[6.0]" all name column 6. Reading stops at a "]" that stands
// before the next "[", and at the first "[" without a "]" after it.
#include <cstddef>
#include <optional>
#include <string_view>

struct FormulaReference {
    std::size_t begin = 0; // the "["
    std::size_t end = 0;   // one past the "]"
    int column = -1;       // the number it names; -1 when negative or beyond any column

    std::size_t Length() const { return end - begin; }
};

// The first reference at or after `from`; nullopt when reading stops there.
std::optional<FormulaReference> NextFormulaReference(std::string_view formula, std::size_t from = 0);

// Calls visit(reference) for each reference of the formula, from the left.
template <typename Visit>
void ForEachFormulaReference(std::string_view formula, Visit visit)
{
    for (auto reference = NextFormulaReference(formula); reference; reference = NextFormulaReference(formula, reference->end))
        visit(*reference);
}

// Whether the formula names column `column` in any spelling of a reference,
// so that a change of that column recomputes it.
bool FormulaNamesColumn(std::string_view formula, int column);

#pragma once
// A formula read once into its one arithmetic: the pieces FormulaReading
// gives, taken as operands (a reference "[k]", a number, a group "( )")
// joined by "+", "-", "*" or "/", with signs ("-" or "+") only in front of an
// operand, brackets paired, blanks computing nothing. Every computation of a
// formula (the page, the entry form, a paste, an import, the customer
// balance) evaluates this form on the columns' numbers, and the save judges
// it; a formula that is not read whole computes nothing.
#include "core/FormulaEvaluator.h"
#include "pages/FormulaReading.h"

#include <optional>
#include <string_view>

struct FormulaRead {
    std::optional<Arithmetic> arithmetic; // set when the formula is read whole
    FormulaFaults faults;                 // why it is not
    bool Whole() const { return arithmetic.has_value(); }
};

// Reads the formula. Without `columnCount` a reference is judged by its
// brackets alone (the computation: one beyond the table fails there); with
// it, a reference must name a column 1..columnCount (the save). A formula of
// blanks alone is no formula: it is not read whole and has no fault.
FormulaRead ReadFormula(std::string_view formula, std::optional<int> columnCount = std::nullopt);

// Whether the formula, read whole, names column `column`, so that a change
// of that column recomputes it. A formula not read whole follows nothing.
bool FormulaNamesColumn(std::string_view formula, int column);

// The value of a formula without references, as the formula columns compute
// it; 0 for a text not read whole.
Currency EvaluateExpression(std::string_view text);

#pragma once
// How a formula is read: the one reading that computing, checking and
// renumbering formulas share, so that each of them sees the same columns,
// numbers and operators. FormulaArithmetic.h puts the pieces together into
// the formula's one arithmetic.
//
// A formula is read from the left, one piece at a time:
// - a reference: "[", the number of a column, "]". It runs from a "[" to the
//   first "]" after it; the text between is read as a number (Val: blanks
//   anywhere and leading zeros do not matter, no number is 0) and rounded to
//   the nearest whole one, so "[6]", "[ 6 ]", "[06]" and "[6.0]" all name
//   column 6;
// - a number: digits with at most one "." among them;
// - an operator "+", "-", "*" or "/", an opening "(" or a closing ")";
// - a blank (space, tab, line feed), which computes nothing;
// - anything else is not read: one character at a time (a whole UTF-8
//   sequence); a formula with such a character is not read whole.
// A "]" outside a reference, or a "[" without a "]" after it, ends the
// references: every "[" after it is not read either.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

enum class FormulaPieceKind { Reference, Number, Operator, Open, Close, Blank, Unread };

struct FormulaPiece {
    FormulaPieceKind kind = FormulaPieceKind::Unread;
    std::size_t begin = 0; // the first byte
    std::size_t end = 0;   // one past the last
    int column = -1;       // a reference's column; -1 when negative or beyond any column

    std::size_t Length() const { return end - begin; }
};

class FormulaReader {
public:
    explicit FormulaReader(std::string_view formula) : formula_(formula) {}
    // The next piece; nullopt at the end of the formula.
    std::optional<FormulaPiece> Next();

private:
    FormulaPiece Take(FormulaPieceKind kind, std::size_t end, int column = -1);
    FormulaPiece ReadNumber();
    FormulaPiece ReadReference();

    std::string_view formula_;
    std::size_t at_ = 0;
    std::size_t numberEnd_ = std::string_view::npos; // where the last number ended
    bool referencesEnded_ = false;
};

// Calls visit(piece) for each piece of the formula, from the left.
template <typename Visit>
void ForEachFormulaPiece(std::string_view formula, Visit visit)
{
    FormulaReader reader(formula);
    while (const std::optional<FormulaPiece> piece = reader.Next())
        visit(*piece);
}

// Calls visit(reference) for each reference of the formula, from the left.
template <typename Visit>
void ForEachFormulaReference(std::string_view formula, Visit visit)
{
    ForEachFormulaPiece(formula, [&visit](const FormulaPiece& piece) {
        if (piece.kind == FormulaPieceKind::Reference)
            visit(piece);
    });
}

// What keeps a formula from being read whole, for a category of
// `columnCount` columns. A formula without any is one arithmetic
// (pages/FormulaArithmetic.h).
struct FormulaFaults {
    std::vector<FormulaPiece> unread;           // every character that is not read, from the left
    std::optional<FormulaPiece> unpairedParenthesis; // the first "(" never closed or ")" never opened
    std::vector<FormulaPiece> strayReferences;  // references naming no column 1..columnCount, holding
                                                // more than a column's number ("[数量]", "[1+2]"), or a
                                                // fraction of one ("[2.5]", with a column count only)
    // The first piece that stands where the arithmetic has no place for it:
    // an operator or ")" with no operand before it ("*[6]", "()"), or the
    // operator that ends the formula (then operandMissingAtEnd) ...
    std::optional<FormulaPiece> operandMissing;
    bool operandMissingAtEnd = false;
    // ... or an operand or "(" right after an operand ("[5] [6]", "2 3",
    // "(2)(3)"), with the piece it follows.
    std::optional<FormulaPiece> operatorMissing;
    std::optional<FormulaPiece> operatorMissingAfter;
    bool Any() const
    {
        return !unread.empty() || unpairedParenthesis || !strayReferences.empty() || operandMissing
               || operatorMissing;
    }
};
// The faults of the pieces: characters not read, brackets without their
// pair, references beyond the columns (the arrangement of operands and
// operators is judged by ReadFormula).
FormulaFaults FindFormulaFaults(std::string_view formula, int columnCount);
// The same without a column count: a reference is stray only when its
// brackets hold no plain column number ("[数量]", "[-6]", "[]").
FormulaFaults FindReadingFaults(std::string_view formula);

// Every "[j]" written in the formula: a "[" with nothing but a column's
// number between it and the first "]" after it (blanks, leading zeros and a
// point as a reference takes them), from the left, with the column it names
// (-1 beyond any). Whether or not the formula is read whole, and wherever it
// stands (after a stray "]" too): these are what a user reads as columns, so
// they follow their columns when columns move. "{5}", "【5】" or "[数量]" are none.
std::vector<FormulaPiece> WrittenReferences(std::string_view formula);

// The place of the character that starts at byte `byte`, counting
// characters from 1, as a user counts them in the formula.
int CharacterNumber(std::string_view formula, std::size_t byte);

/*
 * Cuts a formula into pieces from left to right and gathers what keeps it from being read. Next
 * picks the kind of piece from the byte at at_, and Take moves at_ past the piece, so the pieces
 * follow one another without gaps. FindFaults walks them for both fault finders, which differ only
 * in their test for a stray reference. WrittenReferences searches the text by itself, untouched by
 * the reader's state.
 */
#include "pages/FormulaReading.h"

#include "core/ValText.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond the columns a category can have, and within an int.
constexpr double kLargestColumn = 1e9;

bool Digit(char c) { return c >= '0' && c <= '9'; }
// The characters the number reading skips wherever they stand.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool Operator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// The range is tested before the cast, since a double outside an int's range has no defined
// conversion. Halves round to the even number in the default rounding mode: 2.5 gives 2, 3.5 gives
// 4.
int ColumnNamed(std::string_view inside)
{
    const double number = std::nearbyint(Val(inside));
    return number >= 0 && number <= kLargestColumn ? static_cast<int>(number) : -1;
}

// Whether the text between a reference's brackets is a column's number and
// nothing else: digits, at most one ".", blanks.
bool PlainColumnNumber(std::string_view inside)
{
    bool digits = false, point = false;
    for (const char c : inside) {
        if (Digit(c))
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else if (!Blank(c))
            return false;
    }
    return digits;
}

std::string_view Inside(const FormulaPiece& reference, std::string_view formula)
{
    return formula.substr(reference.begin + 1, reference.Length() - 2);
}

// A reference the save takes: a plain column number, whole ("[6.0]" is 6;
// "[2.5]" is no column, however it would be rounded), of a column there is.
bool NamesColumnOf(const FormulaPiece& reference, std::string_view formula, int columnCount)
{
    const std::string_view inside = Inside(reference, formula);
    return reference.column >= 1 && reference.column <= columnCount && PlainColumnNumber(inside)
           && Val(inside) == reference.column;
}

} // namespace

// Every caller passes an end beyond at_, so a loop over Next comes to its end.
FormulaPiece FormulaReader::Take(FormulaPieceKind kind, std::size_t end, int column)
{
    const FormulaPiece piece{kind, at_, end, column};
    at_ = end;
    return piece;
}

FormulaPiece FormulaReader::ReadNumber()
{
    std::size_t end = at_;
    bool point = false, digits = false;
    for (; end < formula_.size(); ++end) {
        if (Digit(formula_[end]))
            digits = true;
        else if (formula_[end] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits) // a "." alone
        return Take(FormulaPieceKind::Unread, at_ + 1);
    // Lets Next tell a "." touching this number from one that starts another: in "1.2.3" the
    // number ends at byte 3, where the second "." stands; in "1.2 .3" that "." is at byte 4 and
    // begins a number.
    numberEnd_ = end;
    return Take(FormulaPieceKind::Number, end);
}

FormulaPiece FormulaReader::ReadReference()
{
    const std::size_t close = formula_.find(']', at_ + 1);
    if (close == std::string_view::npos) {
        // No "]" lies ahead, so no later "[" can be closed either; the flag spares searching to
        // the end again for each.
        referencesEnded_ = true;
        return Take(FormulaPieceKind::Unread, at_ + 1);
    }
    return Take(FormulaPieceKind::Reference, close + 1, ColumnNamed(formula_.substr(at_ + 1, close - at_ - 1)));
}

std::optional<FormulaPiece> FormulaReader::Next()
{
    if (at_ >= formula_.size())
        return std::nullopt;
    const char c = formula_[at_];
    if (Blank(c))
        return Take(FormulaPieceKind::Blank, at_ + 1);
    if (Operator(c))
        return Take(FormulaPieceKind::Operator, at_ + 1);
    if (c == '(')
        return Take(FormulaPieceKind::Open, at_ + 1);
    if (c == ')')
        return Take(FormulaPieceKind::Close, at_ + 1);
    // A second "." ends the number's reading: what follows it is part of the
    // operand ("1.2.3" reads 1.2), not a number of its own.
    if (c == '.' && at_ == numberEnd_)
        return Take(FormulaPieceKind::Unread, at_ + 1);
    if (Digit(c) || c == '.')
        return ReadNumber();
    if (c == '[' && !referencesEnded_)
        return ReadReference();
    // The "]" itself goes on to be taken as unread. A "[6]" after it comes out as an unread "[",
    // the number 6 and an unread "]".
    if (c == ']')
        referencesEnded_ = true;
    std::size_t end = at_ + 1;
    while (end < formula_.size() && !StartsCharacter(formula_[end]))
        ++end;
    return Take(FormulaPieceKind::Unread, end);
}

namespace {

template <typename Stray>
FormulaFaults FindFaults(std::string_view formula, Stray stray)
{
    FormulaFaults faults;
    std::vector<FormulaPiece> open; // the "(" not closed yet
    std::optional<FormulaPiece> unopened;
    ForEachFormulaPiece(formula, [&](const FormulaPiece& piece) {
        switch (piece.kind) {
        case FormulaPieceKind::Unread:
            faults.unread.push_back(piece);
            break;
        case FormulaPieceKind::Open:
            open.push_back(piece);
            break;
        case FormulaPieceKind::Close:
            if (!open.empty())
                open.pop_back();
            else if (!unopened)
                unopened = piece;
            break;
        case FormulaPieceKind::Reference:
            if (stray(piece))
                faults.strayReferences.push_back(piece);
            break;
        default:
            break;
        }
    });
    // A ")" is unopened only while no "(" waits, so a "(" left over stands after it: ")(" reports
    // the ")" at byte 0. In "(()" the ")" closes the inner "(", and the outer one at byte 0 is
    // reported.
    if (!open.empty() && (!unopened || open.front().begin < unopened->begin))
        faults.unpairedParenthesis = open.front();
    else
        faults.unpairedParenthesis = unopened;
    return faults;
}

} // namespace

FormulaFaults FindFormulaFaults(std::string_view formula, int columnCount)
{
    return FindFaults(formula, [&](const FormulaPiece& reference) { return !NamesColumnOf(reference, formula, columnCount); });
}

FormulaFaults FindReadingFaults(std::string_view formula)
{
    return FindFaults(formula, [&](const FormulaPiece& reference) {
        // "[0]" and "[2.5]" pass here, yet are stray once a column count is given.
        return reference.column < 0 || !PlainColumnNumber(Inside(reference, formula));
    });
}

std::vector<FormulaPiece> WrittenReferences(std::string_view formula)
{
    std::vector<FormulaPiece> written;
    for (std::size_t open = formula.find('['); open != std::string_view::npos; open = formula.find('[', open + 1)) {
        const std::size_t close = formula.find(']', open + 1);
        if (close == std::string_view::npos)
            break;
        const std::string_view inside = formula.substr(open + 1, close - open - 1);
        // The search goes on from the next "[", even one inside these brackets: "[1[2]" gives the
        // reference "[2]" at byte 2.
        if (!PlainColumnNumber(inside))
            continue;
        written.push_back({FormulaPieceKind::Reference, open, close + 1, ColumnNamed(inside)});
        open = close;
    }
    return written;
}

int CharacterNumber(std::string_view formula, std::size_t byte)
{
    const std::string_view before = formula.substr(0, std::min(byte, formula.size()));
    // Only bytes that begin a character count: in "数+1" the "+" is at byte 3 with one character
    // before it, so its number is 2.
    return 1 + static_cast<int>(std::count_if(before.begin(), before.end(), StartsCharacter));
}

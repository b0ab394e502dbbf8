// The one reading of a formula: what it is made of, what keeps it from
// computing what it shows, and what the computation makes of it.
#include "CurrencyPrinting.h"
#include "pages/Balances.h"
#include "pages/FormulaReading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pieces, one word each: a reference as "#" and its column, the blanks
// as "_", a character not read as "?" and itself, the rest as they stand.
std::string Pieces(const std::string& formula)
{
    std::string text;
    ForEachFormulaPiece(formula, [&](const FormulaPiece& piece) {
        const std::string typed = formula.substr(piece.begin, piece.Length());
        std::string word;
        switch (piece.kind) {
        case FormulaPieceKind::Reference: word = "#" + std::to_string(piece.column); break;
        case FormulaPieceKind::Blank: word = "_"; break;
        case FormulaPieceKind::Unread: word = "?" + typed; break;
        default: word = typed;
        }
        text += (text.empty() ? "" : " ") + word;
    });
    return text;
}

TEST(FormulaReading, AFormulaIsReadPieceByPiece)
{
    const struct {
        const char* formula;
        const char* pieces;
    } cases[] = {
        {"[5]*[6]", "#5 * #6"},
        {"([5]+[ 6 ])*2.5 - .5", "( #5 + #6 ) * 2.5 _ - _ .5"},
        {"[05]/[6.0]+[5.5]", "#5 / #6 + #6"}, // rounded halves to even
        {"[数量]*[-6]", "#0 * #-1"},
        // The input method's operators and brackets are not read.
        {"[5]×[6]", "#5 ?× #6"},
        {"[5]＊[6]", "#5 ?＊ #6"},
        {"（[5]+[6]）*2", "?（ #5 + #6 ?） * 2"},
        {"[5]＋[6]", "#5 ?＋ #6"},
        {"[5]÷[6]", "#5 ?÷ #6"},
        {"{5}*{6}", "?{ 5 ?} * ?{ 6 ?}"},
        {"【5】*［6］", "?【 5 ?】 * ?［ 6 ?］"},
        // Numbers have one "." at most; a "," or an exponent is not read.
        {"1.2.3", "1.2 ?. 3"},
        {"1,5*2E3", "1 ?, 5 * 2 ?E 3"},
        // A "]" outside a reference, or a "[" left open, ends the references.
        {"[5]]*[6]", "#5 ?] * ?[ 6 ?]"},
        {"[5]*[6", "#5 * ?[ 6"},
        {"[5[]", "#5"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pieces(c.formula), c.pieces) << c.formula;
}

struct Faults {
    std::vector<std::string> unread = {}; // "place:character"
    std::string parenthesis = {};         // "place:(" or ""
    std::vector<std::string> references = {};

    bool operator==(const Faults&) const = default;
};

void PrintTo(const Faults& f, std::ostream* out)
{
    for (const std::string& u : f.unread)
        *out << u << " ";
    *out << "| " << f.parenthesis << " | ";
    for (const std::string& r : f.references)
        *out << r << " ";
}

Faults FaultsOf(const std::string& formula, int columns)
{
    const FormulaFaults found = FindFormulaFaults(formula, columns);
    Faults faults;
    const auto placed = [&](const FormulaPiece& piece) {
        return std::to_string(CharacterNumber(formula, piece.begin)) + ":" + formula.substr(piece.begin, piece.Length());
    };
    for (const FormulaPiece& piece : found.unread)
        faults.unread.push_back(placed(piece));
    if (found.unpairedParenthesis)
        faults.parenthesis = placed(*found.unpairedParenthesis);
    for (const FormulaPiece& piece : found.strayReferences)
        faults.references.push_back(formula.substr(piece.begin, piece.Length()));
    EXPECT_EQ(found.Any(), faults != Faults{}) << formula;
    return faults;
}

TEST(FormulaReading, FaultsAreWhatTheComputationWouldNotReadAsItShows)
{
    const struct {
        const char* formula;
        Faults faults; // in a category of ten columns
    } cases[] = {
        // Read whole: every spelling of a column, numbers, operators, blanks.
        {"[5]*[6]", {}},
        {"[5] * [6]", {}},
        {"\t([ 5 ]+[06])*[10.0] - 2.5/.5", {}},
        {"-[5]*-[6]", {}},
        {"", {}},
        // Characters not read, each at its place counted in characters.
        {"[5]×[6]", {{"4:×"}}},
        {"[5]＊[6]", {{"4:＊"}}},
        {"（[5]+[6]）*2", {{"1:（", "9:）"}}},
        {"[5]＋[6]", {{"4:＋"}}},
        {"[5]÷[6]", {{"4:÷"}}},
        {"{5}*{6}", {{"1:{", "3:}", "5:{", "7:}"}}},
        {"[5]]*[6]", {{"4:]", "6:[", "8:]"}}},
        {"[5]*[6", {{"5:["}}},
        {"[5]　*[6]", {{"4:　"}}}, // the full-width blank
        {"1,5", {{"2:,"}}},
        // Parentheses without their pair: the first one.
        {"([5]+[6]*2", {{}, "1:("}},
        {"(([5]+[6])*2", {{}, "1:("}},
        {"([5]+[6]))*(2", {{}, "10:)"}},
        {"[5]+[6])*(2", {{}, "8:)"}},
        // References naming no column of the ten, or more than a number.
        {"[数量]*[单价]", {{}, "", {"[数量]", "[单价]"}}},
        {"[0]*[11]+[-6]+[]+[ 0.4 ]", {{}, "", {"[0]", "[11]", "[-6]", "[]", "[ 0.4 ]"}}},
        {"[1+2]*[5[]", {{}, "", {"[1+2]", "[5[]"}}},
        // A fraction of a column names none, whatever column it would round to.
        {"[5.5]*[4.5]", {{}, "", {"[5.5]", "[4.5]"}}},
        {"[2.5]+[2.6]+[ 3.0 ]", {{}, "", {"[2.5]", "[2.6]"}}},
        // All at once.
        {"([5]×[0]", {{"5:×"}, "1:(", {"[0]"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaultsOf(c.formula, 10), c.faults) << c.formula;
}

Currency Money(const char* text) { return *Currency::parse(text); }

// 数量 12 in column 5, 单价 3 in column 6.
std::string Computed(const char* formula)
{
    std::vector<Currency> values(11);
    values[5] = Money("12");
    values[6] = Money("3");
    const std::optional<Currency> value = EvaluateFormula(formula, values);
    return value ? value->toText() : "none";
}

// What each formula computes: the ones read whole compute what they show,
// blanks included; the ones not read whole compute nothing (0, and no cell
// follows them), and one naming a column beyond the table fails.
TEST(FormulaReading, TheComputationReadsTheFormulaAsTheCheckDoes)
{
    const struct {
        const char* formula;
        const char* value;
    } cases[] = {
        {"[5]*[6]", "36"},
        {"[5] * [6]", "36"},
        {" [5] -[6] ", "9"},
        {"( [5] + [6] ) * 2", "30"},
        {"[5] / [6]", "4"},
        {"[05]*[ 6 ]", "36"},
        {"[5]×[6]", "0"},
        {"[5]＊[6]", "0"},
        {"（[5]+[6]）*2", "0"},
        {"[5]＋[6]", "0"},
        {"[5]÷[6]", "0"},
        {"([5]+[6]*2", "0"},
        {"{5}*{6}", "0"},
        {"[5]  [6]", "0"},
        {"[5]*[11]", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Computed(c.formula), c.value) << c.formula;
}

} // namespace

#include "pages/FormulaArithmetic.h"

#include "core/ValText.h"

#include <charconv>
#include <system_error>
#include <vector>

namespace {

using Kind = ArithmeticStep::Kind;

// An operation waiting for its operands: a "(", a sign or an operator.
struct Waiting {
    enum Role { Open, Sign, Operator } role;
    Kind kind;      // Negate for a "-" sign, Add for a "+" sign (which computes nothing)
    int precedence; // signs bind their operand before any operator
};

// A number piece (digits with at most one ".") at full precision, as Val
// reads it; a short one without Val's detour through a text.
double NumberValue(std::string_view digits)
{
    constexpr std::size_t kShort = 20; // far within a double's range
    if (digits.size() <= kShort) {
        double value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end == digits.data() + digits.size())
            return value;
    }
    return Val(digits);
}

int Precedence(Kind kind) { return kind == Kind::Multiply || kind == Kind::Divide ? 2 : 1; }

Kind OperatorKind(char c)
{
    switch (c) {
    case '+': return Kind::Add;
    case '-': return Kind::Subtract;
    case '*': return Kind::Multiply;
    default: return Kind::Divide;
    }
}

// Operands and operators to postfix steps, without recursion (operator
// precedence), noting the first piece that stands where no arithmetic has
// a place for it.
class ArithmeticParser {
public:
    explicit ArithmeticParser(std::string_view formula) : formula_(formula)
    {
        constexpr std::size_t kUsual = 16; // the steps and waiting operations of most formulas
        steps_.reserve(kUsual);
        waiting_.reserve(kUsual);
    }

    // False, with the fault noted, when the pieces are no arithmetic; an
    // empty formula is none either, with no fault.
    bool Parse(FormulaFaults& faults)
    {
        bool fitting = true;
        ForEachFormulaPiece(formula_, [&](const FormulaPiece& piece) {
            if (fitting && piece.kind != FormulaPieceKind::Blank)
                fitting = Take(piece, faults);
        });
        if (!fitting)
            return false;
        if (!last_)
            return false;
        if (operandNext_) {
            faults.operandMissing = last_;
            faults.operandMissingAtEnd = true;
            return false;
        }
        PopWhile([](const Waiting&) { return true; });
        return true;
    }

    std::vector<ArithmeticStep> TakeSteps() { return std::move(steps_); }

private:
    bool Take(const FormulaPiece& piece, FormulaFaults& faults)
    {
        const bool fits = operandNext_ ? TakeBeforeOperand(piece) : TakeAfterOperand(piece);
        if (!fits) {
            if (operandNext_)
                faults.operandMissing = piece;
            else {
                faults.operatorMissing = piece;
                faults.operatorMissingAfter = last_;
            }
        }
        last_ = piece;
        return fits;
    }

    bool TakeBeforeOperand(const FormulaPiece& piece)
    {
        const char c = formula_[piece.begin];
        switch (piece.kind) {
        case FormulaPieceKind::Reference: Emit({Kind::Column, std::nullopt, 0, piece.column}); break;
        case FormulaPieceKind::Number: {
            const std::string_view digits = formula_.substr(piece.begin, piece.Length());
            Emit({Kind::Number, ValCurrency(digits), NumberValue(digits), 0});
            break;
        }
        case FormulaPieceKind::Open: waiting_.push_back({Waiting::Open, Kind::GroupEnd, 0}); return true;
        case FormulaPieceKind::Operator:
            if (c != '-' && c != '+')
                return false;
            waiting_.push_back({Waiting::Sign, c == '-' ? Kind::Negate : Kind::Add, 3});
            return true;
        default: return false;
        }
        operandNext_ = false;
        return true;
    }

    bool TakeAfterOperand(const FormulaPiece& piece)
    {
        if (piece.kind == FormulaPieceKind::Operator) {
            const Kind kind = OperatorKind(formula_[piece.begin]);
            const int precedence = Precedence(kind);
            PopWhile([precedence](const Waiting& w) { return w.role != Waiting::Open && w.precedence >= precedence; });
            waiting_.push_back({Waiting::Operator, kind, precedence});
            operandNext_ = true;
            return true;
        }
        if (piece.kind != FormulaPieceKind::Close)
            return false;
        PopWhile([](const Waiting& w) { return w.role != Waiting::Open; });
        if (waiting_.empty()) // paired brackets are judged before: never here
            return false;
        waiting_.pop_back();
        Emit({Kind::GroupEnd, std::nullopt, 0, 0});
        return true;
    }

    template <typename Pops>
    void PopWhile(Pops pops)
    {
        while (!waiting_.empty() && pops(waiting_.back())) {
            const Waiting w = waiting_.back();
            waiting_.pop_back();
            if (w.role == Waiting::Open)
                continue;
            if (!(w.role == Waiting::Sign && w.kind == Kind::Add))
                Emit({w.kind, std::nullopt, 0, 0});
        }
    }

    void Emit(ArithmeticStep step) { steps_.push_back(step); }

    std::string_view formula_;
    std::vector<ArithmeticStep> steps_;
    std::vector<Waiting> waiting_;
    std::optional<FormulaPiece> last_; // the last piece taken, blanks aside
    bool operandNext_ = true;
};

} // namespace

FormulaRead ReadFormula(std::string_view formula, std::optional<int> columnCount)
{
    FormulaRead read;
    read.faults = columnCount ? FindFormulaFaults(formula, *columnCount) : FindReadingFaults(formula);
    if (!read.faults.unread.empty() || read.faults.unpairedParenthesis)
        return read;
    ArithmeticParser parser(formula);
    if (parser.Parse(read.faults) && !read.faults.Any())
        read.arithmetic.emplace(parser.TakeSteps());
    return read;
}

bool FormulaNamesColumn(std::string_view formula, int column)
{
    const FormulaRead read = ReadFormula(formula);
    return read.Whole() && read.arithmetic->Names(column);
}

Currency EvaluateExpression(std::string_view text)
{
    const FormulaRead read = ReadFormula(text);
    if (!read.Whole())
        return Currency{};
    return read.arithmetic->Evaluate({}).value_or(Currency{});
}

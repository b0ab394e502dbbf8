#include "customers/BalanceArithmetic.h"

#include "core/ValText.h"

#include <algorithm>
#include <cmath>
#include <string>

// Recursive descent over the text, bounded in depth so that no formula can
// exhaust the stack.
class BalanceFormulaReader {
public:
    BalanceFormulaReader(std::string_view text, int lastColumn, BalanceArithmetic& out)
        : text_(text), lastColumn_(lastColumn), out_(out)
    {
    }

    bool ReadWhole() { return Sum(0) && (SkipBlanks(), at_ == text_.size()); }

private:
    static constexpr int MaxDepth = 200;
    using Step = BalanceArithmetic::Step;

    void SkipBlanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }
    bool Take(char c)
    {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Emit(Step::Kind kind, double number = 0, int column = 0) { out_.steps_.push_back({kind, number, column}); }

    // Operands of one level joined by its two operators, from the left.
    bool Chain(int depth, char first, Step::Kind firstKind, char second, Step::Kind secondKind,
               bool (BalanceFormulaReader::*operand)(int))
    {
        if (!(this->*operand)(depth))
            return false;
        while (true) {
            Step::Kind kind;
            if (Take(first))
                kind = firstKind;
            else if (Take(second))
                kind = secondKind;
            else
                return true;
            if (!(this->*operand)(depth))
                return false;
            Emit(kind);
        }
    }
    bool Sum(int depth) { return Chain(depth, '+', Step::Add, '-', Step::Subtract, &BalanceFormulaReader::Product); }
    bool Product(int depth)
    {
        return Chain(depth, '*', Step::Multiply, '/', Step::Divide, &BalanceFormulaReader::Factor);
    }
    bool Factor(int depth)
    {
        if (depth > MaxDepth)
            return false;
        if (Take('-')) {
            if (!Factor(depth + 1))
                return false;
            Emit(Step::Negate);
            return true;
        }
        if (Take('+'))
            return Factor(depth + 1);
        if (Take('('))
            return Sum(depth + 1) && Take(')');
        if (Take('['))
            return Reference();
        return Number();
    }
    bool Reference()
    {
        const std::size_t close = text_.find(']', at_);
        if (close == std::string_view::npos)
            return false;
        const double number = std::nearbyint(Val(text_.substr(at_, close - at_)));
        at_ = close + 1;
        if (!(number >= 0 && number <= lastColumn_))
            return false;
        const int column = static_cast<int>(number);
        if (column == 0) {
            Emit(Step::Number, 0);
            return true;
        }
        Emit(Step::Column, 0, column);
        if (std::find(out_.columns_.begin(), out_.columns_.end(), column) == out_.columns_.end())
            out_.columns_.push_back(column);
        return true;
    }
    bool Number()
    {
        SkipBlanks();
        const std::size_t start = at_;
        bool point = false;
        while (at_ < text_.size() && ((text_[at_] >= '0' && text_[at_] <= '9') || (text_[at_] == '.' && !point))) {
            point = point || text_[at_] == '.';
            ++at_;
        }
        const std::string_view digits = text_.substr(start, at_ - start);
        if (digits.empty() || digits == ".")
            return false;
        Emit(Step::Number, Val(digits));
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int lastColumn_;
    BalanceArithmetic& out_;
};

std::optional<BalanceArithmetic> BalanceArithmetic::Read(std::string_view formula, int lastColumn)
{
    BalanceArithmetic arithmetic;
    if (!BalanceFormulaReader(formula, lastColumn, arithmetic).ReadWhole())
        return std::nullopt;
    return arithmetic;
}

std::optional<double> BalanceArithmetic::Evaluate(const std::vector<double>& values) const
{
    std::vector<double> stack;
    stack.reserve(steps_.size());
    for (const Step& step : steps_) {
        if (step.kind == Step::Number) {
            stack.push_back(step.number);
            continue;
        }
        if (step.kind == Step::Column) {
            stack.push_back(values.at(static_cast<std::size_t>(step.column)));
            continue;
        }
        if (step.kind == Step::Negate) {
            stack.back() = -stack.back();
            continue;
        }
        const double right = stack.back();
        stack.pop_back();
        double& left = stack.back();
        switch (step.kind) {
        case Step::Add: left += right; break;
        case Step::Subtract: left -= right; break;
        case Step::Multiply: left *= right; break;
        default:
            if (right == 0)
                return std::nullopt;
            left /= right;
        }
    }
    if (stack.size() != 1 || !std::isfinite(stack.back()))
        return std::nullopt;
    return stack.back();
}

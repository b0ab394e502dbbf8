/*
 * Turns a typed key or a spinner movement into what a range box should do next. Both paths first
 * read a base value from the box's text and then step it, so a box with unreadable text can still
 * step. The range functions put two box texts in order when a condition is read. No widget is
 * touched and no state is kept; today's date comes in as an argument.
 */
#include "filters/RangeBoxKeys.h"

#include "core/DateText.h"
#include "core/ValText.h"
#include "pages/PageModel.h"

namespace {

bool IsStepKey(char32_t key) { return key == U'+' || key == U'-' || key == U'*' || key == U'/'; }

TypedCharacterOutcome Dropped() { return {TypedCharacterOutcome::Kind::Drop, 0, {}, {}}; }

std::string_view CellTypeOf(RangeBoxKind kind) { return kind == RangeBoxKind::Number ? ColumnType::数字 : ColumnType::日期; }

} // namespace

std::string RangeBoxBase(RangeBoxKind kind, std::string_view text, QDate today)
{
    if (kind == RangeBoxKind::Number)
        return CellNumber(text).toText();
    return ReadsAsDate(text) ? std::string(text) : DateText(today);
}

TypedCharacterOutcome JudgeRangeBoxKey(RangeBoxKind kind, std::string_view text, bool allSelected, char32_t typed,
                                       QDate today)
{
    // With the cursor merely inside "2024-01-05", a "-" goes on to JudgeTypedCharacter as an
    // ordinary character.
    if (allSelected && IsStepKey(typed)) {
        const std::string base = RangeBoxBase(kind, text, today);
        const std::optional<std::string> stepped =
            kind == RangeBoxKind::Number ? StepNumberText(base, typed) : StepDateText(base, typed);
        if (!stepped)
            return Dropped();
        return {TypedCharacterOutcome::Kind::Step, 0, *stepped, {}};
    }
    // Judged as a cell of the box's type with nothing selected: no step here.
    return JudgeTypedCharacter(CellTypeOf(kind), text, false, false, typed);
}

std::string SpinNumberBox(std::string_view text, int delta)
{
    // When the sum overflows, the whole text stays, not just its leading number. In range, "12abc"
    // moved by 3 gives 15.
    const std::optional<Currency> sum = CellNumber(text).checkedAdd(Currency::fromInteger(delta));
    return sum ? sum->toText() : std::string(text);
}

std::string SpinDateBox(std::string_view text, int delta, QDate today)
{
    const std::string base = RangeBoxBase(RangeBoxKind::Date, text, today);
    if (delta == 0)
        return base;
    // Mapped to the step keys so that spinner and keyboard share one date arithmetic: 10 becomes
    // "*", -10 becomes "/".
    char32_t key = U'+';
    if (delta == -1)
        key = U'-';
    else if (delta >= 2)
        key = U'*';
    else if (delta <= -2)
        key = U'/';
    return StepDateText(base, key).value_or(base);
}

RangeOperand NumberRangeEnds(std::string_view start, std::string_view end)
{
    Currency low = CellNumber(start), high = CellNumber(end);
    // Compared as amounts, since as text "10" would sort before "2".
    if (low > high)
        std::swap(low, high);
    return {low.toText(), high.toText()};
}

RangeOperand DateRangeEnds(std::string_view start, std::string_view end)
{
    const std::optional<QDate> low = ReadDate(start), high = ReadDate(end);
    if (low && high && *low > *high)
        return {std::string(end), std::string(start)};
    return {std::string(start), std::string(end)};
}

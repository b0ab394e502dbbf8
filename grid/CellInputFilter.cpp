/*
 * Decides what one typed character does to a cell and carries the decision out.
 * JudgeTypedCharacter settles Enter, Esc and locked cells first, then hands the key to the judge
 * for the column's type, which filters it or tries to step the whole text through StepNumberText
 * or StepDateText. The result is a plain value without side effects, which ApplyTypedCharacter
 * turns into one callback, a warning box or nothing. CellEditor::TypeOne runs the two in a row for
 * each character.
 */
#include "grid/CellInputFilter.h"

#include "core/Currency.h"
#include "core/DateText.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"
#include "pages/PageModel.h"

#include <QDate>

namespace {

constexpr char32_t Backspace = 8;
constexpr char32_t Enter = 13;
constexpr char32_t Escape = 27;

bool IsStepKey(char32_t key) { return key == U'+' || key == U'-' || key == U'*' || key == U'/'; }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool AllDigits(std::string_view text)
{
    // Without this an empty text would count as all digits, as the loop finds nothing to reject.
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

TypedCharacterOutcome Typed(char32_t c) { return {TypedCharacterOutcome::Kind::Type, c, {}, {}}; }
TypedCharacterOutcome Stepped(std::string text) { return {TypedCharacterOutcome::Kind::Step, 0, std::move(text), {}}; }
TypedCharacterOutcome Refused(std::string warning)
{
    return {TypedCharacterOutcome::Kind::Refuse, 0, {}, std::move(warning)};
}

TypedCharacterOutcome JudgeNumberCell(std::string_view text, bool allSelected, char32_t typed)
{
    // Stepping is tested on the raw key, before mapping: with 12 fully selected, "-" steps to 11,
    // while "负" only maps to "-" and is typed over the selection.
    if (allSelected && IsStepKey(typed)) {
        if (auto stepped = StepNumberText(text, typed))
            return Stepped(*stepped);
        return Typed(typed); // nothing to step: the key is typed as it is
    }
    const char32_t mapped = MapNumberCharacter(typed);
    if (IsDigit(mapped) || mapped == U'.' || mapped == U'-' || mapped == Backspace)
        return Typed(mapped);
    return Refused(NumberCellWarning());
}

TypedCharacterOutcome JudgeDateCell(std::string_view text, bool allSelected, char32_t typed)
{
    if (allSelected && IsStepKey(typed)) {
        if (auto stepped = StepDateText(text, typed))
            return Stepped(*stepped);
        return Typed(typed);
    }
    // Unlike number cells, nothing is mapped here, so a full-width digit is refused.
    if (IsDigit(typed) || typed == U'-' || typed == Backspace)
        return Typed(typed);
    return Refused(DateCellWarning());
}

// Text and customer cells step a text made only of digits, like a number.
TypedCharacterOutcome JudgeDigitStepCell(std::string_view text, bool allSelected, char32_t typed)
{
    // A text such as "-5" or "1.5" holds a character that is no digit, so the key is typed there
    // instead of stepping.
    if (allSelected && IsStepKey(typed) && AllDigits(text)) {
        if (auto stepped = StepNumberText(text, typed))
            return Stepped(*stepped);
    }
    return Typed(typed);
}

} // namespace

char32_t MapNumberCharacter(char32_t typed)
{
    switch (typed) {
    case U'。': case U'点': return U'.';
    case U'１': case U'一': return U'1';
    case U'２': case U'二': return U'2';
    case U'３': case U'三': return U'3';
    case U'４': case U'四': return U'4';
    case U'５': case U'五': return U'5';
    case U'６': case U'六': return U'6';
    case U'７': case U'七': return U'7';
    case U'８': case U'八': return U'8';
    case U'９': case U'九': return U'9';
    case U'０': case U'十': return U'0';
    case U'－': case U'负': case U'_': case U'—': return U'-';
    default: return typed;
    }
}

std::string SystemFilledCellWarning()
{
    return "警告！\r\n\r\n    　　此栏的帐目是系统自动产生的，\r\n\r\n不允许人工修改。";
}

// The callback for the outcome's kind must be set, since calling an empty std::function throws.
// Refuse and Drop use none of them.
void ApplyTypedCharacter(const TypedCharacterOutcome& outcome, const TypedCharacterTarget& target)
{
    switch (outcome.kind) {
    case TypedCharacterOutcome::Kind::Type: {
        // The callbacks take UTF-8, so the single code point is encoded first.
        std::string character;
        Utf8Append(character, outcome.character);
        target.type(character);
        break;
    }
    case TypedCharacterOutcome::Kind::Step:
        target.step(outcome.text);
        break;
    case TypedCharacterOutcome::Kind::Refuse:
        ShowMessage(outcome.warning, ProgramTitle, MessageIcon::Warning);
        break;
    case TypedCharacterOutcome::Kind::CloseList:
        target.closeList();
        break;
    case TypedCharacterOutcome::Kind::Drop:
        break;
    }
}

std::optional<std::string> StepNumberText(std::string_view text, char32_t key)
{
    if (!IsStepKey(key))
        return std::nullopt;
    const auto value = Currency::parse(std::string(TrimSpaces(text)));
    if (!value)
        return std::nullopt;
    const Currency one = Currency::fromInteger(1), ten = Currency::fromInteger(10);
    // Stays empty when the checked arithmetic fails. The function then returns nullopt and the
    // judges type the key instead.
    std::optional<Currency> result;
    switch (key) {
    case U'+': result = value->checkedAdd(one); break;
    case U'-': result = value->checkedSub(one); break;
    // "*" and "/" add and subtract ten, they do not multiply or divide: "95" becomes 105 with "*"
    // and 85 with "/".
    case U'*': result = value->checkedAdd(ten); break;
    // Only "/" can arrive here, as IsStepKey has turned away all other keys.
    default: result = value->checkedSub(ten); break;
    }
    if (!result)
        return std::nullopt;
    return result->toText();
}

std::optional<std::string> StepDateText(std::string_view text, char32_t key)
{
    if (!IsStepKey(key))
        return std::nullopt;
    const auto date = ReadDate(text);
    if (!date)
        return std::nullopt;
    QDate stepped;
    switch (key) {
    // Days roll over month ends: 2024-03-01 with "-" becomes 2024-02-29.
    case U'+': stepped = date->addDays(1); break;
    case U'-': stepped = date->addDays(-1); break;
    case U'*': stepped = AddMonths(*date, 1); break;
    default: stepped = AddMonths(*date, -1); break;
    }
    // Keeps the year within 100 to 9999: "+" on the last day of 9999 gives nullopt, not a
    // five-digit year.
    if (!stepped.isValid() || stepped.year() < 100 || stepped.year() > 9999)
        return std::nullopt;
    return DateText(stepped);
}

TypedCharacterOutcome JudgeTypedCharacter(std::string_view columnType, std::string_view text, bool allSelected,
                                          bool locked, char32_t typed)
{
    if (typed == Enter)
        return {TypedCharacterOutcome::Kind::Drop, 0, {}, {}};
    // Asked before the lock, so Esc closes the candidate list in a locked cell too.
    if (typed == Escape)
        return {TypedCharacterOutcome::Kind::CloseList, 0, {}, {}};
    if (locked)
        return {TypedCharacterOutcome::Kind::Drop, 0, {}, {}};
    if (columnType == ColumnType::数字)
        return JudgeNumberCell(text, allSelected, typed);
    if (columnType == ColumnType::日期)
        return JudgeDateCell(text, allSelected, typed);
    if (columnType == ColumnType::文本 || columnType == ColumnType::客户)
        return JudgeDigitStepCell(text, allSelected, typed);
    // Any other type, goods among them, takes the character unfiltered and never steps.
    return Typed(typed);
}

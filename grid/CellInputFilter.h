#pragma once
// What a character typed (or committed by an input method) into the cell
// editor does, judged by the column's type: number cells take digits, "." and
// "-" (full-width and Chinese digits mapped to them), date cells digits and
// "-"; + - * / on a fully selected number or date step it instead of typing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The character a number cell takes for a typed one: "。" and "点" give ".",
// full-width and Chinese digits their digit ("十" gives "0"), "－", "负", "_"
// and "—" give "-"; any other character stays.
char32_t MapNumberCharacter(char32_t typed);

// NumberCellWarning and DateCellWarning: the warnings for a character a
// number or date cell refuses.
#include "pages/ArrivingCellValues.h"

// The warning for a key pressed in a cell the system fills in (operator,
// time of change, balance).
std::string SystemFilledCellWarning();

struct TypedCharacterOutcome {
    enum class Kind {
        Type,      // insert `character` at the caret (replacing the selection)
        Drop,      // nothing happens
        Step,      // the editor's whole text becomes `text`, all selected
        Refuse,    // nothing is typed; `warning` is shown
        CloseList, // Esc: the candidate list is hidden
    };
    Kind kind = Kind::Type;
    char32_t character = 0;
    std::string text;
    std::string warning;
};

// The judgement of one typed character. `text` is the editor's text and
// `allSelected` whether the selection covers all of it (an empty editor
// counts as all selected). A locked editor takes nothing (its key handling
// has shown the lock warning already).
TypedCharacterOutcome JudgeTypedCharacter(std::string_view columnType, std::string_view text, bool allSelected,
                                          bool locked, char32_t typed);

// What a text box does with a judged character: `type` it at the caret, take
// a stepped text whole (`step`: all selected, the focus kept), show the
// refusal's warning, or `closeList` for Esc.
struct TypedCharacterTarget {
    std::function<void(const std::string& character)> type;
    std::function<void(const std::string& text)> step;
    std::function<void()> closeList;
};
void ApplyTypedCharacter(const TypedCharacterOutcome& outcome, const TypedCharacterTarget& target);

// + - * / stepping of a cell's whole text: a number (+1, -1, +10, -10) or, for
// a date, a day forward or back (+ -) or a calendar month (* /). nullopt when
// the key is no stepping key or the text reads as no number or date.
std::optional<std::string> StepNumberText(std::string_view text, char32_t key);
std::optional<std::string> StepDateText(std::string_view text, char32_t key);

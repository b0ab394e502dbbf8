#include "grid/PastedText.h"

#include "core/Utf8Text.h"
#include "grid/CellInputFilter.h"

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }

std::string_view WithoutControlEnds(std::string_view text)
{
    while (!text.empty() && IsControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsControl(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

PastedText JudgePastedText(std::string_view columnType, std::string_view text)
{
    text = WithoutControlEnds(text);
    PastedText pasted;
    for (std::size_t pos = 0; pos < text.size();) {
        const TypedCharacterOutcome outcome =
            JudgeTypedCharacter(columnType, pasted.text, false, false, Utf8Next(text, pos));
        if (outcome.kind == TypedCharacterOutcome::Kind::Refuse)
            return {{}, outcome.warning};
        if (outcome.kind == TypedCharacterOutcome::Kind::Type)
            Utf8Append(pasted.text, outcome.character);
    }
    return pasted;
}

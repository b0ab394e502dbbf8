#include "grid/PastedText.h"

#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"
#include "grid/CellInputFilter.h"
#include "pages/ArrivingCellValues.h"
#include "pages/PageModel.h"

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

// A number a number column takes as it arrives; not empty.
bool IsCellNumber(std::string_view text)
{
    if (TrimWhiteSpace(text).empty())
        return false;
    std::string value(text);
    return TakeArrivingValue(value, ColumnType::数字) == CellRefusal::None;
}

// The whole trimmed text as typing maps it ("１２。５" gives "12.5"), when it
// is a number and leaves the editor a number within its length.
PastedText JudgePastedNumber(std::string_view text, const EditorAroundSelection& editor)
{
    const std::string_view trimmed = TrimWhiteSpace(text);
    if (!IsCellNumber(trimmed))
        return {{}, NumberCellWarning()};
    PastedText pasted;
    for (std::size_t pos = 0; pos < trimmed.size();)
        Utf8Append(pasted.text, MapNumberCharacter(Utf8Next(trimmed, pos)));
    const std::string whole = std::string(editor.before) + pasted.text + std::string(editor.after);
    const bool fits = editor.maxLength <= 0 || whole.size() <= static_cast<std::size_t>(editor.maxLength);
    if (!fits || !IsCellNumber(whole))
        return {{}, NumberCellWarning()};
    return pasted;
}

// Each character as the typed key would go in.
PastedText JudgePastedCharacters(std::string_view columnType, std::string_view text)
{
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

} // namespace

PastedText JudgePastedText(std::string_view columnType, std::string_view text, const EditorAroundSelection& editor)
{
    text = WithoutControlEnds(text);
    if (text.empty())
        return {};
    if (columnType == ColumnType::数字)
        return JudgePastedNumber(text, editor);
    return JudgePastedCharacters(columnType, text);
}

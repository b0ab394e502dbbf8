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

// A value a column of `columnType` takes as it arrives; not empty.
bool IsCellValue(std::string_view columnType, std::string_view text)
{
    if (TrimWhiteSpace(text).empty())
        return false;
    std::string value(text);
    return TakeArrivingValue(value, columnType) == CellRefusal::None;
}

// The editor's text with `pasted` in place of its selection, when that is a
// value of the column within the editor's length.
bool LeavesEditorAValue(std::string_view columnType, const std::string& pasted, const EditorAroundSelection& editor)
{
    const std::string whole = std::string(editor.before) + pasted + std::string(editor.after);
    const bool fits = editor.maxLength <= 0 || whole.size() <= static_cast<std::size_t>(editor.maxLength);
    return fits && IsCellValue(columnType, whole);
}

// The whole trimmed text as typing maps it ("１２。５" gives "12.5"), when it
// is a number and leaves the editor a number within its length.
PastedText JudgePastedNumber(std::string_view text, const EditorAroundSelection& editor)
{
    const std::string_view trimmed = TrimWhiteSpace(text);
    if (!IsCellValue(ColumnType::数字, trimmed))
        return {{}, NumberCellWarning()};
    PastedText pasted;
    for (std::size_t pos = 0; pos < trimmed.size();)
        Utf8Append(pasted.text, MapNumberCharacter(Utf8Next(trimmed, pos)));
    if (!LeavesEditorAValue(ColumnType::数字, pasted.text, editor))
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

// The trimmed text as typing takes it (digits and "-"), when the editor's
// text with it is a date the cell stores whole, within its length: a date is
// never cut to another one, nor run into the date typed before it.
PastedText JudgePastedDate(std::string_view text, const EditorAroundSelection& editor)
{
    PastedText pasted = JudgePastedCharacters(ColumnType::日期, TrimWhiteSpace(text));
    if (pasted.warning.empty() && !LeavesEditorAValue(ColumnType::日期, pasted.text, editor))
        return {{}, DateCellWarning()};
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
    if (columnType == ColumnType::日期)
        return JudgePastedDate(text, editor);
    return JudgePastedCharacters(columnType, text);
}

/*
 * Reads rows and slots out of an undo step's text. Entry steps are split at "|" after their first
 * comma, then each item at its own comma; move steps are split at commas over the whole text. No
 * state is kept between calls, but the kind is returned as a view into the caller's text, which
 * must outlive it.
 */
#include "pages/UndoPayload.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// A row or slot number written in plain decimal; nothing else counts.
std::optional<int> PlainNumber(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit and accepts a minus sign, so "3x" and "-1" are
    // refused here, as is a number too large for int; 0 passes.
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::string_view Payload(std::string_view stepText)
{
    const std::size_t comma = stepText.find(',');
    return comma == std::string_view::npos ? std::string_view() : stepText.substr(comma + 1);
}

template <typename Visit>
void ForEachPiece(std::string_view text, char separator, Visit&& visit)
{
    std::size_t start = 0;
    // With <=, text ending in a separator yields a last empty piece, which MovedRows relies on.
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        visit(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

} // namespace

std::vector<UndoItem> ParseUndoItems(std::string_view stepText)
{
    std::vector<UndoItem> items;
    ForEachPiece(Payload(stepText), '|', [&](std::string_view item) {
        const std::size_t comma = item.find(',');
        if (comma == std::string_view::npos)
            return;
        const auto row = PlainNumber(item.substr(0, comma));
        const auto slot = PlainNumber(item.substr(comma + 1));
        if (row && slot)
            items.push_back({*row, *slot});
    });
    return items;
}

std::map<int, int> ListedRowSlots(std::string_view stepText)
{
    std::map<int, int> rowSlots;
    for (const UndoItem& item : ParseUndoItems(stepText))
        rowSlots.emplace(item.row, item.slot);
    return rowSlots;
}

int ListedItemCount(std::string_view stepText)
{
    // An item without a closing "|" is parsed by ParseUndoItems but not counted here: "3,1|5,2"
    // gives 1.
    return static_cast<int>(std::count(stepText.begin(), stepText.end(), '|'));
}

std::vector<int> MovedRows(std::string_view stepText)
{
    std::vector<std::string_view> pieces;
    ForEachPiece(stepText, ',', [&](std::string_view piece) { pieces.push_back(piece); });
    std::vector<int> rows;
    // "上移,3,4," splits into "上移", "3", "4" and "", giving rows 3 and 4; without the final comma
    // the 4 would be left out.
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i)
        if (const auto row = PlainNumber(pieces[i]))
            rows.push_back(*row);
    return rows;
}

std::string_view UndoStepKind(std::string_view stepText)
{
    // Both kinds of a step are two CJK characters: six bytes of UTF-8.
    return stepText.substr(0, std::min<std::size_t>(6, stepText.size()));
}

bool InsertsAtARow(std::string_view stepText)
{
    constexpr std::string_view head = "插入：在";
    return stepText.substr(0, head.size()) == head;
}

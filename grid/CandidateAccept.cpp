/*
 * Moves the selection in a candidate list and works out what an accepted item leaves in the
 * editor. AcceptCandidate picks the rule by column type; for text columns CompleteText folds item
 * and typed text through UpperFullWidth and compares the folded forms, while the result is built
 * from the original characters. Nothing here keeps state between calls.
 */
#include "grid/CandidateAccept.h"

#include "core/Utf8Text.h"
#include "pages/PageModel.h"

#include <algorithm>

int ListSelectionAfterKey(ListKey key, int selected, int count)
{
    if (count <= 0)
        return -1;
    switch (key) {
    case ListKey::Up:
        if (selected < 0)
            return count - 1;
        return selected > 0 ? selected - 1 : 0;
    case ListKey::Down:
        if (selected < 0)
            return 0;
        return selected + 1 < count ? selected + 1 : selected;
    case ListKey::PageUp:
        // With fewer than five items above, the selection stays put instead of going to the first:
        // 7 gives 2, but 3 stays 3.
        return selected >= 5 ? selected - 5 : selected;
    case ListKey::PageDown:
        return selected < count - 5 ? selected + 5 : selected;
    case ListKey::Home:
        return 0;
    case ListKey::End:
        return count - 1;
    }
    return selected;
}

std::u32string UpperFullWidth(std::string_view text)
{
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = Utf8Next(text, pos);
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        // Runs after the upper-casing, so "a" becomes "A" and then U+FF21. One character goes out
        // for each one read, which CompleteText relies on when it counts characters to keep.
        if (c == U' ')
            c = U'　';
        else if (c >= 0x21 && c <= 0x7E)
            c = c - 0x21 + 0xFF01;
        else if (c >= U'ａ' && c <= U'ｚ')
            c = c - U'ａ' + U'Ａ';
        out.push_back(c);
    }
    return out;
}

namespace {

bool BeginsWith(const std::u32string& text, const std::u32string& start)
{
    return text.size() >= start.size() && std::equal(start.begin(), start.end(), text.begin());
}

std::optional<AcceptedCandidate> CompleteText(std::string_view item, std::string_view editorText)
{
    const std::u32string list = UpperFullWidth(item);
    const std::u32string typed = UpperFullWidth(editorText);
    // An empty editor text matches here too and takes the whole item.
    if (BeginsWith(list, typed))
        return AcceptedCandidate{std::string(item), false};
    const int length = static_cast<int>(typed.size());
    for (int a = 4; a >= 1; --a) {
        if (a >= length)
            continue;
        // Longest tail first: typed "xxab" with item "ABC" fails on "xab", matches on "ab" and
        // gives "xxABC".
        if (BeginsWith(list, typed.substr(static_cast<std::size_t>(length - a)))) {
            // Keep the typed text before the matched tail, in its own characters.
            std::string kept;
            std::size_t pos = 0;
            for (int i = 0; i < length - a; ++i)
                Utf8Append(kept, Utf8Next(editorText, pos));
            return AcceptedCandidate{kept + std::string(item), false};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<AcceptedCandidate> AcceptCandidate(std::string_view columnType, std::string_view item,
                                                 std::string_view editorText, bool showNumbers)
{
    if (columnType == ColumnType::文本)
        return CompleteText(item, editorText);
    if (columnType == ColumnType::客户 || columnType == ColumnType::物品) {
        std::string text(item);
        const std::size_t underscore = text.find('_');
        if (!showNumbers && underscore != std::string::npos)
            text = text.substr(underscore + 1);
        return AcceptedCandidate{text, true};
    }
    return std::nullopt;
}

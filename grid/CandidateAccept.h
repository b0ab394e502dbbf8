#pragma once
// The candidate list's own rules: which item a list key selects, and what an
// accepted item does to the editor's text by the column's type.
#include <optional>
#include <string>
#include <string_view>

enum class ListKey { Up, Down, PageUp, PageDown, Home, End };

// The selected index after a key, for a list of `count` items with `selected`
// chosen (-1 = none).
int ListSelectionAfterKey(ListKey key, int selected, int count);

struct AcceptedCandidate {
    std::string text;
    bool selectAll = false; // else the caret goes to the end
};

// The editor's text after accepting `item`; nullopt when the text stays.
//   "文本": the item completes the text when it begins with the whole text or
//           with its last 4, 3, 2 or 1 characters (compared in upper case and
//           full width), which it then replaces;
//   "客户", "物品": the item, or only the name after its first "_" when numbers
//           are not shown; all selected;
//   other types: nothing.
std::optional<AcceptedCandidate> AcceptCandidate(std::string_view columnType, std::string_view item,
                                                 std::string_view editorText, bool showNumbers);

// Upper case and full width: "ab 1" and "ＡＢ　１" compare alike.
std::u32string UpperFullWidth(std::string_view text);

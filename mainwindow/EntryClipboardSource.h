#pragma once
// What a paste needs to know of copied entries beyond their clipboard text
// (EntryClipboardText.h), which names customers and goods by row ID only: the
// book and the category the entries come from, each column's type, and for
// every customer and goods row their cells name, its name and the text the
// page showed for it. It rides beside the text in a clipboard format of the
// program's own; other programs see the text alone.
#include "pages/PageModel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr const char* EntryClipboardSourceFormat = "application/x-jibu-copied-entries";

// Copied entries as the clipboard carries them: the text and, beside it, their
// source as written by WriteEntryClipboardSource (empty: none, as with a text
// typed by hand or put there by another program).
struct EntryClipboardContents {
    std::string text;
    std::string source;
};

// A customer or goods row named by copied cells.
struct CopiedReference {
    std::string name;  // its 名称
    std::string shown; // what the page showed ("0012_张三" with numbers shown)
};

struct EntryClipboardSource {
    std::string book; // the book file's path (IsSameFile tells the same book)
    int categoryId = 0;
    std::vector<std::string> columnTypes; // elements 1..N, as ColumnAttributes
    // By table ("客户" or "物品") and row ID; a row the book did not have is left out.
    std::map<std::pair<std::string, std::int64_t>, CopiedReference> rows;

    const CopiedReference* Row(std::string_view table, std::int64_t id) const;
};

// The source of the selected entries of a page (elements 1..n) of the open
// book's category `categoryId`. Reads the book; throws BookError.
EntryClipboardSource DescribeCopiedEntries(const std::vector<EntryRecord>& page,
                                           const std::vector<ColumnRecord>& columns, int categoryId);

std::string WriteEntryClipboardSource(const EntryClipboardSource& source);

// The source written by WriteEntryClipboardSource for entries of
// `columnCount` columns; nullopt for any other data (then there is none).
std::optional<EntryClipboardSource> ReadEntryClipboardSource(std::string_view data, int columnCount);

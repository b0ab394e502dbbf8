/*
 * Turns the selected rows of a page into CR-separated text and parses such text back into entries.
 * The writer strips CR from each value because the reader finds values by counting CRs alone. Both
 * sides build the signature with the same function and the reader compares it byte for byte, which
 * tells entries of other columns from text of another kind. Parsed entries gather in a local
 * vector and are handed over after the last value is accepted, so any result but Entries comes
 * with an empty list.
 */
#include "mainwindow/EntryClipboardText.h"

#include "core/TrimBlanks.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// Columns start at element 1, so 6 elements mean columns 1 to 5. An empty vector gives -1, and
// loops running up to it do nothing.
int LastColumn(const std::vector<ColumnRecord>& columns) { return static_cast<int>(columns.size()) - 1; }

const std::string& TypeOf(const std::vector<ColumnRecord>& columns, int k)
{
    return columns[static_cast<std::size_t>(k)].类型;
}

// A whole number in the range of an operator ID, blanks around it allowed.
std::optional<std::int32_t> WholeNumber(std::string_view text)
{
    text = TrimSpaces(text);
    std::int32_t value = 0;
    // from_chars skips no blanks, hence the trim, and reports a number beyond 32 bits as an error.
    // The check of `end` refuses trailing characters, as in "12a".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Gives one piece more than there are CRs, empty ones included: "a" CR "b" CR gives "a", "b" and
// "". The pieces are views into `text`, which must outlive them.
std::vector<std::string_view> SplitAtCarriageReturns(std::string_view text)
{
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t cr = text.find(CR);
        if (cr == std::string_view::npos) {
            pieces.push_back(text);
            return pieces;
        }
        pieces.push_back(text.substr(0, cr));
        text.remove_prefix(cr + 1);
    }
}

} // namespace

std::string ColumnSignature(const std::vector<ColumnRecord>& columns)
{
    std::string signature;
    for (int k = 1; k <= LastColumn(columns); ++k)
        signature += columns[static_cast<std::size_t>(k)].栏目名;
    return signature;
}

std::string EntryClipboardValue(const EntryRecord& entry, const std::vector<ColumnRecord>& columns, int k)
{
    const std::string& type = TypeOf(columns, k);
    std::string value = type == ColumnType::操作员 ? std::to_string(entry.操作员)
                      : type == ColumnType::修改时间 ? entry.修改时间
                                                     : entry.Cells[k];
    // A CR left inside a value would count as a separator and shift the values after it by one
    // column.
    std::erase(value, CR);
    return value;
}

bool RemoveCarriageReturns(EntryRecord& entry, int columnCount)
{
    bool changed = false;
    for (int k = 1; k <= columnCount && k < entry.Cells.size(); ++k) {
        if (std::as_const(entry).Cells.View(k).find(CR) == std::string_view::npos)
            continue; // read only: an entry without CR keeps its compact cells
        std::erase(entry.Cells[k], CR);
        changed = true;
    }
    return changed;
}

std::string WriteEntryClipboardText(const std::vector<EntryRecord>& page, const std::vector<ColumnRecord>& columns)
{
    std::string text(EntryClipboardMarker);
    text += CR;
    text += ColumnSignature(columns);
    text += CR;
    for (std::size_t row = 1; row < page.size(); ++row) {
        if (!page[row].Selected)
            continue;
        for (int k = 1; k <= LastColumn(columns); ++k) {
            text += EntryClipboardValue(page[row], columns, k);
            text += CR;
        }
        // Standing after the entry's last CR, this LF becomes the front of the next entry's first
        // piece when the text is split; the reader takes it off there.
        text += LF;
    }
    return text;
}

EntryClipboardReading ReadEntryClipboardText(std::string_view text, const std::vector<ColumnRecord>& columns)
{
    using Result = EntryClipboardReading::Result;
    EntryClipboardReading reading;
    const std::size_t markerEnd = text.find(CR);
    // `reading` still says NoData here, as at the other plain returns below; only a differing
    // signature sets ColumnMismatch.
    if (markerEnd == std::string_view::npos || text.substr(0, markerEnd) != EntryClipboardMarker)
        return reading;
    std::string_view rest = text.substr(markerEnd + 1);
    const std::size_t signatureEnd = rest.find(CR);
    if (signatureEnd == std::string_view::npos)
        return reading;
    if (rest.substr(0, signatureEnd) != ColumnSignature(columns)) {
        reading.result = Result::ColumnMismatch;
        return reading;
    }
    const int n = LastColumn(columns);
    // Two entries of two columns split into "a", "b", LF "c", "d" and LF: five pieces, of which
    // four are values.
    const std::vector<std::string_view> values = SplitAtCarriageReturns(rest.substr(signatureEnd + 1));
    // The last piece is what follows the last CR (the writer's closing LF).
    const std::size_t valueCount = values.size() - 1;
    // With n = 3, seven values are refused because the last group is cut short. Testing n < 1
    // first keeps the remainder from dividing by zero.
    if (n < 1 || valueCount == 0 || valueCount % static_cast<std::size_t>(n) != 0)
        return reading;

    std::vector<EntryRecord> entries;
    entries.reserve(valueCount / static_cast<std::size_t>(n));
    for (std::size_t first = 0; first < valueCount; first += static_cast<std::size_t>(n)) {
        EntryRecord entry;
        entry.EditableFlag = FlagTrue;
        for (int k = 1; k <= n; ++k) {
            // With n = 3 the second entry has first = 3, so its column 2 is piece 4. At most one
            // LF is taken off below, so a line feed that belongs to the copied cell itself
            // survives.
            std::string_view value = values[first + static_cast<std::size_t>(k - 1)];
            // The LF that ends the entry before stands at the front of this one.
            if (k == 1 && first > 0 && !value.empty() && value.front() == LF)
                value.remove_prefix(1);
            const std::string& type = TypeOf(columns, k);
            if (type == ColumnType::操作员) {
                const std::optional<std::int32_t> id = WholeNumber(value);
                if (!id)
                    return reading;
                entry.操作员 = *id;
            } else if (type == ColumnType::修改时间) {
                entry.修改时间 = std::string(value);
            } else {
                entry.Cells[k] = std::string(value);
            }
        }
        entries.push_back(std::move(entry));
    }
    reading.result = Result::Entries;
    reading.entries = std::move(entries);
    return reading;
}

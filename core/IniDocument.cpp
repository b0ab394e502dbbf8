/*
 * Keeps an INI text as a list of raw lines and scans it afresh on each lookup, so there is no
 * index to hold in step with edits. The constructor cuts the bytes into lines, FindSection turns a
 * section name into a range of line indexes, and FindKey searches inside that range; Value and
 * SetValue both go through these two. A range is plain positions in lines_, so it goes stale once
 * a line is inserted. Text joins the lines again.
 */
#include "core/IniDocument.h"

#include "core/Gbk.h"
#include "core/TrimBlanks.h"

namespace {

// ASCII letters compared ignoring case; the trail byte of a double-byte
// character is compared exactly, since it may look like a letter.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Both bytes of a pair are taken in one step. Otherwise a trail byte of 0x41 in one name
        // and 0x61 in the other would pass as "A" and "a", though they belong to different
        // characters.
        if (IsGbkLeadByte(x)) {
            if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

// The name of a "[section]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view raw)
{
    const std::string_view s = TrimSpacesAndTabs(raw);
    if (s.empty() || s.front() != '[')
        return std::nullopt;
    // A missing "]" is tolerated: "[abc" names the section abc. Whatever follows the "]" is
    // ignored.
    const std::size_t close = s.find(']');
    const std::string_view name = close == std::string_view::npos ? s.substr(1) : s.substr(1, close - 1);
    return TrimSpacesAndTabs(name);
}

bool IsComment(std::string_view raw)
{
    const std::string_view s = TrimSpacesAndTabs(raw);
    return !s.empty() && s.front() == ';';
}

std::string_view KeyOf(std::string_view raw)
{
    // A line without "=" counts as a key as a whole, and ValueOf gives it an empty value, so Value
    // returns an empty string for it and not nullopt.
    const std::size_t eq = raw.find('=');
    return TrimSpacesAndTabs(eq == std::string_view::npos ? raw : raw.substr(0, eq));
}

std::string_view ValueOf(std::string_view raw)
{
    const std::size_t eq = raw.find('=');
    if (eq == std::string_view::npos)
        return {};
    std::string_view v = TrimSpacesAndTabs(raw.substr(eq + 1));
    // The length check keeps a value that is a single quote character from being taken as a pair.
    // Blanks inside the quotes survive, since trimming came first.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

} // namespace

IniDocument::IniDocument(std::string_view bytes)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines_.push_back({std::string(bytes.substr(start, end - start))});
        // CR LF is one line end, while a lone CR or LF also ends a line. For "a\r\nb" end moves
        // from 1 to 2 and the next line starts at 3. A line end at the very end of the text adds
        // no empty line.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

std::optional<IniDocument::SectionRange> IniDocument::FindSection(std::string_view section) const
{
    const std::string_view wanted = TrimSpacesAndTabs(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i].raw);
        if (!name || !SameName(*name, wanted))
            continue;
        // The body runs up to the next header of any name, so a later section of the same name is
        // not searched.
        std::size_t end = i + 1;
        while (end < lines_.size() && !SectionName(lines_[end].raw))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::FindKey(const SectionRange& range, std::string_view key) const
{
    const std::string_view wanted = TrimSpacesAndTabs(key);
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const std::string& raw = lines_[i].raw;
        // Without this skip an empty key name would match a blank line, and commented-out entries
        // could be found as keys.
        if (IsComment(raw) || TrimSpacesAndTabs(raw).empty())
            continue;
        if (SameName(KeyOf(raw), wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const
{
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    const auto line = FindKey(*range, key);
    if (!line)
        return std::nullopt;
    return std::string(ValueOf(lines_[*line].raw));
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string entry = std::string(TrimSpacesAndTabs(key)) + "=" + std::string(value);
    auto range = FindSection(section);
    if (!range) {
        lines_.push_back({"[" + std::string(TrimSpacesAndTabs(section)) + "]"});
        lines_.push_back({entry});
        return;
    }
    if (const auto line = FindKey(*range, key)) {
        // The whole line is replaced, so blanks around the old key and quotes around the old value
        // go with it.
        lines_[*line].raw = entry;
        return;
    }
    // After the section's last non-blank line, so blank separators stay below.
    std::size_t at = range->end;
    // With the header at 0, entries at 1 and 2, a blank line at 3 and the next header at 4, at
    // drops from 4 to 3. The bound stops it right below the header when the body is all blank.
    while (at > range->header + 1 && TrimSpacesAndTabs(lines_[at - 1].raw).empty())
        --at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{entry});
}

std::string IniDocument::Text() const
{
    std::string out;
    for (const auto& line : lines_)
        out += line.raw + "\r\n";
    return out;
}

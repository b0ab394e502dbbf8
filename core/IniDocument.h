#pragma once
// An INI text in memory, with the rules of the Windows private-profile
// functions: "[section]" lines, "key=value" lines, ";" comment lines; section
// and key names matched ignoring ASCII case and surrounding blanks; the first
// matching section and key win; a value loses its surrounding blanks and one
// pair of enclosing quotes. Works on the raw bytes of the file (GBK), so lines
// it does not change keep their bytes (only their line ends become CR LF).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view bytes);

    // The value of the key, GBK bytes; nullopt when the section or key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Sets the key (all GBK bytes), adding the section at the end and the key
    // after the section's last entry when they are missing.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    // The whole text, lines ending in CR LF.
    std::string Text() const;

private:
    struct Line {
        std::string raw;      // the line without its line end
    };
    std::vector<Line> lines_;

    // Index of the first line of a section's body and one past its last line.
    struct SectionRange { std::size_t header, end; };
    std::optional<SectionRange> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(const SectionRange& range, std::string_view key) const;
};

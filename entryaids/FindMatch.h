#pragma once
// How find and replace compares a cell's text with the find text: both are
// folded first, every half-width character to its full-width form (so "a",
// "Ａ" and "ａ" can meet) and, unless case counts, every letter to upper case.
// Folding keeps every character in its place, so a position in the folded
// text is the same position in the cell's text.
#include <QString>

#include <optional>

struct FindOptions {
    bool wholeCell = false;     // 全字区配
    bool caseSensitive = false; // 区分大小写
};

// The width and case fold of a text.
QString FoldForFind(const QString& text, bool caseSensitive);

// A part-mode replacement of every occurrence of the find text in a cell,
// each replacement skipped over so it is never searched again.
struct CellReplacement {
    QString text;
    int occurrences = 0;
};

// The find text folded once for a whole command; cells are folded character
// by character as they are compared, without a copy.
class FindText {
public:
    FindText(const QString& find, const FindOptions& options);

    // Where the find text is hit in a cell (0-based position), searching a
    // part match from `from` (0-based) on. An empty find text hits an empty
    // cell; a whole-cell match and an empty hit are at position 0.
    std::optional<int> In(const QString& cell, int from = 0) const;
    // Every occurrence replaced (part mode).
    CellReplacement ReplaceEvery(const QString& cell, const QString& replacement) const;

private:
    bool MatchesAt(const QString& text, qsizetype at) const;
    qsizetype IndexIn(const QString& text, qsizetype from) const;

    QString folded_;
    FindOptions options_;
};

// One-off forms of the above.
std::optional<int> FindInCell(const QString& cell, const QString& find, const FindOptions& options, int from = 0);
CellReplacement ReplaceEveryOccurrence(const QString& cell, const QString& find, const QString& replacement,
                                       bool caseSensitive);

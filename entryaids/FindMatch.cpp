#include "entryaids/FindMatch.h"

namespace {

constexpr char16_t kIdeographicSpace = 0x3000;
constexpr char16_t kFullWidthOffset = 0xFEE0; // "!" (0x21) .. "~" (0x7E) -> U+FF01 .. U+FF5E

} // namespace

QString FoldForFind(const QString& text, bool caseSensitive)
{
    QString folded = text;
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u == u' ')
            c = QChar(kIdeographicSpace);
        else if (u >= 0x21 && u <= 0x7E)
            c = QChar(static_cast<char16_t>(u + kFullWidthOffset));
        if (!caseSensitive)
            c = c.toUpper();
    }
    return folded;
}

std::optional<int> FindInCell(const QString& cell, const QString& find, const FindOptions& options, int from)
{
    if (find.isEmpty())
        return cell.isEmpty() ? std::optional<int>(0) : std::nullopt;
    const QString foldedCell = FoldForFind(cell, options.caseSensitive);
    const QString foldedFind = FoldForFind(find, options.caseSensitive);
    if (options.wholeCell)
        return foldedCell == foldedFind ? std::optional<int>(0) : std::nullopt;
    const qsizetype at = foldedCell.indexOf(foldedFind, from);
    return at < 0 ? std::nullopt : std::optional<int>(static_cast<int>(at));
}

CellReplacement ReplaceEveryOccurrence(const QString& cell, const QString& find, const QString& replacement,
                                       bool caseSensitive)
{
    CellReplacement result{cell, 0};
    if (find.isEmpty())
        return result;
    const QString foldedFind = FoldForFind(find, caseSensitive);
    QString folded = FoldForFind(cell, caseSensitive);
    const QString foldedReplacement = FoldForFind(replacement, caseSensitive);
    qsizetype from = 0;
    for (qsizetype at; (at = folded.indexOf(foldedFind, from)) >= 0;) {
        result.text.replace(at, find.size(), replacement);
        folded.replace(at, find.size(), foldedReplacement);
        ++result.occurrences;
        from = at + replacement.size();
    }
    return result;
}

/*
 * Compares texts through a one-to-one character fold, so hits are positions in the unfolded cell.
 * FindText folds the find text once at construction; In and ReplaceEvery then scan through
 * IndexIn, which tries MatchesAt at each start. An empty find text is settled before any scan,
 * because it would match everywhere.
 */
#include "entryaids/FindMatch.h"

namespace {

constexpr char16_t kIdeographicSpace = 0x3000;
constexpr char16_t kFullWidthOffset = 0xFEE0; // "!" (0x21) .. "~" (0x7E) -> U+FF01 .. U+FF5E

QChar Fold(QChar c, bool caseSensitive)
{
    const char16_t u = c.unicode();
    // The offset would turn a space into U+FF00, not the ideographic space U+3000, so it has its
    // own case; "a" (0x61) becomes U+FF41.
    if (u == u' ')
        c = QChar(kIdeographicSpace);
    else if (u >= 0x21 && u <= 0x7E)
        c = QChar(static_cast<char16_t>(u + kFullWidthOffset));
    return caseSensitive ? c : c.toUpper();
}

} // namespace

QString FoldForFind(const QString& text, bool caseSensitive)
{
    QString folded = text;
    for (QChar& c : folded)
        c = Fold(c, caseSensitive);
    return folded;
}

FindText::FindText(const QString& find, const FindOptions& options)
    : folded_(FoldForFind(find, options.caseSensitive)), options_(options)
{
}

// The caller ensures that at plus the find length stays within the text; there is no bounds check
// here.
bool FindText::MatchesAt(const QString& text, qsizetype at) const
{
    for (qsizetype i = 0; i < folded_.size(); ++i)
        if (Fold(text[at + i], options_.caseSensitive) != folded_[i])
            return false;
    return true;
}

qsizetype FindText::IndexIn(const QString& text, qsizetype from) const
{
    for (qsizetype at = std::max<qsizetype>(from, 0); at + folded_.size() <= text.size(); ++at)
        if (MatchesAt(text, at))
            return at;
    return -1;
}

std::optional<int> FindText::In(const QString& cell, int from) const
{
    if (folded_.isEmpty())
        return cell.isEmpty() ? std::optional<int>(0) : std::nullopt;
    // Equal length and a match at 0 mean the whole cell; from plays no part.
    if (options_.wholeCell)
        return cell.size() == folded_.size() && MatchesAt(cell, 0) ? std::optional<int>(0) : std::nullopt;
    const qsizetype at = IndexIn(cell, from);
    return at < 0 ? std::nullopt : std::optional<int>(static_cast<int>(at));
}

CellReplacement FindText::ReplaceEvery(const QString& cell, const QString& replacement) const
{
    CellReplacement result{cell, 0};
    // With an empty find text the loop below would never end.
    if (folded_.isEmpty())
        return result;
    // Stepping by the replacement's length skips what was just put in: "a" to "aa" in "aba" gives
    // "aaba", resumes at 2 and ends as "aabaa" with 2 occurrences.
    for (qsizetype at = 0; (at = IndexIn(result.text, at)) >= 0; at += replacement.size()) {
        result.text.replace(at, folded_.size(), replacement);
        ++result.occurrences;
    }
    return result;
}

std::optional<int> FindInCell(const QString& cell, const QString& find, const FindOptions& options, int from)
{
    return FindText(find, options).In(cell, from);
}

CellReplacement ReplaceEveryOccurrence(const QString& cell, const QString& find, const QString& replacement,
                                       bool caseSensitive)
{
    return FindText(find, {false, caseSensitive}).ReplaceEvery(cell, replacement);
}

/*
 * Cleans typed names and splits paths. A name is trimmed, filtered character by character through
 * IsForbiddenInName and only then cut to length. The two path functions share SplitPoint, so their
 * results joined give the path again whenever it has a separator.
 */
#include "core/NameAndPath.h"

#include "core/Gbk.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"

namespace {

// The half-width form of a full-width ASCII variant (U+FF01..U+FF5E) and of
// the ideographic space; other characters are their own narrow form.
char32_t Narrow(char32_t cp)
{
    // The two ranges run in parallel: U+FF0E - 0xFEE0 = U+002E, the full stop.
    if (cp >= 0xFF01 && cp <= 0xFF5E)
        return cp - 0xFEE0;
    if (cp == 0x3000)
        return U' ';
    return cp;
}

std::size_t SplitPoint(std::string_view path)
{
    // A "/" wins even when a "\" comes later: "a/b\c" splits into "a/" and "b\c".
    std::size_t at = path.rfind('/');
    if (at == std::string_view::npos)
        at = path.rfind('\\');
    return at;
}

} // namespace

bool IsForbiddenInName(char32_t cp)
{
    const char32_t n = Narrow(cp);
    if (n < 32)
        return true;
    switch (n) {
    case U'.': case U'-': case U'!': case U'[': case U']': case U'\'': case U'\\': case U'?': case U'`':
        return true;
    default:
        return false;
    }
}

std::string SanitizeJetName(std::string_view text, int maxBytes)
{
    const std::string_view trimmed = TrimSpaces(text);
    std::string kept;
    for (std::size_t pos = 0; pos < trimmed.size();) {
        const std::size_t begin = pos;
        const char32_t cp = Utf8Next(trimmed, pos);
        // The original bytes are kept, not the narrowed form, so full-width letters stay
        // full-width.
        if (!IsForbiddenInName(cp))
            kept.append(trimmed.substr(begin, pos - begin));
    }
    return GbkCut(kept, maxBytes);
}

std::string PathFolderPart(std::string_view path)
{
    const std::size_t at = SplitPoint(path);
    return std::string(at == std::string_view::npos ? path : path.substr(0, at + 1));
}

std::string PathFileName(std::string_view path)
{
    const std::size_t at = SplitPoint(path);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

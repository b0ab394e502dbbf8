#include "books/BookFileNames.h"

#include "core/AppGlobals.h"
#include "core/FileNameLimit.h"
#include "core/FileSafety.h"
#include "core/NameAndPath.h"
#include "core/Utf8Text.h"
#include "core/storage/BookDatabase.h"

#include <algorithm>
#include <initializer_list>

namespace BookFiles {
namespace {

// The longest of `names` and of the temporaries a copy to each takes.
std::size_t LongestWithTemporaries(std::initializer_list<std::string> names)
{
    std::size_t longest = 0;
    for (const std::string& name : names)
        longest = std::max({longest, name.size(), TemporaryPattern(name).size()});
    return longest;
}

} // namespace

std::string BookTitle(std::string_view bookPath)
{
    std::string name = PathFileName(bookPath);
    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return name;
}

std::string OpeningCopyName(std::string_view title) { return std::string(title) + "_BAK~~~~.kx8"; }

std::string GenerationName(std::string_view title, int generation)
{
    return std::string(title) + "_备份" + (generation > 1 ? std::to_string(generation) : std::string()) + ".KX8";
}

std::string RetiredGenerationName(std::string_view title) { return GenerationName(title, 3) + ".~old"; }

std::string MirrorBookName(std::string_view title) { return std::string(title) + ".KX8"; }

std::size_t LongestDerivedName(const std::string& bookName)
{
    const std::string title = BookTitle(bookName);
    const std::size_t besideTheBook =
        std::max({LongestWithTemporaries({bookName, SafetyCopyPath(bookName)}), JournalPath(bookName).size(),
                  JournalPath(CompactedPath(bookName)).size()});
    const std::size_t backups =
        std::max(LongestWithTemporaries({OpeningCopyName(title), GenerationName(title, 1), GenerationName(title, 2),
                                         GenerationName(title, 3), MirrorBookName(title)}),
                 RetiredGenerationName(title).size());
    return std::max(besideTheBook, backups);
}

bool NameFits(const std::string& bookPath)
{
    const std::size_t limit = std::min(LongestFileNameIn(PathFolderPart(bookPath)), LongestFileNameIn(AppDir));
    return LongestDerivedName(PathFileName(bookPath)) <= limit;
}

} // namespace BookFiles

std::string SafetyCopyPath(const std::string& book) { return CharLeft(book, CharCount(book) - 3) + "BAK"; }
std::string CompactedPath(const std::string& book) { return CharLeft(book, CharCount(book) - 3) + "NEW"; }

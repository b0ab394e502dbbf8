/*
 * Builds the names that go with one book by joining text, then measures them in bytes against the
 * limits of the folders they are meant for. NamesDerivedFrom sorts the names into three lists, and
 * NameFits and BackupTitleFits judge those lists, mostly through FitsFolder. The judgement knows
 * only what is in the lists, so a new kind of derived file must be added there too.
 */
#include "books/BookFileNames.h"

#include "books/BookFolder.h"
#include "core/AppGlobals.h"
#include "core/FileNameLimit.h"
#include "core/FileSafety.h"
#include "core/NameAndPath.h"
#include "core/Utf8Text.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/EnginePaths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>

namespace BookFiles {
namespace {

// `names` and the temporary a copy to each takes first.
void AddCopied(std::vector<std::string>& list, std::initializer_list<std::string> names)
{
    for (const std::string& name : names) {
        list.push_back(name);
        list.push_back(TemporaryPattern(name));
    }
}

// `names` as databases the engine writes, each with its journal.
void AddDatabases(std::vector<std::string>& list, std::initializer_list<std::string> names)
{
    for (const std::string& name : names) {
        list.push_back(name);
        list.push_back(JournalPath(name));
    }
}

// The folder as the engine finds it: absolute, its links resolved.
std::string EngineFolder(const std::string& folder)
{
    // weakly_canonical also accepts a path whose last parts do not exist yet. With an error code
    // it reports a failure instead of throwing, and the folder is then measured as given.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::u8path(folder), error);
    return error ? folder : WithTrailingSlash(resolved.string());
}

bool FitsFolder(const std::string& folder, const std::vector<std::string>& names, std::size_t nameLimit)
{
    const std::string engineFolder = EngineFolder(folder);
    const std::size_t pathLimit = LongestEnginePath();
    // The longer spelling of the folder counts, since a link can lead to a deeper place than its
    // own path shows. No separator is added to the sum, so the folder must bring its trailing
    // slash.
    return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
        return name.size() <= nameLimit && std::max(folder.size(), engineFolder.size()) + name.size() <= pathLimit;
    });
}

} // namespace

std::string BookTitle(std::string_view bookPath)
{
    std::string name = PathFileName(bookPath);
    // "2024.KX8" has eight bytes and keeps four, "2024". A name under four bytes gives an empty
    // title, where a bare subtraction would wrap round to a huge size.
    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return name;
}

std::string OpeningCopyName(std::string_view title) { return std::string(title) + "_BAK~~~~.kx8"; }

std::string GenerationName(std::string_view title, int generation)
{
    return std::string(title) + "_备份" + (generation > 1 ? std::to_string(generation) : std::string()) + ".KX8";
}

// The ending keeps this file out of ListBookFiles: its last four characters are "~old", which
// IsBookFileName does not accept.
std::string RetiredGenerationName(std::string_view title) { return GenerationName(title, 3) + ".~old"; }

std::string MirrorBookName(std::string_view title) { return std::string(title) + ".KX8"; }

std::string NewBookTemporaryName(std::string_view unique) { return ".新帐本-" + std::string(unique) + ".tmp"; }

bool IsNewBookBuildName(std::string_view name)
{
    constexpr std::string_view start = ".新帐本-", end = ".tmp";
    constexpr std::size_t unique = 32;
    // The length must be known before the later substr calls, which throw when they start past the
    // end. In UTF-8 the start takes 11 bytes, so the shortest name accepted has 11 + 32 + 4 = 47.
    if (name.substr(0, start.size()) != start || name.size() < start.size() + unique + end.size())
        return false;
    const std::string_view digits = name.substr(start.size(), unique);
    const auto hexadecimal = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (!std::all_of(digits.begin(), digits.end(), hexadecimal) || name.substr(start.size() + unique, end.size()) != end)
        return false;
    const std::string build(name.substr(0, start.size() + unique + end.size()));
    const std::string_view rest = name.substr(build.size());
    const std::string temporary = TemporaryPattern(build); // the six "X" where a copy puts characters of its own
    // A copy's temporary must have the pattern's exact length and match it up to the last six
    // characters, which may be anything.
    return rest.empty() || name == JournalBeside(build) ||
           (name.size() == temporary.size() && name.substr(0, temporary.size() - 6) ==
                                                   std::string_view(temporary).substr(0, temporary.size() - 6));
}

DerivedNames NamesDerivedFrom(const std::string& bookName)
{
    const std::string title = BookTitle(bookName);
    const std::string compacted = CompactedPath(bookName);
    DerivedNames names;
    AddCopied(names.besideTheBook, {bookName, SafetyCopyPath(bookName)});
    // The book's own name is listed again here for its journal; a repeated name does not change
    // the judgement. The 32 zeros only give the build name its real length.
    AddDatabases(names.besideTheBook, {bookName, compacted, CompactionTemporaryPattern(compacted),
                                       NewBookTemporaryName(std::string(32, '0'))});
    // The oldest generation set aside is a name the door judges too, with
    // the room of a temporary, as every name it gives.
    AddCopied(names.inProgramFolder, {OpeningCopyName(title), GenerationName(title, 1), GenerationName(title, 2),
                                      GenerationName(title, 3), RetiredGenerationName(title)});
    AddCopied(names.inMirrorFolders,
              {MirrorBookName(title), GenerationName(title, 1), GenerationName(title, 2), GenerationName(title, 3)});
    return names;
}

bool NameFits(const std::string& bookPath)
{
    const std::string folder = PathFolderPart(bookPath);
    // The stricter of the two limits applies to every list, so a name that fits the book's folder
    // is still refused when the program folder takes only shorter ones.
    const std::size_t nameLimit = std::min(LongestFileNameIn(folder), LongestFileNameIn(AppDir));
    const DerivedNames names = NamesDerivedFrom(PathFileName(bookPath));
    return FitsFolder(folder, names.besideTheBook, nameLimit) && FitsFolder(AppDir, names.inProgramFolder, nameLimit) &&
           std::all_of(names.inMirrorFolders.begin(), names.inMirrorFolders.end(),
                       [&](const std::string& name) { return name.size() <= nameLimit; });
}

bool BackupTitleFits(std::string_view title, const std::string& programFolder)
{
    // The ending is added because BookTitle cuts four bytes off again. The names beside the book
    // are left out of this judgement.
    const DerivedNames derived = NamesDerivedFrom(std::string(title) + ".KX8");
    std::vector<std::string> names = derived.inProgramFolder;
    names.insert(names.end(), derived.inMirrorFolders.begin(), derived.inMirrorFolders.end());
    return FitsFolder(programFolder, names, LongestFileNameIn(programFolder));
}

} // namespace BookFiles

// Cutting by characters leaves the dot in place: "A.KX8" has five, keeps "A." and becomes "A.BAK".
std::string SafetyCopyPath(const std::string& book) { return CharLeft(book, CharCount(book) - 3) + "BAK"; }
std::string CompactedPath(const std::string& book) { return CharLeft(book, CharCount(book) - 3) + "NEW"; }

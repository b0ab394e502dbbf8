#include "books/BackupTitle.h"

#include "books/BookFileNames.h"
#include "core/Gbk.h"
#include "core/NameAndPath.h"
#include "core/SettingsFile.h"
#include "core/Utf8Text.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace BookFiles {
namespace {

constexpr const char* Section = "备份名";
// The folder's name in a title: enough to tell the books apart.
constexpr int LongestFolderTag = 20;

std::string BookKey(int n) { return "帐本" + std::to_string(n); }
std::string KindKey(int n) { return "序号" + std::to_string(n); }

// One book's claim: its path and which of its titles it has (0 its own, 1
// with its folder's name, 2.. with a number too).
struct Claim {
    int n; // its keys' number
    std::string book;
    int kind;
};

// A key of the section as text; nullopt when missing or empty.
using ReadKey = std::function<std::optional<std::string>(const std::string& key)>;

std::vector<Claim> ReadClaims(const ReadKey& read)
{
    std::vector<Claim> claims;
    for (int n = 1;; ++n) {
        const auto book = read(BookKey(n));
        if (!book)
            return claims;
        claims.push_back({n, *book, std::atoi(read(KindKey(n)).value_or("0").c_str())});
    }
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::u8path(path), error);
}

// The folder's own name (without the path to it), "根" for the root.
std::string FolderTag(const std::string& bookPath)
{
    std::string folder = PathFolderPart(bookPath);
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const std::string name = PathFileName(folder);
    return name.empty() ? "根" : name;
}

// The longest beginning of `title` that, followed by `mark`, gives names that
// fit the program folder; empty when none does. A title as long as the
// longest name allows (a book named before the set-aside generation's
// temporary was counted) is so cut short rather than left without backups.
std::string FittingBeginning(const std::string& title, const std::string& mark, const std::string& programFolder)
{
    for (int length = CharCount(title); length > 0; --length) {
        const std::string candidate = CharLeft(title, length) + mark;
        if (BackupTitleFits(candidate, programFolder))
            return candidate;
    }
    return {};
}

// The book's title of this kind, the folder's name cut short until its names
// fit the program folder, then the book's own title too; empty when none fits.
std::string TitleOfKind(const std::string& bookPath, int kind, const std::string& programFolder)
{
    const std::string title = BookTitle(bookPath);
    if (kind == 0) // the names it always had; cut short where they do not fit
        return FittingBeginning(title, "", programFolder);
    const std::string number = kind >= 2 ? std::to_string(kind) : std::string();
    const std::string tag = FolderTag(bookPath);
    for (int length = std::min(CharCount(tag), LongestFolderTag); length >= 0; --length) {
        const std::string candidate = title + "(" + CharLeft(tag, length) + ")" + number;
        if (BackupTitleFits(candidate, programFolder))
            return candidate;
    }
    return FittingBeginning(title, "()" + number, programFolder);
}

// Names that differ only in letter case are one name in the program folder.
bool SameTitle(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// A claim whose book is gone from a folder that is there; a folder that cannot
// be reached now may come back with the book.
bool GivenUp(const Claim& claim)
{
    return !Exists(claim.book) && Exists(PathFolderPart(claim.book));
}

// The decision for `bookPath` over the claims read.
struct Decision {
    std::string title;
    std::optional<Claim> record; // the claim to write; nullopt when already recorded or none fits
};

// Whether the settings file (GBK) holds the text exactly as it is: a path
// it cannot spell would be recorded as another's ("店😀" and "店😎" both as "店??").
bool Spellable(const std::string& text) { return GbkDecode(GbkEncode(text)) == text; }

Decision Decide(const std::vector<Claim>& claims, const std::string& bookPath, const std::string& programFolder)
{
    std::vector<std::string> taken;
    for (const Claim& claim : claims) {
        if (claim.book == bookPath)
            return {TitleOfKind(bookPath, claim.kind, programFolder), std::nullopt};
        taken.push_back(TitleOfKind(claim.book, claim.kind, programFolder));
    }
    for (int kind = 0; kind <= MostBooksOfOneTitle; ++kind) {
        const std::string title = TitleOfKind(bookPath, kind, programFolder);
        if (title.empty())
            return {};
        std::optional<int> givenUp; // the keys of a claim on this title that was given up
        bool held = false;
        for (std::size_t i = 0; i < claims.size(); ++i) {
            if (!SameTitle(taken[i], title))
                continue;
            if (GivenUp(claims[i]))
                givenUp = claims[i].n;
            else
                held = true;
        }
        if (!held)
            return {title, Claim{givenUp.value_or(static_cast<int>(claims.size()) + 1), bookPath, kind}};
    }
    return {};
}

} // namespace

std::string BackupTitleOfKind(const std::string& programFolder, const std::string& bookPath, int kind)
{
    return TitleOfKind(bookPath, kind, programFolder);
}

std::string BackupTitle(const std::string& programFolder, const std::string& bookPath)
{
    const std::string file = programFolder + SettingsFileName;
    std::optional<std::string> claimed;
    // A path with a line break cannot be recorded (IniWrite.h), nor one the
    // settings file cannot spell: it claims nothing.
    const bool recordable = bookPath.find_first_of("\r\n") == std::string::npos && Spellable(bookPath);
    const bool recorded = recordable && IniChange(file, [&](IniDocument& doc) {
        const std::string section = GbkEncode(Section);
        const Decision decision = Decide(ReadClaims([&](const std::string& key) -> std::optional<std::string> {
                                              const auto value = doc.Value(section, GbkEncode(key));
                                              if (!value || value->empty())
                                                  return std::nullopt;
                                              return GbkDecode(*value);
                                          }),
                                          bookPath, programFolder);
        claimed = decision.title;
        if (!decision.record)
            return false;
        doc.SetValue(section, GbkEncode(BookKey(decision.record->n)), GbkEncode(decision.record->book));
        doc.SetValue(section, GbkEncode(KindKey(decision.record->n)), std::to_string(decision.record->kind));
        return true;
    });
    if (recorded && claimed)
        return *claimed;
    // Not recorded: the claims as they are read decide, and nothing is taken.
    return Decide(ReadClaims([&](const std::string& key) -> std::optional<std::string> {
                      const std::string value = IniRead(file, Section, key, IniNoRecord);
                      if (value == IniNoRecord)
                          return std::nullopt;
                      return value;
                  }),
                  bookPath, programFolder)
        .title;
}

} // namespace BookFiles

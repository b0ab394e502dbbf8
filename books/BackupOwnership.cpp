#include "books/BackupOwnership.h"

#include "books/BackupTitle.h"
#include "books/BookFileNames.h"
#include "core/FileSafety.h"
#include "core/storage/BookJournal.h"

namespace BookFiles {
namespace {

// The extension of a file name: from its last ".", as spelled.
std::string_view ExtensionOf(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    return dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ? std::string_view()
                                                                                             : path.substr(dot);
}

// The owner of a title's names: another's as soon as one name is, this
// book's when one holds a copy of it (or is the book itself, onto which no
// copy is made), free when none is taken.
NameOwner OwnerOfTitle(const std::string& folder, const std::vector<std::string>& names, const BookStates& book,
                       const std::string& bookPath)
{
    NameOwner owner = NameOwner::Free;
    for (const std::string& name : names) {
        if (IsSameFile(folder + name, bookPath)) {
            owner = NameOwner::ThisBook;
            continue;
        }
        switch (OwnerOfName(folder + name, book)) {
        case NameOwner::ChangedCopy:
        case NameOwner::Other:
            return NameOwner::Other;
        case NameOwner::ThisBook:
            owner = NameOwner::ThisBook;
            break;
        case NameOwner::Free:
            break;
        }
    }
    return owner;
}

// Whether the title's names may be taken by the book's files.
bool TheBooks(NameOwner owner) { return owner == NameOwner::Free || owner == NameOwner::ThisBook; }

} // namespace

NameOwner OwnerOfName(const std::string& path, const BookStates& book)
{
    const std::string taken = ExistingNameIgnoringCase(path);
    if (taken.empty())
        return NameOwner::Free;
    // The program spells each backup name's extension one way; only the
    // title may differ in letter case (a 更名 changed it since the copy was
    // made). A file spelled otherwise was put there by someone else.
    if (ExtensionOf(taken) != ExtensionOf(path))
        return NameOwner::Other;
    // (In another letter case, the door leaves a copy of this book, the book
    // itself among them, as it is.)
    if (HasJournal(taken))
        RollBackJournal(taken); // a copy read half-written would tell nothing
    switch (StateOfCopy(taken, book)) {
    case CopyState::Unchanged: return NameOwner::ThisBook;
    case CopyState::Changed: return NameOwner::ChangedCopy;
    case CopyState::Other: break;
    }
    return NameOwner::Other;
}

std::vector<std::string> ProgramFolderNames(std::string_view title)
{
    return {OpeningCopyName(title), GenerationName(title, 1), GenerationName(title, 2), GenerationName(title, 3),
            RetiredGenerationName(title)};
}

std::vector<std::string> MirrorFolderNames(std::string_view title)
{
    return {MirrorBookName(title), GenerationName(title, 1), GenerationName(title, 2), GenerationName(title, 3)};
}

FolderTitle OwnTitleIn(const std::string& folder, const NamesOfTitle& names, const std::string& preferred,
                       const std::string& programFolder, const std::string& bookPath, const BookStates& book)
{
    if (!preferred.empty() && TheBooks(OwnerOfTitle(folder, names(preferred), book, bookPath)))
        return {preferred};
    for (int kind = 0; kind <= MostBooksOfOneTitle; ++kind) {
        const std::string title = BackupTitleOfKind(programFolder, bookPath, kind);
        if (title.empty())
            return {};
        if (title == preferred)
            continue;
        // The titles are tried in the order books take them: past the first
        // free one, no copy of this book is looked for.
        if (TheBooks(OwnerOfTitle(folder, names(title), book, bookPath)))
            return {title};
    }
    return {};
}

FolderTitle ProgramFolderTitle(const std::string& programFolder, const std::string& bookPath, const BookStates& book)
{
    return OwnTitleIn(programFolder, ProgramFolderNames, BackupTitle(programFolder, bookPath), programFolder, bookPath,
                      book);
}

FolderTitle MirrorFolderTitle(const std::string& folder, const std::string& programTitle,
                              const std::string& programFolder, const std::string& bookPath, const BookStates& book)
{
    return OwnTitleIn(folder, MirrorFolderNames, programTitle, programFolder, bookPath, book);
}

} // namespace BookFiles

#include "books/BackupWhereabouts.h"

#include "books/BackupOwnership.h"
#include "books/BackupTitle.h"
#include "books/BookFileNames.h"
#include "core/FileSafety.h"
#include "core/Gbk.h"
#include "core/SettingsFile.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <utility>

namespace BookFiles {
namespace {

constexpr const char* Section = "备份去向";

std::string Key(const char* name, int n) { return GbkEncode(name + std::to_string(n)); }

std::string Encoded(const std::string& text) { return QByteArray::fromStdString(text).toBase64().toStdString(); }
std::string Decoded(const std::string& text) { return QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString(); }

using Fields = std::vector<std::string>;

std::vector<Fields> Entries(const std::string& value)
{
    std::vector<Fields> entries;
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        Fields fields;
        for (std::size_t at = start; at <= end;) {
            std::size_t comma = value.find(',', at);
            if (comma == std::string::npos || comma > end)
                comma = end;
            fields.push_back(Decoded(value.substr(at, comma - at)));
            at = comma + 1;
        }
        entries.push_back(std::move(fields));
        start = end + 1;
    }
    return entries;
}

std::string Joined(const std::vector<Fields>& entries)
{
    std::string value;
    for (const Fields& fields : entries) {
        if (!value.empty())
            value += ';';
        for (std::size_t i = 0; i < fields.size(); ++i)
            value += (i ? "," : "") + Encoded(fields[i]);
    }
    return value;
}

// One book's record: where its copies are (folder, title, the book's
// identity) and the notices owed (folder, title, new copy, text).
struct Record {
    int n = 0; // its keys' number
    bool known = false;
    std::vector<Fields> places, owed;

    // The title of the copies of the book `identity` in `folder`; a book
    // since put in its place (deleted, another named so) has none.
    std::optional<std::string> TitleIn(const std::string& folder, const std::string& identity) const
    {
        for (const Fields& place : places)
            if (place.size() == 3 && place[0] == folder && place[2] == identity)
                return place[1];
        return std::nullopt;
    }
};

Record ReadRecord(const IniDocument& doc, const std::string& bookPath)
{
    const std::string section = GbkEncode(Section);
    Record record;
    for (record.n = 1;; ++record.n) {
        const auto book = doc.Value(section, Key("帐本", record.n));
        if (!book || book->empty())
            return record;
        if (Decoded(*book) == bookPath)
            break;
    }
    record.known = true;
    record.places = Entries(doc.Value(section, Key("去处", record.n)).value_or(""));
    record.owed = Entries(doc.Value(section, Key("待告知", record.n)).value_or(""));
    return record;
}

void WriteRecord(IniDocument& doc, const std::string& bookPath, const Record& record)
{
    const std::string section = GbkEncode(Section);
    if (!record.known)
        doc.SetValue(section, Key("帐本", record.n), Encoded(bookPath));
    doc.SetValue(section, Key("去处", record.n), Joined(record.places));
    doc.SetValue(section, Key("待告知", record.n), Joined(record.owed));
}

std::vector<std::string> NamesOf(CopiesFolder kind, const std::string& title)
{
    return kind == CopiesFolder::Program ? ProgramFolderNames(title) : MirrorFolderNames(title);
}

// The copy that tells the user where the book's copies of `title` are.
std::string ShownCopy(const std::string& folder, CopiesFolder kind, const std::string& title)
{
    return folder + (kind == CopiesFolder::Program ? GenerationName(title, 1) : MirrorBookName(title));
}

// What the user is told when the copies go from `from` to `to` in `folder`:
// why, as the names of `from` show it.
std::string MoveNotice(const std::string& folder, CopiesFolder kind, const std::string& bookPath,
                       const BookStates& book, const std::string& from, const std::string& to)
{
    const std::string newCopy = "本帐本的副本改存为「" + ShownCopy(folder, kind, to) + "」";
    for (const std::string& name : NamesOf(kind, from)) {
        const std::string path = folder + name;
        if (IsSameFile(path, bookPath))
            continue;
        switch (OwnerOfName(path, book)) {
        case NameOwner::ChangedCopy:
            return "「" + ExistingNameIgnoringCase(path) + "」已在别处作为帐本打开并修改过，不再是本帐本的副本，原样保留。" +
                   newCopy + "。";
        case NameOwner::Other:
            return "「" + ExistingNameIgnoringCase(path) + "」不是本帐本的副本，原样保留。" + newCopy + "。";
        case NameOwner::ThisBook:
        case NameOwner::Free:
            break;
        }
    }
    const std::string old = ExistingNameIgnoringCase(ShownCopy(folder, kind, from));
    return newCopy + (old.empty() ? "" : "，「" + old + "」不再更新") + "。";
}

} // namespace

void RecordWhereCopiesGo(const std::string& programFolder, const std::string& bookPath, const BookStates& book,
                         const std::string& folder, CopiesFolder kind, const std::string& title,
                         std::vector<std::string>& unrecorded)
{
    if (title.empty())
        return;
    const std::string claimed = BackupTitle(programFolder, bookPath);
    // The copy that shows the title is made once the move is done: until
    // then the move is this run's to tell (the run's own opening copy may
    // already be under the title).
    const bool fresh = ExistingNameIgnoringCase(ShownCopy(folder, kind, title)).empty();
    std::string notice;
    const bool recorded = IniChange(programFolder + SettingsFileName, [&](IniDocument& doc) {
        Record record = ReadRecord(doc, bookPath);
        const std::optional<std::string> known = record.TitleIn(folder, book.identity);
        if (known == title)
            return false;
        // The first copies in a folder are recorded too: the claim that
        // named them may go to another book later.
        const std::string from = known.value_or(claimed);
        std::erase_if(record.places, [&](const Fields& place) { return place.empty() || place[0] == folder; });
        record.places.push_back({folder, title, book.identity});
        if (from != title) {
            notice = MoveNotice(folder, kind, bookPath, book, from, title);
            record.owed.push_back({folder, title, ShownCopy(folder, kind, title), notice});
        }
        WriteRecord(doc, bookPath, record);
        return true;
    });
    if (recorded || !fresh || title == claimed)
        return;
    if (notice.empty())
        notice = MoveNotice(folder, kind, bookPath, book, claimed, title);
    // A close may come to the same move twice (the opening copy retitled, then promoted).
    if (std::find(unrecorded.begin(), unrecorded.end(), notice) == unrecorded.end())
        unrecorded.push_back(std::move(notice));
}

std::vector<std::string> TakeOwedNotices(const std::string& programFolder, const std::string& bookPath)
{
    std::vector<std::string> told;
    const bool changed = IniChange(programFolder + SettingsFileName, [&](IniDocument& doc) {
        Record record = ReadRecord(doc, bookPath);
        if (!record.known || record.owed.empty())
            return false;
        std::vector<Fields> still;
        for (Fields& owed : record.owed) {
            const bool current = owed.size() == 4 && (owed[1].empty() || std::any_of(record.places.begin(), record.places.end(), [&](const Fields& place) {
                    return place.size() == 3 && place[0] == owed[0] && place[1] == owed[1];
                }));
            if (!current)
                continue; // the copies went elsewhere since: the later move tells where
            if (ExistingNameIgnoringCase(owed[2]).empty())
                still.push_back(std::move(owed)); // told once the copy is there
            else
                told.push_back(owed[3]);
        }
        const bool tell = still.size() != record.owed.size();
        record.owed = std::move(still);
        if (tell)
            WriteRecord(doc, bookPath, record);
        return tell;
    });
    if (!changed)
        told.clear();
    return told;
}

void CarryOwedNotices(const std::string& programFolder, const std::string& from, const std::string& to)
{
    IniChange(programFolder + SettingsFileName, [&](IniDocument& doc) {
        Record old = ReadRecord(doc, from);
        if (!old.known || old.owed.empty())
            return false;
        Record renamed = ReadRecord(doc, to);
        for (Fields& owed : old.owed) {
            if (owed.size() != 4)
                continue;
            owed[1].clear(); // the title was the old name's: owed until told
            renamed.owed.push_back(std::move(owed));
        }
        old.owed.clear();
        WriteRecord(doc, from, old);
        WriteRecord(doc, to, renamed);
        return true;
    });
}

} // namespace BookFiles

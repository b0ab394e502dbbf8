#include "core/storage/BookInspection.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/BookHeaderDisguise.h"
#include "core/storage/BookSchema.h"
#include "core/storage/FileIdentity.h"
#include "core/storage/SqlStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

constexpr std::int64_t PageSize = 4096;

// What tells an unchanged file from a changed or replaced one. The engine's
// change counter catches a commit that the file system's coarse clock gives
// the same modification time as the one before.
struct FileStamp {
    std::string path;
    FileIdentity file;
    std::uint32_t commits = 0;

    bool operator==(const FileStamp&) const = default;
};

// The change counter in bytes 24..27 of the header, which every commit raises.
std::uint32_t ChangeCounter(const std::string& path)
{
    constexpr std::size_t End = 28;
    std::uint8_t head[End] = {};
    std::ifstream(std::filesystem::u8path(path), std::ios::binary).read(reinterpret_cast<char*>(head), End);
    if (BookHeader::IsDisguised(head))
        BookHeader::RestoreRange(head, 0, End);
    return std::uint32_t(head[24]) << 24 | std::uint32_t(head[25]) << 16 | std::uint32_t(head[26]) << 8 | head[27];
}

std::optional<FileStamp> StampOf(const std::string& path)
{
    const std::optional<FileIdentity> file = FileIdentity::Of(path);
    if (!file)
        return std::nullopt;
    return FileStamp{path, *file, ChangeCounter(path)};
}

// The last file whose pages were found whole, as it was then.
std::optional<FileStamp>& LastWholeFile()
{
    static std::optional<FileStamp> stamp;
    return stamp;
}

std::int64_t PragmaInteger(BookDatabase& db, const char* sql)
{
    SqlStatement st = db.Prepare(sql);
    return st.Step() ? st.ColumnInteger(0) : 0;
}

bool PagesAreWhole(BookDatabase& db, off_t fileSize)
{
    if (PragmaInteger(db, "PRAGMA page_count") * PageSize > fileSize)
        return false; // cut off: the pages the header counts are not all there
    // The values' own rules (sizes, ranges, money) are the layer's and held by
    // every write; evaluating them for every row would triple the check.
    db.RunSql("PRAGMA ignore_check_constraints=ON");
    bool whole = false;
    try {
        SqlStatement st = db.Prepare("PRAGMA quick_check(1)");
        const auto* text = st.Step() ? reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 0)) : nullptr;
        whole = text && std::string(text) == "ok";
    } catch (...) {
        db.RunSql("PRAGMA ignore_check_constraints=OFF");
        throw;
    }
    db.RunSql("PRAGMA ignore_check_constraints=OFF");
    return whole;
}

// 提醒 is not among them: opening an older book creates it.
bool HasTheFixedTables(BookDatabase& db)
{
    const std::vector<std::string> names = db.TableNames();
    for (const BookSchema::FixedTable& table : BookSchema::FixedTables()) {
        if (std::string_view(table.name) == BookSchema::提醒)
            continue;
        if (std::none_of(names.begin(), names.end(), [&](const std::string& name) { return SameName(name, table.name); }))
            return false;
    }
    return true;
}

BookFault InspectPages(BookDatabase& db)
{
    const std::optional<FileStamp> before = StampOf(db.Path());
    if (before && LastWholeFile() == before)
        return BookFault::None;
    try {
        if (!PagesAreWhole(db, before ? before->file.size : 0))
            return BookFault::Damaged;
    } catch (const BookError& error) {
        if (FaultOfOpenError(error) == BookFault::None)
            throw;
        return BookFault::Damaged;
    }
    LastWholeFile() = before;
    return BookFault::None;
}

} // namespace

BookFault InspectBook(BookDatabase& db)
{
    const BookFault pages = InspectPages(db);
    if (pages != BookFault::None)
        return pages;
    return HasTheFixedTables(db) ? BookFault::None : BookFault::NotABook;
}

BookFault FaultOfOpenError(const BookError& error)
{
    switch (error.number()) {
    case JetError::CannotOpen: return BookFault::Damaged;
    case JetError::UnrecognizedFormat: return BookFault::NotABook;
    default: return BookFault::None;
    }
}

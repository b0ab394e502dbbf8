/*
 * Runs file, schema and single-statement operations on the shared open book and turns most of
 * their exceptions into reports and return values. Opening goes from checks on the file itself to
 * an inspection of its contents, and the header is disguised only after both pass. The schema
 * helpers, the delete and the upsert run as lambdas inside Trapped, while the value lookup and the
 * two header functions let errors through to the caller. Path and password of the latest open that
 * found its file stay in function-local statics, from which the reopen takes them.
 */
#include "core/storage/BookDatabaseOps.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/BookHeaderDisguise.h"
#include "core/storage/BookInspection.h"
#include "core/storage/BookSchema.h"
#include "core/ErrorReport.h"
#include "core/storage/JetSql.h"
#include "core/MessageBoxes.h"
#include "core/storage/Recordset.h"
#include "core/TrimBlanks.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr const char* Place = "DAO数据库";
constexpr int FileAccessError = 75; // a path that is no readable file

// The static lives inside a function, so it is constructed on first use and does not depend on the
// initialization order of other globals.
std::string& LastPathSlot()
{
    static std::string path;
    return path;
}

std::string& LastPasswordSlot()
{
    static std::string password;
    return password;
}

// Paths are held as UTF-8. u8path says so explicitly, because on Windows a path built from a plain
// narrow string would be read in the system code page.
std::filesystem::path FsPath(const std::string& path) { return std::filesystem::u8path(path); }

// Runs an operation; a failure is reported under the title and gives its number.
template <typename Operation>
int Trapped(const std::string& title, Operation operation)
{
    // BookError derives from std::exception, so its handler must come first or its number would be
    // lost. Other standard exceptions, such as a filesystem_error, all give 75. Anything not
    // derived from std::exception passes through.
    try {
        operation();
        return 0;
    } catch (const BookError& e) {
        出错报告::报告("480", Place, title, e.description());
        return e.number();
    } catch (const std::exception& e) {
        出错报告::报告("480", Place, title, e.what());
        return FileAccessError;
    }
}

void ShowOpenRefusal(const std::string& reason)
{
    ShowMessage("无法打开数据库！错误原因如下：  \r\n\r\n" + reason, ProgramTitle, MessageIcon::Error);
}

// The first 159 bytes of a file, and whether it has that many.
bool ReadHeader(std::fstream& file, std::uint8_t* header)
{
    file.seekg(0);
    file.read(reinterpret_cast<char*>(header), BookHeader::Length);
    return file.gcount() == static_cast<std::streamsize>(BookHeader::Length);
}

// Overwrites the start of the file in place and throws if the bytes could not be written.
void WriteHeader(std::fstream& file, const std::uint8_t* header)
{
    // Clears state bits left by earlier reads, since a stream in a failed state would ignore the
    // write. The seek that follows is also what lets a file stream change from reading to writing.
    file.clear();
    file.seekp(0);
    file.write(reinterpret_cast<const char*>(header), BookHeader::Length);
    // Flushing here makes a write error show in the stream state, where it can still be thrown; in
    // the destructor it would go unnoticed.
    file.flush();
    if (!file)
        ThrowBookError(JetError::DiskIo);
}

// Opening with in and out but without trunc keeps the contents and fails on a missing file instead
// of creating one.
std::fstream OpenForHeader(const std::string& path)
{
    std::fstream file(FsPath(path), std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        ThrowBookError(JetError::CannotOpen, path);
    return file;
}

// The field of that name with its letter case exactly as given, or nullptr.
const FieldDef* ExactField(const TableDef& table, const std::string& name)
{
    // The returned pointer refers into the caller's TableDef, so it is valid only as long as that
    // object lives and its field list is unchanged.
    for (const FieldDef& f : table.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

} // namespace

const std::string& LastBookPath() { return LastPathSlot(); }
const std::string& LastBookPassword() { return LastPasswordSlot(); }

namespace {

// What a refused file is told with, after the refusal's first line.
std::string RefusalText(BookFault fault)
{
    return fault == BookFault::Damaged ? "帐本文件已损坏或者不完整，不能打开。" : "此文件不是本程序的帐本文件，不能打开。";
}

// Opens the book and inspects it before anything is written: a damaged file
// or one that is no book is closed again untouched. Other failures throw.
BookFault OpenWholeBook(BookDatabase& db, const std::string& path, const std::string& password, bool forReading)
{
    BookFault fault = BookFault::None;
    try {
        if (forReading)
            db.OpenForReading(path, password);
        else
            db.Open(path, password, BookDatabase::HeaderMode::Keep);
        // Inspection has to come before the disguise, because the disguise writes to the file and
        // a refused file must stay as it was.
        fault = InspectBook(db);
        if (fault == BookFault::None && !forReading)
            db.DisguiseHeaderIfPlain();
    } catch (const BookError& error) {
        // Closing first means that neither a refusal nor a rethrown error leaves a half-opened
        // book behind. An error that does not stand for a file fault is rethrown unchanged, so
        // Trapped still reports its own number.
        db.Close();
        fault = FaultOfOpenError(error);
        if (fault == BookFault::None)
            throw;
    } catch (...) {
        db.Close();
        throw;
    }
    // InspectBook can return a fault without throwing, in which case the book is still open at
    // this point.
    if (fault != BookFault::None)
        db.Close();
    return fault;
}

int OpenBook(const std::string& path, const std::string& password, bool forReading)
{
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing. Returning here leaves the open book and the remembered path alone.
    if (path.empty() || !std::filesystem::exists(FsPath(path), ec)) {
        ShowOpenRefusal("文件不存在");
        return 1;
    }
    // Remembered before the size and content checks, so a file that is refused further down still
    // replaces the previous path and password.
    LastPathSlot() = path;
    LastPasswordSlot() = password;
    std::uintmax_t size = 0;
    // A directory passes the existence test above, so it is rejected here with its own error. Both
    // filesystem calls may throw, hence the trap around them.
    const int failure = Trapped("打开数据库", [&] {
        if (std::filesystem::is_directory(FsPath(path)))
            ThrowBookError(JetError::InvalidPath, path);
        size = std::filesystem::file_size(FsPath(path));
    });
    if (failure)
        return failure;
    if (size <= static_cast<std::uintmax_t>(BookSchema::LargestRefusedSize)) {
        ShowOpenRefusal("此文件不是数据库文件");
        return 1;
    }
    BookFault fault = BookFault::None;
    const int openFailure =
        Trapped("打开数据库", [&] { fault = OpenWholeBook(TheBookDatabase(), path, password, forReading); });
    // A fault is a normal result of OpenWholeBook, not an exception, so Trapped has reported
    // nothing yet and the message is shown here. Without a fault, openFailure is either 0 or the
    // number of an error already reported.
    if (fault != BookFault::None) {
        ShowOpenRefusal(RefusalText(fault));
        return 1;
    }
    return openFailure;
}

} // namespace

int OpenBookDatabase(const std::string& path, const std::string& password) { return OpenBook(path, password, false); }

int OpenBookDatabaseForReading(const std::string& path, const std::string& password)
{
    return OpenBook(path, password, true);
}

void CloseBookDatabase() { TheBookDatabase().Close(); }

void ReopenBookDatabase()
{
    CloseBookDatabase();
    OpenBookDatabase(LastBookPath(), LastBookPassword());
}

int CreateBookDatabase(const std::string& path, const std::string& password)
{
    return Trapped("建立数据库：" + path + "！ ", [&] { TheBookDatabase().Create(path, password); }) ? 1 : 0;
}

// Works on a local BookDatabase, so the shared open book is not used. The book is closed before
// the target's header is restored through a separate stream, and an error in that last step also
// makes the result 1.
int CompactBookDatabase(const std::string& source, const std::string& target, const std::string& password)
{
    const int failure = Trapped("压缩或备份数据库:" + source, [&] {
        BookDatabase book;
        book.Open(source, password, BookDatabase::HeaderMode::Keep);
        book.CompactInto(target);
        book.Close();
        RestoreBookHeader(target);
    });
    return failure ? 1 : 0;
}

void DisguiseBookHeader(const std::string& path)
{
    std::fstream file = OpenForHeader(path);
    // The position at the end of the file serves as its size; ReadHeader seeks back to the start
    // by itself.
    file.seekg(0, std::ios::end);
    if (file.tellg() <= BookSchema::LargestRefusedSize)
        return;
    std::uint8_t header[BookHeader::Length];
    // A header already disguised is left alone: scrambling it twice would make it unreadable.
    if (!ReadHeader(file, header) || !BookHeader::HasPlainSignature(header))
        return;
    BookHeader::DisguiseRange(header, 0, BookHeader::Length);
    WriteHeader(file, header);
}

void RestoreBookHeader(const std::string& path)
{
    std::fstream file = OpenForHeader(path);
    std::uint8_t header[BookHeader::Length];
    // A file shorter than the header, or one without the disguise mark, is left unwritten, so
    // calling this on a plain file does no harm.
    if (!ReadHeader(file, header) || !BookHeader::IsDisguised(header))
        return;
    BookHeader::RestoreRange(header, 0, BookHeader::Length);
    WriteHeader(file, header);
}

void DropTable(const std::string& table)
{
    if (table.empty())
        return;
    Trapped("删除数据库表:" + table, [&] { TheBookDatabase().DropTable(table); });
}

void AddField(const std::string& table, std::string& name, int daoType, int size)
{
    // The trimmed name is written back to the caller's string, even when nothing remains and no
    // field is added.
    name = std::string(TrimSpaces(name));
    if (name.empty())
        return;
    Trapped("添加字段：" + name + "！ ", [&] {
        // Only text fields use the size: a text field of size 50 is parsed from "TEXT(50)", while
        // other types are parsed from their bare name.
        const auto type = ParseJetType(daoType == DaoType::Text ? "TEXT(" + std::to_string(size) + ")"
                                                                : JetTypeName(daoType));
        if (!type)
            ThrowBookError(JetError::ConversionError, std::to_string(daoType));
        FieldDef field;
        field.name = name;
        field.type = *type;
        TheBookDatabase().AddField(table, field);
    });
}

void DropField(const std::string& table, const std::string& field)
{
    Trapped("删除数据库字段:" + table, [&] { TheBookDatabase().DropField(table, field); });
}

bool ListFieldNames(const std::string& table, std::vector<std::string>& names)
{
    bool any = false;
    Trapped("读取数据库字段" + table, [&] {
        const TableDef def = TheBookDatabase().GetTableDef(table);
        // Cleared only after the definition was read, so a failed call leaves the caller's list as
        // it was. A false result can mean a failure or a table without fields.
        names.clear();
        for (const FieldDef& f : def.fields)
            names.push_back(f.name);
        any = !names.empty();
    });
    return any;
}

// Returns the DAO type number as decimal text. An unknown field gives empty text without a report;
// a failed read gives empty text with one.
std::string GetFieldType(const std::string& table, const std::string& field)
{
    std::string type;
    Trapped("读取数据库字段:" + table, [&] {
        const TableDef def = TheBookDatabase().GetTableDef(table);
        if (const FieldDef* f = ExactField(def, field))
            type = std::to_string(f->type.dao);
    });
    return type;
}

void AlterColumnType(const std::string& table, const std::string& column, const std::string& type)
{
    Trapped("设置数据库字段类型！" + table, [&] {
        // The type text is parsed before the table is touched, so an unreadable type changes
        // nothing.
        const auto jetType = ParseJetType(type);
        if (!jetType)
            ThrowBookError(JetError::SyntaxError, type);
        TheBookDatabase().AlterFieldType(table, column, *jetType);
    });
}

void RenameField(const std::string& table, const std::string& field, const std::string& newName)
{
    Trapped("设置数据库字段新名:" + table, [&] {
        const TableDef def = TheBookDatabase().GetTableDef(table);
        // A field whose name differs only in letter case counts as absent, and then nothing is
        // renamed or reported.
        if (ExactField(def, field))
            TheBookDatabase().RenameField(table, field, newName);
    });
}

void DeleteWhere(const std::string& table, const std::string& condition, const SqlParams& params)
{
    Trapped("删除数据库记录:" + table, [&] {
        TheBookDatabase().RunSql("DELETE FROM " + QuoteSqlName(table) + " WHERE " + TranslateJetSql(condition), params);
    });
}

namespace {

// Selects a single column, which is why the callers address it as field 0. A closed database is
// turned into ObjectInvalid before any SQL is built.
Recordset SelectFirst(const std::string& table, const std::string& condition, const std::string& field,
                      const SqlParams& params)
{
    BookDatabase& db = TheBookDatabase();
    if (!db.IsOpen())
        ThrowBookError(JetError::ObjectInvalid);
    return Recordset::Open(db, "SELECT " + QuoteSqlName(field) + " FROM " + QuoteSqlName(table) + " WHERE "
                                   + TranslateJetSql(condition),
                           params);
}

} // namespace

std::string SelectValue(const std::string& table, const std::string& condition, const std::string& field,
                        const SqlParams& params)
{
    Recordset rs = SelectFirst(table, condition, field, params);
    return rs.Eof() ? std::string() : rs.Field(0).ToText();
}

bool UpsertValue(const std::string& table, const std::string& condition, const std::string& field,
                 const std::string& value, const SqlParams& params)
{
    bool existed = false;
    const int failure = Trapped("保存数据库记录:" + table, [&] {
        Recordset rs = SelectFirst(table, condition, field, params);
        // The recordset is at the end right after opening only if no row matched; that decides
        // between editing the first match and adding a row.
        existed = !rs.Eof();
        if (existed)
            rs.Edit();
        else
            rs.AddNew();
        rs.SetField(0, FieldValue(value));
        rs.Update();
    });
    // existed is already true when Update fails on a matching row, so the failure has to be tested
    // as well to return false.
    return failure == 0 && existed;
}

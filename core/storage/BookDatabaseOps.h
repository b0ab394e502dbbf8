#pragma once
// The operations on the one open book (TheBookDatabase()) that every window
// uses: open, close, re-open, create and compact a book, the header disguise
// as file operations, and small helpers that run one statement or one schema
// change. Each traps its own failures as noted: a report goes to 出错报告 with
// the code "480", the place "DAO数据库" and the operation's title, and the
// failure value is returned.
//
// Conditions are Jet SQL with "?" for values, which are passed in `params` and
// bound — user text never goes into the condition itself. Table and field
// names are passed as they are (no brackets); the layer quotes them.
#include "core/storage/FieldValue.h"
#include "core/storage/JetTypes.h"
#include "core/storage/SqlStatement.h"

#include <string>
#include <vector>

// 0 opened; 1 after its own message ("文件不存在", "此文件不是数据库文件", a
// damaged or incomplete book, a file that is no book of this program: see
// BookInspection.h); else the error's number after the report "打开数据库".
// A failed open leaves the file byte for byte as it was.
int OpenBookDatabase(const std::string& path, const std::string& password);
// The same for a book that is only read (a template, the source of a new
// book): opened read-only, so it may lie in a folder the user cannot write.
int OpenBookDatabaseForReading(const std::string& path, const std::string& password);
// Closes the open book; never fails.
void CloseBookDatabase();
// Closes and opens LastBookPath() with LastBookPassword() again (result ignored).
void ReopenBookDatabase();
// 0 created (it becomes the open book); 1 after the report "建立数据库：" + path + "！ ".
int CreateBookDatabase(const std::string& path, const std::string& password);
// 0 done; 1 after the report "压缩或备份数据库:" + source. The target is a new
// file with a plain header; the source is left as it was.
int CompactBookDatabase(const std::string& source, const std::string& target, const std::string& password);

// The path and password of the last OpenBookDatabase that found its file.
const std::string& LastBookPath();
const std::string& LastBookPassword();

// File operations on a closed book's first 159 bytes (no trap of their own:
// they throw BookError). Disguising touches only a file longer than 5000 bytes
// whose header is plain; restoring only a disguised file.
void DisguiseBookHeader(const std::string& path);
void RestoreBookHeader(const std::string& path);

// Schema helpers; each reports its own failure.
void DropTable(const std::string& table);                                   // "删除数据库表:" + table
void AddField(const std::string& table, std::string& name, int daoType, int size); // "添加字段：" + name + "！ "
void DropField(const std::string& table, const std::string& field);         // "删除数据库字段:" + table
bool ListFieldNames(const std::string& table, std::vector<std::string>& names); // "读取数据库字段" + table
std::string GetFieldType(const std::string& table, const std::string& field);   // "读取数据库字段:" + table
void AlterColumnType(const std::string& table, const std::string& column, const std::string& type); // "设置数据库字段类型！" + table
void RenameField(const std::string& table, const std::string& field, const std::string& newName);   // "设置数据库字段新名:" + table

// "Delete from table where condition"; reports "删除数据库记录:" + table.
void DeleteWhere(const std::string& table, const std::string& condition, const SqlParams& params = {});

// The field's value of the first row the condition selects, as text (Null as
// empty text); empty when no row matches. No trap: throws BookError.
std::string SelectValue(const std::string& table, const std::string& condition, const std::string& field,
                        const SqlParams& params = {});
// Sets the field of the first selected row to the value (true), or adds a row
// in which only that field is set (false); reports "保存数据库记录:" + table
// and returns false on failure.
bool UpsertValue(const std::string& table, const std::string& condition, const std::string& field,
                 const std::string& value, const SqlParams& params = {});

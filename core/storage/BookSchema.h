#pragma once
// What every book holds: the file's conventions, the nine fixed tables with
// their creation statements (executed exactly as written, in this order), the
// per-category entry tables, the code values stored in them and the keys of
// the book's own settings table. The new-book dialog, the category editor and
// the conversion of old books build books from here.
#include "core/RoleToken.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class BookDatabase;

namespace BookSchema {

inline constexpr const char* BookExtension = ".KX8";   // compared upper-cased
inline constexpr const char* NewBookExtension = ".kx8"; // what a new book is named with
inline constexpr const char* TemplateExtension = ".模板8";
inline constexpr const char* LegacyExtension = ".KX7";
inline constexpr int LargestRefusedSize = 5000; // a file of this many bytes or fewer is never a book

// The database password every book, template and backup is made with. It is a
// program setting (section 帐本, key 数据库密码 of the settings file) whose
// default is the built-in word.
inline constexpr const char* DefaultBookPassword = "tmvokda";
std::string BookPassword();

// The fixed tables in creation order, with their statements.
struct FixedTable {
    const char* name;
    const char* createSql;
};
const std::array<FixedTable, 9>& FixedTables();
// The fixed table of that name; std::invalid_argument when none has it.
const FixedTable& FixedTableNamed(std::string_view name);
// Creates the nine fixed tables in order on an open (new) book.
void CreateFixedTables(BookDatabase& db);

// Table names.
inline constexpr const char* 侯选文本 = "侯选文本";
inline constexpr const char* 客户 = "客户";
inline constexpr const char* 类别 = "类别";
inline constexpr const char* 类别属性 = "类别属性";
inline constexpr const char* 日志 = "日志";
inline constexpr const char* 物品 = "物品";
inline constexpr const char* 用户 = "用户";
inline constexpr const char* 配置 = "配置";
inline constexpr const char* 提醒 = "提醒";

// Column type words (类别属性.类型).
namespace ColumnType {
inline constexpr const char* 序号 = "序号";
inline constexpr const char* 数字 = "数字";
inline constexpr const char* 文本 = "文本";
inline constexpr const char* 日期 = "日期";
inline constexpr const char* 客户 = "客户";
inline constexpr const char* 物品 = "物品";
inline constexpr const char* 操作员 = "操作员";
inline constexpr const char* 修改时间 = "修改时间";
inline constexpr const char* 余额 = "余额";
} // namespace ColumnType

// The entry-table field type of a column type ("文本" → "TEXT(200)", ...);
// empty for "序号" and "余额", which have no field, and for unknown words.
std::string EntryFieldType(std::string_view columnType);
bool ColumnHasField(std::string_view columnType);

// An entry table is named by the decimal ID of its category.
std::string EntryTableName(int categoryId);

struct EntryColumn {
    std::string name; // 栏目名
    std::string type; // 类型 word
};
// "CREATE TABLE " + ID + " ([ID] COUNTER PRIMARY KEY,[状态] BYTE" + one
// ",[栏目名] type" per column that has a field, in the given (栏目位置) order + ")".
std::string EntryTableCreateSql(int categoryId, const std::vector<EntryColumn>& columns);
// The same for a copy of an existing entry table: each named field takes the
// type of the same-named field of `sourceTable`, written through JetTypeName
// (so a text field of any size becomes TEXT(200)). Fields the source lacks are
// left out.
std::string EntryTableCopySql(BookDatabase& db, const std::string& sourceTable, int newCategoryId,
                              const std::vector<std::string>& fieldNames);

// Entry status (状态).
namespace Status {
inline constexpr int Normal = 0;
inline constexpr int Voided = 1;             // "注销"
inline constexpr int ProtectedStaff = 2;     // at the level of "员工"
inline constexpr int ProtectedManager = 3;   // "经理"
inline constexpr int ProtectedPresident = 4; // "总裁"
inline constexpr int DeletedOffset = 200;    // added to mark an entry deleted
inline bool IsLive(int status) { return status < DeletedOffset; }
} // namespace Status

// Role words (用户.性质) and their levels.
namespace Role {
inline constexpr const char* 总裁 = "总裁";
inline constexpr const char* 经理 = "经理";
inline constexpr const char* 员工 = "员工";
inline constexpr const char* 客人 = "客人";
} // namespace Role
// 4, 3, 2, 1 for the role words above; 0 for any other text (kept beside the
// roles' code words).
using ::RoleLevel;

// Keys of the book settings (配置.名称); N is the page number 0..99.
namespace SettingKey {
std::string PageFilter(int page);     // "页" + N + "筛选"
std::string PageCategoryId(int page); // "页" + N + "类别ID"
std::string PageName(int page);       // "页" + N + "页名"
inline constexpr const char* CurrentPage = "页号";
inline constexpr const char* LastUser = "最后使用的用户";
inline constexpr const char* Identity = "帐本标识"; // the book's own identity (BookIdentity.h)
inline constexpr const char* StateMark = "帐本状态";   // the state it is in (BookState.h)
inline constexpr const char* PastStates = "帐本旧状态"; // the states it had before (BookState.h)
} // namespace SettingKey

// Header-label position text: left and top, five digits each ("0012000045").
std::string PositionText(int left, int top);

} // namespace BookSchema

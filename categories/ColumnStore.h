#pragma once
// The columns of a category in the book: their 类别属性 rows and the fields of
// the category's entry table, which change together. Each operation is one
// transaction on the throwing members of the book: it happens whole or, when
// the book refuses any step (a value that cannot take the new type, a field
// change the table refuses), not at all, and the failure is thrown for the
// caller to report. No widget code here. Adding, renaming, retyping,
// moving and deleting a column, and saving its formula, raise the category's
// count of column changes in the same transaction (see pages/ColumnMark.h),
// so no page elsewhere writes through the old columns or computes by the
// old formulas.
#include "categories/ColumnRetype.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One 类别属性 row.
struct ColumnRow {
    int id = 0;
    int categoryId = 0;
    std::string name;     // 栏目名
    int position = 0;     // 栏目位置
    int width = 0;        // 显示字数
    int alignment = 0;    // 对齐方式 0, 1, 2
    bool print = false;   // 打印
    int decimals = 0;     // 小数点
    int copy = 0;         // 抄袭
    std::string formula;  // 公式
    bool total = false;   // 允许结总
    std::string type;     // 类型
};

std::optional<ColumnRow> ReadColumnRow(int columnId);
// The category's columns in 栏目位置 order.
std::vector<ColumnRow> ReadColumnRows(int categoryId);

// Whether `name` is taken in the category: by another column row (letter case
// ignored, as the book compares text) or by a field of the entry table that is
// not the column's own (ID, 状态, ...). `ownName` is the name of the column
// being renamed ("" for a new one), `ownId` its row.
bool ColumnNameTaken(int categoryId, const std::string& name, int ownId = 0, const std::string& ownName = {});

// Stores `column` as a row of the category as it is (its position, its
// total switch; an empty type as no type). Its ID is not used; returns the
// new row's ID.
int InsertColumnRow(int categoryId, const ColumnRow& column);

// Adds the column last, its total switched on: its row and, when `fieldType` is not empty, its field.
// Returns the new row's ID.
int AddColumn(int categoryId, ColumnRow column, const std::string& fieldType);

// The names, in position order, of the category's other columns whose
// formulas name the column: a "[k]" written in them, k its position
// (WrittenReferences, whether the formula is read whole or not): deleting it
// would leave those formulas naming another column.
std::vector<std::string> ColumnsWhoseFormulasName(int categoryId, int columnId);

// "【column】栏目被【user】、【user】栏目的计算公式用到": the start of every
// refusal of a change that those formulas could not follow.
std::string NamedByFormulasText(const std::string& column, const std::vector<std::string>& users);

// A delete refused while formulas of other columns still name the column.
struct ColumnNamedByFormulas : std::runtime_error {
    ColumnNamedByFormulas(std::string column, std::vector<std::string> users);
    std::string column;             // the column that was to go
    std::vector<std::string> users; // the columns whose formulas name it
};

// Removes the column's row and field, closes the gap in the positions and
// renumbers every formula of the category. Throws ColumnNamedByFormulas, and
// changes nothing, while another column's formula names the column.
void DeleteColumn(int categoryId, int columnId);

// The changes a save makes; an empty optional leaves the field as it is.
struct ColumnEdit {
    std::optional<std::string> name;
    std::optional<int> width, decimals, copy, alignment;
    std::optional<bool> print;
    std::optional<std::string> formula;
    std::optional<std::string> type;
    std::optional<int> position;
    bool Empty() const;
};
// Stores the changes of one column as one transaction: the row, the field's
// rename and type change (values converted as RetypeColumnField does), then
// the move.
void SaveColumn(int categoryId, int columnId, const ColumnEdit& edit);

// Moves the column at `from` to `to` among the category's columns and
// renumbers every formula; the entry table keeps its fields.
void MoveColumn(int categoryId, int from, int to);

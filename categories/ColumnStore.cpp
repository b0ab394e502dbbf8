/*
 * Reads a category's column descriptions from the book and changes them together with the fields
 * of its entry table. A row's place in position order, counted from 1, is the number formulas use,
 * so adding, deleting and moving all go by ReadColumnRows. A change opens its Transaction first
 * and commits as its last step, so an exception on the way skips the commit; InsertColumnRow opens
 * none and leaves that to its caller. Deleting and moving share one rewrite of formulas and
 * positions, and a save ends in a move when the position is among the changes.
 */
#include "categories/ColumnStore.h"

#include "categories/ColumnNumbering.h"
#include "categories/StoredRow.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "core/storage/TableDef.h"
#include "core/storage/Transaction.h"
#include "pages/ColumnMark.h"
#include "pages/FormulaReading.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr const char* kColumns = "类别属性";

int Integer(const Recordset& rs, const char* field) { return static_cast<int>(rs.Field(field).ToInteger()); }

// Reads the row the recordset stands on, so the caller tests Eof first.
ColumnRow RowOf(const Recordset& rs)
{
    ColumnRow row;
    row.id = Integer(rs, "ID");
    row.categoryId = Integer(rs, "类别ID");
    row.name = rs.Text("栏目名");
    row.position = Integer(rs, "栏目位置");
    row.width = Integer(rs, "显示字数");
    row.alignment = Integer(rs, "对齐方式");
    row.print = rs.Field("打印").ToBool();
    row.decimals = Integer(rs, "小数点");
    row.copy = Integer(rs, "抄袭");
    row.formula = rs.Text("公式");
    row.total = rs.Field("允许结总").ToBool();
    row.type = rs.Text("类型");
    return row;
}

std::string EntryTable(int categoryId) { return BookSchema::EntryTableName(categoryId); }

// Rewrites each row's formula by `renumber` and gives it the position `place`
// returns for its index (1-based) in position order.
template <typename Renumber, typename Place>
void RewriteColumns(const std::vector<ColumnRow>& rows, Renumber renumber, Place place)
{
    // An empty formula is not written back, but the position is written for all rows, whether it
    // changed or not.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ColumnRow& row = rows[i];
        FieldChanges changes;
        if (!row.formula.empty())
            changes.emplace_back("公式", FieldValue(renumber(row.formula)));
        changes.emplace_back("栏目位置", FieldValue(place(static_cast<int>(i) + 1)));
        UpdateStoredRow(kColumns, row.id, changes);
    }
}

} // namespace

// A member added to ColumnEdit has to be tested here too: the manager skips SaveColumn for an
// empty edit, so a change of that member alone would be lost.
bool ColumnEdit::Empty() const
{
    return !name && !width && !decimals && !copy && !alignment && !print && !formula && !type && !position;
}

std::optional<ColumnRow> ReadColumnRow(int columnId)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 类别属性 where ID=?", {FieldValue(columnId)});
    if (rs.Eof())
        return std::nullopt;
    return RowOf(rs);
}

std::vector<ColumnRow> ReadColumnRows(int categoryId)
{
    std::vector<ColumnRow> rows;
    // Rows with equal positions are ordered by ID, so that the numbering stays the same from one
    // read to the next.
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 类别属性 where 类别ID=? order by 栏目位置 ASC, ID ASC",
                                                   {FieldValue(categoryId)});
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back(RowOf(rs));
    return rows;
}

bool ColumnNameTaken(int categoryId, const std::string& name, int ownId, const std::string& ownName)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select ID from 类别属性 where 类别ID=? and 栏目名=? and ID<>?",
                                                   {FieldValue(categoryId), FieldValue(name), FieldValue(ownId)});
    if (!rs.Eof())
        return true;
    // On a rename, a new name that SameName counts as the old one finds the column's own field,
    // which is no clash. A new column has an empty ownName, so there any field of that name
    // refuses it.
    return EntryTableHasField(categoryId, name) && (ownName.empty() || !SameName(name, ownName));
}

// The category comes from the argument, not from column.categoryId. The values stand in the order
// of the listed fields, so a field added to one list needs the same place in the other.
int InsertColumnRow(int categoryId, const ColumnRow& column)
{
    BookDatabase& db = TheBookDatabase();
    db.Execute("INSERT INTO 类别属性 (类别ID,栏目名,栏目位置,显示字数,对齐方式,打印,小数点,抄袭,公式,允许结总,类型) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
               {FieldValue(categoryId), FieldValue(column.name), FieldValue(column.position), FieldValue(column.width),
                FieldValue(column.alignment), FieldValue(column.print), FieldValue(column.decimals),
                FieldValue(column.copy), FieldValue(column.formula), FieldValue(column.total),
                column.type.empty() ? FieldValue() : FieldValue(column.type)});
    // Tells the ID of the latest insert, so it is read before anything else is inserted.
    return static_cast<int>(db.LastInsertRowId());
}

int AddColumn(int categoryId, ColumnRow column, const std::string& fieldType)
{
    BookDatabase& db = TheBookDatabase();
    Transaction transaction(db);
    // With 4 columns in the category the new one gets position 5. The position and the total
    // switch replace what the caller filled in, in this function's own copy of the row.
    column.position = static_cast<int>(ReadColumnRows(categoryId).size()) + 1;
    column.total = true;
    const int id = InsertColumnRow(categoryId, column);
    if (!fieldType.empty())
        db.AddField(EntryTable(categoryId), FieldDef{column.name, FieldTypeOfWord(fieldType)});
    RaiseColumnMark(categoryId);
    transaction.Commit();
    return id;
}

namespace {

// Two names give "【甲】、【乙】"; no names give an empty string.
std::string JoinedColumnNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "【" : "、【") + name + "】";
    return joined;
}

} // namespace

// A column that is not among the category's rows gives an empty list, the same answer as for a
// column that no formula names.
std::vector<std::string> ColumnsWhoseFormulasName(int categoryId, int columnId)
{
    const std::vector<ColumnRow> rows = ReadColumnRows(categoryId);
    const auto named = std::find_if(rows.begin(), rows.end(), [columnId](const ColumnRow& row) { return row.id == columnId; });
    std::vector<std::string> users;
    if (named == rows.end())
        return users;
    // Formulas name columns by their place in position order, as the page
    // numbers them.
    const int position = static_cast<int>(named - rows.begin()) + 1;
    // Every "[j]" written counts, as a move renumbers it, whether the formula
    // computes now or not.
    for (const ColumnRow& row : rows) {
        const std::vector<FormulaPiece> references = WrittenReferences(row.formula);
        // The column's own formula is left out, since it goes with the column. any_of stops at the
        // first match, so a formula with the reference twice still lists its column once.
        if (row.id != columnId
            && std::any_of(references.begin(), references.end(),
                           [position](const FormulaPiece& reference) { return reference.column == position; }))
            users.push_back(row.name);
    }
    return users;
}

std::string NamedByFormulasText(const std::string& column, const std::vector<std::string>& users)
{
    return "【" + column + "】栏目被" + JoinedColumnNames(users) + "栏目的计算公式用到";
}

// The base class is built before the members, so the message still reads both parameters whole;
// only after that are they moved into column and users.
ColumnNamedByFormulas::ColumnNamedByFormulas(std::string column_, std::vector<std::string> users_)
    : std::runtime_error(NamedByFormulasText(column_, users_) + "，不能删除。"),
      column(std::move(column_)), users(std::move(users_))
{
}

void DeleteColumn(int categoryId, int columnId)
{
    BookDatabase& db = TheBookDatabase();
    Transaction transaction(db);
    // Read before anything changes: the name is needed for the refusal and for the field, the
    // position for the renumbering.
    const auto deleted = ReadColumnRow(columnId);
    if (!deleted)
        throw RowGone(kColumns);
    // Asked inside the transaction even when the caller has asked before, since another formula
    // may have been stored in between.
    if (auto users = ColumnsWhoseFormulasName(categoryId, columnId); !users.empty())
        throw ColumnNamedByFormulas(deleted->name, std::move(users));
    std::vector<ColumnRow> rows = ReadColumnRows(categoryId);
    // Counted before the row is taken out: when column 2 of 5 goes, "[5]" must become "[4]", and a
    // count of 4 would leave it as typed.
    const int count = static_cast<int>(rows.size());
    std::erase_if(rows, [columnId](const ColumnRow& row) { return row.id == columnId; });
    RewriteColumns(
        rows, [&](const std::string& formula) { return RenumberAfterDelete(formula, deleted->position, count); },
        [](int index) { return index; });
    db.Execute("DELETE FROM 类别属性 WHERE ID=?", {FieldValue(columnId)});
    // A column added with an empty field type has a row but no field, and then there is nothing to
    // drop.
    if (EntryTableHasField(categoryId, deleted->name))
        db.DropField(EntryTable(categoryId), deleted->name);
    RaiseColumnMark(categoryId);
    transaction.Commit();
}

// Moving 2 to 4 among 5 columns gives the new positions 1, 4, 2, 3, 5: the row at 3 goes to 2, and
// a "[3]" in a formula becomes "[2]". SaveColumn calls this inside its own transaction.
void MoveColumn(int categoryId, int from, int to)
{
    Transaction transaction(TheBookDatabase());
    const std::vector<ColumnRow> rows = ReadColumnRows(categoryId);
    if (rows.empty())
        return;
    const std::vector<int> map = PositionMap(static_cast<int>(rows.size()), from, to);
    RewriteColumns(
        rows, [&](const std::string& formula) { return RenumberFormula(formula, map); },
        [&](int index) { return map[static_cast<std::size_t>(index)]; });
    // Formulas name columns by their places: pages elsewhere would compute
    // from other columns than the ones the book's formulas name now.
    RaiseColumnMark(categoryId);
    transaction.Commit();
}

void SaveColumn(int categoryId, int columnId, const ColumnEdit& edit)
{
    BookDatabase& db = TheBookDatabase();
    Transaction transaction(db);
    // The old name, type and position are still needed below, after the row itself has been
    // overwritten.
    const auto stored = ReadColumnRow(columnId);
    if (!stored)
        throw RowGone(kColumns);
    FieldChanges changes;
    if (edit.name)
        changes.emplace_back("栏目名", FieldValue(*edit.name));
    if (edit.width)
        changes.emplace_back("显示字数", FieldValue(*edit.width));
    if (edit.decimals)
        changes.emplace_back("小数点", FieldValue(*edit.decimals));
    if (edit.copy)
        changes.emplace_back("抄袭", FieldValue(*edit.copy));
    if (edit.formula)
        changes.emplace_back("公式", FieldValue(*edit.formula));
    if (edit.alignment)
        changes.emplace_back("对齐方式", FieldValue(*edit.alignment));
    if (edit.print)
        changes.emplace_back("打印", FieldValue(*edit.print));
    if (edit.type)
        changes.emplace_back("类型", FieldValue(*edit.type));
    UpdateStoredRow(kColumns, columnId, changes);

    const std::string table = EntryTable(categoryId);
    // The type change comes after the rename, so it has to look for the field under the new name.
    std::string fieldName = stored->name;
    if (edit.name && EntryTableHasField(categoryId, stored->name)) {
        db.RenameField(table, stored->name, *edit.name);
        fieldName = *edit.name;
    }
    if (edit.type)
        RetypeColumnField(categoryId, fieldName, stored->type, *edit.type);
    // Pages elsewhere write fields by the columns' names and types, and
    // compute the formula cells of what they write by the columns' formulas.
    if (edit.name || edit.type || edit.formula)
        RaiseColumnMark(categoryId);
    // The move comes last and renumbers the formula stored above with the others, so a formula is
    // typed in the numbers from before the move: "[1]*[2]" saved while column 5 moves to 1 ends as
    // "[2]*[3]". MoveColumn raises the mark itself, which is why the test above leaves the
    // position out.
    if (edit.position)
        MoveColumn(categoryId, stored->position, *edit.position);
    transaction.Commit();
}

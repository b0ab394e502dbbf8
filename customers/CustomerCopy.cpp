/*
 * Copies, renames and deletes a customer row, and for a copy or deletion also the entries that
 * name the customer in the category's own table. Foreseeable refusals are found first: copying and
 * renaming return them as a CopyProblem, deleting throws them as a BookError. Copying and deleting
 * then change the customer row, go through the entries, record the touched row IDs for the
 * category's pages and commit last. An exception on the way leaves the Transaction uncommitted,
 * and its destructor rolls the change back.
 */
#include "customers/CustomerCopy.h"

#include "core/DateText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "customers/CustomerStore.h"
#include "pages/EntryCellDoor.h"
#include "pages/PageModel.h"
#include "pages/PageOrder.h"

#include <optional>
#include <vector>

namespace {

// The fields a copy takes over unchanged, as they are (an empty one stays empty).
constexpr const char* CopiedFields[] = {"图标", "类别ID", "电话", "传真", "地址", "联系人",
                                        "余额", "银行", "帐号", "税号", "备注"};

// The three lists grow in step, one name, one mark and one value per field, so a field added to
// CopiedFields needs no other change here. The name, number and creation date come first because
// the copy gets its own.
int InsertCopiedCustomer(const Recordset& source, const std::string& name, int number)
{
    std::string fields = "名称,编号,创建日期";
    std::string marks = "?,?,?";
    SqlParams params{FieldValue(name), FieldValue(number),
                     FieldValue::StoredDateTime(DateTimeText(CurrentDateTime()))};
    for (const char* field : CopiedFields) {
        fields += std::string(",") + field;
        marks += ",?";
        params.push_back(source.Field(field));
    }
    TheBookDatabase().Execute("INSERT INTO 客户 (" + fields + ") VALUES (" + marks + ")", params);
    // Read directly after the insert, before another insert on the connection replaces it.
    return int(TheBookDatabase().LastInsertRowId());
}

// The column type of each field of `source` (by position; "" for a field
// no column of the category names: the ID, 状态, the stamps).
std::vector<std::string> FieldTypes(const Recordset& source, int categoryId)
{
    std::vector<std::string> types(static_cast<std::size_t>(source.FieldCount()));
    Recordset columns = TheBookDatabase().OpenRecordset("select 栏目名, 类型 from 类别属性 where 类别ID=?",
                                                        {FieldValue(categoryId)});
    // Matched by name, because the category's column rows need not come in the order of the
    // table's fields. The result is indexed by the table's position, as CopyEntries reads it;
    // position 0, the ID, stays "".
    for (; !columns.Eof(); columns.MoveNext())
        for (int i = 1; i < source.FieldCount(); ++i)
            if (SameColumnName(source.FieldName(i), columns.Field(0).ToText()))
                types[static_cast<std::size_t>(i)] = columns.Field(1).ToText();
    return types;
}

// Every entry naming `sourceId` in `customerColumn` once more, naming `newId`
// there; all other fields (status, operator, time of change) as they are,
// each cell through the door of an entry's cells (EntryCellDoor.h: throws
// EntryCellRefused for one its column refuses). The rows added are recorded
// for the pages of the category (PageOrder.h).
void CopyEntries(int categoryId, const std::string& customerColumn, int sourceId, int newId)
{
    const std::string table = JetName(std::to_string(categoryId));
    Recordset source = TheBookDatabase().OpenRecordset(
        "select * from " + table + " where " + JetName(customerColumn) + "=?", {FieldValue(sourceId)});
    std::string fields, marks;
    int customerField = -1;
    // Leaving out the ID lets the engine number each copied entry. For fields ID, A, B the text
    // becomes "(A,B) VALUES (?,?)".
    for (int i = 1; i < source.FieldCount(); ++i) { // position 0 is the ID
        fields += (i > 1 ? "," : "") + JetName(source.FieldName(i));
        marks += i > 1 ? ",?" : "?";
        if (SameColumnName(source.FieldName(i), customerColumn))
            customerField = i;
    }
    const std::string insert = "INSERT INTO " + table + " (" + fields + ") VALUES (" + marks + ")";
    const std::vector<std::string> types = FieldTypes(source, categoryId);
    std::vector<std::int32_t> added;
    for (; !source.Eof(); source.MoveNext()) {
        SqlParams params;
        for (int i = 1; i < source.FieldCount(); ++i) {
            // Only the column searched by gets the new ID. If the category has a second 客户 column
            // that names the source, the copy still names the source there. The copies carry newId
            // in the searched column, so they do not match the query that is being read.
            params.push_back(i == customerField ? FieldValue(newId) : source.Field(i));
            // Checks the value that will be stored, so the substituted customer ID passes the same
            // door as the copied cells. A refusal throws out of the loop and undoes the new
            // customer as well.
            AdmitEntryField(types[static_cast<std::size_t>(i)], source.FieldName(i), params.back());
        }
        TheBookDatabase().Execute(insert, params);
        added.push_back(static_cast<std::int32_t>(TheBookDatabase().LastInsertRowId()));
    }
    if (!added.empty())
        RecordRowsChangedIn(categoryId, RowIdRangesOf(std::move(added)));
}

} // namespace

// The switch has no default, so a compiler can warn when a new CopyProblem lacks its text; the
// return after it serves values outside the enum.
std::string CopyProblemText(CopyProblem problem)
{
    switch (problem) {
    case CopyProblem::None: return {};
    case CopyProblem::NameTaken: return "你输入的新客户名有存在了。";
    case CopyProblem::NameTooLong: return "客户名不能多于50个字。";
    case CopyProblem::NoFreeNumber: return "客户编号0到99999都已用完，没有空的编号，所以不能复制。";
    case CopyProblem::SourceGone: return "无法取的当前客户属性，所以不能复制。";
    case CopyProblem::NoCustomerColumn: return "无法取的当前客户类别ID，所以不能复制。";
    }
    return {};
}

// The checks run from the name alone to the customer, its category and the free number, and the
// first that fails decides the answer. On a refusal newId is left untouched.
CopyProblem CopyCustomerRow(int sourceId, const std::string& newName, int& newId)
{
    if (!CustomerNameFits(newName))
        return CopyProblem::NameTooLong;
    Recordset source = TheBookDatabase().OpenRecordset("select * from 客户 where ID=?", {FieldValue(sourceId)});
    if (source.Eof())
        return CopyProblem::SourceGone;
    const int categoryId = int(source.Field("类别ID").ToInteger());
    if (CategoryHoldsCustomerName(categoryId, newName))
        return CopyProblem::NameTaken;
    const std::optional<int> number = FreeCustomerNumber();
    if (!number)
        return CopyProblem::NoFreeNumber;
    const std::vector<std::string> columns = CustomerColumnsOf(categoryId);
    if (columns.empty())
        return CopyProblem::NoCustomerColumn;

    // Begun after the checks, so a refusal opens no transaction. From here the customer and its
    // entries stand or fall together.
    Transaction transaction;
    // Set before the entries are copied: if that or the commit throws, newId holds the ID of a row
    // that was rolled back, so use it only after None.
    newId = InsertCopiedCustomer(source, newName, *number);
    CopyEntries(categoryId, columns.front(), sourceId, newId);
    transaction.Commit();
    return CopyProblem::None;
}

// Entries refer to a customer by ID, so a new name needs no change in them. The single UPDATE
// takes effect whole or not at all by itself, which is why no Transaction is opened.
CopyProblem RenameCustomerRow(int customerId, const std::string& newName)
{
    if (!CustomerNameFits(newName))
        return CopyProblem::NameTooLong;
    const std::optional<int> categoryId = CategoryOfCustomer(customerId);
    if (!categoryId)
        return CopyProblem::SourceGone;
    if (CategoryHoldsCustomerName(*categoryId, newName, customerId))
        return CopyProblem::NameTaken;
    TheBookDatabase().Execute("UPDATE 客户 SET 名称=? WHERE ID=?", {FieldValue(newName), FieldValue(customerId)});
    return CopyProblem::None;
}

int DeleteCustomerRow(int customerId)
{
    const std::optional<int> categoryId = CategoryOfCustomer(customerId);
    if (!categoryId)
        throw BookError(3021, "找不到这个客户，它可能已在其它电脑上被删除。");
    const std::vector<std::string> columns = CustomerColumnsOf(*categoryId);
    if (columns.empty())
        throw BookError(3265, "这个客户的类别没有客户栏目。");
    Transaction transaction;
    TheBookDatabase().Execute("Delete from 客户 where ID=?", {FieldValue(customerId)});
    std::vector<std::int32_t> deleted;
    // Copying uses only the first 客户 column, but deletion goes through them all, or entries would
    // keep the ID of a customer that is gone.
    for (const std::string& column : columns) {
        const std::string table = JetName(std::to_string(*categoryId));
        const SqlParams customer{FieldValue(customerId)};
        // The IDs are gathered before the delete, since afterwards they could not be found. An
        // entry naming the customer in two columns is removed in the first pass and not met in the
        // second, so its ID is listed once.
        for (Recordset rows = TheBookDatabase().OpenRecordset("select ID from " + table + " where " + JetName(column) + "=?",
                                                              customer);
             !rows.Eof(); rows.MoveNext())
            deleted.push_back(static_cast<std::int32_t>(rows.Field("ID").ToInteger()));
        TheBookDatabase().Execute("Delete from " + table + " where " + JetName(column) + "=?", customer);
    }
    // Pages that showed those entries take their rows as changed elsewhere.
    if (!deleted.empty())
        RecordRowsChangedIn(*categoryId, RowIdRangesOf(std::move(deleted)));
    transaction.Commit();
    return *categoryId;
}

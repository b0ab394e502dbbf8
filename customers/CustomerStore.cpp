/*
 * Reads customers, their numbers, categories and columns from the open book; nothing here writes
 * to it. The list query is put together from the filter, and its text and parameters grow side by
 * side until the recordset is opened. The other functions each answer one question for the forms,
 * with an empty optional where there is no answer.
 */
#include "customers/CustomerStore.h"

#include "core/Utf8Text.h"
#include "core/storage/BookDatabase.h"
#include "customers/ContainsFilter.h"
#include "core/storage/Recordset.h"

namespace {

// The first number past the range, so the search covers 0 to 99999.
constexpr int NumberCount = 100000;

CustomerListRow RowOf(const Recordset& rs)
{
    CustomerListRow row;
    row.id = int(rs.Field("ID").ToInteger());
    row.name = rs.Text("名称");
    row.number = rs.Text("编号");
    row.categoryId = int(rs.Field("类别ID").ToInteger());
    row.created = rs.Text("创建日期");
    row.phone = rs.Text("电话");
    row.fax = rs.Text("传真");
    row.contact = rs.Text("联系人");
    row.address = rs.Text("地址");
    row.icon = CustomerIconOf(rs.Field("图标"));
    return row;
}

} // namespace

std::vector<CustomerListRow> ListCustomerRows(const CustomerFilter& filter)
{
    std::string sql = "select * from 客户 where ";
    SqlParams params;
    if (filter.categoryId != 0) {
        sql += "类别ID=?";
        params.push_back(FieldValue(filter.categoryId));
    } else {
        // The where clause needs a condition even when no category and no filter text is given.
        sql += "ID<>0";
    }
    // Text and parameters are handed over together, so each ? must meet its value in the same
    // order.
    AddContainsCondition(sql, params, "名称", filter.name);
    AddContainsCondition(sql, params, "编号", filter.number);
    AddContainsCondition(sql, params, "地址", filter.address);
    AddContainsCondition(sql, params, "创建日期", filter.created);
    AddContainsCondition(sql, params, "电话", filter.phone);
    AddContainsCondition(sql, params, "联系人", filter.contact);

    std::vector<CustomerListRow> rows;
    for (Recordset rs = TheBookDatabase().OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext())
        rows.push_back(RowOf(rs));
    return rows;
}

// The table name becomes part of the SQL text, as a bound value cannot stand for a table; pass
// only a fixed name.
std::optional<int> SmallestFreeNumber(const char* table)
{
    // One mark per number finds the gap without sorting, and duplicates do no harm: with 0, 1, 1
    // and 3 stored, the result is 2.
    std::vector<bool> taken(NumberCount, false);
    for (Recordset rs = TheBookDatabase().OpenRecordset(std::string("select 编号 from ") + table); !rs.Eof();
         rs.MoveNext()) {
        const FieldValue& number = rs.Field("编号");
        if (number.IsNull())
            continue;
        const std::int64_t n = number.ToInteger();
        if (n >= 0 && n < NumberCount)
            taken[std::size_t(n)] = true;
    }
    for (int n = 0; n < NumberCount; ++n)
        if (!taken[std::size_t(n)])
            return n;
    return std::nullopt;
}

bool CategoryHoldsCustomerName(int categoryId, const std::string& name, int exceptId)
{
    // One matching row is enough, so only the end of the recordset is tested. A customer being
    // renamed passes its own ID, or its present name would count as taken.
    return !TheBookDatabase()
                .OpenRecordset("select ID from 客户 where 名称=? and 类别ID=? and ID<>?",
                               {FieldValue(name), FieldValue(categoryId), FieldValue(exceptId)})
                .Eof();
}

bool CustomerNameFits(const std::string& name) { return CharCount(name) <= CustomerNameLength; }

int CustomerIconOf(const FieldValue& stored)
{
    const std::int64_t picture = stored.IsNull() ? 0 : stored.ToInteger();
    // Compared in 64 bits before narrowing, so a huge value ends at 14 and cannot wrap: -3 gives
    // 0, 20 gives 14.
    return picture < 0 ? 0 : picture > 14 ? 14 : int(picture);
}

std::vector<std::string> CustomerColumnsOf(int categoryId)
{
    std::vector<std::string> columns;
    for (Recordset rs = TheBookDatabase().OpenRecordset(
             "select 栏目名 from 类别属性 where 类型='客户' and 类别ID=? order by ID", {FieldValue(categoryId)});
         !rs.Eof(); rs.MoveNext())
        columns.push_back(rs.Text("栏目名"));
    return columns;
}

std::optional<int> CategoryOfCustomer(int customerId)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select 类别ID from 客户 where ID=?", {FieldValue(customerId)});
    if (rs.Eof())
        return std::nullopt;
    return int(rs.Field("类别ID").ToInteger());
}

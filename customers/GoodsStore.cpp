/*
 * Turns filters, ids and panel fields into SQL on the goods table, with the values bound as
 * parameters, and turns the rows found back into GoodsRow values. A save goes through
 * ValidateGoods first, which trims the fields in place and makes sure the number parses;
 * InsertGoods and UpdateGoods then build their parameters from those same fields. Nothing is
 * cached here, so each call asks the open book again.
 */
#include "customers/GoodsStore.h"

#include "core/TrimBlanks.h"
#include "customers/CustomerStore.h"
#include "core/storage/BookDatabase.h"
#include "customers/ContainsFilter.h"
#include "customers/ListNumber.h"
#include "core/storage/Recordset.h"


namespace {

GoodsRow RowOf(const Recordset& rs)
{
    GoodsRow row;
    row.id = int(rs.Field("ID").ToInteger());
    row.number = rs.Text("编号");
    row.name = rs.Text("名称");
    row.description = rs.Text("说明");
    row.categoryId = int(rs.Field("类别ID").ToInteger());
    return row;
}

bool AnyRow(const std::string& sql, const SqlParams& params)
{
    return !TheBookDatabase().OpenRecordset(sql, params).Eof();
}

// The number must already parse, as ValidateGoods ensures, because the result is used without a
// check. The order (category, name, number, description) is that of the placeholders in both the
// INSERT and the UPDATE.
SqlParams FieldParams(const GoodsFields& fields)
{
    return {FieldValue(fields.categoryId), FieldValue(fields.name),
            FieldValue(std::int64_t(*ParseListNumber(fields.number))), FieldValue(fields.description)};
}

} // namespace

std::vector<GoodsRow> ListGoodsRows(const GoodsFilter& filter)
{
    std::string sql = "select * from 物品 where ";
    SqlParams params;
    if (filter.categoryId) {
        sql += "类别ID=?";
        params.push_back(FieldValue(*filter.categoryId));
    } else {
        // Keeps the where clause complete when no text condition follows; category 0 passes as
        // well.
        sql += "类别ID>-1";
    }
    AddContainsCondition(sql, params, "名称", filter.name);
    AddContainsCondition(sql, params, "编号", filter.number);
    AddContainsCondition(sql, params, "说明", filter.description);

    std::vector<GoodsRow> rows;
    for (Recordset rs = TheBookDatabase().OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext())
        rows.push_back(RowOf(rs));
    return rows;
}

std::optional<GoodsRow> ReadGoodsRow(int id)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 物品 where ID=?", {FieldValue(id)});
    if (rs.Eof())
        return std::nullopt;
    return RowOf(rs);
}

std::optional<int> FreeGoodsNumber() { return SmallestFreeNumber("物品"); }

// The first problem found is returned, and the book is queried only once both texts are filled and
// the number parses.
GoodsProblem ValidateGoods(GoodsFields& fields, int ownId)
{
    fields.name = std::string(TrimSpaces(fields.name));
    fields.number = std::string(TrimSpaces(fields.number));
    if (fields.name.empty())
        return GoodsProblem::EmptyName;
    if (fields.number.empty())
        return GoodsProblem::EmptyNumber;
    const std::optional<std::int32_t> number = ParseListNumber(fields.number);
    if (!number)
        return GoodsProblem::BadNumber;
    // Leaving out the row's own ID lets goods 7 be saved with its name unchanged.
    if (AnyRow("select ID from 物品 where 名称=? and ID<>?", {FieldValue(fields.name), FieldValue(ownId)}))
        return GoodsProblem::NameTaken;
    // Compares the parsed value, not the text: a typed "001" collides with a stored 1.
    if (AnyRow("select ID from 物品 where 编号=? and ID<>?", {FieldValue(std::int64_t(*number)), FieldValue(ownId)}))
        return GoodsProblem::NumberTaken;
    return GoodsProblem::None;
}

std::string GoodsProblemText(GoodsProblem problem)
{
    switch (problem) {
    case GoodsProblem::None: return {};
    case GoodsProblem::EmptyName: return "你还没有输入新的物品名。";
    case GoodsProblem::EmptyNumber: return "你还没有输入新的物品编号。";
    case GoodsProblem::BadNumber: return "物品编号只能是一个整数（不超过 2147483647）。";
    case GoodsProblem::NameTaken: return "你输入的新物品名有存在了。";
    case GoodsProblem::NumberTaken: return "你输入的新物品编号有存在了。";
    }
    return {};
}

void InsertGoods(const GoodsFields& fields)
{
    TheBookDatabase().Execute("INSERT INTO 物品 (类别ID,名称,编号,说明) VALUES (?,?,?,?)", FieldParams(fields));
}

bool UpdateGoods(int id, const GoodsFields& fields)
{
    SqlParams params = FieldParams(fields);
    // The ID goes last because "where ID=?" is the fifth placeholder, after the four fields.
    params.push_back(FieldValue(id));
    return TheBookDatabase().Execute("update 物品 set 类别ID=?,名称=?,编号=?,说明=? where ID=?", params) > 0;
}

void DeleteGoods(int id) { TheBookDatabase().Execute("Delete from 物品 where ID=?", {FieldValue(id)}); }

/*
 * Checks, writes and reads the fields of a customer's details. Validation comes first: it trims
 * the caller's fields in place and returns the first problem found, and InsertCustomer and
 * UpdateCustomer then rely on a number that parses. ReadCustomer fills the same structure from the
 * stored row, with the number as text, so what was read can be edited, validated and written
 * again.
 */
#include "customers/CustomerDetails.h"

#include "core/DateText.h"
#include "core/TrimBlanks.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "customers/CustomerStore.h"
#include "customers/ListNumber.h"

namespace {

// Leaving out exceptId lets an edited customer keep its number: customer 7 with number 12 does not
// clash with itself.
bool NumberHeld(std::int32_t number, int exceptId)
{
    return !TheBookDatabase()
                .OpenRecordset("select ID from 客户 where 编号=? and ID<>?", {FieldValue(number), FieldValue(exceptId)})
                .Eof();
}

DetailsProblem CheckNumber(CustomerFields& fields, int exceptId)
{
    // Written back to the caller's fields, so " 12 " is later parsed and stored from "12".
    fields.number = std::string(TrimSpaces(fields.number));
    if (fields.number.empty())
        return DetailsProblem::EmptyNumber;
    const std::optional<std::int32_t> number = ParseListNumber(fields.number);
    if (!number)
        return DetailsProblem::BadNumber;
    return NumberHeld(*number, exceptId) ? DetailsProblem::NumberTaken : DetailsProblem::None;
}

// Dereferences the parse result unchecked, so the number must have passed validation, or at least
// ParseListNumber, before this is called.
FieldValue NumberOf(const CustomerFields& fields) { return FieldValue(*ParseListNumber(fields.number)); }

} // namespace

std::string DetailsProblemText(DetailsProblem problem)
{
    switch (problem) {
    case DetailsProblem::None: return {};
    case DetailsProblem::EmptyName: return "你还没有输入的新客户名。";
    case DetailsProblem::EmptyNumber: return "你还没有输入的新客户编号。";
    case DetailsProblem::BadNumber: return "客户编号只能是一个整数（不超过 2147483647）。";
    case DetailsProblem::NameTaken: return "你输入的新客户名有存在了。";
    case DetailsProblem::NumberTaken: return "你输入的新客户编号有存在了。";
    }
    return {};
}

// What can be judged from the text alone is tested before the database is asked, so a malformed
// number is reported ahead of a name already taken. CheckNumber repeats the number tests and adds
// the search for a holder; 0 is passed because the new customer has no ID yet.
DetailsProblem ValidateNewCustomer(CustomerFields& fields)
{
    fields.name = std::string(TrimSpaces(fields.name));
    fields.number = std::string(TrimSpaces(fields.number));
    if (fields.name.empty())
        return DetailsProblem::EmptyName;
    if (fields.number.empty())
        return DetailsProblem::EmptyNumber;
    if (!ParseListNumber(fields.number))
        return DetailsProblem::BadNumber;
    if (CategoryHoldsCustomerName(fields.categoryId, fields.name))
        return DetailsProblem::NameTaken;
    return CheckNumber(fields, 0);
}

// The name is not looked at, because UpdateCustomer does not write it; renaming goes its own way.
DetailsProblem ValidateEditedCustomer(CustomerFields& fields, int customerId)
{
    return CheckNumber(fields, customerId);
}

void InsertCustomer(const CustomerFields& fields)
{
    // The values must stay in the order of the column list, thirteen of each. 余额 is not among them
    // and is left to the table's default.
    TheBookDatabase().Execute(
        "INSERT INTO 客户 (类别ID,名称,编号,图标,创建日期,电话,传真,联系人,地址,银行,帐号,税号,备注) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {FieldValue(fields.categoryId), FieldValue(fields.name), NumberOf(fields), FieldValue(fields.icon),
         FieldValue::StoredDateTime(DateTimeText(CurrentDateTime())), FieldValue(fields.phone),
         FieldValue(fields.fax), FieldValue(fields.contact), FieldValue(fields.address), FieldValue(fields.bank),
         FieldValue(fields.account), FieldValue(fields.taxNumber), FieldValue(fields.remark)});
}

void UpdateCustomer(int customerId, const CustomerFields& fields)
{
    std::string sql = "update 客户 set 编号=?,图标=?";
    SqlParams params{NumberOf(fields), FieldValue(fields.icon)};
    // Holds pointers to the caller's strings, not copies; they are used only within this call.
    const std::pair<const char*, const std::string*> texts[] = {
        {"电话", &fields.phone}, {"传真", &fields.fax},     {"联系人", &fields.contact}, {"地址", &fields.address},
        {"银行", &fields.bank},  {"帐号", &fields.account}, {"税号", &fields.taxNumber}, {"备注", &fields.remark}};
    for (const auto& [field, text] : texts) {
        // An empty text leaves its column out, so the stored value stays as it was. With only a
        // phone given, the statement sets 编号, 图标 and 电话 and binds four values, the ID included.
        if (text->empty())
            continue;
        sql += std::string(",") + field + "=?";
        params.push_back(FieldValue(*text));
    }
    sql += " where ID=?";
    // Pushed last because the mark of the WHERE clause comes after those of the SET list, however
    // many texts were added.
    params.push_back(FieldValue(customerId));
    TheBookDatabase().Execute(sql, params);
}

std::optional<StoredCustomer> ReadCustomer(int customerId)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from 客户 where ID=?", {FieldValue(customerId)});
    // No row means the customer does not exist, which the caller can tell from a customer whose
    // fields are empty.
    if (rs.Eof())
        return std::nullopt;
    StoredCustomer stored;
    CustomerFields& f = stored.fields;
    f.categoryId = int(rs.Field("类别ID").ToInteger());
    f.name = rs.Text("名称");
    f.number = rs.Text("编号");
    f.icon = CustomerIconOf(rs.Field("图标"));
    f.contact = rs.Text("联系人");
    f.phone = rs.Text("电话");
    f.fax = rs.Text("传真");
    f.address = rs.Text("地址");
    f.bank = rs.Text("银行");
    f.account = rs.Text("帐号");
    f.taxNumber = rs.Text("税号");
    f.remark = rs.Text("备注");
    stored.created = rs.Text("创建日期");
    return stored;
}

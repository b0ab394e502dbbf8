/*
 * Fills the bracketed variables of a header text with today's dates, the user, the category and
 * the opened customer. CurrentHeaderTemplateValues gathers the values from the program's globals,
 * the customer table and the installed entry aids; ExpandHeaderTemplate then puts them in without
 * touching any of those.
 */
#include "grid/HeaderTemplate.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/RoleToken.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "grid/EntryAidsPort.h"

#include <utility>

std::string ReplaceVariable(std::string_view text, std::string_view variable, std::string_view value)
{
    std::string out;
    std::size_t from = 0;
    // The search resumes after the replaced variable, so an inserted value is not searched again
    // in this pass. The variable must not be empty, or the position would never advance.
    for (std::size_t at = text.find(variable); at != std::string_view::npos; at = text.find(variable, from)) {
        out.append(text.substr(from, at - from)).append(value);
        from = at + variable.size();
    }
    out.append(text.substr(from));
    return out;
}

std::string ExpandHeaderTemplate(std::string_view text, const HeaderTemplateValues& values)
{
    const HeaderCustomerFields& c = values.customer;
    const std::pair<std::string_view, const std::string*> variables[] = {
        {"[类别]", &values.类别},       {"[用户名]", &values.用户名},     {"[用户性质]", &values.用户性质},
        {"[客户编号]", &c.编号},        {"[客户名]", &c.名称},            {"[公历日期]", &values.公历日期},
        {"[农历日期]", &values.农历日期}, {"[客户地址]", &c.地址},         {"[客户电话]", &c.电话},
        {"[客户传真]", &c.传真},        {"[客户联系人]", &c.联系人},      {"[客户新建日期]", &c.创建日期},
    };
    std::string result(text);
    // Each pass works on the result of the one before, so a value containing a later variable's
    // name has that replaced too; the table's order matters.
    for (const auto& [variable, value] : variables)
        result = ReplaceVariable(result, variable, *value);
    return result;
}

namespace {

HeaderCustomerFields OpenedCustomerFields()
{
    Recordset row = TheBookDatabase().OpenRecordset("select * from 客户 where ID=?", {FieldValue(OpenedCustomerId)});
    if (row.Eof())
        return {};
    const auto category = row.Field("类别ID").ToInteger();
    // Category 0 is accepted under every category; a customer of another category leaves all
    // fields empty.
    if (category != CurrentCategoryId && category != 0)
        return {};
    // The fields are filled by position, so this order must match the struct's declaration.
    return HeaderCustomerFields{row.Text("编号"), row.Text("名称"), row.Text("地址"),    row.Text("电话"),
                                row.Text("传真"), row.Text("联系人"), row.Text("创建日期")};
}

} // namespace

HeaderTemplateValues CurrentHeaderTemplateValues()
{
    HeaderTemplateValues values;
    values.类别 = CurrentCategoryName;
    values.用户名 = CurrentUserName;
    values.用户性质 = RoleNameOfToken(RoleToken);
    // Read once, so both calendar dates name the same day even around midnight.
    const QDate today = Today();
    values.公历日期 = today.toString(QStringLiteral("yyyy年MM月dd日")).toStdString();
    values.农历日期 = GridLunarDateText(today);
    values.customer = OpenedCustomerFields();
    return values;
}

std::string 栏目属性文本解释(std::string_view text)
{
    // The values are gathered anew on each call, customer query included, even for a text without
    // variables.
    return ExpandHeaderTemplate(text, CurrentHeaderTemplateValues());
}

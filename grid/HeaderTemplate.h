#pragma once
// The header template of a category (文本2) with its variables filled in:
// "[类别]", "[用户名]", "[用户性质]", "[客户编号]", "[客户名]", "[公历日期]",
// "[农历日期]", "[客户地址]", "[客户电话]", "[客户传真]", "[客户联系人]",
// "[客户新建日期]". Every customer variable comes from the one customer the
// header names, so a name never shows beside another customer's phone.
#include <string>
#include <string_view>

// Replaces every occurrence of the variable, left to right, each exactly once:
// a value that itself holds the variable text is shown as it is, never
// expanded again.
std::string ReplaceVariable(std::string_view text, std::string_view variable, std::string_view value);

// The customer fields the header shows, all of one customer row; all empty
// when the header names none. Its own name: the customer manager's
// CustomerFields is another struct, and two classes of one name would share
// one (inline) copy of their constructors.
struct HeaderCustomerFields {
    std::string 编号, 名称, 地址, 电话, 传真, 联系人, 创建日期;
};

struct HeaderTemplateValues {
    std::string 类别, 用户名, 用户性质, 公历日期, 农历日期;
    HeaderCustomerFields customer;
};

std::string ExpandHeaderTemplate(std::string_view text, const HeaderTemplateValues& values);

// The values of the program's current state: category, user, role, today's
// date (the program clock) and the customer last opened (OpenedCustomerId),
// read whole from the open book by its bound ID while the page's category may
// name it (its own customer or one of 类别ID 0); otherwise, or when the book
// no longer has it, no customer (its fields empty). CurrentCustomerId is not
// asked: the loader sets it from every customer cell it reads. A failing read
// throws.
HeaderTemplateValues CurrentHeaderTemplateValues();

// 栏目属性文本解释: the template expanded with the current values.
std::string 栏目属性文本解释(std::string_view text);

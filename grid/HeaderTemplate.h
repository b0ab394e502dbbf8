#pragma once
// The header template of a category (文本2) with its variables filled in:
// "[类别]", "[用户名]", "[用户性质]", "[客户编号]", "[客户名]", "[公历日期]",
// "[农历日期]", then the current customer's "[客户地址]", "[客户电话]",
// "[客户传真]", "[客户联系人]", "[客户新建日期]".
#include <optional>
#include <string>
#include <string_view>

// Replaces every occurrence of the variable, left to right, each exactly once:
// a value that itself holds the variable text is shown as it is, never
// expanded again.
std::string ReplaceVariable(std::string_view text, std::string_view variable, std::string_view value);

// The current customer's fields the header shows. Its own name: the customer
// manager's CustomerFields is another struct, and two classes of one name
// would share one (inline) copy of their constructors.
struct HeaderCustomerFields {
    std::string 地址, 电话, 传真, 联系人, 创建日期;
};

struct HeaderTemplateValues {
    std::string 类别, 用户名, 用户性质, 客户编号, 客户名, 公历日期, 农历日期;
    // The current customer's row; without it the five customer-field
    // variables stay in the text as they are.
    std::optional<HeaderCustomerFields> customer;
};

std::string ExpandHeaderTemplate(std::string_view text, const HeaderTemplateValues& values);

// The values of the program's current state: category, user, role, customer,
// today's date (the program clock) and the current customer's row read from
// the open book by its bound ID. A failing read throws.
HeaderTemplateValues CurrentHeaderTemplateValues();

// 栏目属性文本解释: the template expanded with the current values.
std::string 栏目属性文本解释(std::string_view text);

#pragma once
// What the details form registers and changes of a customer, checked and
// written with every typed value bound.
#include <optional>
#include <string>

struct CustomerFields {
    int categoryId = 0;
    std::string name;
    std::string number; // as typed
    int icon = 0;       // 0..14
    std::string contact, phone, fax, address, bank, account, taxNumber, remark;
};

enum class DetailsProblem { None, EmptyName, EmptyNumber, BadNumber, NameTaken, NumberTaken };
std::string DetailsProblemText(DetailsProblem problem);

// Trims name and number (the form shows the trimmed texts). A new customer's
// name must be free in its category; its number, a whole number of 32 bits,
// free in the whole book.
DetailsProblem ValidateNewCustomer(CustomerFields& fields);
// A changed customer's number must be free of every other customer.
DetailsProblem ValidateEditedCustomer(CustomerFields& fields, int customerId);

// A new row of 客户 (created now; 余额 left empty).
void InsertCustomer(const CustomerFields& fields);
// 编号 and 图标 always; the other texts only when not empty, so an emptied box
// keeps the stored value. 名称, 类别ID, 创建日期 and 余额 stay.
void UpdateCustomer(int customerId, const CustomerFields& fields);

// The stored customer for the form; nullopt when it is gone.
struct StoredCustomer {
    CustomerFields fields;
    std::string created;
};
std::optional<StoredCustomer> ReadCustomer(int customerId);

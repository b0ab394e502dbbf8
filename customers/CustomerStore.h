#pragma once
// The customers of the open book (table 客户) as the customer manager and the
// details form read and write them. A customer's name is unique within its
// category (its pages find it by name), its number in the whole book.
//
// Every typed value reaches the book bound: the list filters match their
// text literally (' * ? % _ [ are plain characters). Failures throw BookError.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FieldValue;

// One listed customer, its cells as the list shows them.
struct CustomerListRow {
    int id = 0;
    std::string name;
    std::string number;  // plain decimal, "" without a value
    int categoryId = 0;
    std::string created; // "yyyy-mm-dd hh:mm:ss"
    std::string phone;
    std::string fax;
    std::string contact;
    std::string address;
    int icon = 0;        // 0..14 (a larger stored value shows the last picture)
};

// The list's narrowing: a category (0: every customer) and the six texts a
// field must contain (empty or "全部": no condition).
struct CustomerFilter {
    int categoryId = 0;
    std::string number, name, address, created, phone, contact;
};

std::vector<CustomerListRow> ListCustomerRows(const CustomerFilter& filter);

// The smallest number from 0 to 99999 that no row of `table` holds in 编号;
// numbers stored outside that range are ignored. nullopt when all are taken.
std::optional<int> SmallestFreeNumber(const char* table);
inline std::optional<int> FreeCustomerNumber() { return SmallestFreeNumber("客户"); }

// Whether another customer of the category (not `exceptId`) holds the name
// (letter case ignored, as the book compares names).
bool CategoryHoldsCustomerName(int categoryId, const std::string& name, int exceptId = 0);

// The 50 characters 名称 holds.
inline constexpr int CustomerNameLength = 50;
bool CustomerNameFits(const std::string& name);

// The picture a stored 图标 shows: 0..14, the last one for larger values,
// the first for none.
int CustomerIconOf(const FieldValue& stored);

// The category's customer columns (类型 "客户"), in the table's stored order.
std::vector<std::string> CustomerColumnsOf(int categoryId);
// The customer's category; nullopt when the customer is gone.
std::optional<int> CategoryOfCustomer(int customerId);

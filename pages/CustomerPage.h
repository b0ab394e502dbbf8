#pragma once
// A customer's page: the entries of the current category that name the
// customer in any customer column, optionally within a relative date range.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct EntryRecord;

inline constexpr const char* NoCustomerColumnFilter = "无客户栏目，打开所有帐目";

// The filter of a customer's page. Every customer column gets the condition
// "column：＝name", joined by "{或}"; a date range limits each of them (and
// binds before or, so it follows every condition). A category without a
// customer column shows all its entries; without a date column the range is
// left out.
std::string CustomerPageFilter(const std::vector<std::string>& customerColumns, const std::string& dateColumn,
                               const std::string& customerName, const std::string& dateRange);

// 打开客户: builds CurrentFilter for CurrentCustomerId / CurrentCustomerName in
// CurrentCategoryId with CustomerDateRange, reads the columns, loads and draws
// the page. When the page holds exactly the customer's entries (a customer
// column and no date range), the balance after the last entry is stored as
// the customer's 余额.
void 打开客户();

// A customer's page names its customer in its filter; another computer may
// rename the customer meanwhile. A page opened here by 打开客户 follows its
// customer by row ID: when its customer (found by the book, the category and
// the filter the page holds) bears another name now, CurrentFilter takes the
// new name (and so does the page's node while it bears the filter as its
// name, and CurrentCustomerName). The loader calls it before it reads the
// filter. A customer that is gone leaves the filter as it is.
void FollowRenamedCustomer();

// The loader makes the customer of every cell it reads current, and a new
// entry takes the current customer: a page opened here by 打开客户 makes its
// own customer current again once read, so that an entry added on it names
// that customer even when the page holds no entries of it (and the last
// page read was another customer's).
void TakePagesOwnCustomer();

// A customer with its category, as the page needs them.
struct CustomerRow {
    int id = 0;
    std::string name;
    std::string number;
    int categoryId = 0;
    std::string categoryName;
};
// The customer with that row ID; nullopt, after telling the user, when the
// customer or its category is gone (deleted on another computer). A customer
// of every category (类别ID 0) is taken in the current category.
std::optional<CustomerRow> FindCustomer(int customerId);
// Makes the customer current (CurrentCustomerId, OpenedCustomerId, -Name,
// -Number, CurrentCategoryId and -Name).
void TakeCustomer(const CustomerRow& customer);
// The category's name when its row and columns are there; otherwise the user
// is told and nullopt returned.
std::optional<std::string> NameOfCategoryStillThere(int categoryId);

inline constexpr const char* CustomerGoneText =
    "找不到这个客户，它可能已在其它电脑上被删除。\r\n\r\n请重新开启帐本以刷新列表。";
inline constexpr const char* CategoryGoneText =
    "找不到这个类别，它可能已在其它电脑上被删除。\r\n\r\n请重新开启帐本以刷新列表。";

// Whether the book still has customers, each row ID looked up once: another
// computer, or the customer manager, may have deleted one that a page or the
// clipboard still names.
class CustomerLookup {
public:
    bool Has(int customerId);

private:
    std::map<int, bool> known_;
};

// The customer columns (numbers into ColumnAttributes) of the entry whose
// cell names a customer the book no longer has. An empty cell or 0 names none.
std::vector<int> ColumnsNamingMissingCustomers(const EntryRecord& entry, CustomerLookup& customers);

inline constexpr const char* CustomerDeletedText = "这个客户已被删除，所以不能增加它的帐目。";
inline constexpr const char* PastedCustomersDeletedText = "有些帐目的客户已被删除，所以这些帐目的客户栏目留空了。";

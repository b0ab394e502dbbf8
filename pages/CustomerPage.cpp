#include "pages/CustomerPage.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "core/ValText.h"
#include "pages/PageModel.h"
#include "pages/ColumnReader.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"
#include "pages/PageTree.h"
#include "pages/PageTreePort.h"
#include "pages/ShownPages.h"

#include <exception>
#include <tuple>
#include <utility>

namespace {

// The names of the category's columns of one type, in the order of their rows.
std::vector<std::string> ColumnsOfType(int categoryId, const char* type)
{
    std::vector<std::string> names;
    Recordset column = TheBookDatabase().OpenRecordset("select * from 类别属性 where 类别ID=? and 类型=?",
                                                       {FieldValue(categoryId), FieldValue(type)});
    for (; !column.Eof(); column.MoveNext())
        names.push_back(column.Text("栏目名"));
    return names;
}

// The balance after the customer's last entry becomes its stored 余额 when
// it differs; an empty 余额 counts as 0, so a last balance of 0 leaves it
// empty. It follows the entries, whoever wrote them: the program's
// bookkeeping, so a customer's page opened only to look leaves the book in
// the state it was in.
void StoreCustomerBalance(int customerId)
{
    if (EntryCount() <= 0)
        return;
    const Currency balance = PageEntries.back().Balance;
    Recordset customer = TheBookDatabase().OpenRecordset("select * from 客户 where ID=?", {FieldValue(customerId)});
    if (customer.Eof())
        return;
    const FieldValue& stored = customer.Field("余额");
    if ((stored.IsNull() ? Currency() : stored.ToCurrency()) == balance)
        return;
    const BookDatabase::BookkeepingWrites bookkeeping(TheBookDatabase());
    customer.Edit();
    customer.SetField("余额", FieldValue(balance));
    customer.Update();
}

void Tell(const char* text) { ShowMessage(text, "提示", MessageIcon::Warning); }

// The customer pages opened here, by book, category and filter (row IDs
// belong to their book): the customer each shows (by row ID), the name its
// filter holds and its date range.
struct ShownCustomer {
    int id = 0;
    std::string name;
    std::string range;
};
using CustomerPageKey = std::tuple<std::string, int, std::string>;
std::map<CustomerPageKey, ShownCustomer>& ShownCustomers()
{
    static std::map<CustomerPageKey, ShownCustomer> shown;
    return shown;
}
CustomerPageKey CustomerPageKeyOf(const std::string& filter)
{
    return {TheBookDatabase().Path(), CurrentCategoryId, filter};
}

// The filter of the current category's page of the customer so named.
std::string CustomerFilterOf(const std::vector<std::string>& customerColumns, const std::string& name,
                             const std::string& range)
{
    const std::vector<std::string> dateColumns = ColumnsOfType(CurrentCategoryId, "日期");
    return CustomerPageFilter(customerColumns, dateColumns.empty() ? std::string() : dateColumns.front(), name, range);
}

std::optional<std::string> CustomerNameOf(int customerId)
{
    Recordset row = TheBookDatabase().OpenRecordset("select 名称 from 客户 where ID=?", {FieldValue(customerId)});
    if (row.Eof())
        return std::nullopt;
    return row.Text("名称");
}

// The current page's node, while it still bears the filter as its name (the
// user did not name the page), takes the new filter.
void RelabelPageNode(const std::string& oldFilter, const std::string& newFilter)
{
    PageTreePort& tree = TreePort();
    const int node = tree.FindKey(PageNodeKeyBase + CurrentPage);
    if (node >= 0 && tree.NodeText(node) == FilterAsNodeText(oldFilter))
        tree.SetNodeText(node, FilterAsNodeText(newFilter));
}

// The page this program shows with the old filter takes the new one (and
// its name, as its node does): read again, it shows the customer under its
// new name, not the name no longer in the book.
void KeepFollowedFilter(const std::string& oldFilter, const std::string& newFilter)
{
    ShownPage page = ShownPageOf(CurrentPage);
    if (page.filter != oldFilter)
        return;
    page.filter = newFilter;
    if (page.name == FilterAsNodeText(oldFilter))
        page.name = FilterAsNodeText(newFilter);
    NoteShownPage(CurrentPage, page);
}

} // namespace

std::string CustomerPageFilter(const std::vector<std::string>& customerColumns, const std::string& dateColumn,
                               const std::string& customerName, const std::string& dateRange)
{
    if (customerColumns.empty())
        return NoCustomerColumnFilter;
    const std::string range = dateRange.empty() || dateColumn.empty() ? std::string()
                                                                       : "{与}" + dateColumn + "：" + dateRange;
    std::string filter;
    for (const std::string& column : customerColumns) {
        if (!filter.empty())
            filter += "{或}";
        filter += column + "：＝" + customerName + range;
    }
    return filter;
}

void 打开客户()
{
    const int customerId = CurrentCustomerId;
    try {
        const std::vector<std::string> customerColumns = ColumnsOfType(CurrentCategoryId, "客户");
        CurrentFilter = CustomerFilterOf(customerColumns, CurrentCustomerName, CustomerDateRange);
        if (!customerColumns.empty())
            ShownCustomers()[CustomerPageKeyOf(CurrentFilter)] = {customerId, CurrentCustomerName, CustomerDateRange};
        if (读取栏目属性()) {
            加载帐目();
            // The loader makes the customer of every cell it reads current.
            CurrentCustomerId = customerId;
            // The balance of a date range or of a page of all entries is not
            // the customer's balance.
            if (CustomerDateRange.empty() && !customerColumns.empty())
                StoreCustomerBalance(customerId);
        }
    } catch (const std::exception& error) {
        CurrentCustomerId = customerId;
        出错报告::报告("480", "当前类别:" + CurrentCategoryName, "打开客户", error.what());
    }
    EditingPort& port = EditPort();
    port.RedrawHeader();
    port.RedrawColumnStrip();
    port.RedrawRows();
}

void FollowRenamedCustomer()
{
    try {
        auto& shown = ShownCustomers();
        const auto found = shown.find(CustomerPageKeyOf(CurrentFilter));
        if (found == shown.end())
            return;
        ShownCustomer customer = found->second;
        const std::optional<std::string> name = CustomerNameOf(customer.id);
        if (!name || *name == customer.name)
            return;
        const std::string filter = CustomerFilterOf(ColumnsOfType(CurrentCategoryId, "客户"), *name, customer.range);
        RelabelPageNode(CurrentFilter, filter);
        KeepFollowedFilter(CurrentFilter, filter);
        shown.erase(found);
        customer.name = *name;
        shown[CustomerPageKeyOf(filter)] = customer;
        CurrentFilter = filter;
        if (CurrentCustomerId == customer.id)
            CurrentCustomerName = *name;
    } catch (const std::exception&) {
        // The page is read by its filter as it stands.
    }
}

void TakePagesOwnCustomer()
{
    const auto& shown = ShownCustomers();
    const auto found = shown.find(CustomerPageKeyOf(CurrentFilter));
    if (found != shown.end())
        CurrentCustomerId = found->second.id;
}

std::optional<std::string> NameOfCategoryStillThere(int categoryId)
{
    Recordset category = TheBookDatabase().OpenRecordset("select * from 类别 where ID=?", {FieldValue(categoryId)});
    Recordset columns = TheBookDatabase().OpenRecordset("select ID from 类别属性 where 类别ID=?", {FieldValue(categoryId)});
    if (category.Eof() || columns.Eof()) {
        Tell(CategoryGoneText);
        return std::nullopt;
    }
    return category.Text("名称");
}

std::optional<CustomerRow> FindCustomer(int customerId)
{
    Recordset row = TheBookDatabase().OpenRecordset("select * from 客户 where ID=?", {FieldValue(customerId)});
    if (row.Eof()) {
        Tell(CustomerGoneText);
        return std::nullopt;
    }
    CustomerRow customer;
    customer.id = static_cast<int>(row.Field("ID").ToInteger());
    customer.name = row.Text("名称");
    customer.number = row.Text("编号");
    customer.categoryId = static_cast<int>(row.Field("类别ID").ToInteger());
    // A customer of every category (类别ID 0) opens in the current one.
    if (customer.categoryId == 0)
        customer.categoryId = CurrentCategoryId;
    std::optional<std::string> categoryName = NameOfCategoryStillThere(customer.categoryId);
    if (!categoryName)
        return std::nullopt;
    customer.categoryName = std::move(*categoryName);
    return customer;
}

void TakeCustomer(const CustomerRow& customer)
{
    CurrentCategoryId = customer.categoryId;
    CurrentCategoryName = customer.categoryName;
    CurrentCustomerId = customer.id;
    OpenedCustomerId = customer.id;
    CurrentCustomerName = customer.name;
    CurrentCustomerNumber = customer.number;
}

bool CustomerLookup::Has(int customerId)
{
    const auto found = known_.find(customerId);
    if (found != known_.end())
        return found->second;
    SqlStatement row = TheBookDatabase().Prepare("SELECT 1 FROM 客户 WHERE ID=?");
    row.Bind(1, FieldValue(customerId));
    const bool has = row.Step();
    known_.emplace(customerId, has);
    return has;
}

std::vector<int> ColumnsNamingMissingCustomers(const EntryRecord& entry, CustomerLookup& customers)
{
    std::vector<int> columns;
    for (int k = 2; k <= ColumnCount(); ++k) {
        if (ColumnAttributes[static_cast<std::size_t>(k)].类型 != ColumnType::客户)
            continue;
        const double id = Val(entry.Cells[k]);
        if (id > 0 && !customers.Has(static_cast<int>(id)))
            columns.push_back(k);
    }
    return columns;
}

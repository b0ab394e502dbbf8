#include "pages/PageTree.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSettings.h"
#include "core/storage/Recordset.h"
#include "pages/CellCommit.h"
#include "pages/ColumnReader.h"
#include "pages/CustomerPage.h"
#include "pages/DeletedCategory.h"
#include "pages/EditingPort.h"
#include "pages/PageCache.h"
#include "pages/PageDisplay.h"
#include "pages/PageModel.h"
#include "pages/PageSave.h"
#include "pages/PageState.h"
#include "pages/PageTreePort.h"
#include "pages/ShownPages.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

std::int32_t CustomerNodeCounter = 0;
std::int32_t LastTreeNode = -1;

namespace {

constexpr const char* AllEntriesWord = "全部的帐目";

// Tree building skips every step that fails and goes on.
template <typename Step>
void Skipping(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

bool IsPageKey(int key) { return key >= PageNodeKeyBase && key < PageNodeKeyBase + MaxEditPages; }

int WantedPage()
{
    if (CurrentPage != -1)
        return CurrentPage;
    return static_cast<int>(Val(ReadBookSetting(std::string(CurrentPageKey))));
}

// The page nodes under the root; the key of the wanted page's node, 0 if none.
int AddPageNodes(int wanted)
{
    PageTreePort& tree = TreePort();
    int noted = 0;
    const std::vector<EditPageSetting> pages = ShownPageList();
    for (const EditPageSetting& page : pages) {
        tree.AddNode(PageTreeRootKey, page.name, PageNodeKeyBase + page.page, {});
        if (page.page == wanted)
            noted = PageNodeKeyBase + page.page;
    }
    return noted;
}

struct CategoryRow {
    std::int32_t id = 0;
    std::string name;
};

std::vector<CategoryRow> ReadCategories()
{
    std::vector<CategoryRow> rows;
    Recordset category = TheBookDatabase().OpenRecordset("select * from 类别");
    for (; !category.Eof(); category.MoveNext())
        rows.push_back({static_cast<std::int32_t>(category.Field("ID").ToInteger()), category.Text("名称")});
    return rows;
}

void AddCategoryNode(const CategoryRow& category)
{
    PageTreePort& tree = TreePort();
    const std::int32_t key = ++CustomerNodeCounter;
    tree.AddNode(0, category.name, key, std::to_string(category.id));
    for (const char* range : DateRangeNodeTexts)
        tree.AddNode(key, range, ++CustomerNodeCounter, {});
    加入客户名(category.id, key);
}

void AddCategoryNodes(const std::vector<CategoryRow>& categories)
{
    MainWindowPort& port = PagePort();
    PageTreePort& tree = TreePort();
    // The progress bar lets the window handle input between categories: a
    // click on the half-built tree must wait.
    const bool treeEnabled = tree.TreeEnabled();
    tree.SetTreeEnabled(false);
    port.ShowProgress("打开帐本中......", 1, static_cast<int>(categories.size()));
    port.SetWindowEnabled(false);
    port.ProcessPendingEvents();
    for (std::size_t i = 0; i < categories.size(); ++i) {
        Skipping([&] { AddCategoryNode(categories[i]); });
        port.SetProgress(static_cast<int>(i) + 1);
        port.ProcessPendingEvents();
    }
    port.HideProgress();
    port.SetWindowEnabled(true);
    tree.SetTreeEnabled(treeEnabled);
}

// The text of a range node without its brackets: "[最近7天]" -> "最近7天".
std::string RangeWord(const std::string& nodeText)
{
    if (nodeText.size() >= 2 && nodeText.front() == '[' && nodeText.back() == ']')
        return nodeText.substr(1, nodeText.size() - 2);
    return nodeText;
}

bool IsRangeNodeText(const std::string& text)
{
    return std::any_of(std::begin(DateRangeNodeTexts), std::end(DateRangeNodeTexts),
                       [&](const char* range) { return text == range; });
}

// Page 0 takes its new filter: node text, and the engine's own page save.
void LabelBrowsePage()
{
    PageTreePort& tree = TreePort();
    const int node = tree.FindKey(PageNodeKeyBase);
    if (node >= 0)
        tree.SetNodeText(node, FilterAsNodeText(CurrentFilter));
}

// False, the page left as it is, when the commit of the cell editor was refused.
bool LeaveCurrentPage()
{
    EditingPort& port = EditPort();
    if (!StoreCurrentPage())
        return false;
    port.MarkPageNode(CurrentPage, false);
    CurrentPage = 0;
    port.ShowBusyPointer();
    return true;
}

void ShowCustomerNode(const CustomerRow& customer)
{
    TakeCustomer(customer);
    CustomerDateRange = TreePort().CustomerRangeText();
    打开客户();
    LabelBrowsePage();
    // With its category: the customer's filter must never be read back
    // under the category page 0 showed before.
    NoteShownPage(0, {CurrentFilter, CurrentCategoryId, EditPort().PageNodeText(0), true});
    保存页(true);
}

// The first 日期 column of the columns just read, "" when none.
std::string FirstDateColumn()
{
    for (int c = 1; c <= ColumnCount(); ++c)
        if (ColumnAttributes[static_cast<std::size_t>(c)].类型 == ColumnType::日期)
            return ColumnAttributes[static_cast<std::size_t>(c)].栏目名;
    return {};
}

void ShowRangeNode(int categoryId, const std::string& categoryName, const std::string& nodeText)
{
    CurrentCategoryId = categoryId;
    CurrentCategoryName = categoryName;
    CurrentFilter = RangeWord(nodeText);
    读取栏目属性();
    if (CurrentFilter != AllEntriesWord) {
        const std::string dateColumn = FirstDateColumn();
        if (!dateColumn.empty())
            CurrentFilter = dateColumn + "：" + CurrentFilter;
    }
    StorePageSettings(0, {CurrentFilter, CurrentCategoryId, AllEntriesWord, true});
    LabelBrowsePage();
    TreePort().RepaintTree();
    本页重新加载();
}

// A range or customer node: what it shows goes onto page 0.
void ClickViewNode(int node, int parent)
{
    PageTreePort& tree = TreePort();
    const std::string text = tree.NodeText(node);
    // Customer nodes carry their row ID; range nodes carry none.
    const bool isCustomer = !tree.NodeTag(node).empty() || !IsRangeNodeText(text);
    const int categoryId = static_cast<int>(Val(tree.NodeTag(parent)));
    // A customer or category deleted on another computer leaves the page as it was.
    std::optional<CustomerRow> customer;
    std::optional<std::string> categoryName;
    if (isCustomer)
        customer = FindCustomer(static_cast<int>(Val(tree.NodeTag(node))));
    else
        categoryName = NameOfCategoryStillThere(categoryId);
    if (!customer && !categoryName)
        return;
    // A refused commit keeps the page, its typed text in view; the node
    // may be clicked again.
    if (!LeaveCurrentPage())
        return;
    LastTreeNode = node;
    if (customer)
        ShowCustomerNode(*customer);
    else
        ShowRangeNode(categoryId, *categoryName, text);
    EditPort().MarkPageNode(0, true);
    tree.RepaintTree();
    PagePort().ShowNormalPointer();
}

} // namespace

std::string FilterAsNodeText(std::string_view filter)
{
    static constexpr std::string_view equals = "＝";
    std::string text;
    text.reserve(filter.size());
    for (std::size_t pos = 0; pos < filter.size();) {
        if (filter.substr(pos, equals.size()) == equals) {
            pos += equals.size();
            continue;
        }
        text.push_back(filter[pos++]);
    }
    return text;
}

void 加入客户名(std::int32_t categoryId, std::int32_t parentKey)
{
    PageTreePort& tree = TreePort();
    Recordset customer =
        TheBookDatabase().OpenRecordset("select 名称,ID from 客户 where 类别ID=?", {FieldValue(categoryId)});
    for (; !customer.Eof(); customer.MoveNext()) {
        ++CustomerNodeCounter;
        tree.AddNode(parentKey, customer.Field(0).ToText(), CustomerNodeCounter, customer.Field(1).ToText());
    }
}

void DropCustomerNodes(int customerId)
{
    PageTreePort& tree = TreePort();
    const std::string tag = std::to_string(customerId);
    for (int index = tree.NodeCount() - 1; index >= 0; --index) {
        if (tree.NodeKey(index) <= FirstCountedKey || tree.NodeTag(index) != tag)
            continue;
        // A customer hangs under a category, which stands at the top (and
        // carries a category's ID of its own).
        const int parent = tree.ParentOf(index);
        if (parent < 0 || tree.ParentOf(parent) >= 0)
            continue;
        tree.DeleteNode(index);
        if (LastTreeNode == index)
            LastTreeNode = -1;
        else if (LastTreeNode > index)
            --LastTreeNode;
    }
    tree.RepaintTree();
}

int 加载类别()
{
    PageTreePort& tree = TreePort();
    MainWindowPort& port = PagePort();
    int result = -1;
    int noted = 0;
    // The indexes of the old tree mean nothing in the new one.
    LastTreeNode = -1;
    Skipping([&] {
        const int wanted = WantedPage();
        tree.ClearTree();
        tree.AddNode(0, PageTreeRootText, PageTreeRootKey, {});
        noted = AddPageNodes(wanted);
    });
    if (noted != 0)
        result = tree.FindKey(noted);
    // A rebuild while a page is on screen keeps that page's node marked.
    if (CurrentPage >= 0)
        EditPort().MarkPageNode(CurrentPage, true);
    std::vector<CategoryRow> categories;
    CustomerNodeCounter = FirstCountedKey;
    Skipping([&] { categories = ReadCategories(); });
    if (!categories.empty())
        AddCategoryNodes(categories);
    tree.RepaintTree();
    port.ShowNormalPointer();
    port.HideProgress();
    return result;
}

void PageTreeHover(int node)
{
    PageTreePort& tree = TreePort();
    tree.TreeHovered();
    const int key = node >= 0 ? tree.NodeKey(node) : 0;
    std::string tip;
    if (IsPageKey(key))
        Skipping([&] { tip = "筛选: " + ShownPageOf(key - PageNodeKeyBase).filter; });
    tree.SetTreeToolTip(tip);
}

void PageTreeClick(int button, int node)
{
    PageTreePort& tree = TreePort();
    if (!tree.TreeEnabled() || node < 0)
        return;
    const int key = tree.NodeKey(node);
    if (IsPageKey(key)) {
        LastTreeNode = node;
        const int page = key - PageNodeKeyBase;
        if (page == CurrentPage) {
            if (button == 2)
                tree.ShowPageMenu();
        } else if (button != 2 && !显示页内容(page)) {
            // A refused commit keeps the page: its node stays the one selected.
            const int current = tree.FindKey(PageNodeKeyBase + CurrentPage);
            LastTreeNode = current;
            if (current >= 0)
                tree.SelectNode(current);
        }
        return;
    }
    if (button == 2 || node == LastTreeNode)
        return;
    const int parent = tree.ParentOf(node);
    if (parent < 0) {
        LastTreeNode = node;
        return;
    }
    try {
        ClickViewNode(node, parent);
    } catch (const std::exception& error) {
        PagePort().ShowNormalPointer();
        出错报告::报告("480", "TreeView1_Click", "打开" + tree.NodeText(node), error.what());
    }
}

void ShowTreeAfterOpening()
{
    PageTreePort& tree = TreePort();
    CurrentPage = -1;
    ForgetShownPages(); // the book opened lists its own pages
    int node = 加载类别();
    if (node < 0)
        node = tree.FindKey(PageNodeKeyBase);
    if (node < 0)
        return;
    tree.SelectNode(node);
    PageTreeClick(0, node);
}

void 本页重新加载()
{
    // The typed text is committed before the page is read again; refused,
    // the page stays as it is, the text in view.
    if (!OpenCellCommitted())
        return;
    if (CachePagesOption)
        FreePageCacheSlot(CurrentPage);
    // The page would fall back to another category without a word.
    if (CategoryGone(CurrentCategoryId)) {
        LeaveDeletedCategory(CategoryDeletedElsewhereText);
        return;
    }
    显示页内容(CurrentPage);
}

int FindTreeNode(std::string_view text)
{
    PageTreePort& tree = TreePort();
    const int pages = tree.ChildCount(PageTreeRootKey);
    const int total = tree.NodeCount();
    auto holds = [&](int index) { return tree.NodeText(index).find(text) != std::string::npos; };
    for (int index = pages + 1; index < total; ++index)
        if (holds(index))
            return index;
    for (int index = 0; index <= pages && index < total; ++index)
        if (holds(index))
            return index;
    return -1;
}

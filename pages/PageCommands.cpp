/*
 * Adds, renames, sorts and closes edit pages, keeping the tree nodes, stored settings, shown-page
 * records and cache slots on the same numbering. Commands that open a view first store the current
 * page and stop if that is refused; only then do they change the filter or settings and show the
 * result. Closing shifts the later pages down by one, starting with the database, since a failure
 * there must stop the rest.
 */
#include "pages/PageCommands.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSettings.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "pages/CellCommit.h"
#include "pages/CustomerPage.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageCache.h"
#include "pages/PageDisplay.h"
#include "pages/PageSave.h"
#include "pages/PageState.h"
#include "pages/PageTree.h"
#include "pages/PageTreePort.h"
#include "pages/ShownPages.h"
#include "pages/UndoHistory.h"

#include <array>
#include <exception>
#include <optional>

namespace {

// Same text as FilterWords::SortAscending and SortDescending; if they differed, SplitSortSuffix
// would no longer find the suffix written here.
constexpr std::string_view AscendingSuffix = "，排序∧：";
constexpr std::string_view DescendingSuffix = "，排序∨：";

int PageCount() { return TreePort().ChildCount(PageTreeRootKey); }
int PageNode(int page) { return TreePort().FindKey(PageNodeKeyBase + page); }

// A new page node P under the root, selected; its index.
int AddPageNode(int page, const std::string& text)
{
    PageTreePort& tree = TreePort();
    tree.AddNode(PageTreeRootKey, text, PageNodeKeyBase + page, {});
    const int node = PageNode(page);
    tree.SelectNode(node);
    return node;
}

// The current page's node takes a new name (at 100 pages a new view goes there).
void RelabelCurrentPage(const std::string& text)
{
    PageTreePort& tree = TreePort();
    const int node = PageNode(CurrentPage);
    tree.SelectNode(node);
    tree.SetNodeText(node, text);
}

} // namespace

// Numbers run without gaps from 0, so the page count is also the next free number: with pages 0, 1
// and 2 the new one is 3. The old node is unmarked before CurrentPage changes, since its number is
// lost afterwards.
void PlaceViewOnPage(bool relabelOnly)
{
    const std::string text = FilterAsNodeText(CurrentFilter);
    const int pages = PageCount();
    EditPort().MarkPageNode(CurrentPage, false);
    if (pages < MaxEditPages && !relabelOnly) {
        CurrentPage = pages;
        LastTreeNode = AddPageNode(pages, text);
    } else {
        RelabelCurrentPage(text);
    }
    // What the user made of the page: no longer a look.
    NoteShownPage(CurrentPage, {CurrentFilter, CurrentCategoryId, text, false});
    EditPort().MarkPageNode(CurrentPage, true);
}

namespace {

// The stored value of a setting as it is (nullopt: no row). A failed read
// throws, so nothing is written from a value that was not read.
std::optional<std::string> StoredValue(BookDatabase& db, const std::string& key)
{
    Recordset row = db.OpenRecordset("select 内容 from 配置 where 名称=?", {FieldValue(key)});
    if (row.Eof())
        return std::nullopt;
    return row.Field(0).ToText();
}

// The settings of the pages after `closed` move down one number and those of
// the last page go, in one transaction.
void MovePageSettingsDown(int closed, int pages)
{
    using KeyOf = std::string (*)(int);
    constexpr KeyOf keys[] = {&PageFilterKey, &PageCategoryKey, &PageNameKey};
    BookDatabase& db = TheBookDatabase();
    Transaction transaction(db);
    // Going upwards, each value is read before its own row is overwritten. Closing page 2 of five:
    // 2 takes 3, 3 takes 4, and 4 has no successor, so its rows are only deleted.
    for (int n = closed; n < pages; ++n) {
        for (KeyOf key : keys) {
            const std::optional<std::string> next =
                n + 1 < pages ? StoredValue(db, key(n + 1)) : std::optional<std::string>();
            // Deleting first also covers a later page without a stored value: the lower number
            // then ends with no row instead of keeping a stale one.
            db.Execute("delete from 配置 where 名称=?", {FieldValue(key(n))});
            if (next)
                db.Execute("insert into 配置 (名称,内容) values (?,?)", {FieldValue(key(n)), FieldValue(*next)});
        }
    }
    transaction.Commit();
}

void MovePageNodesDown(int closed, int pages)
{
    PageTreePort& tree = TreePort();
    // Only the texts move; the keys stay, so just the highest one disappears. Closing page 1 of
    // four: node 1 takes text 2, node 2 takes text 3, node 3 is deleted.
    for (int n = closed; n + 1 < pages; ++n)
        tree.SetNodeText(PageNode(n), tree.NodeText(PageNode(n + 1)));
    tree.DeleteNode(PageNode(pages - 1));
}

void MoveCacheSlotsDown(int closed)
{
    if (!CachePagesOption)
        return;
    // Freed before the renumbering, or the slot of page closed + 1 would come to share its number
    // and SlotOfPage could return the closed page's entries. Free slots hold -1 and stay as they
    // are.
    FreePageCacheSlot(closed);
    for (PageCacheSlot& slot : PageCache)
        if (slot.page > closed)
            slot.page -= 1;
}

void AddPage(const char* word)
{
    const int page = PageCount();
    if (page >= MaxEditPages)
        return;
    if (!StoreCurrentPage())
        return;
    WriteBookSetting(std::string(CurrentPageKey), std::to_string(page));
    const int node = AddPageNode(page, word);
    StorePageSettings(page, {word, CurrentCategoryId, word});
    TreePort().RepaintTree();
    LastTreeNode = node;
    // CurrentPage is still the old page here, so 显示页内容 saves and caches that one before it moves
    // on.
    显示页内容(page);
}

} // namespace

std::string SortedFilter(std::string_view filter, int index, std::string_view columnName)
{
    // "金额：＝5，排序∧：日期" with index 1 and column 金额 becomes "金额：＝5，排序∨：金额"; an index other than 0
    // sorts descending.
    for (std::string_view suffix : {AscendingSuffix, DescendingSuffix})
        if (const std::size_t at = filter.find(suffix); at != std::string_view::npos)
            filter = filter.substr(0, at);
    std::string sorted(filter);
    sorted += index == 0 ? AscendingSuffix : DescendingSuffix;
    sorted += columnName;
    return sorted;
}

std::string ShortPageName(std::string_view name)
{
    if (CharCount(name) <= PageNameLength)
        return std::string(name);
    // Counted in characters, not bytes: a name of 12 becomes 10 plus three dots, 13 in all.
    return CharLeft(name, PageNameLength) + "...";
}

void 关闭本页()
{
    if (CurrentPage < 0)
        return;
    if (CurrentPage == 0) {
        ShowMessage(FirstPageCannotCloseText, "提示", MessageIcon::Warning);
        return;
    }
    if (!OpenCellCommitted())
        return;
    const int closed = CurrentPage;
    const int pages = PageCount();
    try {
        MovePageSettingsDown(closed, pages);
    } catch (const std::exception& error) {
        出错报告::报告("480", "关闭本页_Click", "关闭本页", error.what());
        return;
    }
    MoveShownPagesDown(closed);
    MoveCacheSlotsDown(closed);
    MovePageNodesDown(closed, pages);
    EditPort().MarkPageNode(closed, false);
    // Set before the call so that LeavePage sees no change of page and returns early; otherwise it
    // would save the closed page under a number that may now belong to its successor.
    CurrentPage = 0;
    显示页内容(0);
    PageTreePort& tree = TreePort();
    tree.SelectNode(PageNode(0));
    tree.RepaintTree();
    更新撤消与重做提示();
}

void 栏目排序(int index, int column)
{
    if (column < 1 || column > ColumnCount() || CurrentPage < 0)
        return;
    if (!StoreCurrentPage())
        return;
    // Changed only after the store, so a refusal leaves the page with its old filter.
    CurrentFilter = SortedFilter(CurrentFilter, index, ColumnAttributes[static_cast<std::size_t>(column)].栏目名);
    PageTreePort& tree = TreePort();
    tree.SetTreeEnabled(false);
    PlaceViewOnPage();
    保存页(true);
    tree.SetTreeEnabled(true);
    tree.RepaintTree();
    加载帐目();
    EditingPort& port = EditPort();
    port.RedrawHeader();
    port.RedrawColumnStrip();
    port.RedrawRows();
}

void 新增所有帐目() { AddPage("全部的帐目"); }
void 新增添加帐目() { AddPage("添加帐目"); }

void 修改本页名()
{
    if (CurrentPage < 0)
        return;
    PageTreePort& tree = TreePort();
    const int node = PageNode(CurrentPage);
    const std::string answer = tree.AskText(tree.NodeText(node), RenamePageCaption, RenamePagePrompt);
    if (answer.empty())
        return;
    const std::string name = ShortPageName(answer);
    tree.SetNodeText(node, name);
    tree.RepaintTree();
    // A page named is one the user made, no longer a look.
    ShownPage named = ShownPageOf(CurrentPage);
    named.name = name;
    named.forALook = false;
    NoteShownPage(CurrentPage, named);
    WriteBookSetting(PageNameKey(CurrentPage), name);
}

void OpenCustomerAsPage(const std::string& customerId)
{
    try {
        if (!StoreCurrentPage())
            return;
        const std::optional<CustomerRow> customer = FindCustomer(static_cast<int>(Val(customerId)));
        if (!customer)
            return;
        TakeCustomer(*customer);
        打开客户();
        // PlaceViewOnPage takes filter and category from the globals, so the customer has to be
        // opened before it runs.
        PlaceViewOnPage();
        保存页(true);
        TreePort().RepaintTree();
    } catch (const std::exception& error) {
        出错报告::报告("480", "客户管理_Click", "打开客户管理", error.what());
    }
}

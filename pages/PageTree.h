#pragma once
// The page tree in the left column: the book's edit pages under the root
// "自定页面" (keys 100 + N), then every category with its five date ranges and
// its customers (keys counted from 301). A page node shows its page; a date
// range or a customer shows that view on page 0, the browse page, for a
// look: stored for the next opening as the program's bookkeeping.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int PageTreeRootKey = 1;
inline constexpr const char* PageTreeRootText = "自定页面";
// Keys of category, range and customer nodes start after this.
inline constexpr std::int32_t FirstCountedKey = 300;
// The range nodes under every category, in order.
inline constexpr const char* DateRangeNodeTexts[] = {"[今天]", "[最近3天]", "[最近7天]", "[最近1月]", "[全部的帐目]"};
// The search box's text until it gets the focus.
inline constexpr const char* TreeSearchPlaceholder = "查找会员(关键词)";

// The running key of category, range and customer nodes.
extern std::int32_t CustomerNodeCounter;
// The index of the node clicked last (a second click on the same range or
// customer node does nothing).
extern std::int32_t LastTreeNode;

// The nodes of a customer the book no longer has leave the tree (nodes of
// categories, ranges and pages stay).
void DropCustomerNodes(int customerId);

// 加载类别: builds the tree and returns the index of the node of the page to
// show (CurrentPage, or the page stored under "页号" while none is current),
// −1 when that page has no node. Failing steps are skipped.
int 加载类别();

// 加入客户名: one node per customer of the category under parentKey.
void 加入客户名(std::int32_t categoryId, std::int32_t parentKey);

// The tree's click (button 1 left, 2 right; 0 as the opening of a book
// passes it) on node `node` (−1 for none).
void PageTreeClick(int button, int node);
// The mouse over node `node` (−1 for none): the tool-tip of a page node is
// its filter.
void PageTreeHover(int node);

// The opening of a book: builds the tree, selects the node of the page to
// show and clicks it. When the stored page has no node, page 0 is shown if
// the book has it; a book without pages shows none.
void ShowTreeAfterOpening();

// 本页重新加载: the current page afresh from the book (its cache slot freed),
// under the filter and category this program shows it with (ShownPages.h);
// its category deleted on another computer is told and left.
void 本页重新加载();

// The tree search: the first node whose text holds `text`, looked for among
// the categories, ranges and customers first, then the root and the pages;
// −1 when none.
int FindTreeNode(std::string_view text);

// A filter as a node shows it: every "＝" removed.
std::string FilterAsNodeText(std::string_view filter);

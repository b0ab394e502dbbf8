#pragma once
// The commands that add, rename, re-sort and close the edit pages of a book:
// the page pop-up menu of the tree (关页a), the sort items of the column
// pop-up menu and the opening of a customer chosen in the customer manager.
// Pages stay numbered 0..P−1 (P at most 100), with tree keys 100 + N.
#include <string>
#include <string_view>

inline constexpr const char* FirstPageCannotCloseText = "第1个自定页不可以被关闭的\r\n\r\n系统至少要存在1个自定页";
inline constexpr const char* RenamePageCaption = "修改标题";
inline constexpr const char* RenamePagePrompt = "请输入本页的标题，字数不能大于15个字，多于的字将自动删除";
inline constexpr int PageNameLength = 10;

// 关闭本页: every later page moves down one number (settings, node texts,
// cache slots), the last page's settings and node go, and page 0 is shown.
// Page 0 is refused with a message. The settings change in one transaction:
// when it fails every page stays as it was.
void 关闭本页();

// 栏目排序: the page sorted by column `column` (index 0 ascending, 1
// descending) becomes a new page, or at 100 pages the current page.
void 栏目排序(int index, int column);

// 新增所有帐目 and 新增添加帐目: a new page "全部的帐目" / "添加帐目" of the
// current category; nothing at 100 pages.
void 新增所有帐目();
void 新增添加帐目();

// 修改本页名: asks for the current page's name; "" changes nothing.
void 修改本页名();

// The customer chosen in the customer manager (its row ID as text) is opened
// on a new page, or at 100 pages in the current one, relabelled.
void OpenCustomerAsPage(const std::string& customerId);

// A new page, or the current one relabelled: the current filter goes on a
// new page (the next free number, which becomes CurrentPage) or, at 100
// pages or when asked to relabel, on the current page, whose node takes the
// filter as its name. Without a node for the current page no node is
// relabelled. The mark moves to the page's node.
void PlaceViewOnPage(bool relabelOnly = false);

// The filter with its sort suffix replaced by one on `columnName`.
std::string SortedFilter(std::string_view filter, int index, std::string_view columnName);
// A page name as stored: more than 10 characters become the first 10 and "...".
std::string ShortPageName(std::string_view name);

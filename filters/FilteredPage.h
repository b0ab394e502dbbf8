#pragma once
// What both filters do once CurrentFilter (and the page's category) holds
// the new view: the grid goes to its top, the view goes on a new page or the
// current one relabelled, the page is stored, its columns read, its entries
// loaded and drawn, and the cell editor opens on column 1 of row 3 (or the
// last row of a shorter page). The filters reach the main window's grid
// through the hooks installed here.
#include <functional>

struct FilterMainWindow {
    std::function<void()> scrollGridToTop;            // VScroll1 to 0
    std::function<void(int column, int row)> pressCell; // 模拟按下
};
// Installs the main window's hooks (empty ones do nothing).
void SetFilterMainWindow(FilterMainWindow window);

// `afterLoad` runs on the loaded entries before they are drawn. A category
// deleted on another computer is told and left instead (pages/DeletedCategory.h).
void ShowFilteredPage(bool relabelOnly, const std::function<void()>& afterLoad = {});

// The page keeps only the entries `first`..`last` (1-based, either order,
// clipped to the page), renumbered from 1; the column totals follow, and so
// do the running balances from the first kept entry when `settleBalances`.
void KeepRowRange(int first, int last, bool settleBalances);

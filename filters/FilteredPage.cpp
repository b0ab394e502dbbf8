/*
 * Turns the current filter into a drawn page and can cut the loaded entries to a range of rows.
 * ShowFilteredPage reaches the grid through hooks kept in one function-local static; a hook that
 * was not installed is skipped. KeepRowRange fits its afterLoad step, when PageEntries is loaded
 * but not yet drawn.
 */
#include "filters/FilteredPage.h"

#include "core/AppGlobals.h"
#include "pages/Balances.h"
#include "pages/ColumnReader.h"
#include "pages/DeletedCategory.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageCommands.h"
#include "pages/PageSave.h"
#include "pages/PageState.h"

#include <algorithm>
#include <utility>

namespace {

FilterMainWindow& MainWindow()
{
    static FilterMainWindow window;
    return window;
}

} // namespace

void SetFilterMainWindow(FilterMainWindow window) { MainWindow() = std::move(window); }

void ShowFilteredPage(bool relabelOnly, const std::function<void()>& afterLoad)
{
    // A category deleted on another computer has nothing left to filter.
    if (CategoryGone(CurrentCategoryId)) {
        LeaveDeletedCategory(CategoryDeletedElsewhereText);
        return;
    }
    if (MainWindow().scrollGridToTop)
        MainWindow().scrollGridToTop();
    PlaceViewOnPage(relabelOnly);
    读取栏目属性();
    保存页(true);
    EditPort().RepaintPageTree();
    加载帐目();
    if (afterLoad)
        afterLoad();
    EditingPort& port = EditPort();
    port.RedrawHeader();
    port.RedrawColumnStrip();
    port.RedrawRows();
    // A page of two entries opens row 2; an empty page passes row 0.
    if (MainWindow().pressCell)
        MainWindow().pressCell(1, std::min(3, EntryCount()));
}

void KeepRowRange(int first, int last, bool settleBalances)
{
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, EntryCount());
    // Slot 0 is a placeholder that keeps rows 1-based: keeping rows 3 to 5 gives four elements,
    // the entries at 1 to 3.
    std::vector<EntryRecord> kept(1);
    for (int row = first; row <= last; ++row) {
        kept.push_back(std::move(PageEntries[static_cast<std::size_t>(row)]));
        kept.back().RowText.clear();
    }
    PageEntries = std::move(kept);
    重新计算总计();
    if (settleBalances)
        for (int row = 1; row <= EntryCount(); ++row)
            结算余额(row);
    FitVerticalScrollToEntries(EntryCount());
}

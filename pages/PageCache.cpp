/*
 * Copies the globals that describe the page on screen (entries, undo history, query, scroll place)
 * into a slot of PageCache and back again. A slot belongs to the page whose number it holds; -1
 * marks one that is free. 显示页内容 saves the page it leaves while CurrentPage still names it, and
 * loads once the number and the columns of the next page are set.
 */
#include "pages/PageCache.h"

#include "core/AppGlobals.h"
#include "pages/ColumnMark.h"
#include "pages/EditingPort.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

namespace {

PageCacheSlot* SlotOfPage(int page)
{
    for (PageCacheSlot& slot : PageCache)
        if (slot.page == page)
            return &slot;
    return nullptr;
}

void FreeSlot(PageCacheSlot& slot)
{
    slot = PageCacheSlot{};
}

} // namespace

// When the page has no slot and none is free, nothing is stored and no other page is evicted; this
// page is then read from the book next time.
void 保存缓存()
{
    if (!CachePagesOption)
        return;
    PageCacheSlot* slot = SlotOfPage(CurrentPage);
    if (!slot)
        slot = SlotOfPage(-1);
    if (!slot)
        return;
    EditingPort& port = EditPort();
    slot->page = CurrentPage;
    slot->entries = PageEntries;
    slot->undoStore = UndoStore;
    slot->undoTexts = UndoOperationList;
    slot->undoCount = UndoCount;
    slot->redoCount = RedoCount;
    slot->undoMarks = UndoStepMarks;
    slot->orderMark = PageOrderMark;
    slot->columnMark = PageColumnMark;
    slot->query = PageSql;
    slot->where = PageWhere();
    slot->shape = PageShape;
    slot->verticalPosition = port.VerticalScrollValue();
    slot->horizontalPosition = port.HorizontalScrollValue();
    slot->verticalMaximum = port.VerticalScrollMaximum();
    slot->horizontalMaximum = port.HorizontalScrollMaximum();
    更新撤消与重做提示();
}

// Both refusals come before the first assignment, so false leaves the page state untouched.
bool 加载缓存()
{
    if (!CachePagesOption)
        return false;
    const PageCacheSlot* slot = SlotOfPage(CurrentPage);
    // Entries kept under columns changed since are read again.
    if (!slot || slot->columnMark != PageColumnMark)
        return false;
    EditingPort& port = EditPort();
    ++PageLoadCount;
    PageEntries = slot->entries;
    // The scroll bar takes its range and place without drawing the rows: the
    // caller draws the page once it is whole.
    port.SetRedrawSuppressed(true);
    FitVerticalScrollToEntries(EntryCount(), slot->verticalPosition);
    port.SetRedrawSuppressed(false);
    UndoStore = slot->undoStore;
    UndoOperationList = slot->undoTexts;
    UndoCount = slot->undoCount;
    RedoCount = slot->redoCount;
    UndoStepMarks = slot->undoMarks;
    PageOrderMark = slot->orderMark;
    PageSql = slot->query;
    SetPageWhere(slot->where);
    PageShape = slot->shape;
    // The horizontal range is the stored one, while the vertical range was fitted anew from the
    // entry count above.
    port.SetHorizontalScroll(slot->horizontalMaximum, slot->horizontalPosition);
    更新撤消与重做提示();
    return true;
}

void FreePageCacheSlot(int page)
{
    if (PageCacheSlot* slot = SlotOfPage(page))
        FreeSlot(*slot);
}

void FreeAllPageCacheSlots()
{
    for (PageCacheSlot& slot : PageCache)
        FreeSlot(slot);
}

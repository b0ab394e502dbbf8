#pragma once
// The page cache: while page caching is on (CachePagesOption), the page that
// is left keeps its entries, undo history and scroll positions in a slot of
// PageCache, so going back to it shows it at once instead of loading it again.

// 保存缓存: stores the page on screen into its slot (the slot already holding
// it, else the first free one). Never reports; a failing step is skipped.
void 保存缓存();

// 加载缓存: restores the page CurrentPage from its slot: entries, vertical and
// horizontal scroll positions and the undo history. False when caching is off
// or no slot holds the page (the caller then loads it from the book). The
// column totals are not kept: the caller recomputes them.
bool 加载缓存();

// Frees the slot of one page, or every slot (a closed book, caching switched
// off, changed columns).
void FreePageCacheSlot(int page);
void FreeAllPageCacheSlots();

// The page cache on its own: which slot a page goes to, what comes back, and
// how the scroll bars are set when a page is restored.
#include "FakeEditingPort.h"
#include "core/AppGlobals.h"
#include "pages/PageCache.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

#include <gtest/gtest.h>

namespace {

// The fake window with a horizontal bar and the vertical maximum.
class ScrollingPort : public FakeEditingPort {
public:
    int VerticalScrollMaximum() override { return scrollMaximum; }
    int HorizontalScrollValue() override { return horizontalValue; }
    int HorizontalScrollMaximum() override { return horizontalMaximum; }
    // Maximum and value are stored as given, without clamping, so a test reads back exactly what
    // the restore set.
    void SetHorizontalScroll(int maximum, int value) override { horizontalMaximum = maximum, horizontalValue = value; }
    int horizontalValue = 0;
    int horizontalMaximum = 1;
};

// The cache, the undo history and the page are globals shared by the tests, so each test starts
// with caching on, no slots and no undo steps.
class PageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CachePagesOption = true;
        FreeAllPageCacheSlots();
        ClearUndoHistory();
    }
    void TearDown() override
    {
        CachePagesOption = false;
        FreeAllPageCacheSlots();
        ClearUndoHistory();
        RecreateArray(PageEntries, 0);
        CurrentPage = -1;
    }

    // A page of n entries whose first cells name the page.
    static void ShowPage(int page, int entries)
    {
        CurrentPage = page;
        // Entries count from 1 and element 0 is no row, so a page of 4 entries has 5 elements and
        // the loop starts at 1.
        RecreateArray(PageEntries, entries);
        for (int row = 1; row <= entries; ++row)
            PageEntries[static_cast<std::size_t>(row)].Cells[3] = "页" + std::to_string(page) + "行" + std::to_string(row);
    }

    ScrollingPort window;
};

// Gives the zero-based index of the first slot holding the page, or -1 when none does.
int SlotOf(int page)
{
    for (std::size_t i = 0; i < PageCache.size(); ++i)
        if (PageCache[i].page == page)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST_F(PageCacheTest, APageKeepsOneSlotAndFreedSlotsAreTakenFirst)
{
    ShowPage(3, 2);
    保存缓存();
    ShowPage(5, 2);
    保存缓存();
    ShowPage(3, 4);
    保存缓存();
    EXPECT_EQ(SlotOf(3), 0);
    EXPECT_EQ(SlotOf(5), 1);
    EXPECT_EQ(PageCache[0].entries.size(), 5u); // updated in place, element 0 included

    // Freeing goes by page number and keeps the slot itself: its entries shrink to element 0, and
    // page 7 then takes index 0 instead of a new slot behind page 5.
    FreePageCacheSlot(3);
    EXPECT_EQ(SlotOf(3), -1);
    EXPECT_EQ(PageCache[0].entries.size(), 1u);
    ShowPage(7, 1);
    保存缓存();
    EXPECT_EQ(SlotOf(7), 0);

    // With the option off nothing is stored, and loading fails even for page 7, which was stored
    // just above.
    CachePagesOption = false;
    ShowPage(9, 1);
    保存缓存();
    EXPECT_EQ(SlotOf(9), -1);
    CurrentPage = 7;
    EXPECT_FALSE(加载缓存());
}

TEST_F(PageCacheTest, RestoringBringsBackEntriesScrollPositionsAndUndoHistory)
{
    ShowPage(2, 30);
    创建为撤消修改操作(4);
    window.scrollVisible = true, window.scrollMaximum = 29, window.scrollValue = 12;
    window.horizontalMaximum = 80, window.horizontalValue = 25;
    保存缓存();

    ShowPage(4, 3);
    ClearUndoHistory();
    // The values to be restored are overwritten first; otherwise a load that set nothing would
    // still pass the checks below.
    window.scrollVisible = false, window.scrollValue = 0, window.horizontalMaximum = 1, window.horizontalValue = 0;
    EXPECT_FALSE(加载缓存()); // page 4 has no slot

    CurrentPage = 2;
    ASSERT_TRUE(加载缓存());
    ASSERT_EQ(EntryCount(), 30);
    EXPECT_EQ(PageEntries[30].Cells[3], "页2行30");
    EXPECT_TRUE(window.scrollVisible);
    EXPECT_EQ(window.scrollMaximum, 29);
    EXPECT_EQ(window.scrollValue, 12);
    EXPECT_EQ(window.horizontalMaximum, 80);
    EXPECT_EQ(window.horizontalValue, 25);
    EXPECT_EQ(UndoCount, 1);
    EXPECT_EQ(window.undoTip, UndoTipText());
    EXPECT_EQ(SlotOf(2), 0); // the slot stays taken
}

TEST_F(PageCacheTest, ASmallRestoredPageHidesTheScrollBar)
{
    ShowPage(1, 5);
    // These positions do not suit a page of 5 entries. Restoring has to judge by the entries and
    // hide the bar at 0, not bring back the saved 3.
    window.scrollVisible = true, window.scrollMaximum = 40, window.scrollValue = 3;
    保存缓存();
    ShowPage(2, 50);
    // Only the page number changes here; the 50 entries of page 2 stay in place until the load
    // replaces them.
    CurrentPage = 1;
    ASSERT_TRUE(加载缓存());
    EXPECT_FALSE(window.scrollVisible);
    EXPECT_EQ(window.scrollValue, 0);
}

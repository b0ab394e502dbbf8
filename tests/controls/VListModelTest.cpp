// Rules of the one-line list, driven without painting.
#include "controls/VListModel.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

namespace {

// The fixture's handlers write here. Counters tell how often an event came, and the vectors keep
// the arguments in order of arrival, so a test can check both. Setup calls such as setListIndex
// raise Click too, so tests either reset a counter or compare it with a value taken after the
// setup.
struct Recorder {
    int clicks = 0;
    int doubleClicks = 0;
    int mouseOuts = 0;
    // Key codes only; the shift argument of the event is dropped.
    std::vector<int> keyDowns;
    // Pairs of old and new index, as itemMoved passes them.
    std::vector<std::pair<int, int>> moves;
    std::vector<int> mouseUpRows;
};

// The texts "0", "1", ... of n items.
QStringList Numbers(int n)
{
    // The text of an item equals its starting index, so a list read back later shows where an item
    // came from. With n = 0 the result is empty.
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << QString::number(i);
    return texts;
}

// A list on a surface of the given size with the events recorded.
struct ListFixture {
    // The handlers set in the constructor capture this, so a fixture must not be copied: the
    // copy's model would still record into the first fixture.
    VListModel m;
    Recorder r;

    explicit ListFixture(int style = 1, int w = 200, int h = 100)
    {
        // The handlers are hooked up before the style and the size are set, so an event raised by
        // that setup would be recorded too.
        m.events.click = [this] { ++r.clicks; };
        m.events.doubleClick = [this] { ++r.doubleClicks; };
        m.events.mouseOut = [this] { ++r.mouseOuts; };
        m.events.keyDown = [this](int k, int) { r.keyDowns.push_back(k); };
        m.events.itemMoved = [this](int a, int b) { r.moves.emplace_back(a, b); };
        m.events.mouseUp = [this](int, int, float, float, int row) { r.mouseUpRows.push_back(row); };
        m.set样式(style);
        m.setSurfaceSize(w, h);
    }

    // Replaces the whole content and leaves no current item, because adding to an empty list does
    // not select anything. Items get -1 as their second argument and no data value.
    void fill(const QStringList& texts)
    {
        m.Clear();
        for (const QString& t : texts)
            m.AddItem(t, -1);
        // AddItem alone leaves the scroll range as it was, so without this call the tests would
        // see a stale bar.
        m.刷新();
    }

    // Row j (from 0) of the 19-pixel layout, at its middle.
    static float rowY(int j) { return float(2 + 19 * j + 9); }

    // Plays a whole click the way a surface delivers it: press, release, then the click itself. As
    // the tests use it, shift is 1 for Shift, 2 for Ctrl and 3 for both. The default x of 20 lies
    // on a row and clear of the scroll bar's strip.
    void click(float y, int shift = 0, float x = 20)
    {
        m.mousePress(1, shift, x, y);
        m.mouseRelease(1, shift, x, y);
        // Has to come last: for a spot without an item the model raises Click either during the
        // release or only here, depending on the layout and the place.
        m.surfaceClick();
    }

    // Reads the items back through List in index order, so comparing the result checks order as
    // well as content.
    QStringList texts() const
    {
        QStringList list;
        for (int i = 0; i < m.ListCount(); ++i)
            list << m.List(i);
        return list;
    }
};

} // namespace

TEST(VListModel, AddItemSetsListIndexOnlyOnEmptyListAndNewIndexFollows)
{
    ListFixture f;
    f.fill({"a", "b"});
    f.m.setListIndex(1);
    // The third argument is left out on purpose, to check the default data value; the second comes
    // back through Get图标.
    f.m.AddItem("c", 3); // not empty: current item stays
    EXPECT_EQ(f.m.ListIndex(), 1);
    EXPECT_EQ(f.m.NewIndex(), 2);
    EXPECT_EQ(f.m.ItemData(2), 0) << "a left-out data value is 0";
    EXPECT_EQ(f.m.Get图标(2), 3);

    f.m.Clear();
    EXPECT_EQ(f.m.NewIndex(), -1);
    // The first item of an empty list does not become the current one: ListIndex stays -1, while
    // the explicit data value is kept.
    f.m.AddItem("x", -1, 77);
    EXPECT_EQ(f.m.ListIndex(), -1);
    EXPECT_EQ(f.m.ItemData(0), 77);
}

TEST(VListModel, AddItemWithoutRefreshKeepsTheOldScrollRange)
{
    ListFixture f(1, 200, 100); // five rows fit
    f.fill({"1", "2", "3", "4", "5", "6", "7"});
    ASSERT_TRUE(f.m.scrollBar().visible);
    // Taken while the range still fits seven items, to show that the eighth changes nothing until
    // 刷新 runs.
    const int oldMax = f.m.scrollBar().max;
    f.m.AddItem("8", -1);
    EXPECT_EQ(f.m.scrollBar().max, oldMax);
    f.m.刷新();
    EXPECT_EQ(f.m.scrollBar().max, 6);
}

TEST(VListModel, OutOfRangeIndexesAreRefusedCleanly)
{
    ListFixture f;
    f.fill({"a", "b", "c"});
    f.m.setListIndex(1);
    // Taken after setListIndex(1), which has already raised one Click.
    const int clicks = f.r.clicks;
    // With three items, -1 and 3 are the nearest indexes outside the range 0 to 2; the other two
    // lie far outside it.
    for (int bad : {-1, 3, 1000, -1000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(f.m.List(bad), QString());
        EXPECT_EQ(f.m.ItemData(bad), 0);
        EXPECT_EQ(f.m.Get图标(bad), 0);
        EXPECT_FALSE(f.m.Sel选择(bad));
        // From here on the calls would change something if they were accepted. The checks after
        // the loop cover them together, since a single accepted call would show in the texts, the
        // current item, the selection or the click count.
        f.m.setList(bad, "zz");
        f.m.setItemData(bad, 9);
        f.m.Set图标(bad, 9);
        f.m.setSel选择(bad, true);
        f.m.Remove(bad);
        f.m.setListIndex(bad);
        f.m.MoveItem(bad, 0);
    }
    EXPECT_EQ(f.texts(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(f.m.ListIndex(), 1);
    EXPECT_EQ(f.m.Sel数量(), 0);
    EXPECT_EQ(f.r.clicks, clicks) << "a refused ListIndex raises no Click";
}

TEST(VListModel, ListIndexRaisesClickEvenWhenAlreadyCurrent)
{
    ListFixture f;
    f.fill({"a", "b"});
    f.m.setListIndex(0);
    f.m.setListIndex(0);
    EXPECT_EQ(f.r.clicks, 2);
    // ListCount() is 2 here, one past the last index, so the call is refused and the count stays
    // at 2.
    f.m.setListIndex(f.m.ListCount());
    EXPECT_EQ(f.r.clicks, 2);
}

TEST(VListModel, RemoveAlwaysLeavesNoCurrentItemAndRaisesNoClick)
{
    // Item 1 is current, so the three cases remove the item before it, the current item itself and
    // the item after it. Even when the current item survives, it is no longer current.
    for (int removed : {0, 1, 2}) {
        SCOPED_TRACE(removed);
        ListFixture f;
        f.fill({"a", "b", "c"});
        f.m.setListIndex(1);
        const int clicks = f.r.clicks;
        f.m.Remove(removed);
        EXPECT_EQ(f.m.ListIndex(), -1);
        EXPECT_EQ(f.m.ListCount(), 2);
        EXPECT_EQ(f.r.clicks, clicks);
    }
}

TEST(VListModel, SettingListIndexScrollsOnlyTheIconGrid)
{
    ListFixture rows(1, 200, 100);
    rows.fill(Numbers(20));
    // Five rows fit, so item 15 is far out of view and the scroll value still does not move.
    rows.m.setListIndex(15);
    EXPECT_EQ(rows.m.滚动条值(), 0) << "rows keep their scroll position";

    ListFixture grid(0, 200, 150); // bar shown: C = Int(180 / 75) = 2
    grid.fill(Numbers(20));
    ASSERT_TRUE(grid.m.scrollBar().visible);
    EXPECT_EQ(grid.m.gridColumns(), 2);
    // The scroll value counts rows of icons: item 9 in two columns is in row 9 / 2 = 4.
    grid.m.setListIndex(9);
    EXPECT_EQ(grid.m.滚动条值(), 4) << "the item's row of icons becomes the top row";
}

TEST(VListModel, CtrlAndShiftClicksSelectSeveralItems)
{
    // The surface is 200 high so that all seven rows, ending at 2 + 7 * 19 = 135, are visible
    // without scrolling.
    ListFixture f(1, 200, 200);
    f.fill({"0", "1", "2", "3", "4", "5", "6"});
    f.m.set多个选取(true);
    f.m.setListIndex(0);

    f.click(ListFixture::rowY(2), 2);
    f.click(ListFixture::rowY(5), 2);
    EXPECT_TRUE(f.m.Sel选择(2));
    EXPECT_TRUE(f.m.Sel选择(5));
    // The current item 0 is not counted: being current and being selected are separate states.
    EXPECT_EQ(f.m.Sel数量(), 2);
    EXPECT_EQ(f.m.ListIndex(), 0) << "Ctrl clicks leave the current item";

    f.click(ListFixture::rowY(3));
    EXPECT_EQ(f.m.ListIndex(), 3);
    EXPECT_EQ(f.m.Sel数量(), 2) << "a plain click keeps the other selections";

    // Row 8 is at y = 163, past the end of the items at 135. Such a click clears both the
    // selections and the current item.
    f.click(ListFixture::rowY(8)); // below the last item
    EXPECT_EQ(f.m.Sel数量(), 0);
    EXPECT_EQ(f.m.ListIndex(), -1);
}

TEST(VListModel, ShiftClickSelectsTheRangeFromTheCurrentItem)
{
    ListFixture f(1, 200, 200);
    f.fill({"0", "1", "2", "3", "4", "5", "6"});
    f.m.set多个选取(true);
    // Item 6 lies outside the coming range 1 to 4, so the loop below also proves that a Shift
    // click drops earlier selections.
    f.m.setSel选择(6, true);
    f.m.setListIndex(4);
    f.click(ListFixture::rowY(1), 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(f.m.Sel选择(i), i >= 1 && i <= 4) << i;
    // The current item stays put as the fixed end of the range.
    EXPECT_EQ(f.m.ListIndex(), 4);

    // Without a current item the range starts at the top.
    ListFixture g(1, 200, 200);
    g.fill({"0", "1", "2", "3"});
    g.m.set多个选取(true);
    g.click(ListFixture::rowY(2), 1);
    // Items 0, 1 and 2.
    EXPECT_EQ(g.m.Sel数量(), 3);
}

TEST(VListModel, CtrlShiftClickAndClicksWithoutMultipleSelectionActAsPlainClicks)
{
    ListFixture f(1, 200, 200);
    f.fill({"0", "1", "2"});
    f.m.set多个选取(true);
    // Shift value 3 is Ctrl and Shift together: the item becomes current and nothing is selected.
    f.click(ListFixture::rowY(1), 3);
    EXPECT_EQ(f.m.ListIndex(), 1);
    EXPECT_EQ(f.m.Sel数量(), 0);

    // With multiple selection off, the Ctrl click that would have selected an item now makes it
    // current.
    f.m.set多个选取(false);
    f.click(ListFixture::rowY(2), 2);
    EXPECT_EQ(f.m.ListIndex(), 2);
    EXPECT_EQ(f.m.Sel数量(), 0);
}

TEST(VListModel, EveryClickRaisesClickExactlyOnce)
{
    ListFixture f(1, 200, 200);
    f.fill({"0", "1"});
    f.click(ListFixture::rowY(1));
    EXPECT_EQ(f.r.clicks, 1);
    // Row 6 is at y = 125, while the two items end at 2 + 2 * 19 = 40.
    f.click(ListFixture::rowY(6)); // on no item, style 1: raised during the release
    EXPECT_EQ(f.r.clicks, 2);
    f.click(1); // above the items: raised after the release
    EXPECT_EQ(f.r.clicks, 3);

    ListFixture g(2, 200, 200); // 38-pixel rows: an empty spot clicks after the release
    g.fill({"0"});
    // The only item ends at 2 + 38 = 40, so y = 150 is on empty space.
    g.click(150);
    EXPECT_EQ(g.r.clicks, 1);
}

TEST(VListModel, DraggingTheCurrentItemMovesIt)
{
    ListFixture f(1, 200, 200);
    f.fill({"a", "b", "c", "d", "e"});
    // Without this setting and a current item under the press, the gesture would not be the
    // reordering tested here.
    f.m.set可否交换位置(true);
    f.m.setListIndex(0);
    f.m.mousePress(1, 0, 20, ListFixture::rowY(0));
    f.m.mouseMove(1, 0, 20, ListFixture::rowY(2));
    EXPECT_TRUE(f.m.dragCursor());
    EXPECT_EQ(f.m.hoverState(), VListHover::Pressed);
    // The release is one row further than the last move, which shows that the target is taken from
    // the release point.
    f.m.mouseRelease(1, 0, 20, ListFixture::rowY(3));
    // The item is taken out of index 0 and put in at index 3, so b, c and d each move up by one;
    // it does not swap places with d.
    EXPECT_EQ(f.texts(), (QStringList{"b", "c", "d", "a", "e"}));
    // The moved item stays current at its new index.
    EXPECT_EQ(f.m.ListIndex(), 3);
    ASSERT_EQ(f.r.moves.size(), 1u);
    EXPECT_EQ(f.r.moves[0], std::make_pair(0, 3));
    EXPECT_EQ(f.r.mouseUpRows.back(), 3);

    // An item that is not current does not move.
    f.m.mousePress(1, 0, 20, ListFixture::rowY(1));
    // The current item is now at index 3 and the press was on index 1, so the order stays and no
    // second move is recorded.
    f.m.mouseRelease(1, 0, 20, ListFixture::rowY(4));
    EXPECT_EQ(f.texts(), (QStringList{"b", "c", "d", "a", "e"}));
    EXPECT_EQ(f.r.moves.size(), 1u);
}

TEST(VListModel, DraggingNearTheEdgeScrollsOneRowPerMove)
{
    ListFixture f(1, 200, 100); // 5 rows shown
    f.fill({"0", "1", "2", "3", "4", "5", "6", "7"});
    f.m.set可否交换位置(true);
    f.m.setListIndex(0);
    // The press on the current item starts the drag; the moves below scroll only as part of it.
    f.m.mousePress(1, 0, 20, ListFixture::rowY(0));
    f.m.mouseMove(1, 0, 20, 95); // within 8 pixels of the bottom
    EXPECT_EQ(f.m.滚动条值(), 1);
    // The pointer has not changed its place, yet the list scrolls again: the step goes with the
    // move event and not with the distance.
    f.m.mouseMove(1, 0, 20, 95);
    EXPECT_EQ(f.m.滚动条值(), 2);
    f.m.mouseMove(1, 0, 20, 3); // within 4 pixels of the top
    EXPECT_EQ(f.m.滚动条值(), 1);
}

TEST(VListModel, ArrowKeysMoveTheCurrentItemAndStopAtTheEnds)
{
    ListFixture f(1, 200, 100); // 5 rows shown
    f.fill({"0", "1", "2", "3", "4", "5", "6", "7"});
    f.m.setListIndex(0);
    // Drops the Click raised by setListIndex, so the counts below come from the keys alone.
    f.r.clicks = 0;
    // The key event is still raised although the current item cannot move and no Click follows.
    f.m.keyDown(38, 0); // Up on item 0
    EXPECT_EQ(f.m.ListIndex(), 0);
    EXPECT_EQ(f.r.clicks, 0);
    EXPECT_EQ(f.r.keyDowns.size(), 1u);

    // Items 1 to 3 lie within the rows 0 to 4 on show, so the list does not scroll yet.
    for (int i = 0; i < 3; ++i)
        f.m.keyDown(40, 0);
    EXPECT_EQ(f.m.ListIndex(), 3);
    EXPECT_EQ(f.m.滚动条值(), 0);
    f.m.keyDown(40, 0); // item 4 is the last row shown: the list follows
    EXPECT_EQ(f.m.ListIndex(), 4);
    EXPECT_EQ(f.m.滚动条值(), 1);
    EXPECT_EQ(f.r.clicks, 4);

    // Ten presses from item 4, of which three have an effect: items 5, 6 and 7. They bring the
    // clicks from 4 to 7 and the scroll value from 1 to 4.
    for (int i = 0; i < 10; ++i)
        f.m.keyDown(40, 0);
    EXPECT_EQ(f.m.ListIndex(), 7);
    EXPECT_EQ(f.r.clicks, 7) << "Down on the last item raises no Click";
    EXPECT_LE(f.m.滚动条值(), f.m.scrollBar().max);

    f.m.setSel选择(7, true);
    f.m.keyDown(38, 0);
    EXPECT_FALSE(f.m.Sel选择(7)) << "moving clears the left item's selection";
    f.m.keyDown(38, 0);
    // Items 6 and 5 are below the top row 4, so moving up to them does not scroll.
    EXPECT_EQ(f.m.滚动条值(), 4);
    f.m.keyDown(38, 0); // item 4 is the top row: the list follows upwards
    EXPECT_EQ(f.m.ListIndex(), 4);
    EXPECT_EQ(f.m.滚动条值(), 3);
}

TEST(VListModel, ArrowKeysInTheIconGridBringTheRowIntoView)
{
    ListFixture f(0, 200, 150); // with the bar: 2 columns, 2 icon rows shown
    f.fill(Numbers(10));
    f.m.setListIndex(0);
    // Items 0 to 3 fill the 2 x 2 cells on show, so these steps need no scrolling.
    for (int i = 0; i < 3; ++i)
        f.m.keyDown(40, 0);
    EXPECT_EQ(f.m.ListIndex(), 3);
    EXPECT_EQ(f.m.滚动条值(), 0);
    f.m.keyDown(40, 0); // item 4 is the first cell past the shown ones
    EXPECT_EQ(f.m.ListIndex(), 4);
    // Item 4 is in icon row 4 / 2 = 2. With a scroll value of 1 the rows 1 and 2 are on show.
    EXPECT_EQ(f.m.滚动条值(), 1);
    // Scrolls the current item 4 out of view, so that the next key has to bring the list back.
    // Item 3 is in row 3 / 2 = 1, which becomes the top row.
    f.m.set滚动条值(4);
    f.m.keyDown(38, 0); // item 3 lies above the shown rows
    EXPECT_EQ(f.m.滚动条值(), 1);
}

TEST(VListModel, WhileDisabledKeysStillNavigateButRaiseNoKeyEvents)
{
    ListFixture f;
    f.fill({"0", "1", "2"});
    f.m.setListIndex(0);
    f.m.setEnabled(false);
    f.r.clicks = 0;
    // The arrow key still moves the current item and raises Click; only the key event itself is
    // held back.
    f.m.keyDown(40, 0);
    EXPECT_EQ(f.m.ListIndex(), 1);
    EXPECT_EQ(f.r.clicks, 1);
    EXPECT_TRUE(f.r.keyDowns.empty());

    // The mouse is ignored, a double click is not.
    f.click(ListFixture::rowY(2));
    EXPECT_EQ(f.m.ListIndex(), 1);
    EXPECT_EQ(f.r.clicks, 1);
    f.m.surfaceDoubleClick();
    EXPECT_EQ(f.r.doubleClicks, 1);
}

TEST(VListModel, RowLayoutsGeometryAndScrollRange)
{
    ListFixture f(1, 200, 100);
    EXPECT_EQ(f.m.rowsShown(), 5);
    for (int i = 0; i < 6; ++i)
        f.m.AddItem(QString::number(i), -1);
    // The size is the same as before, but the call recomputes the bar all the same. It gives a
    // maximum of 5 for six items where 刷新 gives 4, so the two paths must not be assumed to agree.
    f.m.setSurfaceSize(200, 100); // a size change
    EXPECT_EQ(f.m.scrollBar().max, 5);
    EXPECT_EQ(f.m.scrollBar().largeChange, 5);
    EXPECT_TRUE(f.m.scrollBar().visible);
    f.m.刷新();
    EXPECT_EQ(f.m.scrollBar().max, 4);

    // A scroll value above 0 is needed to see that hiding the bar takes the list back to the top.
    f.m.set滚动条值(3);
    f.m.Remove(0); // five left: all fit, the bar hides and scrolls back
    EXPECT_FALSE(f.m.scrollBar().visible);
    EXPECT_EQ(f.m.滚动条值(), 0);
    // Checks that a size change does not bring the bar back for five items in five rows.
    f.m.setSurfaceSize(200, 100);
    EXPECT_FALSE(f.m.scrollBar().visible);

    // Row heights by style and the highlight box's right edge.
    struct Case { int style; int height; };
    for (Case c : {Case{1, 19}, Case{3, 18}, Case{2, 38}, Case{7, 38}}) {
        ListFixture g(c.style, 120, 100);
        EXPECT_EQ(g.m.rowHeight(), c.height) << c.style;
    }
    ListFixture g(1, 120, 100);
    for (int i = 0; i < 9; ++i)
        g.m.AddItem(QString::number(i), -1);
    g.m.刷新();
    ASSERT_TRUE(g.m.scrollBar().visible);
    EXPECT_EQ(g.m.highlightRight(), 98); // 120 - 23 + 4 - 3
    // Without the border the edge moves three pixels to the right, from 98 to 101.
    g.m.setBorderStyle(0);
    EXPECT_EQ(g.m.highlightRight(), 101);
}

TEST(VListModel, ScrollValueIsTakenOnlyWithinTheVisibleRange)
{
    ListFixture f(1, 200, 100);
    f.fill({"0", "1", "2"});
    f.m.set滚动条值(1); // bar hidden
    EXPECT_EQ(f.m.滚动条值(), 0);
    f.fill({"0", "1", "2", "3", "4", "5", "6", "7"});
    // A value past the maximum is refused, not cut down to it: the list stays at 0. Below, -1
    // likewise leaves the value at 2.
    f.m.set滚动条值(f.m.scrollBar().max + 1);
    EXPECT_EQ(f.m.滚动条值(), 0);
    f.m.set滚动条值(2);
    EXPECT_EQ(f.m.滚动条值(), 2);
    f.m.set滚动条值(-1);
    EXPECT_EQ(f.m.滚动条值(), 2);
}

TEST(VListModel, IconGridGeometry)
{
    ListFixture f(0, 200, 150);
    EXPECT_EQ(f.m.gridColumns(), 2);
    EXPECT_EQ(f.m.gridRowsShown(), 2); // 146 mod 55 = 36 is not above 40
    for (int i = 0; i < 4; ++i)
        f.m.AddItem(QString::number(i), 0);
    // The point is in the second column and second row of the grid, so the index from 0 is 1 * 2 +
    // 1 = 3, the last of the four items.
    const VListModel::Hit hit = f.m.hitTest(100, 60);
    EXPECT_EQ(hit.position, 3);
    EXPECT_TRUE(hit.onItem);
    EXPECT_FALSE(f.m.hitTest(149, 10).onItem) << "right of the last column";

    ListFixture tall(0, 200, 145); // 141 mod 55 = 31; 160 high: 156 mod 55 = 46 > 40
    ListFixture taller(0, 200, 160);
    EXPECT_EQ(tall.m.gridRowsShown(), 2);
    EXPECT_EQ(taller.m.gridRowsShown(), 3);

    // 刷新 in the grid: 7 items do not fit 2 x 2 cells.
    for (int i = 4; i < 7; ++i)
        f.m.AddItem(QString::number(i), 0);
    f.m.刷新();
    EXPECT_TRUE(f.m.scrollBar().visible);
    // Whole division: 3 + 1 + 1 = 5.
    EXPECT_EQ(f.m.scrollBar().max, 7 / 2 + 1 + 1);
}

TEST(VListModel, HoverTooltipAndTheirEndWhenThePointerLeaves)
{
    ListFixture f(1, 200, 100);
    f.fill(Numbers(12));
    f.m.mouseMove(0, 0, 20, ListFixture::rowY(1));
    EXPECT_EQ(f.m.hoverIndex(), 1);
    EXPECT_EQ(f.m.hoverState(), VListHover::Hover);
    EXPECT_TRUE(f.m.toolTip().isEmpty());

    // One call ends the hover, raises the event and sets the tooltip to the item count, which
    // stays empty while the pointer is over the list.
    f.m.pointerLeft();
    EXPECT_EQ(f.r.mouseOuts, 1);
    EXPECT_EQ(f.m.hoverIndex(), -1);
    EXPECT_EQ(f.m.toolTip(), QStringLiteral("12 个对象"));
    f.m.pointerLeft(); // no move over the list since
    EXPECT_EQ(f.r.mouseOuts, 1);

    // Over the scroll bar's strip the row is not highlighted.
    f.m.mouseMove(0, 0, 190, ListFixture::rowY(1));
    // Twelve items need the bar, so x = 190 falls on its strip although y is that of row 1.
    EXPECT_EQ(f.m.hoverState(), VListHover::None);
}

TEST(VListModel, ListHeaderParsesTitlesAndWidths)
{
    struct Case {
        const char* header;
        std::vector<int> widths;
        std::vector<bool> centred;
    };
    // Titles and widths alternate. A width of 110 gives a centred column of 10, 12.6 is rounded to
    // 13, and both 2 and the unreadable x end up as 3. A last title without a width makes no
    // column.
    const Case cases[] = {
        {"名称,20,金额,110", {20, 10}, {false, true}},
        {"名称,2", {3}, {false}},
        {"名称", {}, {}},
        {"名称,20,备注", {20}, {false}},
        {"a,x,b,12.6", {3, 13}, {false, false}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const VListColumns cols = VListColumns::parse(QString::fromUtf8(c.header));
        // Stops the test on a wrong count, since the loop below indexes the expected vectors with
        // the parsed count.
        ASSERT_EQ(cols.count(), int(c.widths.size()));
        for (int k = 0; k < cols.count(); ++k) {
            EXPECT_EQ(cols.widths[k], c.widths[k]);
            EXPECT_EQ(cols.centred[k], c.centred[k]);
        }
    }
    EXPECT_EQ(VListColumns::parse("名称,20,金额,110").titles, (QStringList{"名称", "金额"}));
}

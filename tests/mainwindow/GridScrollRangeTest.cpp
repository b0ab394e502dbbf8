// The grid's scroll bar after pages of different lengths: a page too short to
// scroll narrows its range, and the next longer page scrolls from its first
// entry again, never to a row above it.
#include "EntryCommandsFixture.h"

#include "controls/VScroll.h"
#include "grid/CellEditor.h"
#include "grid/PageEditing.h"
#include "mainwindow/Form1.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "windowsupport/WindowClicks.h"

#include <gtest/gtest.h>

namespace {

constexpr int Summary = 3;

TEST_F(EntryCommandsTest, ThePageAfterAOneEntryPageScrollsNoHigherThanItsFirstEntry)
{
    ReplaceDailyEntries({11, 12, 13, 14});
    Form1& form = Open(3); // 示例: one entry
    ASSERT_EQ(EntryCount(), 1);
    显示页内容(0);
    ASSERT_EQ(EntryCount(), 4);
    VScroll* bar = form.VScroll1();
    ASSERT_TRUE(bar->isVisible());

    // The up arrow, once more than it takes to reach the first entry.
    for (int clicks = bar->value() + 1; clicks > 0; --clicks)
        ClickThroughWindow(bar, QPoint(bar->width() / 2, 5));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->Min(), 0);

    ClickThroughWindow(form.PageView1().Picture6, CellPoint(form, Summary, 1));
    EXPECT_EQ(editing->Editor().Tag, "031") << "the top row is the first entry";
}

} // namespace

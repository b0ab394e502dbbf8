/*
 * Checks the main window's geometry arithmetic through plain function calls, with no window made.
 * Stored settings texts go through the Accepted functions, which answer with a number or nullopt,
 * while window placement, splitter drags and control rectangles are worked out from numbers passed
 * in. Stored widths and heights are in twips, 15 to the pixel; the layouts are in pixels. Many
 * cases sit on both sides of a limit, so a bound shifted by one fails.
 */
#include "mainwindow/MainLayout.h"

#include <gtest/gtest.h>

TEST(MainLayoutTest, StoredWindowSizesAreAcceptedOnlyWithinTheirBounds)
{
    const int screenWidth = 1024 * 15;
    // The lower bound is 9600 twips, which is 640 pixels. Blanks around the number do no harm and
    // 9600.4 counts as 9600, but a unit such as px refuses the whole text.
    struct Case {
        const char* stored;
        std::optional<int> accepted;
    } widths[] = {
        {"9600", 9600}, {"9599", std::nullopt}, {" 10590 ", 10590}, {"9600.4", 9600},
        {"15360", 15360}, {"15361", std::nullopt}, // the screen's width in twips
        {"", std::nullopt}, {"INI无记录", std::nullopt}, {"abc", std::nullopt}, {"12000px", std::nullopt},
    };
    for (const Case& c : widths)
        EXPECT_EQ(AcceptedWidthTwips(c.stored, screenWidth), c.accepted) << c.stored;

    // The smallest height is 5400 twips, 360 pixels; 99999 lies above the 768 * 15 = 11520 of this
    // screen.
    EXPECT_EQ(AcceptedHeightTwips("5400", 768 * 15), 5400);
    EXPECT_EQ(AcceptedHeightTwips("5399", 768 * 15), std::nullopt);
    EXPECT_EQ(AcceptedHeightTwips("99999", 768 * 15), std::nullopt);
}

// On a screen with a 40-pixel panel the window, frame included, lies inside
// the area the panel leaves free, centred there; the first size stays whole
// where it fits.
TEST(MainLayoutTest, TheWindowAndItsFrameFitTheAvailableArea)
{
    const QMargins frame(4, 30, 4, 4);
    const QSize first(706, 418); // 10590 x 6270 twips
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        for (const QRect available : {QRect(0, 0, screen.width(), screen.height() - 40),
                                      QRect(0, 40, screen.width(), screen.height() - 40)}) {
            const struct {
                const char* name;
                QSize stored;
            } cases[] = {{"equal to the screen", screen},
                         {"larger than the available area", QSize(screen.width(), screen.height() - 20)},
                         {"the first start", first}};
            for (const auto& c : cases) {
                const QRect client = PlaceMainWindow(c.stored, frame, available);
                const QRect outer = client.marginsAdded(frame);
                EXPECT_TRUE(available.contains(outer)) << c.name << " on " << screen.width();
                // Halving an odd leftover in whole pixels can put the centre one pixel off, hence
                // the tolerance of 1.
                EXPECT_LE(std::abs(outer.center().x() - available.center().x()), 1) << c.name;
                EXPECT_LE(std::abs(outer.center().y() - available.center().y()), 1) << c.name;
            }
            EXPECT_EQ(PlaceMainWindow(first, frame, available).size(), first);
            // On 1024 x 768 the free area is 1024 x 728; less the frame's 4 + 4 and 30 + 4 pixels,
            // the client is 1016 x 694.
            EXPECT_EQ(PlaceMainWindow(screen, frame, available).size(),
                      QSize(screen.width() - 8, screen.height() - 40 - 34));
        }
    }
}

TEST(MainLayoutTest, StoredSplitterNeedsRoomForThePageView)
{
    // The splitter runs from 80 to the client width less 260: at 340 both limits meet at 80, at
    // 339 the upper one is 79 and 80 is refused.
    EXPECT_EQ(AcceptedSplitter("80", 340), 80);
    EXPECT_EQ(AcceptedSplitter("80", 339), std::nullopt);
    EXPECT_EQ(AcceptedSplitter("79", 700), std::nullopt);
    EXPECT_EQ(AcceptedSplitter("440", 700), 440);
    EXPECT_EQ(AcceptedSplitter("441", 700), std::nullopt);
}

TEST(MainLayoutTest, SplitterDragStopsAt80AndAtClientWidthLess260)
{
    EXPECT_EQ(DraggedSplitterLeft(160, 4, 4, 700), 160);
    EXPECT_EQ(DraggedSplitterLeft(160, 30.5, 4, 700), 186); // 26.5 rounds to even
    EXPECT_EQ(DraggedSplitterLeft(160, -500, 4, 700), 80);
    EXPECT_EQ(DraggedSplitterLeft(160, 900, 4, 700), 440);
    // A window narrower than 340 puts the upper bound, applied last, below 80.
    EXPECT_EQ(DraggedSplitterLeft(160, -500, 4, 300), 40);
}

TEST(MainLayoutTest, LayoutPlacesControlsAndSkipsTooSmallOrTooNarrowViews)
{
    const auto layout = LayoutMainWindow(700, 400, 160);
    ASSERT_TRUE(layout);
    const int W = 692, H = 400;
    EXPECT_EQ(layout->Picture4, QRect(160, 26, 9, H - 50));
    EXPECT_EQ(layout->TreeView1, QRect(4, 48, 160, H - 92));
    EXPECT_EQ(layout->Combo2.topLeft(), QPoint(4, H - 41));
    ASSERT_TRUE(layout->Picture1);
    EXPECT_EQ(*layout->Picture1, QRect(168, 26, W - 165, H - 45));
    EXPECT_EQ(layout->Command1, QRect(6, H - 21, 21, 19));
    EXPECT_EQ(layout->Text2.right(), 700 - 5) << "the status line ends inside the window";
    EXPECT_EQ(layout->Line1Right, W + 10);

    // W is the client width less 8, so 326 gives 318 and is refused while 327 gives 319 and
    // passes; the height limit lies between 273 and 274.
    EXPECT_FALSE(LayoutMainWindow(326, 400, 80)); // W = 318
    EXPECT_FALSE(LayoutMainWindow(700, 273, 80));
    EXPECT_TRUE(LayoutMainWindow(327, 274, 80));
    // W − S − 5 of 200 or less: the page view keeps its place.
    EXPECT_FALSE(LayoutMainWindow(700, 400, 487)->Picture1);
    EXPECT_TRUE(LayoutMainWindow(700, 400, 486)->Picture1);
}

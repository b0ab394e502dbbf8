// The progress bar as a window shows it: panel, track, bar fill, squares and
// text on its surface; the timer, the smallest size and the saved caption.
#include "controls/ControlSettings.h"
#include "controls/ProgressBar.h"
#include "controls/ProgressBarSkin.h"
#include "ControlsAtRest.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QTest>
#include <QWidget>

namespace {

constexpr QRgb kPanel = qRgb(199, 227, 255);
constexpr QRgb kBorder = qRgb(51, 153, 254);

bool isGreen(QRgb c) { return qGreen(c) > 180 && qRed(c) < 60 && qBlue(c) < 80; }
bool isTrackGrey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 150; }

int countBlack(const QImage& img, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) == qRgb(0, 0, 0);
    return n;
}

void tick(ProgressBar& bar) { QMetaObject::invokeMethod(&bar, "onTimer"); }

TEST(ProgressBarWidgetTest, BeforeItsRangeIsSetShowsPanelAndTrackButNoSquaresAndNoRefresh)
{
    ProgressBar bar(nullptr, "进度条1");
    bar.resize(300, 43);
    bar.show();
    const QImage& s = bar.surface();
    EXPECT_EQ(s.size(), QSize(300, 43));
    EXPECT_EQ(s.pixel(0, 0), kBorder);
    EXPECT_EQ(s.pixel(150, 40), kPanel);
    EXPECT_TRUE(isTrackGrey(s.pixel(150, 28)));
    EXPECT_EQ(s.pixel(3, 28), ProgressBarSkin().pixel(0, 8)); // edge column shows at the ends
    EXPECT_EQ(s.pixel(297 - 13 + 5, 10), kPanel);              // no square
    EXPECT_GT(countBlack(s, QRect(15, 5, 84, 12)), 0);         // the caption 进度条1
    EXPECT_EQ(bar.refreshCount(), 0);
    EXPECT_FALSE(bar.timer().isActive());
    EXPECT_EQ(bar.标题(), "进度条1");
}

TEST(ProgressBarWidgetTest, HalfwayBarFillsHalfTheTrackAndWritesThePercentage)
{
    ProgressBar bar;
    bar.resize(200, 43);
    bar.show();
    bar.Set最大值(100);
    bar.Set最小值(0);
    bar.Set值(50);
    EXPECT_TRUE(bar.timer().isActive());
    const QImage s = bar.grab().toImage(); // what the screen shows
    // w = 96: x 4..99 green in the lower half of the track, grey beyond
    // (row 35 lies below the percentage).
    EXPECT_TRUE(isGreen(s.pixel(10, 32)));
    EXPECT_TRUE(isGreen(s.pixel(99, 35)));
    EXPECT_TRUE(isTrackGrey(s.pixel(100, 35)));
    EXPECT_TRUE(isTrackGrey(s.pixel(190, 32)));
    EXPECT_GT(countBlack(s, QRect(85, 22, 30, 12)), 0); // "50.0%"
    // Three unlit squares at x = 197 - 13 i.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(s.pixel(197 - 13 * i + 5, 10), ProgressSkin::kUnlitColour) << i;
    EXPECT_EQ(bar.refreshCount(), 1);
}

TEST(ProgressBarWidgetTest, NewlyPlacedBarIsFull)
{
    ProgressBar bar(nullptr, "进度条2");
    bar.InitNew();
    EXPECT_EQ(bar.最大值(), 100);
    EXPECT_EQ(bar.值(), 100);
    EXPECT_TRUE(isGreen(bar.surface().pixel(195, 32)));
}

// The squares' timer runs only while the bar is shown: a hidden bar (the main
// window's, between long operations) wakes nothing up.
TEST(ProgressBarWidgetTest, TheTimerRunsOnlyWhileTheBarIsShown)
{
    QWidget window;
    auto* bar = new ProgressBar(&window);
    window.show();
    EXPECT_FALSE(bar->timer().isActive()) << "before the range is set";
    bar->hide();
    bar->Set最大值(100);
    EXPECT_FALSE(bar->timer().isActive());
    bar->show();
    EXPECT_TRUE(bar->timer().isActive());
    window.hide();
    EXPECT_FALSE(bar->timer().isActive());
    window.show();
    EXPECT_TRUE(bar->timer().isActive());
    bar->hide();
    TimerEventCounter timers;
    QTest::qWait(450);
    EXPECT_EQ(timers.count, 0);
}

TEST(ProgressBarWidgetTest, TickLightsSquaresThreePixelsLeftOfTheRedrawnOnes)
{
    ProgressBar bar;
    bar.Set最大值(100);
    bar.Set值(50);
    tick(bar); // none lit
    tick(bar); // square 3, the left one
    const QImage& s = bar.surface();
    const int tickBase = 200 - 6;
    EXPECT_EQ(s.pixel(tickBase - 39 + 5, 10), ProgressSkin::kLitColour);
    EXPECT_EQ(s.pixel(tickBase - 13 + 5, 10), ProgressSkin::kUnlitColour);
    // Neither clears the other: a strip of the redraw's right square stays.
    EXPECT_EQ(s.pixel(193, 10), ProgressSkin::kUnlitColour);
    EXPECT_EQ(bar.model().squareIndex(), 3);
}

TEST(ProgressBarWidgetTest, EndlessModeMovesTheBlockOnEveryTick)
{
    ProgressBar bar;
    bar.Set最大值(100);
    bar.Set无限等待模式(true);
    for (int i = 0; i < 9; ++i)
        tick(bar); // step 10: half the track from the left
    const QImage& s = bar.surface();
    EXPECT_TRUE(isGreen(s.pixel(50, 32)));
    EXPECT_TRUE(isGreen(s.pixel(99, 32)));
    EXPECT_TRUE(isTrackGrey(s.pixel(101, 32)));
    for (int i = 0; i < 20; ++i)
        tick(bar); // step 30: 11/20 of the track at its right end
    EXPECT_TRUE(isTrackGrey(s.pixel(50, 32)));
    EXPECT_TRUE(isGreen(s.pixel(190, 32)));
}

TEST(ProgressBarWidgetTest, CannotBeMadeSmallerThan200By43)
{
    ProgressBar bar;
    bar.resize(100, 20);
    EXPECT_EQ(bar.size(), QSize(200, 43));
}

TEST(ProgressBarWidgetTest, CaptionIsSavedUnlessItIsTheName)
{
    ProgressBar bar(nullptr, "进度条1");
    int changes = 0;
    QObject::connect(&bar, &ProgressBar::settingsChanged, [&] { ++changes; });
    ControlSettings plain;
    bar.WriteSettings(plain);
    EXPECT_TRUE(plain.isEmpty());

    bar.Set标题("统计本列表中客户的余额");
    EXPECT_EQ(changes, 1);
    ControlSettings saved;
    bar.WriteSettings(saved);
    ProgressBar restored(nullptr, "进度条1");
    restored.ReadSettings(saved);
    EXPECT_EQ(restored.标题(), "统计本列表中客户的余额");
    EXPECT_EQ(restored.最大值(), 0);
    EXPECT_FALSE(restored.timer().isActive());
}

} // namespace

// Rules of the progress bar without a window: when it redraws, what the bar
// and its text show, the endless block, the squares, the argument conversion
// and how often it lets events run.
#include "controls/ProgressBarModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Hooks the model to a hand-moved clock and to counters, so a test sees drawn frames, event pumps
// and timer starts without a window or real time passing. The callbacks capture this and share the
// fixture's members with the test body.
struct ProgressBarRules : ::testing::Test {
    ProgressBarModel m;
    std::vector<ProgressFrame> frames;
    std::int64_t clock = 1000;
    int pumps = 0;
    int timerStarts = 0;

    void SetUp() override
    {
        // A width of 200 leaves a 192 pixel track starting at x 4, the numbers behind the fill
        // widths below.
        m.setSize(200, 43);
        m.events.tickCount = [this] { return clock; };
        m.events.pumpEvents = [this] { ++pumps; };
        m.events.draw = [this](const ProgressFrame& f) { frames.push_back(f); };
        m.events.startTimer = [this] { ++timerStarts; };
    }
    void range(int min, int max)
    {
        m.set最大值(max);
        m.set最小值(min);
    }
    // Call this only after something has drawn: back() on an empty vector is undefined.
    const ProgressFrame& last() const { return frames.back(); }
};

TEST_F(ProgressBarRules, RedrawsOnlyWhenTheValueMovedAFiftiethOfTheRange)
{
    range(1, 100);
    std::vector<int> drawnAt;
    for (int v = 1; v <= 100; ++v) {
        const std::size_t before = frames.size();
        // A fiftieth of the range 99 is 1.98, so a move of 1 is too small and a move of 2 draws:
        // at 2, 4 and so on up to 100.
        m.set值(v);
        if (frames.size() > before)
            drawnAt.push_back(v);
    }
    ASSERT_EQ(drawnAt.size(), 50u);
    for (std::size_t i = 0; i < drawnAt.size(); ++i)
        EXPECT_EQ(drawnAt[i], int(2 * (i + 1)));
    EXPECT_EQ(last().percent, "100.0%");
    EXPECT_EQ(last().fillWidth, 192);
    EXPECT_TRUE(last().refresh);
}

TEST_F(ProgressBarRules, PercentTextHasOneDecimalAndNoLeadingZero)
{
    // The number is in tenths of a percent: 257 gives 25.7%.
    const std::vector<std::pair<int, QString>> cases = {
        {1, ".1%"}, {5, ".5%"}, {9, ".9%"}, {10, "1.0%"}, {257, "25.7%"}, {999, "99.9%"}, {1000, "100.0%"}};
    for (const auto& [p, text] : cases)
        EXPECT_EQ(ProgressBarModel::percentText(p), text) << p;
}

TEST_F(ProgressBarRules, ValuesOutsideTheRangeGiveAnEmptyOrAFullTrack)
{
    range(0, 100);
    m.set值(-50);
    EXPECT_FALSE(last().fill);
    EXPECT_TRUE(last().percent.isEmpty());
    EXPECT_TRUE(last().squares);
    m.set值(500);
    EXPECT_TRUE(last().fill);
    EXPECT_EQ(last().fillX, 4);
    EXPECT_EQ(last().fillWidth, 192);
    EXPECT_EQ(last().percent, "100.0%");
    EXPECT_EQ(last().percentX, 85);
}

TEST_F(ProgressBarRules, SmallestShareStillDrawsOnePixel)
{
    range(0, 1000);
    // Going to 1000 first makes the next move 999 wide; from 0, a move of 1 would miss the
    // threshold of 1000 / 50 = 20 and draw nothing. The share is 192 / 1000 = 0.192 pixel, raised
    // to 1.
    m.set值(1000);
    m.set值(1);
    EXPECT_EQ(last().fillWidth, 1);
    EXPECT_EQ(last().percent, ".1%");
}

TEST_F(ProgressBarRules, ReversedRangeRedrawsEveryTime)
{
    range(100, 0);
    m.set值(50);
    // The value does not move, yet with the maximum below the minimum this still draws. (50 - 100)
    // / (0 - 100) gives the 50.0%.
    m.set值(50);
    m.显示();
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(last().percent, "50.0%");
}

TEST_F(ProgressBarRules, EmptyRangeDrawsPanelOnlyAndDoesNotRefresh)
{
    m.显示();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(last().panel);
    EXPECT_FALSE(last().fill);
    EXPECT_FALSE(last().squares);
    EXPECT_FALSE(last().refresh);
}

TEST_F(ProgressBarRules, EndlessBlockGrowsFromTheLeftAndShrinksToTheRight)
{
    EXPECT_EQ(m.endlessBlock(1).x, 4);
    EXPECT_EQ(m.endlessBlock(1).width, 10); // 192 / 20 = 9.6
    EXPECT_EQ(m.endlessBlock(20).width, 192);
    EXPECT_EQ(m.endlessBlock(21).x, 4);
    EXPECT_EQ(m.endlessBlock(21).width, 192);
    EXPECT_EQ(m.endlessBlock(40).width, 10);
    // The right edge stays put while the block shrinks: 4 + 192 - 10 = 186.
    EXPECT_EQ(m.endlessBlock(40).x, 186);

    // Without a range the timer never started; a redraw shows step 1.
    m.set无限等待模式(true);
    EXPECT_TRUE(m.无限等待模式());
    m.显示();
    EXPECT_EQ(timerStarts, 0);
    EXPECT_TRUE(last().fill);
    EXPECT_EQ(last().fillWidth, 10);
    EXPECT_TRUE(last().percent.isEmpty());
    EXPECT_TRUE(last().squares);
}

TEST_F(ProgressBarRules, TimerLightsTheSquaresLeftToRightAndStepsTheEndlessBlock)
{
    std::vector<int> lit;
    for (int i = 0; i < 5; ++i) {
        m.timerTick();
        lit.push_back(last().litSquare);
        EXPECT_EQ(last().squaresBase, 194);
        EXPECT_FALSE(last().panel); // a proportional bar is left alone
    }
    // 4 stands for no square lit; 3 is the leftmost square and 1 the rightmost.
    EXPECT_EQ(lit, (std::vector<int>{4, 3, 2, 1, 4}));

    m.set无限等待模式(true);
    // Switching the mode on starts at step 1, so 39 ticks reach step 40 and the next one wraps to
    // 1.
    for (int i = 0; i < 39; ++i)
        m.timerTick();
    EXPECT_EQ(m.endlessStep(), 40);
    m.timerTick();
    EXPECT_EQ(m.endlessStep(), 1);
    EXPECT_TRUE(last().panel);
    EXPECT_EQ(last().fillWidth, 10);
    m.set无限等待模式(false);
    EXPECT_EQ(m.endlessStep(), 0);
}

TEST_F(ProgressBarRules, ArgumentsAreConvertedToWholeNumbersOrRefused)
{
    // Halves go to the even neighbour: 2.5 to 2, but 3.5 to 4.
    EXPECT_EQ(ToInt32(QVariant(2.5)), 2);
    EXPECT_EQ(ToInt32(QVariant(3.5)), 4);
    EXPECT_EQ(ToInt32(QVariant(QString(" 17 "))), 17);
    EXPECT_EQ(ToInt32(QVariant(true)), -1);
    EXPECT_EQ(ToInt32(QVariant(qint64(1) << 40)), std::nullopt);
    EXPECT_EQ(ToInt32(QVariant(QString("abc"))), std::nullopt);
    EXPECT_EQ(ToInt32(QVariant()), std::nullopt);

    range(0, 100);
    EXPECT_FALSE(m.set最小值(QString("x")));
    EXPECT_EQ(m.最小值(), 0);
    const int startsBefore = timerStarts;
    EXPECT_FALSE(m.set最大值(QString("x")));
    EXPECT_EQ(timerStarts, startsBefore + 1); // the timer switch comes first
    EXPECT_EQ(m.最大值(), 100);

    m.set值(60);
    // Taken after 60 was drawn: neither call below moves the value, so no frame may follow.
    const std::size_t before = frames.size();
    m.set值(QString("sixty"));
    EXPECT_EQ(m.值(), 60);
    m.set值(QVariant()); // still goes through the redraw rules
    EXPECT_EQ(frames.size(), before);
}

TEST_F(ProgressBarRules, EventsRunAtMostEvery200msAndBeforeEveryRedraw)
{
    range(0, 1000);
    // Steps of 1 stay under the redraw threshold of 1000 / 50 = 20, so only the clock can cause a
    // pump here.
    m.set值(1); // first call only notes the clock
    EXPECT_EQ(pumps, 0);
    clock += 200;
    m.set值(2);
    EXPECT_EQ(pumps, 0); // 200 ms is not more than 200
    clock += 1;
    m.set值(3);
    EXPECT_EQ(pumps, 1);
    m.set值(500); // a redraw pumps whatever the clock says
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(m.lastDrawnValue(), 500);
}

TEST_F(ProgressBarRules, RedrawsTheControlMakesForItselfRunNoEvents)
{
    clock = 5000;
    // Passing false holds back the pump even though the clock has moved 4000 ms by the second
    // call; both frames are still drawn.
    m.显示(false);
    clock = 9000;
    m.显示(false);
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(frames.size(), 2u);
}

} // namespace

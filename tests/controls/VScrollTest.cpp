// The drawn scroll bar: its numbers, geometry, presses, drags, auto-repeat,
// hover's end, drawing from the skin and saved settings.
#include "controls/ControlSettings.h"
#include "controls/VScroll.h"
#include "controls/VScrollPainter.h"
#include "ControlsAtRest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Bar {
    VScrollModel m;
    int changes = 0;
    int repaints = 0;
    bool repeating = false;
    int repeatInterval = 0;

    explicit Bar(int height = 200, int min = 1, int max = 100)
    {
        m.events.change = [this] { ++changes; };
        m.events.repaint = [this] { ++repaints; };
        m.events.repeatTimer = [this](bool on, int interval) {
            repeating = on;
            repeatInterval = interval;
        };
        m.setHeight(height);
        m.setMin(min);
        m.setMax(max);
        changes = repaints = 0;
    }
};

} // namespace

TEST(VScrollModel, WritesKeepMinBelowMaxAndValueInRange)
{
    Bar b;
    b.m.setValue(100);
    b.changes = 0;
    b.m.setValue(500);
    EXPECT_EQ(b.m.value(), 100);
    EXPECT_EQ(b.changes, 1) << "a different value raises Change even when clamped back";
    b.m.setValue(100);
    EXPECT_EQ(b.changes, 1) << "an equal value does nothing";

    b.m.setMin(200);
    EXPECT_EQ(b.m.Max(), 201);
    EXPECT_EQ(b.m.value(), 200);
    b.m.setMin(1);
    b.m.setMax(0);
    EXPECT_EQ(b.m.Min(), -1);
    EXPECT_GE(b.m.value(), -1);
    EXPECT_LE(b.m.value(), 0);
    EXPECT_EQ(b.changes, 1) << "Min and Max writes raise no Change";

    // No room for Max = Min + 1 within 32 bits: refused, nothing changes.
    EXPECT_FALSE(b.m.setMin(INT32_MAX));
    EXPECT_FALSE(b.m.setMax(INT32_MIN));
    EXPECT_EQ(b.m.Min(), -1);
    EXPECT_EQ(b.m.Max(), 0);

    b.m.set滚动条大改(-3);
    EXPECT_EQ(b.m.LargeChange(), -3) << "one page step under two names";
}

// A bound the other one's write pushed aside comes back once there is room:
// a list scrolled from 0 that was empty for a while (Max 0 pushes Min to -1)
// scrolls from 0 again, and never up to -1 by its arrow. The same the other
// way round for Max.
TEST(VScrollModel, ABoundPushedAsideComesBackWhenThereIsRoomAgain)
{
    Bar b(200, 0, 100);
    b.m.setMax(0);
    EXPECT_EQ(b.m.Min(), -1);
    b.m.setMax(3);
    EXPECT_EQ(b.m.Min(), 0);
    b.m.setValue(0);
    b.changes = 0;
    b.m.press(5); // the up arrow
    EXPECT_EQ(b.m.value(), 0);
    EXPECT_EQ(b.changes, 0);
    b.m.release();

    b.m.setMin(500);
    EXPECT_EQ(b.m.Max(), 501);
    b.m.setMin(2);
    EXPECT_EQ(b.m.Max(), 3);
    EXPECT_EQ(b.m.value(), 3) << "the value stays inside the range as it comes back";
}

TEST(VScrollModel, GeometryByHeightAndRange)
{
    struct Case {
        int height, min, max, value;
        bool longLayout, thumbShown, threePiece;
        int trackTop, hitTop, hitBottom, grip;
    };
    const Case cases[] = {
        // 51..85: no page buttons. L = 26, X = 26 / 2 = 13: one-piece thumb.
        {60, 1, 2, 1, false, true, false, 17, 17, 34, 22},
        // 86 and up: page buttons, track from 34. L = 132, X = 33: three pieces.
        {200, 0, 3, 1, true, true, true, 34, 68, 101, 82},
        // A wide range: X < 1, the one-piece thumb kept off the page buttons.
        {200, 1, 1000, 1000, true, true, false, 34, 149, 166, 155},
        // 34..50: no thumb; the hit zone covers the whole gap.
        {40, 1, 100, 50, false, false, false, 17, 17, 34, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Bar b(c.height, c.min, c.max);
        b.m.setValue(c.value);
        const VScrollGeometry g = b.m.geometry();
        EXPECT_EQ(g.longLayout, c.longLayout);
        EXPECT_EQ(g.thumbShown, c.thumbShown);
        EXPECT_EQ(g.threePieceThumb, c.threePiece);
        EXPECT_EQ(g.trackTop, c.trackTop);
        EXPECT_EQ(g.thumbHitTop, c.hitTop);
        EXPECT_EQ(g.thumbHitBottom, c.hitBottom);
        EXPECT_EQ(g.gripTop, c.grip);
    }
}

TEST(VScrollModel, PressesStepByPartAndRepeatWhileHeld)
{
    Bar b(200, 1, 100);
    b.m.set滚动条小改(1);
    b.m.set滚动条大改(10);
    b.m.setValue(50);
    b.changes = 0;

    struct Step { int y; const char* state; int value; bool repeats; };
    const Step steps[] = {
        {5, "上按", 49, true},
        {195, "下按", 50, true},
        {25, "上上按", 40, true},
        {175, "下下按", 50, true},
        {60, "底按", 20, false}, // Int((60 - 34) / 1.32) + 1
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        b.repeating = false;
        b.m.press(s.y);
        EXPECT_EQ(b.m.partState(), QString::fromUtf8(s.state));
        EXPECT_EQ(b.m.value(), s.value);
        EXPECT_EQ(b.repeating, s.repeats);
        b.m.release();
    }

    // The thumb: pressed look, no value change.
    const VScrollGeometry g = b.m.geometry();
    const int before = b.m.value();
    b.m.press(g.thumbHitTop + 2);
    EXPECT_EQ(b.m.partState(), QStringLiteral("值按"));
    EXPECT_EQ(b.m.value(), before);
}

TEST(VScrollModel, AutoRepeatRaisesChangeEvenAtTheLimit)
{
    Bar b(200, 1, 100);
    b.m.setValue(100);
    b.changes = 0;
    b.m.press(195); // the down arrow at Max
    EXPECT_EQ(b.changes, 0);
    EXPECT_EQ(b.repeatInterval, 100) << "the first repeat of the control's life";
    b.m.repeatTick();
    b.m.repeatTick();
    EXPECT_EQ(b.changes, 2);
    EXPECT_EQ(b.m.value(), 100);
    EXPECT_EQ(b.repeatInterval, 50);
    b.m.release();
    EXPECT_FALSE(b.repeating);
    EXPECT_EQ(b.repeatInterval, 500) << "later presses wait 500 ms";
    EXPECT_EQ(b.m.partState(), QStringLiteral("下按")) << "a release leaves the state";

    // A negative step is applied as it is, and still keeps the value inside
    // the range: the up arrow then moves down.
    b.m.release();
    b.m.set滚动条小改(-500);
    b.m.setValue(50);
    b.m.press(5);
    EXPECT_EQ(b.m.value(), 100);
    b.m.repeatTick();
    EXPECT_EQ(b.m.value(), 100);
}

TEST(VScrollModel, DraggingTheThumbOrTrackFollowsThePointer)
{
    Bar b(200, 1, 100);
    b.m.press(b.m.geometry().thumbHitTop);
    b.changes = 0;
    b.m.move(101, 1);
    EXPECT_EQ(b.m.value(), 51); // Int((101 - 34) / 1.32) + 1
    EXPECT_EQ(b.changes, 1);
    b.m.move(1000, 1);
    EXPECT_EQ(b.m.value(), 100);

    // Track drag needs exactly the left button.
    Bar t(200, 1, 100);
    t.m.press(150);
    const int v = t.m.value();
    t.m.move(60, 3);
    EXPECT_EQ(t.m.value(), v);
    EXPECT_EQ(t.m.partState(), QStringLiteral("底按"));

    // A short bar: a drag sets the value to 0 brought into the range.
    Bar s(40, 5, 10);
    s.m.setValue(8);
    s.m.press(20);
    EXPECT_EQ(s.m.partState(), QStringLiteral("值按"));
    EXPECT_EQ(s.m.value(), 8);
    s.m.move(20, 1);
    EXPECT_EQ(s.m.value(), 5);
}

TEST(VScrollModel, HoverStatesEndWhenThePointerLeaves)
{
    Bar b(200);
    b.m.move(5, 0);
    EXPECT_EQ(b.m.partState(), QStringLiteral("上"));
    b.m.move(25, 0);
    EXPECT_EQ(b.m.partState(), QStringLiteral("上上"));
    b.m.move(25, 2);
    EXPECT_EQ(b.m.partState(), QStringLiteral("上上按"));
    EXPECT_TRUE(b.m.pointerOver());
    b.m.pointerLeft();
    EXPECT_TRUE(b.m.partState().isEmpty());
    EXPECT_FALSE(b.m.pointerOver());
    b.repaints = 0;
    b.m.pointerLeft(); // a leave without a move over the bar before it
    EXPECT_EQ(b.repaints, 0);

    // Disabled: nothing reacts and the leave keeps the state.
    b.m.move(5, 0);
    b.m.setEnabled(false);
    const int v = b.m.value();
    b.m.press(195);
    b.m.doubleClick(195);
    b.m.move(100, 0);
    b.m.pointerLeft();
    EXPECT_EQ(b.m.value(), v);
    EXPECT_EQ(b.m.partState(), QStringLiteral("上"));
}

TEST(VScrollModel, PressInTheSameStateChangesTheValueWithoutRepaint)
{
    Bar b(200);
    b.m.setValue(50);
    b.m.press(195);
    b.m.release();
    b.repaints = 0;
    b.m.doubleClick(195);
    EXPECT_EQ(b.m.value(), 52);
    EXPECT_EQ(b.repaints, 0);
}

TEST(VScrollWidget, PartsAreDrawnFromTheirSkinColumn)
{
    VScroll bar;
    bar.resize(17, 200);
    bar.show();
    const auto skinPixel = [](VScrollSkinPart part, VScrollLook look, int dx, int dy) {
        const QRect r = VScrollSkinRect(part, look);
        return VScrollSkin().pixel(r.x() + dx, r.y() + dy);
    };
    const auto drawn = [&](int x, int y) { return bar.surface().pixel(x, y); };
    // The up arrow's glyph pixel differs between the looks.
    const int gx = 8, gy = 6;
    ASSERT_NE(skinPixel(VScrollSkinPart::UpArrow, VScrollLook::Normal, gx, gy),
              skinPixel(VScrollSkinPart::UpArrow, VScrollLook::Hover, gx, gy));
    EXPECT_EQ(drawn(gx, gy), skinPixel(VScrollSkinPart::UpArrow, VScrollLook::Normal, gx, gy));

    QMouseEvent move(QEvent::MouseMove, QPointF(8, 5), bar.mapToGlobal(QPointF(8, 5)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    EXPECT_EQ(drawn(gx, gy), skinPixel(VScrollSkinPart::UpArrow, VScrollLook::Hover, gx, gy));
    {
        TimerEventCounter timers; // resting on the arrow runs nothing
        QTest::qWait(100);
        EXPECT_EQ(timers.count, 0);
        EXPECT_EQ(drawn(gx, gy), skinPixel(VScrollSkinPart::UpArrow, VScrollLook::Hover, gx, gy));
    }

    QSignalSpy changes(&bar, &VScroll::Change);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 195), bar.mapToGlobal(QPointF(8, 195)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(bar.value(), 2);
    EXPECT_TRUE(bar.repeatTimer().isActive());
    EXPECT_EQ(drawn(gx, 200 - 17 + 8), skinPixel(VScrollSkinPart::DownArrow, VScrollLook::Pressed, gx, 8));
    EXPECT_EQ(drawn(gx, gy), skinPixel(VScrollSkinPart::UpArrow, VScrollLook::Normal, gx, gy));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 195), bar.mapToGlobal(QPointF(8, 195)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &release);
    EXPECT_FALSE(bar.repeatTimer().isActive());

    // The pointer leaves: the hover ends with the platform's report.
    QMouseEvent again(QEvent::MouseMove, QPointF(8, 5), bar.mapToGlobal(QPointF(8, 5)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &again);
    SendPointerLeave(bar);
    EXPECT_TRUE(bar.model().partState().isEmpty());
    EXPECT_EQ(drawn(gx, gy), skinPixel(VScrollSkinPart::UpArrow, VScrollLook::Normal, gx, gy));

    // Dragged off the bar with the button held (the platform keeps its leave
    // until the release): the hover and the drag end as the pointer leaves.
    QMouseEvent onThumb(QEvent::MouseButtonPress, QPointF(8, 25), bar.mapToGlobal(QPointF(8, 25)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &onThumb);
    ASSERT_FALSE(bar.model().partState().isEmpty());
    QMouseEvent off(QEvent::MouseMove, QPointF(40, 60), bar.mapToGlobal(QPointF(40, 60)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &off);
    EXPECT_TRUE(bar.model().partState().isEmpty());
    QMouseEvent letGo(QEvent::MouseButtonRelease, QPointF(40, 60), bar.mapToGlobal(QPointF(40, 60)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &letGo);

    bar.SetEnabled(false);
    EXPECT_EQ(drawn(gx, gy), skinPixel(VScrollSkinPart::UpArrow, VScrollLook::Disabled, gx, gy));
}

TEST(VScrollWidget, KeepsItsWidthAndMinimumHeight)
{
    VScroll bar;
    bar.resize(40, 10);
    EXPECT_EQ(bar.width(), 17);
    EXPECT_EQ(bar.height(), 34);
}

TEST(VScrollWidget, SavedSettingsLeaveOutDefaultsAndReadInTheirOrder)
{
    VScroll a;
    ControlSettings bag;
    a.WriteSettings(bag);
    EXPECT_TRUE(bag.keys().isEmpty());
    a.SetMax(500);
    a.SetValue(300);
    a.Set滚动条小改(5);
    a.WriteSettings(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"Max", "Value", "滚动条小改"}));

    VScroll b;
    QSignalSpy changes(&b, &VScroll::Change);
    b.ReadSettings(bag);
    EXPECT_EQ(b.Max(), 500);
    EXPECT_EQ(b.value(), 300);
    EXPECT_EQ(b.滚动条小改(), 5);
    EXPECT_EQ(b.滚动条大改(), 10);
    EXPECT_EQ(changes.count(), 1) << "the value's write raises Change";
}

TEST(VScrollWidget, HidingTheBarWhileAnArrowIsHeldEndsTheRepeatAndTheHover)
{
    QWidget window;
    auto* bar = new VScroll(&window);
    bar->resize(17, 200);
    window.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 195), bar->mapToGlobal(QPointF(8, 195)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    ASSERT_TRUE(bar->repeatTimer().isActive());
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 195), bar->mapToGlobal(QPointF(8, 195)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    ASSERT_TRUE(bar->model().pointerOver());
    window.close(); // the release goes nowhere
    EXPECT_FALSE(bar->repeatTimer().isActive());
    const int value = bar->value();
    QTest::qWait(250);
    EXPECT_EQ(bar->value(), value);
    EXPECT_FALSE(bar->model().pointerOver()) << "a closed window's bar is not under the pointer";
    EXPECT_TRUE(bar->model().partState().isEmpty());
}

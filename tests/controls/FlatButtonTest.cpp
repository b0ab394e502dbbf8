// The flat button: placement, looks and bevel lines, push and toggle
// behaviour, the leave poll, refused pictures, drawn pixels and settings.
#include "controls/ControlSettings.h"
#include "controls/FlatButton.h"
#include "core/MessageBoxes.h"
#include "ControlsAtRest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

namespace {

// Records what the model draws.
class RecordingSurface : public FlatButtonSurface {
public:
    // Entries keep the order of the calls, so a test can check both what was drawn and in which
    // sequence, for example "clear" before "caption 675,225".
    std::vector<std::string> ops;
    void clear(ColorRef) override { ops.push_back("clear"); }
    void drawCaption(double x, double y, ColorRef) override
    {
        // The cast to int cuts off fractions of a twip, which keeps the strings exact to compare;
        // placements with fractions are checked through the model's own getters with a tolerance
        // instead.
        ops.push_back("caption " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void drawPicture(double x, double y) override
    {
        ops.push_back("picture " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    // Returning false reports no pixel at any point, and setPoint drops what it is given, so pixel
    // work leaves no entry in ops. Greying is tested on the real widget.
    bool pointAt(double, double, QRgb&) const override { return false; }
    void setPoint(double, double, QRgb) override {}
};

QImage picture16()
{
    // A new QImage has undefined pixels until it is filled. The three channels differ on purpose
    // in effect: a grey made from this colour shows which channel it came from.
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(qRgb(200, 100, 50));
    return img;
}

// A button 100 x 40 pixels (1500 x 600 twips) captioned "AB" (180 x 180 twips).
struct Button {
    FlatButtonModel m;
    RecordingSurface s;
    std::vector<std::string> events;

    Button()
    {
        // The model is given the address of s, and the handlers below capture this, so a Button
        // has to stay where it was constructed for as long as its model is used.
        m.surface = &s;
        m.events.clicked = [this] { events.push_back("单击"); };
        m.events.mouseOut = [this] { events.push_back("鼠标移出"); };
        m.events.mouseDown = [this](int, int, float, float) { events.push_back("鼠标按下"); };
        m.events.mouseMove = [this](int, int, float, float) { events.push_back("鼠标移动"); };
        m.events.mouseUp = [this](int, int, float, float) { events.push_back("鼠标松开"); };
        m.setSize(1500, 600);
        m.setEnabled(true);
        m.set标题("AB");
        // The setters above may already have drawn or reported something. Clearing both records
        // last lets each test compare against complete lists that hold its own actions alone.
        events.clear();
        s.ops.clear();
    }

    FlatLook look() const
    {
        // The look shows in where line 2 (button shadow) lies.
        const FlatLine l2 = m.lines()[2];
        const FlatLine l4 = m.lines()[4];
        if (l2.hidden())
            return FlatLook::Disabled;
        if (l2.y1 == 15)
            return FlatLook::RaisedHover;
        if (!l4.hidden())
            return FlatLook::SunkenHover;
        // At rest the shadow is on the right edge when raised (x1 = 1480) and starts at x1 = 0
        // when sunken.
        return l2.x1 == 0 ? FlatLook::Sunken : FlatLook::Raised;
    }

    void completedClick()
    {
        // The model takes the release and the click as separate calls. The value flips in mouseUp
        // and click() raises 单击, so leaving out the last call gives a toggle without a click
        // event.
        m.mouseDown(1, 0, 300, 300);
        m.mouseUp(1, 0, 300, 300);
        m.click();
    }
};

} // namespace

TEST(FlatButtonModel, CaptionAndPicturePlacementByType)
{
    struct Case {
        int type;
        bool picture;
        double px, py, tx, ty;
    };
    const double pw = 423 / 1.76; // 16 pixels are 423 HIMETRIC
    // Without a picture the 180 x 180 caption is centred: (1500 - 180) / 2 = 660 and (600 - 180) /
    // 2 = 210. Type 0 keeps that caption place and puts the picture at 10000, outside the 1500 x
    // 600 button. For type 2, pw is about 240.34, so the pair starts at x = 539.83 and the caption
    // at 780.17, its bottom 15 twips above the picture's. Types 3 and -1 are placed like 2.
    const Case cases[] = {
        {2, false, 0, 0, 660, 210},
        {0, true, 10000, 10000, 660, 210},
        {1, true, (1500 - pw) / 2, 15, 660, pw + (600 - pw - 180) / 2},
        {2, true, (1500 - (pw + 180)) / 2, (600 - pw) / 2, (1500 - (pw + 180)) / 2 + pw, (600 - pw) / 2 + pw - 195},
        {3, true, (1500 - (pw + 180)) / 2, (600 - pw) / 2, (1500 - (pw + 180)) / 2 + pw, (600 - pw) / 2 + pw - 195},
        {-1, true, (1500 - (pw + 180)) / 2, (600 - pw) / 2, (1500 - (pw + 180)) / 2 + pw, (600 - pw) / 2 + pw - 195},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Button b;
        if (c.picture)
            b.m.set图形(ControlPicture::fromImage(picture16()));
        b.m.set类型(c.type);
        EXPECT_NEAR(b.m.pictureX(), c.px, 0.01);
        EXPECT_NEAR(b.m.pictureY(), c.py, 0.01);
        EXPECT_NEAR(b.m.captionX(), c.tx, 0.01);
        EXPECT_NEAR(b.m.captionY(), c.ty, 0.01);
    }
    // An empty caption measures zero both ways, so its corner falls on the button's centre, 1500 /
    // 2 and 600 / 2.
    Button empty;
    empty.m.set标题("");
    EXPECT_DOUBLE_EQ(empty.m.captionX(), 750);
    EXPECT_DOUBLE_EQ(empty.m.captionY(), 300);
}

TEST(FlatButtonModel, LookByStateModeAndValue)
{
    using L = FlatLook;
    struct Case { int state, mode, value; L look; };
    // Mode 0 ignores the value, as {3, 0, 1} shows. In mode 1 a value of exactly 1 rests sunken,
    // while 5 counts as off. Pressing a button that is on shows it raised, and state 2 gives
    // Disabled whatever the mode and value.
    const Case cases[] = {
        {0, 0, 0, L::Raised}, {0, 1, 1, L::Sunken}, {0, 1, 5, L::Raised},
        {1, 0, 1, L::Sunken}, {1, 2, 1, L::Raised}, {1, 2, 0, L::Sunken},
        {2, 0, 0, L::Disabled}, {2, 1, 1, L::Disabled},
        {3, 0, 1, L::RaisedHover}, {3, 1, 1, L::SunkenHover}, {3, 1, 0, L::RaisedHover},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlatButtonModel::lookFor(c.state, c.mode, c.value), c.look)
            << c.state << " " << c.mode << " " << c.value;
}

TEST(FlatButtonModel, BevelLinesOfEachLook)
{
    Button b;
    // This is a reference to the model's own lines, so the later checks see each new layout
    // without fetching the lines again.
    const auto& l = b.m.lines();
    EXPECT_EQ(l[0], (FlatLine{0, 0, 1480, 0}));
    EXPECT_EQ(l[2], (FlatLine{1480, 0, 1480, 610}));
    EXPECT_TRUE(l[4].hidden());

    b.m.LayoutFlatButton(3);
    EXPECT_EQ(l[2], (FlatLine{1470, 15, 1470, 580}));
    EXPECT_EQ(l[3], (FlatLine{15, 570, 1480, 570}));
    EXPECT_EQ(l[4], (FlatLine{20, 20, 1480, 20}));
    EXPECT_EQ(l[7], (FlatLine{0, 580, 1510, 580}));

    b.m.LayoutFlatButton(1);
    EXPECT_EQ(l[0], (FlatLine{1480, 0, 1480, 610}));
    EXPECT_EQ(l[3], (FlatLine{0, 0, 0, 580}));

    b.m.set模式(1);
    b.m.set模值(1);
    b.m.LayoutFlatButton(3);
    EXPECT_EQ(l[0], (FlatLine{1470, 15, 1470, 580}));
    EXPECT_EQ(l[6], (FlatLine{20, 20, 1480, 20}));

    // The calls above have drawn, so the record is emptied first. The shape rectangle is inset by
    // 30 twips on each side: 1500 - 60 = 1440 and 600 - 60 = 540.
    b.s.ops.clear();
    b.m.LayoutFlatButton(4);
    b.m.LayoutFlatButton(-1);
    EXPECT_TRUE(b.s.ops.empty()) << "states outside 0..3 only place the parts";
    EXPECT_EQ(b.m.shapeRect(), QRect(30, 30, 1440, 540));
}

TEST(FlatButtonModel, HoverMovesOnlyTheLines)
{
    Button b;
    b.m.mouseMove(0, 0, 300, 300);
    EXPECT_EQ(b.look(), FlatLook::RaisedHover);
    EXPECT_TRUE(b.s.ops.empty()) << "hover neither clears nor draws";
    // At rest the caption is at 660,210, so the sunken look puts it at 675,225. A moved caption
    // needs a full redraw, which is why "clear" comes first, unlike with hover.
    b.m.mouseDown(1, 0, 300, 300);
    EXPECT_EQ(b.s.ops, (std::vector<std::string>{"clear", "caption 675,225"})) << "sunken: the caption moves 15 twips";
}

TEST(FlatButtonModel, PushButtonSequence)
{
    Button b;
    b.m.mouseMove(0, 0, 300, 300);
    b.completedClick();
    EXPECT_EQ(b.events, (std::vector<std::string>{"鼠标移动", "鼠标按下", "鼠标松开", "单击"}));
    EXPECT_EQ(b.m.模值(), 1) << "a push button still flips its value";
    EXPECT_EQ(b.look(), FlatLook::Raised);

    b.events.clear();
    // The first report ends the hover begun by the move above. The second finds no hover to end,
    // so 鼠标移出 is raised once for each visit of the pointer.
    b.m.pointerLeft();
    EXPECT_EQ(b.events, (std::vector<std::string>{"鼠标移出"}));
    b.m.pointerLeft(); // no move over the button since
    EXPECT_EQ(b.events, (std::vector<std::string>{"鼠标移出"}));

    // A release outside leaves the value and raises no 单击.
    b.events.clear();
    // x = 2000 is beyond the width of 1500, so the press is abandoned: both mouse events are still
    // reported, but the value stays 1.
    b.m.mouseDown(1, 0, 300, 300);
    b.m.mouseUp(1, 0, 2000, 300);
    EXPECT_EQ(b.m.模值(), 1);
    EXPECT_EQ(b.events, (std::vector<std::string>{"鼠标按下", "鼠标松开"}));
    EXPECT_EQ(b.look(), FlatLook::Raised);
}

TEST(FlatButtonModel, ToggleButtonRestsSunkenWhileOn)
{
    Button b;
    b.m.set模式(1);
    b.m.set模值(5); // anything but 1 is off
    EXPECT_EQ(b.look(), FlatLook::Raised);
    b.m.mouseDown(1, 0, 300, 300);
    EXPECT_EQ(b.look(), FlatLook::Sunken);
    b.m.mouseUp(1, 0, 300, 300);
    EXPECT_EQ(b.m.模值(), 1);
    EXPECT_EQ(b.look(), FlatLook::Sunken);
    // The button is on now, so pressing has to look different from its sunken rest. The value does
    // not change until the release.
    b.m.mouseDown(1, 0, 300, 300);
    EXPECT_EQ(b.look(), FlatLook::Raised) << "on: shown raised while pressed";
    // A move without a button replaces the pressed look by the hover look, but the press is still
    // remembered: the release below turns the value from 1 to 0.
    b.m.mouseMove(0, 0, 300, 300);
    EXPECT_EQ(b.look(), FlatLook::SunkenHover);

    // A double click presses again; its release toggles once more.
    b.m.mouseUp(1, 0, 300, 300);
    EXPECT_EQ(b.m.模值(), 0);
    b.events.clear();
    // doubleClick stands for the second press and is reported as 鼠标按下. No click() follows here, so
    // no 单击 is expected although the value toggles.
    b.m.doubleClick();
    b.m.mouseUp(1, 0, 300, 300);
    EXPECT_EQ(b.m.模值(), 1);
    EXPECT_EQ(b.events, (std::vector<std::string>{"鼠标按下", "鼠标松开"}));

    b.events.clear();
    // The access key flips the value and raises 单击 by itself, without any mouse events.
    b.m.accessKey();
    EXPECT_EQ(b.m.模值(), 0);
    EXPECT_EQ(b.events, (std::vector<std::string>{"单击"}));
}

TEST(FlatButtonModel, DisabledButtonOnlyReportsLeaving)
{
    Button b;
    // The pointer has to be over the button before it is disabled; the 鼠标移出 expected at the end
    // closes this hover. Were leaving ignored while disabled, that hover would have no end.
    b.m.mouseMove(0, 0, 300, 300);
    b.m.setEnabled(false);
    b.s.ops.clear();
    b.events.clear();
    b.completedClick();
    b.m.mouseMove(0, 0, 300, 300);
    b.m.accessKey();
    b.m.keyDown(65, 0);
    EXPECT_TRUE(b.events.empty());
    EXPECT_EQ(b.m.模值(), 0);
    b.m.pointerLeft();
    EXPECT_EQ(b.events, (std::vector<std::string>{"鼠标移出"}));
    EXPECT_TRUE(b.s.ops.empty()) << "leaving redraws nothing while disabled";
    EXPECT_EQ(b.look(), FlatLook::Disabled);
}

TEST(FlatButtonModel, RefusedMetafileLeavesAnEmptyPicture)
{
    // The recorder has to exist before the picture is set, so that the message about the refused
    // file is caught by it and can be read back.
    ScopedMessageRecorder boxes;
    Button b;
    b.m.set类型(2);
    b.m.set图形(ControlPicture::metafile(PictureType::EnhancedMetafile, 2000, 1000));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "不支持这个文件");
    // The refused picture still counts as present, though its type is None. Type 2 therefore
    // places it beside the caption with zero size: x = (1500 - 180) / 2 = 660 and y = 600 / 2 =
    // 300.
    EXPECT_FALSE(b.m.图形().isNone());
    EXPECT_EQ(b.m.图形().type, PictureType::None);
    EXPECT_DOUBLE_EQ(b.m.pictureX(), (1500 - 180) / 2.0) << "placed with PW = PH = 0";
    EXPECT_DOUBLE_EQ(b.m.pictureY(), 300);
}

TEST(FlatButtonWidget, BevelPixelsShowRaisedHoverAndPressed)
{
    FlatButton w;
    w.resize(100, 40);
    w.show();
    const QRgb highlight = ToQColor(SystemColour(SysButtonHighlight)).rgb();
    const QRgb shadow = ToQColor(SystemColour(SysButtonShadow)).rgb();
    const QRgb light = ToQColor(SystemColour(Sys3DLight)).rgb();
    const QRgb dark = ToQColor(SystemColour(Sys3DDarkShadow)).rgb();
    // Under a system palette where these colours coincide, the pixel checks could not tell one
    // look from another, so the test stops here.
    ASSERT_NE(highlight, shadow);
    ASSERT_NE(light, dark);

    QImage img = w.shownImage();
    EXPECT_EQ(img.pixel(50, 0), highlight);
    EXPECT_EQ(img.pixel(0, 20), highlight);
    EXPECT_EQ(img.pixel(99, 20), shadow);
    EXPECT_EQ(img.pixel(50, 39), shadow);

    QSignalSpy moves(&w, &FlatButton::MouseMove);
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 20), w.mapToGlobal(QPointF(50, 20)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_FLOAT_EQ(moves.at(0).at(2).toFloat(), 750) << "positions in twips";
    img = w.shownImage();
    // At 15 twips to the pixel, the inner top line at y = 20 falls in pixel row 1, and the shadow
    // at x = 1470 in column 98, which leaves column 99 to the dark outer line.
    EXPECT_EQ(img.pixel(50, 1), light);
    EXPECT_EQ(img.pixel(98, 20), shadow);
    EXPECT_EQ(img.pixel(99, 20), dark);
    EXPECT_EQ(img.pixel(50, 39), dark);
    {
        // The filter sits on the application, so a polling timer of any object in this thread
        // would be counted. The inner scope removes it before the next events are sent.
        TimerEventCounter timers; // resting on the button runs nothing
        QTest::qWait(100);
        EXPECT_EQ(timers.count, 0);
        EXPECT_EQ(w.shownImage().pixel(50, 1), light);
    }

    QSignalSpy clicks(&w, &FlatButton::Clicked);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 20), w.mapToGlobal(QPointF(50, 20)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    img = w.shownImage();
    EXPECT_EQ(img.pixel(50, 0), shadow);
    EXPECT_EQ(img.pixel(99, 20), highlight);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 20), w.mapToGlobal(QPointF(50, 20)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(w.模值(), 1);

    // The pointer leaves: back to the raised look.
    QSignalSpy outs(&w, &FlatButton::MouseOut);
    // The hover is started again first, because a leave is reported only after a move over the
    // button. Afterwards pixel row 1 shows the face colour where the hover line was.
    QApplication::sendEvent(&w, &move);
    SendPointerLeave(w);
    EXPECT_EQ(outs.count(), 1);
    EXPECT_FALSE(w.model().pointerOver());
    EXPECT_EQ(w.shownImage().pixel(50, 1), ToQColor(w.色彩()).rgb());

    // Dragged out with the button held: the hover ends as the pointer leaves.
    QApplication::sendEvent(&w, &move);
    QApplication::sendEvent(&w, &press);
    // x = 300 is outside the 100 pixel width while the left button is held. Qt sends no Leave
    // event to a widget holding the mouse, so the position has to end the hover. The count of 2
    // includes the leave above.
    QMouseEvent drag(QEvent::MouseMove, QPointF(300, 20), w.mapToGlobal(QPointF(300, 20)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drag);
    EXPECT_EQ(outs.count(), 2);
}

TEST(FlatButtonWidget, DisabledLookGreysThePicture)
{
    FlatButton w;
    w.resize(100, 40);
    w.Set标题("");
    w.Set类型(2);
    w.Set图形(ControlPicture::fromImage(picture16()));
    // Picture left of the (empty) caption: centred, at about (42, 12).
    const QPoint at(int(std::lround(w.model().pictureX() / 15)) + 8, int(std::lround(w.model().pictureY() / 15)) + 8);
    // Adding 8 to the rounded corner gives the middle of the 16 pixel picture, about (50, 20),
    // well away from its edges.
    EXPECT_EQ(w.shownImage().pixel(at), qRgb(200, 100, 50));
    w.SetEnabled(false);
    // For (200, 100, 50), qGray would give 126 and a plain mean 116, so 100 can be told apart from
    // both.
    EXPECT_EQ(w.shownImage().pixel(at), qRgb(100, 100, 100)) << "the green part decides the grey";
}

TEST(FlatButtonWidget, SavedSettingsLeaveOutDefaults)
{
    // The name given to the constructor is also the default caption, so it is not saved while
    // unchanged. 色彩 and MousePointer are written even though nothing has set them here.
    FlatButton a(nullptr, "平钮3");
    EXPECT_EQ(a.标题(), QStringLiteral("平钮3"));
    ControlSettings bag;
    a.WriteSettings(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"色彩", "MousePointer"}));

    a.Set模式(1);
    a.Set标题("开关");
    a.SetMousePointer(2);
    ControlSettings bag2;
    a.WriteSettings(bag2);
    EXPECT_EQ(bag2.keys(), (QStringList{"模式", "色彩", "标题", "MousePointer"}));

    FlatButton b(nullptr, "平钮4");
    // The saved caption replaces the default 平钮4. The bag has no key for the enabled state, and
    // reading leaves the button enabled.
    b.ReadSettings(bag2);
    EXPECT_EQ(b.模式(), 1);
    EXPECT_EQ(b.标题(), QStringLiteral("开关"));
    EXPECT_EQ(b.MousePointer(), 2);
    EXPECT_TRUE(b.Enabled());
}

TEST(FlatButtonWidget, ClickRunsTimersButNoQueuedClickOfAnotherButton)
{
    QWidget window;
    auto* flat = new FlatButton(&window);
    auto* other = new QPushButton("删除", &window);
    flat->setGeometry(0, 0, 100, 40);
    other->setGeometry(0, 50, 100, 30);
    window.show();
    // Events left over from showing the window are handled now, so that they do not mix with those
    // queued below.
    QApplication::processEvents();
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });

    // Waiting when the flat button is clicked: a timer and a click on the other button.
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    const QPointF centre(50, 15);
    // Posted events belong to Qt, which deletes them after delivery, so they have to be allocated
    // with new.
    QCoreApplication::postEvent(other, new QMouseEvent(QEvent::MouseButtonPress, centre, other->mapToGlobal(centre),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(other, new QMouseEvent(QEvent::MouseButtonRelease, centre, other->mapToGlobal(centre),
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    // Starting at -1 makes a Clicked signal that never came differ from one that came while the
    // other button had no clicks.
    int otherClicksSeenByClick = -1;
    QObject::connect(flat, &FlatButton::Clicked, [&] { otherClicksSeenByClick = otherClicks; });
    QTest::mouseClick(flat, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));

    // The timer was still waiting when the click began, so it ran during the click. The mouse
    // events waiting in the same queue must not, or 删除 would act in the middle of another button's
    // click.
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(flat->模值(), 1);
    EXPECT_EQ(otherClicksSeenByClick, 0);
    EXPECT_EQ(otherClicks, 0);
}

TEST(FlatButtonWidget, TypedKeyIsReportedAsDownPressAndUp)
{
    FlatButton w;
    QSignalSpy downs(&w, &FlatButton::KeyDown);
    QSignalSpy presses(&w, &FlatButton::KeyPress);
    QSignalSpy ups(&w, &FlatButton::KeyUp);
    QTest::keyClick(&w, Qt::Key_A);
    QTest::keyClick(&w, Qt::Key_Down);
    ASSERT_EQ(downs.count(), 2);
    EXPECT_EQ(downs.at(0), (QVariantList{65, 0}));
    // Qt::Key_Down has a much larger value in Qt, so the widget translates it to the key code 40
    // before reporting it.
    EXPECT_EQ(downs.at(1), (QVariantList{40, 0}));
    ASSERT_EQ(presses.count(), 1) << "an arrow types nothing";
    // KeyDown names the key, 65 with or without Shift, while KeyPress carries the typed character,
    // here the lower-case 97.
    EXPECT_EQ(presses.at(0).at(0).toInt(), int('a'));
    ASSERT_EQ(ups.count(), 2);
    EXPECT_EQ(ups.at(1), (QVariantList{40, 0}));
}

TEST(FlatButtonWidget, ClosingTheWindowUnderThePointerEndsTheHover)
{
    QWidget window;
    auto* w = new FlatButton(&window);
    w->resize(100, 40);
    window.show();
    QSignalSpy outs(w, &FlatButton::MouseOut);
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 20), w->mapToGlobal(QPointF(50, 20)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    ASSERT_TRUE(w->model().pointerOver());
    // No Leave event is sent by the test, so the closing itself has to end the hover; otherwise
    // the button would still look hovered when shown again.
    window.close();
    EXPECT_EQ(outs.count(), 1);
    EXPECT_FALSE(w->model().pointerOver());
}

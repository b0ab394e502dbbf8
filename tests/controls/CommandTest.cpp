/*
 * Checks the button control at three levels: the plain functions for colours, captions and clip
 * regions, the model that holds state and layout, and the widget driven by Qt events. Most widget
 * tests set properties, show the button, send it mouse or key events, then read the model's state,
 * the pixels of its drawn surface or the signals counted by a Recorder. Events are handled before
 * the sending call returns, so the results can be read straight after. Properties can also be
 * saved to a settings bag and read back into another button.
 */
#include "controls/Command.h"
#include "controls/CommandColours.h"
#include "controls/CaptionText.h"
#include "controls/ControlSettings.h"
#include "ControlsAtRest.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Reads the picture the button has drawn for itself, not the screen. Coordinates start at 0, so a
// button of 75 by 25 ends at (74, 24).
QColor Px(const Command& b, int x, int y) { return b.surface().pixelColor(x, y); }

TEST(CommandColours, ShiftAndTint)
{
    // Channels stop at 255: 0xF0 + 48 would be 288 and gives 0xFF. The high byte does not move
    // like the other two: with -25, these go from 255 to 230 (0xE6) while the high byte goes to
    // 222 (0xDE).
    EXPECT_EQ(ShiftColour(0xF0F0F0, 48, true, false), 0xFFFFFF);
    EXPECT_EQ(ShiftColour(0xFFFFFF, -25, true, false), 0xDEE6E6);
    EXPECT_EQ(ShiftColour(0xC8D0D4, 48, true, false), 0xFAFFFF);
    // Each channel moves 176/256 of the way to white: 0x33 is 51, and 51 + 204 * 176 / 256 gives
    // 191, which is 0xBF.
    EXPECT_EQ(TintColour(0xFF9933, 176), 0xFFDFBF);
    EXPECT_EQ(ShiftColour(0x808080, -5, false, true), 0x7E7E7E);  // soft: -5 becomes -2
}

TEST(CommandColours, UnknownSchemesActAsSystemScheme)
{
    CommandColourInputs in;
    in.scheme = 1;
    const auto system = ComputeCommandColours(in);
    // Values below, between and above the known schemes must all fall back to the result of scheme
    // 1 instead of leaving colours unset.
    for (int scheme : {0, 5, -3}) {
        in.scheme = scheme;
        const auto s = ComputeCommandColours(in);
        EXPECT_EQ(s.face, system.face);
        EXPECT_EQ(s.selectFill, system.selectFill);
    }
    EXPECT_EQ(system.face, 0xC8D0D4);
}

TEST(CommandCaption, AccessKeys)
{
    // A doubled & stands for a literal one and a trailing & marks nothing, so both give 0. In
    // "&&X&Y" the pair is skipped first and the key is then Y, returned in lower case.
    const std::vector<std::pair<std::string, char32_t>> cases = {
        {"X", 0}, {"OK&", 0}, {"A&&B", 0}, {"&&X&Y", U'y'}, {"确定(&O)", U'o'}, {"&Help", U'h'}, {"", 0},
    };
    for (const auto& [caption, key] : cases) EXPECT_EQ(CaptionAccessKey(caption), key) << caption;
}

// Counts a button's signals from the moment it is built, so earlier events are not included. The
// lambdas hold this, so a copy of a recorder would not go on counting.
struct Recorder {
    int clicks = 0, downs = 0, ups = 0, overs = 0, outs = 0;
    std::vector<std::array<float, 2>> downAt;
    explicit Recorder(Command& b)
    {
        QObject::connect(&b, &Command::Click, [this] { ++clicks; });
        // MouseDown hands its arguments over by reference, and a handler may change them. The
        // recorder just copies the position, which the double click test needs.
        QObject::connect(&b, &Command::MouseDown, [this](int&, int&, float& x, float& y) { ++downs; downAt.push_back({x, y}); });
        QObject::connect(&b, &Command::MouseUp, [this](int&, int&, float&, float&) { ++ups; });
        QObject::connect(&b, &Command::MouseOver, [this] { ++overs; });
        QObject::connect(&b, &Command::MouseOut, [this] { ++outs; });
    }
};

class CommandWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Size and first drawing must be settled before a test reads pixels, hence the resize
        // before show and the events processed after it.
        button.resize(75, 25);
        button.show();
        QCoreApplication::processEvents();
    }
    // The platform's report that the pointer left the button.
    void PointerLeaves() { SendPointerLeave(button); }
    Command button{nullptr, "确定"};
};

TEST_F(CommandWidget, DialogStyleBorderCornersAndRings)
{
    // Style 3, scheme 1: dark blue frame, lighter corner pixels, plain edges.
    EXPECT_EQ(Px(button, 10, 0), QColor(0, 60, 115));
    // The lighter pixels sit one step in from the corners: (1, 1) and, on the far side, (75 - 2,
    // 25 - 2).
    EXPECT_EQ(Px(button, 1, 1), QColor(16, 77, 123));
    EXPECT_EQ(Px(button, 73, 23), QColor(16, 77, 123));
    // The pixel at (1, 10) lies on the ring just inside the frame. It is checked at rest first, so
    // the later colours must come from hover and focus.
    EXPECT_NE(Px(button, 1, 10), QColor(255, 178, 49));

    QTest::mouseMove(&button, QPoint(30, 12));
    ASSERT_TRUE(button.model().hovering());
    EXPECT_EQ(Px(button, 1, 10), QColor(255, 178, 49));   // hover ring
    EXPECT_EQ(Px(button, 10, 23), QColor(231, 150, 0));

    PointerLeaves();
    EXPECT_FALSE(button.model().hovering());
    button.setFocus();
    button.activateWindow();
    // The model is told of the focus directly, so the ring does not depend on the platform really
    // activating the window.
    button.model().FocusIn();
    EXPECT_EQ(Px(button, 1, 10), QColor(140, 174, 231));  // focus ring
}

TEST_F(CommandWidget, HoverStartsAndEndsWithEvents)
{
    Recorder rec(button);
    QTest::mouseMove(&button, QPoint(20, 10));
    // A second move within the same hover must not raise MouseOver again.
    QTest::mouseMove(&button, QPoint(21, 10));
    EXPECT_EQ(rec.overs, 1);
    PointerLeaves();
    EXPECT_EQ(rec.outs, 1);
    EXPECT_NE(Px(button, 1, 10), QColor(255, 178, 49));  // the hover ring gone
    PointerLeaves();
    EXPECT_EQ(rec.outs, 1);  // a leave without a hover ends nothing

    // Pressed, dragged out with the left button held (the platform keeps its
    // leave until the release): the hover ends as the pointer leaves.
    QTest::mouseMove(&button, QPoint(20, 10));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    // The drag is built by hand: a move has no button of its own, but the left one is listed as
    // held. At x = 200 it lies well outside the 75 pixels of width.
    QMouseEvent drag(QEvent::MouseMove, QPointF(200, 10), button.mapToGlobal(QPointF(200, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &drag);
    EXPECT_FALSE(button.model().hovering());
    EXPECT_EQ(rec.outs, 2);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 10));
    // The late leave finds the hover already ended by the drag, so MouseOut stays at 2. The
    // release at x = 200 gives no click either.
    PointerLeaves();
    EXPECT_EQ(rec.outs, 2);
    EXPECT_EQ(rec.clicks, 0);

    // Hidden under the pointer: the hover ends with it.
    QTest::mouseMove(&button, QPoint(24, 12));
    ASSERT_TRUE(button.model().hovering());
    button.hide();
    EXPECT_FALSE(button.model().hovering());
    EXPECT_EQ(rec.outs, 3);
}

TEST_F(CommandWidget, NothingRunsWhileThePointerRestsOnTheButton)
{
    QTest::mouseMove(&button, QPoint(33, 14));
    ASSERT_TRUE(button.model().hovering());
    // The counter is made after the hover has begun, so it sees just what runs while the pointer
    // rests. A hover that polled the pointer position by timer would be caught here.
    TimerEventCounter timers;
    QTest::qWait(100);
    EXPECT_EQ(timers.count, 0);
    EXPECT_TRUE(button.model().hovering());
}

TEST_F(CommandWidget, ClickRulesByButton)
{
    Recorder rec(button);
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(button.model().drawnState(), 0);  // the right button never presses
    QTest::mouseRelease(&button, Qt::RightButton, {}, QPoint(20, 10));
    QTest::mousePress(&button, Qt::MiddleButton, {}, QPoint(20, 10));
    // State 2 is the pressed look and 0 the resting one. The middle button draws the press but
    // never clicks, so a pressed look alone does not promise a Click.
    EXPECT_EQ(button.model().drawnState(), 2);
    QTest::mouseRelease(&button, Qt::MiddleButton, {}, QPoint(20, 10));
    EXPECT_EQ(rec.clicks, 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(rec.clicks, 1);
    // Released outside: no click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(rec.clicks, 1);
}

TEST_F(CommandWidget, DoubleClickRaisesOneClick)
{
    Recorder rec(button);
    // The platform's order: press, release, double click, release.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(20, 10), button.mapToGlobal(QPointF(20, 10)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &dbl);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));
    // The double click counts as a second press with its own MouseDown and MouseUp, but its
    // release raises no second Click.
    EXPECT_EQ(rec.downs, 2);
    EXPECT_EQ(rec.ups, 2);
    EXPECT_EQ(rec.clicks, 1);
    ASSERT_EQ(rec.downAt.size(), 2u);
    // The press made from a double click reports (0, 0), not the pointer's place at (20, 10).
    EXPECT_EQ(rec.downAt[1][0], 0.0f);
    EXPECT_EQ(rec.downAt[1][1], 0.0f);
}

TEST_F(CommandWidget, SpaceClicksOnlyAsAPair)
{
    Recorder rec(button);
    button.setFocus();
    QTest::keyPress(&button, Qt::Key_Space);
    EXPECT_EQ(button.model().drawnState(), 2);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(rec.clicks, 1);
    // Another key pressed in between breaks the pair, so releasing the space bar no longer clicks
    // and the count stays at 1.
    QTest::keyPress(&button, Qt::Key_Space);
    QTest::keyPress(&button, Qt::Key_A);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(rec.clicks, 1);
}

TEST_F(CommandWidget, HandlerCanChangeTheButton)
{
    // The handler writes through the reference. The model must take the changed button number back
    // before it draws the press, otherwise the state below would be 2.
    QObject::connect(&button, &Command::MouseDown, [](int& b, int&, float&, float&) { b = 2; });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(button.model().drawnState(), 0);  // treated as a right press
    EXPECT_EQ(button.model().lastButton(), 2);
}

TEST_F(CommandWidget, CheckButtonStaysPressedUntilClickedAgain)
{
    Recorder rec(button);
    button.model().Set复选(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(button.复选值());
    EXPECT_EQ(button.model().drawnState(), 2);
    // Kept to compare with the same pixel after the second click, so the release is checked in the
    // drawing as well as in the state.
    const QColor pressedTop = Px(button, 10, 3);
    QTest::mouseMove(&button, QPoint(21, 10));
    // Hovering must not replace the pressed look while the button is checked.
    EXPECT_EQ(button.model().drawnState(), 2);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(button.复选值());
    EXPECT_EQ(button.model().drawnState(), 0);
    EXPECT_NE(Px(button, 10, 3), pressedTop);
    EXPECT_EQ(rec.clicks, 2);

    // Setting the value without check mode stores it and draws nothing.
    Command plain(nullptr, "x");
    plain.resize(40, 20);
    plain.show();
    plain.Set复选值(true);
    EXPECT_TRUE(plain.复选值());
    EXPECT_EQ(plain.model().drawnState(), 0);
}

TEST_F(CommandWidget, DisabledStyle3HasItsOwnFrameAndNoClick)
{
    Recorder rec(button);
    button.SetEnabled(false);
    // The expected colours are derived from the scheme's bright face, 84 darker for the frame and
    // 24 darker for the face, so they follow the scheme instead of being fixed values.
    const ColorRef bright = button.model().colours().brightFace;
    EXPECT_EQ(Px(button, 10, 0), ToQColor(ShiftColour(bright, -84, true, false)));
    EXPECT_EQ(Px(button, 10, 10), ToQColor(ShiftColour(bright, -24, true, false)));
    // Goes past the widget's own mouse handling and reports a click to the model directly; the
    // disabled state must stop it there too.
    button.model().ClickReported();
    EXPECT_EQ(rec.clicks, 0);
}

TEST_F(CommandWidget, RegionClipsStyle3CornersAndStyle13Ellipse)
{
    // Style 3 cuts three pixels at a corner: the corner itself and its neighbour on either side,
    // while (1, 1) stays. (74, 23) is the neighbour above the bottom right corner.
    const QRegion r3 = CommandRegion(3, 75, 25);
    EXPECT_FALSE(r3.contains(QPoint(0, 0)));
    EXPECT_FALSE(r3.contains(QPoint(1, 0)));
    EXPECT_TRUE(r3.contains(QPoint(1, 1)));
    EXPECT_FALSE(r3.contains(QPoint(74, 23)));
    // The ellipse fills the 40 by 20 box, so the box's corner is outside and its middle inside.
    const QRegion r13 = CommandRegion(13, 40, 20);
    EXPECT_FALSE(r13.contains(QPoint(0, 0)));
    EXPECT_TRUE(r13.contains(QPoint(20, 10)));
}

// Two diagonals on a transparent ground: dark from the top left, light from the bottom left. With
// an even size they share no pixel, so each test point belongs to one stroke.
ControlPicture Icon16()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int i = 0; i < 16; ++i) img.setPixelColor(i, i, QColor(0, 0, 0));     // dark stroke
    for (int i = 0; i < 16; ++i) img.setPixelColor(i, 15 - i, QColor(250, 250, 60)); // light stroke
    return ControlPicture::fromImage(img, PictureType::Icon);
}

TEST(CommandToolbar, IconCentredMovesWhenPressedAndEmbossedWhenDisabled)
{
    Command b(nullptr, "");
    b.resize(24, 24);
    b.model().Set按钮类型(8);
    b.model().Set显示焦点框(false);
    b.model().Set正常图(Icon16());
    b.show();
    // (24 - 16) / 2 = 4 on both axes. The dark stroke therefore starts at (4, 4) and the light one
    // at (4, 19).
    EXPECT_EQ(b.model().pictureLeft(), 4);
    EXPECT_EQ(b.model().pictureTop(), 4);
    EXPECT_EQ(Px(b, 4, 4), QColor(0, 0, 0));
    EXPECT_EQ(Px(b, 4, 19), QColor(250, 250, 60));

    // Hovered: the raised edge (scheme 1: white above left, grey below right).
    QTest::mouseMove(&b, QPoint(10, 10));
    EXPECT_EQ(Px(b, 0, 5), QColor(255, 255, 255));
    EXPECT_EQ(Px(b, 23, 5), QColor(128, 128, 128));
    EXPECT_EQ(Px(b, 4, 4), QColor(0, 0, 0));  // the icon stays in place

    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Px(b, 0, 5), QColor(128, 128, 128));  // sunken
    EXPECT_EQ(Px(b, 5, 5), QColor(0, 0, 0));        // moved by (1, 1)
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(10, 10));

    b.SetEnabled(false);
    // Only the dark stroke shows: shadow at (0,0) offset, highlight one pixel lower right.
    EXPECT_EQ(Px(b, 4, 4), QColor(128, 128, 128));
    // The light stroke is left out of the disabled picture, so the plain face shows where it
    // began.
    EXPECT_EQ(Px(b, 4, 19), QColor(212, 208, 200));
    // The last dark pixel (15, 15) is drawn at (19, 19), and its highlight one further at (20,
    // 20), where no shadow covers it.
    EXPECT_EQ(Px(b, 20, 20), QColor(255, 255, 255));
}

TEST(CommandToolbar, TransparentColourAndBlankCaption)
{
    Command b(nullptr, "   ");
    b.resize(60, 24);
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));                 // &HFF0000: the toolbars' transparent colour
    img.setPixelColor(3, 3, QColor(10, 200, 10));
    // A colour number holds blue in its high byte, so 0xFF0000 equals the picture's fill of
    // QColor(0, 0, 255). Pixels of that colour are not drawn, which the point (5, 5) checks.
    b.model().Set文字色(0xFF0000);
    b.model().Set正常图(ControlPicture::fromImage(img));
    b.show();
    // (60 - 16) / 2 = 22: the three blanks take no room beside the picture.
    EXPECT_EQ(b.model().pictureLeft(), 22);      // a blank caption centres the picture
    const int x = b.model().pictureLeft(), y = b.model().pictureTop();
    EXPECT_EQ(Px(b, x + 3, y + 3), QColor(10, 200, 10));
    EXPECT_NE(Px(b, x + 5, y + 5), QColor(0, 0, 255));
}

TEST(CommandSettings, MissingStyleGivesPlainFaceAndRoundTrips)
{
    Command b(nullptr, "保存");
    ControlSettings bag;
    // Just the caption is in the bag. Reading must therefore set the style to its value for a
    // missing entry, 2, and not keep the 3 a new button starts with.
    bag.write("TX", QStringLiteral("保存(&S)"));
    b.model().ReadSettings(bag);
    EXPECT_EQ(b.model().按钮类型(), 2);
    EXPECT_EQ(b.model().accessKey(), U's');
    b.resize(60, 20);
    b.show();
    EXPECT_EQ(Px(b, 0, 0), ToQColor(SystemColour(SysButtonFace)));  // face only, no border

    ControlSettings out;
    b.model().Set背景色(0x80FF80);
    b.model().WriteSettings(out);
    // The bag keeps the order of writing. First key, last key and the count of 22 together pin the
    // saved layout, so a property added or moved shows up here.
    EXPECT_EQ(out.keys().first(), "BTYPE");
    EXPECT_EQ(out.keys().last(), "VALUE");
    EXPECT_EQ(out.keys().size(), 22);
    // This button starts with another caption and default colours, so the matches below can come
    // only from the bag.
    Command c(nullptr, "c");
    c.model().ReadSettings(out);
    EXPECT_EQ(c.model().背景色(), 0x80FF80);
    EXPECT_EQ(c.model().背景提示色(), b.model().背景提示色());  // run-time write left it alone
    EXPECT_EQ(c.model().Caption(), "保存(&S)");
}

TEST(CommandSettings, ZeroHeightNeverDraws)
{
    // The model works without a widget; its draw callback is all that is needed to count drawings.
    CommandModel m;
    int draws = 0;
    m.on.draw = [&] { ++draws; };
    m.Resize(50, 0);
    // True forces a drawing even when nothing changed, but with a height of 0 there is still
    // nothing to draw on.
    m.RedrawButton(0, true);
    EXPECT_EQ(draws, 0);
    // Getting a real size draws once by itself, without a separate redraw call.
    m.Resize(50, 20);
    EXPECT_EQ(draws, 1);
    m.RedrawButton(0, false);  // same state and caption: skipped
    EXPECT_EQ(draws, 1);
}

TEST(CommandOwnColours, HoverFaceComesFromTheHoverColour)
{
    Command b(nullptr, "确定");
    b.resize(75, 25);
    // With scheme 2 the button uses its own colours. The low byte is red, so 0x0000FF is a red
    // hover face against the green 0x80FF80.
    b.model().Set色彩配置(2);
    b.model().Set背景色(0x80FF80);
    b.model().Set背景提示色(0x0000FF);
    b.show();
    QCoreApplication::processEvents();
    // (10, 12) lies left of the caption, so the sample is pure face and not text.
    const QColor normal = Px(b, 10, 12);
    QTest::mouseMove(&b, QPoint(13, 11));
    ASSERT_TRUE(b.model().hovering());
    const QColor hover = Px(b, 10, 12);
    EXPECT_GT(hover.red(), hover.green());   // drawn from the red hover face
    EXPECT_GT(normal.green(), normal.red());
    EXPECT_EQ(b.model().背景色(), 0x80FF80);  // restored after the redraw
}

TEST(CommandLayout, PictureAboveCaption)
{
    Command b(nullptr, "帮助");
    b.resize(60, 50);
    b.model().Set正常图(Icon16());
    b.model().Set图的位置(2);
    b.show();
    const QRect cap = b.model().captionRect();
    // Two Chinese characters of 12 pixels make 24. The picture is centred on its own, (60 - 16) /
    // 2 = 22, and ends 2 pixels above the caption.
    EXPECT_EQ(cap.width(), 24);
    EXPECT_EQ(b.model().pictureLeft(), 22);
    EXPECT_EQ(b.model().pictureTop(), cap.top() - 16 - 2);
}

}  // namespace

namespace {

TEST(CommandCaptionDrawing, TextCentredWithAccessKeyUnderlined)
{
    Command b(nullptr, "确定(&O)");
    b.resize(75, 25);
    b.show();
    // "确定(O)": 2 CJK + 3 ASCII = 42 px, centred; one line of 12 px.
    const QRect cap = b.model().captionRect();
    EXPECT_EQ(cap.width(), 42);
    EXPECT_EQ(cap.height(), 12);
    // Worked out: 1 + (74 - 42) / 2 = 17, so the underline runs from x = 17 + 30 = 47 to 52.
    EXPECT_EQ(cap.left(), 1 + (75 - 1 - 42) / 2 - 0);  // dx = (W - R) / 2 with R = 1 + 42
    const QImage& img = b.surface();
    // The underline of "O" (the 5th cell: x from left + 24 + 6) on the caption's last row.
    const int ux = cap.left() + 24 + 6;
    const int uy = cap.top() + 11;
    for (int x = ux; x < ux + 6; ++x) EXPECT_EQ(img.pixelColor(x, uy), QColor(0, 0, 0)) << x;
    // x = 40 is the last column of the second character. It must stay clear, as the line belongs
    // under the access key alone.
    EXPECT_NE(img.pixelColor(ux - 7, uy), QColor(0, 0, 0));
}

TEST(CommandCaptionDrawing, LongCaptionWrapsAtBlanks)
{
    // At 6 pixels a letter, "Save all" takes 48 and fits into 60, while the whole text would take
    // 84. The blank at the break is dropped, and two lines of 12 give the height of 24.
    const CaptionLayout layout = LayoutCaptionText("Save all books", 60, 12);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0], "Save all");
    EXPECT_EQ(layout.lines[1], "books");
    EXPECT_EQ(layout.height(), 24);
    const CaptionLayout amp = LayoutCaptionText("A && B", 100, 12);
    EXPECT_EQ(amp.lines[0], "A & B");
    // An underline line of -1 means that there is no access key; the doubled & became plain text.
    EXPECT_EQ(amp.underlineLine, -1);
}

}  // namespace

namespace {

TEST(CommandPointer, HandPointerIsTheButtonsOwn)
{
    Command b(nullptr, "工具");
    b.model().Set手形指针(true);
    // The hand is a bitmap cursor made by the control, not Qt's own hand shape, with its hot spot
    // at (6, 0). Switching it off must bring back the arrow as well as the number 1.
    EXPECT_EQ(b.model().MousePointer(), 99);
    EXPECT_EQ(b.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(b.cursor().hotSpot(), QPoint(6, 0));
    b.model().Set手形指针(false);
    EXPECT_EQ(b.model().MousePointer(), 1);
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace

namespace {

// One solid colour, so any pixel inside the picture has the same expected value.
ControlPicture RedSquare()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(200, 40, 40));
    return ControlPicture::fromImage(img);
}

TEST(CommandPictureLooks, GreyUntilHoveredAndDropShadow)
{
    Command b(nullptr, "");
    b.resize(40, 24);
    b.model().Set按钮类型(8);
    b.model().Set正常图(RedSquare());
    b.model().Set使用黑白图(true);
    b.show();
    QCoreApplication::processEvents();
    // Three pixels in from the corner is safely inside the 8 by 8 picture.
    const int x = b.model().pictureLeft() + 3, y = b.model().pictureTop() + 3;
    // 0.59 * 40 + round(0.3 * 200) + 0.11 * 40 = 88
    EXPECT_EQ(Px(b, x, y), QColor(88, 88, 88));
    QTest::mouseMove(&b, QPoint(15, 9));
    ASSERT_TRUE(b.model().hovering());
    EXPECT_EQ(Px(b, x, y), QColor(200, 40, 40));

    Command fx(nullptr, "");
    fx.resize(40, 24);
    fx.model().Set按钮类型(8);
    fx.model().Set正常图(RedSquare());
    fx.model().Set特殊效果(3);
    fx.show();
    // The picture's own pixels end at offset 7, so offset 8 is the first place where the shadow is
    // not covered. The check one pixel back shows that the picture is drawn over its shadow.
    const int r = fx.model().pictureLeft() + 8, bottom = fx.model().pictureTop() + 8;
    // One pixel below right of the picture: the shadow in face - 40.
    EXPECT_EQ(Px(fx, r, bottom), ToQColor(ShiftColour(fx.model().colours().face, -40, false, false)));
    EXPECT_EQ(Px(fx, r - 1, bottom - 1), QColor(200, 40, 40));
}

}  // namespace

namespace {

TEST(CommandEnabled, WidgetAndPropertyStayInStep)
{
    QWidget window;
    Command b(&window, "删除");
    b.resize(60, 22);
    window.show();
    // This is Qt's own call, not the control's SetEnabled; the property has to follow it.
    b.setEnabled(false);
    EXPECT_FALSE(b.Enabled());
    b.SetCaption("删除(&D)");  // a later property write keeps it disabled
    EXPECT_FALSE(b.isEnabled());
    b.SetEnabled(true);
    EXPECT_TRUE(b.isEnabled());
    // Qt disables the children together with their window, so the button gets that change too. It
    // must not take it for its own, or it would stay disabled once the window is enabled again.
    window.setEnabled(false);  // a disabled window leaves the property alone
    EXPECT_TRUE(b.Enabled());
}

}  // namespace

// A window that builds its buttons afresh: Alt with the access key clicks the
// button now showing it, not one removed or hidden before.
TEST(CommandAccessKey, AltKeyClicksTheButtonNowShowingIt)
{
    QWidget window;
    window.resize(200, 100);
    // Deleted at once, so its claim on Alt+S must go with it. Otherwise two buttons would hold the
    // same key.
    delete new Command(&window, "保存(&S)");
    auto* hidden = new Command(&window, "存(&S)");
    hidden->hide();
    auto* shown = new Command(&window, "保存(&S)");
    shown->setGeometry(10, 10, 80, 24);
    window.show();
    window.activateWindow();
    // Shortcuts work only in the active window, so the test stops here if the platform does not
    // activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Recorder r(*shown);
    // The key goes to the window and not to the button, so the click can come only by way of the
    // access key.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(r.clicks, 1);
}

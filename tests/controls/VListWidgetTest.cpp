// The one-line list as a window shows it: painted fills, icons and colours,
// mouse and keys through Qt, pictures it refuses and its saved settings.
#include "controls/ControlSettings.h"
#include "controls/VList.h"
#include "core/MessageBoxes.h"
#include "ControlsAtRest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);

// Gives the opaque QRgb form that pixel() returns, so a palette constant can be compared with a
// painted pixel directly.
QRgb rgbOf(ColorRef c) { return ToQColor(c).rgb(); }

// Here button is the one that caused the event and buttons are those still held after it: a
// release passes no held button, a drag passes no causing one. sendEvent returns after the widget
// has handled the event, so tests can check the result at once.
void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, mods);
    QApplication::sendEvent(&w, &e);
}

// Hands a drag event straight to the list, as the platform's drag machinery
// does once the pointer is over it.
void deliver(QWidget& w, QEvent& e)
{
    // event() is protected in QWidget but public in QObject. The cast makes the call possible, and
    // virtual dispatch still reaches the list's own handler.
    static_cast<QObject&>(w).event(&e);
}

// A list 200 x 100 with a single border, white background, black text.
struct ListWidget {
    VList w;

    // Item i has the text 项i, the data value i * 10 and -1 as its second argument. The different
    // data values let a test see whether they move along with their items.
    explicit ListWidget(int style, int items = 3, int width = 200, int height = 100)
    {
        w.Set样式(style);
        w.Set底色(Rgb(255, 255, 255));
        w.resize(width, height);
        for (int i = 0; i < items; ++i)
            w.AddItem(QStringLiteral("项") + QString::number(i), -1, i * 10);
        // The scroll range is brought up to date first and the list is drawn after that. Tests
        // that add items later and then read pixels repeat both calls.
        w.刷新();
        w.显示();
    }

    // Takes client coordinates, without the border, whereas mouse events need widgetPoint to add
    // it.
    QRgb at(int x, int y) const { return w.surface().pixel(x, y); }

    // Client point -> widget point (inside the border).
    QPoint widgetPoint(int x, int y) const { return {x + w.borderInset(), y + w.borderInset()}; }

    // Pass Qt::LeftButton to continue a drag; the default is a plain hover.
    void move(int x, int y, Qt::MouseButtons buttons = Qt::NoButton)
    {
        sendMouse(w, QEvent::MouseMove, widgetPoint(x, y), Qt::NoButton, buttons);
    }
    void press(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sendMouse(w, QEvent::MouseButtonPress, widgetPoint(x, y), Qt::LeftButton, Qt::LeftButton, mods);
    }
    void release(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sendMouse(w, QEvent::MouseButtonRelease, widgetPoint(x, y), Qt::LeftButton, Qt::NoButton, mods);
    }

    // Counts exact matches only, so the blended edge pixels of smoothed text are left out. QRect's
    // bottom() and right() are the last row and column inside the area, hence the <= in both
    // loops.
    int countColour(QRect area, QRgb colour) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += w.surface().pixel(x, y) == colour;
        return n;
    }
};

} // namespace

TEST(VListWidget, RowBoxesShowSelectionHoverAndPressedFills)
{
    ListWidget l(1);
    const int rt = l.w.model().highlightRight();
    // The pixel positions below rest on this edge, so the test stops if it differs.
    ASSERT_EQ(rt, 195); // no bar, single border: 200 - 6 + 4 - 3
    // Row 2 (item 1): y = 23, box (1, 20)-(195, 40).
    EXPECT_EQ(l.at(190, 30), kWhite);
    l.w.SetListIndex(1);
    EXPECT_EQ(l.at(190, 30), rgbOf(kVListSelectionFill));
    EXPECT_EQ(l.at(1, 30), rgbOf(kVListBoxOutline));
    // The right edge is exclusive: the outline is at 194 and column 195 stays white. The bottom
    // works the same way, with the outline at 39 for a box ending at 40.
    EXPECT_EQ(l.at(rt - 1, 30), rgbOf(kVListBoxOutline));
    EXPECT_EQ(l.at(190, 20), rgbOf(kVListBoxOutline));
    EXPECT_EQ(l.at(190, 39), rgbOf(kVListBoxOutline));
    EXPECT_EQ(l.at(rt, 30), kWhite);

    l.move(100, 30); // hovering the current item: the hover fill wins
    EXPECT_EQ(l.at(190, 30), rgbOf(kVListHoverFill));
    l.move(100, 11); // item 0 hovered, item 1 back to the selection fill
    EXPECT_EQ(l.at(190, 11), rgbOf(kVListHoverFill));
    EXPECT_EQ(l.at(190, 30), rgbOf(kVListSelectionFill));

    l.press(100, 11);
    EXPECT_EQ(l.at(190, 11), rgbOf(kVListPressedFill));
    l.release(100, 11);
    // The press alone only changed the fill; item 0 is checked as current after the release.
    EXPECT_EQ(l.w.ListIndex(), 0);
}

TEST(VListWidget, Style3HoverBoxHasNoOutlineUntilPressed)
{
    ListWidget l(3);
    const int rt = l.w.model().highlightRight();
    // Row 1: G = 18; the plain hover box is (1, 3)-(rt, 18) without outline.
    l.move(100, 10);
    EXPECT_EQ(l.at(1, 10), rgbOf(kVListHoverFill));
    // The fill reaches the last column of the box, which is how the missing outline shows.
    EXPECT_EQ(l.at(rt - 1, 10), rgbOf(kVListHoverFill));
    EXPECT_EQ(l.at(100, 2), kWhite);
    l.press(100, 10);
    // Pressed: (1, 1)-(rt, 20), outlined, filled yellow.
    EXPECT_EQ(l.at(1, 10), rgbOf(kVListBoxOutline));
    // The pressed box starts at y = 1, so it is larger than the hover box, which left y = 2 white.
    EXPECT_EQ(l.at(100, 1), rgbOf(kVListBoxOutline));
    EXPECT_EQ(l.at(rt - 5, 10), rgbOf(kVListPressedFill));
}

TEST(VListWidget, Style3DrawsEachItemInItsOwnColour)
{
    ListWidget l(3, 0);
    l.w.Set文本色(Rgb(0, 0, 255));
    // In this style the second argument of AddItem is the text colour of the item; -1 falls back
    // to 文本色.
    l.w.AddItem("红色项目", 255); // 255 is pure red as a colour value
    l.w.AddItem("普通项目", -1);
    l.w.刷新();
    l.w.显示();
    // Rows are 18 pixels apart, starting at y = 2 and y = 20. The areas are 16 high, so neither
    // reaches into the other row.
    const QRect row1(0, 2, 150, 16);
    const QRect row2(0, 20, 150, 16);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    // The minimum is low because only fully coloured pixels count, while the zero for the other
    // colour shows that no item takes its neighbour's.
    EXPECT_GT(l.countColour(row1, red), 20);
    EXPECT_EQ(l.countColour(row1, blue), 0);
    EXPECT_GT(l.countColour(row2, blue), 20);
    EXPECT_EQ(l.countColour(row2, red), 0);
}

TEST(VListWidget, IconsComeFromTheirSheetCellWithMagentaLeftOut)
{
    // A sheet of 10 x 2 cells, all magenta but cell 12 (at 64, 32), which is
    // green with a magenta corner.
    QImage sheet(320, 64, QImage::Format_RGB32);
    // Cell 12 of a sheet ten cells wide is column 2 of row 1, hence (64, 32). Leaving everything
    // else transparent makes a wrong cell show up as missing green.
    sheet.fill(kVListTransparent);
    for (int y = 32; y < 64; ++y)
        for (int x = 64; x < 96; ++x)
            if (x >= 72 || y >= 40)
                sheet.setPixel(x, y, qRgb(0, 160, 0));

    ListWidget l(2, 0); // 38-pixel rows: 32 x 32 icons at (4, 4)
    l.w.Set头像(ControlPicture::fromImage(sheet));
    l.w.AddItem("icon", 12);
    l.w.AddItem("none", -1);
    l.w.刷新();
    l.w.显示();
    // Pixel (20, 20) of the cell, past its 8 x 8 magenta corner.
    EXPECT_EQ(l.at(4 + 20, 4 + 20), qRgb(0, 160, 0));
    EXPECT_EQ(l.at(4 + 2, 4 + 2), kWhite) << "magenta is not drawn";
    // The second row starts at 2 + 38 = 40, so its icon would be at y = 42.
    EXPECT_EQ(l.at(4 + 20, 42 + 20), kWhite) << "no icon for -1";

    ListWidget small(1, 0); // style 1: the cell scaled to 16 x 16 at (4, 4)
    small.w.Set头像(ControlPicture::fromImage(sheet));
    small.w.AddItem("icon", 12);
    small.w.刷新();
    small.w.显示();
    // At half size, point 12 of the icon comes from about point 24 of the cell, which is green.
    EXPECT_EQ(small.at(4 + 12, 4 + 12), qRgb(0, 160, 0));
    // x = 24 is past the icon's right edge at 4 + 16 = 20.
    EXPECT_EQ(small.at(4 + 20, 4 + 12), kWhite) << "only 16 pixels wide";
}

TEST(VListWidget, IconGridCellsHighlightAroundTheIcon)
{
    ListWidget l(0, 4, 200, 150);
    l.w.SetListIndex(3); // cell l = 2, k = 2: box (76, 56)-(154, 114)
    // Item 3 of a two-column grid is in the second column and second row, and this point is just
    // inside its box.
    EXPECT_EQ(l.at(80, 60), rgbOf(kVListSelectionFill));
    EXPECT_EQ(l.at(76, 80), rgbOf(kVListBoxOutline));
    EXPECT_EQ(l.at(153, 80), rgbOf(kVListBoxOutline));
    // This point belongs to item 1, directly above, which must stay unmarked.
    EXPECT_EQ(l.at(80, 5), kWhite);
}

TEST(VListWidget, BackgroundPictureIsTiledAtItsOwnSize)
{
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(qRgb(200, 0, 0));
    // A single odd pixel at the corner marks where each tile begins; a stretched or shifted
    // picture would not show it at multiples of 10.
    tile.setPixel(0, 0, qRgb(0, 0, 200));
    // No items, so no text or box covers the background.
    ListWidget l(1, 0);
    l.w.Set图形(ControlPicture::fromImage(tile));
    EXPECT_EQ(l.at(5, 5), qRgb(200, 0, 0));
    EXPECT_EQ(l.at(10, 20), qRgb(0, 0, 200)) << "the next tile starts at 10, 20";
}

TEST(VListWidget, MetafilesAndUnreadablePicturesAreRefused)
{
    // Collects the message boxes so that the test can read their text, icon and title.
    ScopedMessageRecorder boxes;
    ListWidget l(1);
    l.w.Set图形(ControlPicture::metafile(PictureType::Metafile, 500, 500));
    l.w.Set头像(ControlPicture::metafile(PictureType::EnhancedMetafile, 500, 500));
    ASSERT_EQ(boxes->shown.size(), 2u);
    for (const MessageRequest& r : boxes->shown) {
        EXPECT_EQ(r.text, "不支持这个文件");
        EXPECT_EQ(r.icon, MessageIcon::None);
        EXPECT_EQ(r.title, ProgramTitle);
    }
    // A refused picture leaves an empty picture behind and not the state of having none: isNone()
    // is false although the type is None and the size is 0 x 0.
    EXPECT_FALSE(l.w.图形().isNone());
    EXPECT_EQ(l.w.图形().type, PictureType::None);
    EXPECT_EQ(l.w.头像().pixelSize(), QSize(0, 0));
    EXPECT_EQ(l.at(190, 10), kWhite) << "an empty picture paints nothing";

    QTemporaryDir dir;
    // Returns the full path of the new file. The QFile is closed when the lambda ends, so the
    // bytes are on disk before the file is read back.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    QByteArray wmf(22, '\0');
    wmf[0] = char(0xD7); wmf[1] = char(0xCD); wmf[2] = char(0xC6); wmf[3] = char(0x9A);
    QByteArray emf(88, '\0');
    emf[0] = 1;
    // Overwrites four bytes in place, so the array keeps its length of 88.
    emf.replace(40, 4, " EMF");
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::blue);
    png.save(dir.filePath("ok.png"));
    // Two metafiles, a file whose content is no picture, and a path that does not exist: all four
    // must end in one message and an empty picture.
    const QString files[] = {write("a.wmf", wmf), write("b.emf", emf), write("c.bmp", "not a picture"),
                             dir.filePath("missing.bmp")};
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        // Cleared for each file so that the count of 1 belongs to this file alone.
        boxes->shown.clear();
        const ControlPicture p = AcceptControlPictureFile(f);
        EXPECT_EQ(boxes->shown.size(), 1u);
        EXPECT_FALSE(p.isNone());
        EXPECT_EQ(p.type, PictureType::None);
    }
    boxes->shown.clear();
    // The counterpart to the refused files: a readable picture gives no message and keeps its type
    // and size.
    const ControlPicture ok = AcceptControlPictureFile(dir.filePath("ok.png"));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(ok.type, PictureType::Bitmap);
    EXPECT_EQ(ok.pixelSize(), QSize(8, 8));
}

TEST(VListWidget, ClicksAndKeysReachTheWindowAsEvents)
{
    ListWidget l(1, 8);
    QSignalSpy clicks(&l.w, &VList::Click);
    QSignalSpy downs(&l.w, &VList::MouseDown);
    QSignalSpy keys(&l.w, &VList::KeyDown);
    // y = 30 is in the second row, which starts at 21, so the item is 1.
    l.press(50, 30);
    l.release(50, 30);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(l.w.ListIndex(), 1);
    // Stops here if no event came, because at(0) below needs one.
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0).at(4).toInt(), 1) << "the row number of the press";

    QTest::keyClick(&l.w, Qt::Key_Down);
    EXPECT_EQ(l.w.ListIndex(), 2);
    EXPECT_EQ(clicks.count(), 2);
    ASSERT_EQ(keys.count(), 1);
    // The window receives key code 40 and not Qt's own value for the Down key.
    EXPECT_EQ(keys.at(0).at(0).toInt(), 40);

    QSignalSpy doubles(&l.w, &VList::doubleClick);
    sendMouse(l.w, QEvent::MouseButtonDblClick, l.widgetPoint(50, 30), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubles.count(), 1);
}

TEST(VListWidget, ScrollBarFollowsTheListAndScrollsIt)
{
    ListWidget l(1, 3);
    // The list is not shown in this test, so isVisible() would be false either way; isHidden()
    // tells whether the bar itself was hidden.
    EXPECT_TRUE(l.w.scrollBar()->isHidden());
    for (int i = 3; i < 8; ++i)
        l.w.AddItem(QString::number(i), -1);
    l.w.刷新();
    EXPECT_FALSE(l.w.scrollBar()->isHidden());
    // The bar starts at 181 and is 17 wide, so it ends at 198 and leaves the two-pixel border
    // free. Its height is 100 - 2 * 2 = 96.
    EXPECT_EQ(l.w.scrollBar()->geometry(), QRect(200 - 19, 2, 17, 96));
    EXPECT_EQ(l.w.scrollBar()->maximum(), 6);

    l.w.scrollBar()->setValue(2); // the user drags the bar
    EXPECT_EQ(l.w.滚动条值(), 2);
    // y = 11 is the middle of the top row whatever the scroll value is.
    l.press(50, 11);
    l.release(50, 11);
    EXPECT_EQ(l.w.ListIndex(), 2) << "the top row now shows item 2";

    // Clear hides the bar and resets the scroll value by itself, without 刷新.
    l.w.Clear();
    EXPECT_TRUE(l.w.scrollBar()->isHidden());
    EXPECT_EQ(l.w.滚动条值(), 0);
}

TEST(VListWidget, DropsOfOtherProgramsAreTakenOnlyWhenTheWindowSaysSo)
{
    ListWidget l(1);
    QMimeData data;
    data.setText("外来文字");
    const QPoint at = l.widgetPoint(30, 30);

    QDropEvent refused(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Nothing is connected to oleDragDrop yet, so no handler sets an effect and the drop is turned
    // down.
    deliver(l.w, refused);
    EXPECT_FALSE(refused.isAccepted());

    QString received;
    // The handler answers through the effect reference: 1 becomes a copy and 2, further down, a
    // move. The direct call matters, as the answer has to be there when the signal returns.
    QObject::connect(&l.w, &VList::oleDragDrop,
                     [&](const QMimeData* d, int& effect, int, int, float, float y) {
                         received = d->text();
                         // The drop was sent at a widget point that includes the border, and the
                         // handler gets the client coordinate without it.
                         EXPECT_FLOAT_EQ(y, 30);
                         effect = 1;
                     });
    QDropEvent taken(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(l.w, taken);
    EXPECT_TRUE(taken.isAccepted());
    EXPECT_EQ(taken.dropAction(), Qt::CopyAction);
    EXPECT_EQ(received, QStringLiteral("外来文字"));

    // Starts at -1 so that a handler that was not called cannot pass for a reported state.
    int lastState = -1;
    QObject::connect(&l.w, &VList::oleDragOver,
                     [&](const QMimeData*, int& effect, int, int, float, float, int state) {
                         lastState = state;
                         effect = 2;
                     });
    QDragMoveEvent over(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(l.w, over);
    EXPECT_EQ(lastState, 2);
    EXPECT_TRUE(over.isAccepted());
    EXPECT_EQ(over.dropAction(), Qt::MoveAction);
}

TEST(VListWidget, SavedSettingsRoundTripInTheirOrder)
{
    ListWidget a(3);
    a.w.Set文本色(Rgb(1, 2, 3));
    a.w.Set多个选取(true);
    a.w.Set列表头("名称,20,金额,110");
    ControlSettings bag;
    a.w.WriteSettings(bag);
    // The comparison is on an ordered list, so a new setting or a changed order of writing has to
    // be reflected here.
    EXPECT_EQ(bag.keys(), (QStringList{"Enabled", "图标宽", "列表高", "底色", "文本色", "Font", "BorderStyle",
                                       "图形", "头像", "样式", "多个选取", "可否交换位置", "列表头"}));

    VList b;
    // Reads into a list with its own defaults, so the values below that differ from them must have
    // come from the bag.
    b.ReadSettings(bag);
    EXPECT_EQ(b.样式(), 3);
    EXPECT_EQ(b.文本色(), Rgb(1, 2, 3));
    EXPECT_EQ(b.底色(), Rgb(255, 255, 255));
    EXPECT_TRUE(b.多个选取());
    EXPECT_FALSE(b.可否交换位置());
    // The header is saved as text, and reading it also rebuilds the columns.
    EXPECT_EQ(b.model().columns().count(), 2);
    EXPECT_TRUE(b.图形().isNone());
}

TEST(VListWidget, FixedWidthTextFitsGbkBytes)
{
    // The width counts GBK bytes, two for a Chinese character. Alignment 0 is left, 1 is centred
    // and 2 is right.
    struct Case {
        const char* text;
        int width;
        int alignment;
        const char* expected;
    };
    // Text that is too long gives way to dots: abcdef in 5 keeps two letters and three dots. In
    // the last case three bytes are left for text, which would split 乙; it is kept whole and one
    // dot is dropped, 4 + 2 = 6. When centring leaves an odd number of spaces, the extra one goes
    // to the right.
    const Case cases[] = {
        {"abcdef", 5, 0, "ab..."},
        {"abc", 3, 0, "abc"},
        {"abcd", 3, 0, "..."},
        {"ab", 6, 1, "  ab  "},
        {"ab", 5, 1, " ab  "},
        {"ab", 5, 2, "   ab"},
        {"甲乙丙", 5, 0, "甲..."},
        {"甲乙丙丁", 6, 0, "甲乙.."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VList::定长字符串(QString::fromUtf8(c.text), c.width, c.alignment), QString::fromUtf8(c.expected))
            << c.text << " into " << c.width;

    // A two-column header lays a row out as one line.
    const VListColumns cols = VListColumns::parse("名称,20,金额,110");
    // The tab separates the cells. 货款 takes 4 of 20 bytes and is followed by 16 spaces; 1234 is
    // centred in 10 with three spaces on each side. Two spaces follow each column, the last one
    // included.
    EXPECT_EQ(cols.layOutRow(QStringLiteral("货款\t1234")),
              QStringLiteral("货款") + QString(16, ' ') + "  " + "   1234   " + "  ");
}

TEST(VListWidget, DragReordersTheCurrentItemWithTheSizeAllPointer)
{
    ListWidget l(1, 5);
    l.w.Set可否交换位置(true);
    QSignalSpy moved(&l.w, &VList::itemMoved);
    // A first full click is needed because only the current item can be dragged.
    l.press(50, 11);
    l.release(50, 11); // item 0 becomes current
    l.press(50, 11);
    // Row 3 covers y = 59 to 77, and the held button makes this move part of the drag.
    l.move(50, 68, Qt::LeftButton); // over item 3
    EXPECT_EQ(l.w.cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(l.at(190, 68), rgbOf(kVListPressedFill)) << "the target shows the pressed box";
    l.release(50, 68);
    EXPECT_EQ(l.w.cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 3);
    EXPECT_EQ(l.w.List(3), QStringLiteral("项0"));
    EXPECT_EQ(l.w.ItemData(3), 0);
    // Item 1, with the value 10, moved up to index 0 when item 0 was taken out.
    EXPECT_EQ(l.w.ItemData(0), 10) << "data values travel with their items";
    EXPECT_EQ(l.w.ListIndex(), 3);
}

TEST(VListWidget, LeavingTheListEndsTheHoverOnce)
{
    ListWidget l(1, 12);
    // The list has to be on show for hide() at the end of the test to have an effect.
    l.w.show();
    QSignalSpy outs(&l.w, &VList::MouseOut);
    l.move(50, 30);
    EXPECT_TRUE(l.w.model().pointerOver());
    EXPECT_TRUE(l.w.toolTip().isEmpty());
    {
        // Counts timer events only within this block. The hover has to last without polling the
        // pointer's position.
        TimerEventCounter timers; // resting on a row runs nothing
        QTest::qWait(100);
        EXPECT_EQ(timers.count, 0);
        EXPECT_NE(l.w.model().hoverIndex(), -1);
    }
    SendPointerLeave(l.w);
    // The second leave comes without a move in between, so it must not raise MouseOut again.
    SendPointerLeave(l.w);
    EXPECT_EQ(outs.count(), 1);
    EXPECT_EQ(l.w.model().hoverIndex(), -1);
    EXPECT_EQ(l.w.toolTip(), QStringLiteral("12 个对象"));

    // Dragged out with the button held: the hover ends as the pointer leaves.
    l.move(50, 30);
    l.press(50, 30);
    // x = 260 is past the list's width of 200. With the button held the list still receives moves,
    // so it has to tell from the position that the pointer is outside.
    l.move(260, 30, Qt::LeftButton);
    EXPECT_EQ(outs.count(), 2);
    l.release(260, 30);

    // Hidden under the pointer: the hover ends with it.
    l.move(50, 30);
    l.w.hide();
    // No leave event is sent by the test here; hiding alone must end the hover and raise the third
    // MouseOut.
    EXPECT_EQ(outs.count(), 3);
    EXPECT_FALSE(l.w.model().pointerOver());
}

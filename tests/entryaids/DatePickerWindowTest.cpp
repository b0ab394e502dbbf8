// The date picker driven as a user drives it: clicks on the grid, the bars
// and the today link, keys in the year box, Escape to close.
#include "core/DateText.h"
#include "entryaids/DatePicker.h"
#include "entryaids/MonthGridView.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>

namespace {

// Fixture for tests that open the real window through InputRQ and work it from inside that
// blocking call. The helpers turn days, arrows and the today link into pixel positions, so the
// clicks take the same path through the widgets as a user's.
class DatePickerWindow : public ::testing::Test {
protected:
    // Pins today to 2026-12-14, on which the expected today link, the marked day and the result
    // for a start text that is no date all depend.
    ScopedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};

    // Runs InputRQ with the start text while `drive` works the open window;
    // a window the drive leaves open is closed afterwards.
    static std::string Run(std::string_view start, const std::function<void(InRQ&)>& drive)
    {
        bool driven = false;
        // The drive is queued before InputRQ is called, because that call returns only once the
        // window has closed. The timer fires inside the picker's own event loop, when Shown() can
        // already find the window.
        QTimer::singleShot(0, [&] {
            InRQ* picker = InRQ::Shown();
            if (!picker) {
                ADD_FAILURE() << "no picker is shown";
                return;
            }
            driven = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
            drive(*picker);
            // Without this a drive that picks nothing would leave InputRQ waiting and the test
            // would hang. After a pick the window is already hidden, and the picked result must
            // not be disturbed by a reject.
            if (picker->isVisible())
                picker->reject();
        });
        std::string result = InRQ::InputRQ(1500, 1500, start);
        // Catches a run in which InputRQ came back without the drive ever having had a window,
        // where the expectations inside it would silently be skipped.
        EXPECT_TRUE(driven);
        return result;
    }

    // The middle of a day's number in the grid, in pixels.
    static QPoint DayPoint(const InRQ& picker, int day)
    {
        // A grid cell is 450 by 400 twips and a pixel is 15 twips. Day 6 of August 2013 lies in
        // column 2, row 1, which gives x = (900 + 225) / 15 = 75 and y = (400 + 100) / 15 = 33.
        const auto cell = CellOfDay(picker.Model().Layout(), day);
        EXPECT_TRUE(cell) << day;
        return QPoint((cell->column * 450 + 225) / 15, (cell->row * 400 + 100) / 15);
    }

    static void ClickDay(InRQ& picker, int day, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(picker.Picture1, button, {}, DayPoint(picker, day));
    }

    // A click on a bar's arrow: forward steps one up, back one down.
    static void ClickArrow(QScrollBar* bar, bool forward)
    {
        // The arrows sit at the two ends of the bar, so a point 2 or 3 pixels in from an end hits
        // an arrow and not the track or the slider, which would move the value by another amount.
        const int x = forward ? bar->width() - 3 : 2;
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
    }

    // Gives pixel (84, 152), or 1260 by 2280 twips, which lies inside the link's hover box of 795
    // to 2880 across and 2070 to 2470 down that the hover test expects.
    static QPoint TodayLinkPoint() { return QPoint((960 + 300) / 15, (2160 + 120) / 15); }

    static std::string Text(const QLabel* label) { return label->text().toStdString(); }
};

// Counts exact matches of a colour, ignoring alpha. Points of the area outside the image are
// skipped, so a caller may widen a cell past the bitmap's edge.
int CountPixels(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                ++count;
    return count;
}

} // namespace

TEST_F(DatePickerWindow, DateStartTextOpensItsMonthAndReturnsTheClickedDay)
{
    const std::string result = Run("2013-08-06", [](InRQ& picker) {
        EXPECT_EQ(picker.windowTitle().toStdString(), "日期输入");
        EXPECT_EQ(picker.HeightTwips(), 3475);
        EXPECT_EQ(picker.Text1->text().toStdString(), "2013");
        EXPECT_EQ(Text(picker.Label2), "八月");
        // The time bars lie below the window's lower edge.
        const QPoint barTop = picker.HScroll2[0]->mapTo(&picker, QPoint(0, 0));
        EXPECT_GE(barTop.y(), picker.height());
        ClickDay(picker, 6);
    });
    EXPECT_EQ(result, "2013-08-06");
}

TEST_F(DatePickerWindow, TimedStartTextShowsTheTimeBarsAndPicksCarryTheTime)
{
    const std::string result = Run("2013-08-06 14:30:00", [](InRQ& picker) {
        EXPECT_EQ(picker.HeightTwips(), 4495);
        const QPoint lastBarBottom = picker.HScroll2[2]->mapTo(&picker, QPoint(0, picker.HScroll2[2]->height()));
        EXPECT_LE(lastBarBottom.y(), picker.height());
        EXPECT_EQ(Text(picker.Label5[0]), "14 时");
        EXPECT_EQ(Text(picker.Label5[1]), "30 分");
        EXPECT_EQ(Text(picker.Label5[2]), "0 秒");
        // One hour up and one minute down, with the seconds untouched, make the expected 15:29:00.
        // The bars must be moved before the day is clicked, since that click closes the window
        // with the time they show.
        ClickArrow(picker.HScroll2[0], true);
        EXPECT_EQ(Text(picker.Label5[0]), "15 时");
        ClickArrow(picker.HScroll2[1], false);
        EXPECT_EQ(Text(picker.Label5[1]), "29 分");
        ClickDay(picker, 7);
    });
    EXPECT_EQ(result, "2013-08-07 15:29:00");
}

TEST_F(DatePickerWindow, ClosingWithoutAPickReturnsTheStartTextOrToday)
{
    // A start text that is a date comes back letter for letter, even in the form 2013/8/6 7:05;
    // empty or undated text is replaced by the pinned today.
    const struct { const char* start; const char* result; } cases[] = {
        {"2013-08-06", "2013-08-06"},
        {"2013/8/6 7:05", "2013/8/6 7:05"},
        {"", "2026-12-14"},
        {"letters", "2026-12-14"},
    };
    for (const auto& c : cases) {
        const std::string result = Run(c.start, [](InRQ& picker) {
            QTest::keyClick(&picker, Qt::Key_Escape);
            EXPECT_FALSE(picker.isVisible());
        });
        EXPECT_EQ(result, c.result) << c.start;
    }
    // An earlier run's pick is not returned by a later run closed without one.
    EXPECT_EQ(Run("2013-08-06", [](InRQ& picker) { ClickDay(picker, 9); }), "2013-08-09");
    EXPECT_EQ(Run("2013-08-06", [](InRQ& picker) { picker.close(); }), "2013-08-06");
}

TEST_F(DatePickerWindow, NoDateStartOpensTodaysMonthWithTodayMarked)
{
    const std::string result = Run("not a date at all", [](InRQ& picker) {
        EXPECT_EQ(picker.HeightTwips(), 4495); // the bars show for a long start text
        EXPECT_EQ(picker.Text1->text().toStdString(), "2026");
        EXPECT_EQ(Text(picker.Label2), "十二月");
        const QImage& days = picker.Picture1->DaysBitmap();
        const auto cell = *CellOfDay(picker.Model().Layout(), 14);
        // The bitmap is laid out in pixels, 30 by 27 to a cell, which is 450 and 400 twips at 15
        // to the pixel with the height rounded up from 26.67.
        const QRect todayCell(cell.column * 30, cell.row * 27, 30, 27);
        // Today's cell is widened by 6 pixels on both sides, so a mark reaching past its edges
        // still counts. The 15th is the next cell, and its area is narrowed by 3 pixels on both
        // sides to keep the mark's overhang out of the count of 0.
        EXPECT_GT(CountPixels(days, todayCell.adjusted(-6, 0, 6, 0), qRgb(255, 0, 255)), 10);
        const auto other = *CellOfDay(picker.Model().Layout(), 15);
        EXPECT_EQ(CountPixels(days, QRect(other.column * 30 + 3, other.row * 27, 24, 27), qRgb(255, 0, 255)), 0);
        ClickDay(picker, 20);
    });
    EXPECT_EQ(result, "2026-12-20"); // no time: the kept start text is today's 10-character date
}

TEST_F(DatePickerWindow, TodayLinkShowsAndReturnsTodayYearFirst)
{
    EXPECT_EQ(Run("2013-08-06", [](InRQ& picker) {
                  EXPECT_EQ(picker.Model().TodayLinkText(), "今天：2026-12-14");
                  QTest::mouseClick(picker.Picture1, Qt::LeftButton, {}, TodayLinkPoint());
              }),
              "2026-12-14");
    EXPECT_EQ(Run("2013-08-06 14:30:00",
                  [](InRQ& picker) { QTest::mouseClick(picker.Picture1, Qt::LeftButton, {}, TodayLinkPoint()); }),
              "2026-12-14 14:30:00");
}

TEST_F(DatePickerWindow, AnyButtonPicksADayButClicksBesideTheDaysDoNothing)
{
    EXPECT_EQ(Run("2014-03-10", [](InRQ& picker) { ClickDay(picker, 12, Qt::RightButton); }), "2014-03-12");
    const std::string result = Run("2014-03-10", [](InRQ& picker) {
        // March 2014 starts on a Saturday and fills six rows.
        QTest::mouseClick(picker.Picture1, Qt::LeftButton, {}, QPoint(10, 10));              // left of day 1
        QTest::mouseClick(picker.Picture1, Qt::LeftButton, {}, QPoint(2 * 30 + 5, 5 * 27 + 3)); // right of day 31
        // Neither stray click may have closed the window; otherwise the run would end with the
        // start text before day 31 is clicked.
        EXPECT_TRUE(picker.isVisible());
        ClickDay(picker, 31);
    });
    EXPECT_EQ(result, "2014-03-31");
}

TEST_F(DatePickerWindow, SecondCallWhileOpenReturnsNothing)
{
    Run("2013-08-06", [](InRQ& picker) {
        // The nested call has to return at once with an empty text. It runs inside the first
        // picker's drive, so a second wait here would keep that drive from finishing. The first
        // picker stays the shown one until its own run ends.
        EXPECT_EQ(InRQ::InputRQ(0, 0, "2013-08-06"), "");
        EXPECT_EQ(InRQ::Shown(), &picker);
    });
    EXPECT_EQ(InRQ::Shown(), nullptr);
}

TEST_F(DatePickerWindow, MonthBarAndMenuMoveTheGrid)
{
    const std::string result = Run("2013-12-06", [](InRQ& picker) {
        ClickArrow(picker.HScroll1, true); // past December
        EXPECT_EQ(picker.Text1->text().toStdString(), "2014");
        EXPECT_EQ(Text(picker.Label2), "一月");
        // The step past December took the bar to 13, and the model turned that into January 2014.
        // The bar must then be set back to 1, or the next backward step would start from 13 and
        // not reach December 2013.
        EXPECT_EQ(picker.HScroll1->value(), 1);
        ClickArrow(picker.HScroll1, false); // back before January
        EXPECT_EQ(picker.Text1->text().toStdString(), "2013");
        EXPECT_EQ(Text(picker.Label2), "十二月");

        QTest::mouseClick(picker.Label2, Qt::LeftButton);
        // The menu is open as soon as the click returns, so it does not block the drive. Its
        // actions count from 0, which puts May at index 4.
        ASSERT_TRUE(picker.ye->isVisible());
        QAction* may = picker.ye->actions().at(4);
        QTest::mouseClick(picker.ye, Qt::LeftButton, {}, picker.ye->actionGeometry(may).center());
        EXPECT_EQ(Text(picker.Label2), "五月");
        EXPECT_EQ(picker.Model().Month(), 5);
        ClickDay(picker, 1);
    });
    EXPECT_EQ(result, "2013-05-01");
}

TEST_F(DatePickerWindow, YearBarAndYearBoxChangeTheYear)
{
    const std::string result = Run("2013-08-06", [](InRQ& picker) {
        ClickArrow(picker.HScroll3, true);
        EXPECT_EQ(picker.Text1->text().toStdString(), "2014");

        picker.Text1->setFocus();
        // Selecting the old text first makes the typed keys replace it; otherwise they would be
        // added to the year already in the box.
        picker.Text1->selectAll();
        QTest::keyClicks(picker.Text1, "2013.6");
        QTest::keyClick(picker.Text1, Qt::Key_Return);
        EXPECT_TRUE(picker.isVisible()); // Enter is the year box's own
        EXPECT_EQ(picker.Text1->text().toStdString(), "2014");
        EXPECT_EQ(picker.HScroll3->value(), 2014);

        picker.Text1->selectAll();
        QTest::keyClicks(picker.Text1, "99999");
        QTest::keyClick(picker.Text1, Qt::Key_Return);
        EXPECT_EQ(picker.HScroll3->value(), 2014);

        picker.Text1->selectAll();
        QTest::keyClicks(picker.Text1, "2013.6");
        // The event is sent directly, so the outcome does not hang on the platform moving the
        // focus. The same 2013.6 that Enter rounded to 2014 is cut to 2013 when the box is left.
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(picker.Text1, &leave);
        EXPECT_EQ(picker.HScroll3->value(), 2013);
        EXPECT_EQ(picker.Model().Year(), 2013);
        ClickDay(picker, 2);
    });
    EXPECT_EQ(result, "2013-08-02");
}

TEST_F(DatePickerWindow, HoverBoxFollowsTheMouse)
{
    Run("2013-08-06", [](InRQ& picker) {
        EXPECT_FALSE(picker.Picture1->HoverBoxVisible());
        QTest::mouseMove(picker.Picture1, DayPoint(picker, 6));
        EXPECT_TRUE(QTest::qWaitFor([&] { return picker.Picture1->HoverBoxVisible(); }, 10000));
        // Day 6 is in column 2, row 1, so the box starts at 900 by 400 twips. It is 370 wide,
        // narrower than the 450 of its cell.
        EXPECT_EQ(picker.Picture1->HoverBoxTwips(), QRect(2 * 450, 400, 370, 400));
        QTest::mouseMove(picker.Picture1, QPoint(5, 5)); // not a day: the box stays
        // Gives a late hover update time to arrive; without the wait an unchanged box would prove
        // nothing.
        QTest::qWait(20);
        EXPECT_EQ(picker.Picture1->HoverBoxTwips(), QRect(2 * 450, 400, 370, 400));
        QTest::mouseMove(picker.Picture1, TodayLinkPoint());
        EXPECT_TRUE(QTest::qWaitFor([&] { return picker.Picture1->HoverBoxTwips() == QRect(795, 2070, 2085, 400); }, 10000))
            << picker.Picture1->HoverBoxTwips().x() << "," << picker.Picture1->HoverBoxTwips().y();
        ClickArrow(picker.HScroll1, true); // a new month hides it
        EXPECT_FALSE(picker.Picture1->HoverBoxVisible());
    });
}

TEST_F(DatePickerWindow, LunarMonthStartsAreDrawnInRed)
{
    Run("2020-05-10", [](InRQ& picker) {
        const QImage& days = picker.Picture1->DaysBitmap();
        const MonthLayout layout = picker.Model().Layout();
        const auto lunarArea = [&](int day) {
            const auto cell = *CellOfDay(layout, day);
            // Takes only the lower half of the cell, 13 of its 27 pixel rows, where the lunar text
            // stands, so the colour of the day number above cannot enter the counts.
            return QRect(cell.column * 30, cell.row * 27 + 13, 30, 13);
        };
        EXPECT_GT(CountPixels(days, lunarArea(23), qRgb(255, 0, 0)), 5); // 闰四月
        EXPECT_EQ(CountPixels(days, lunarArea(23), qRgb(0, 128, 0)), 0);
        EXPECT_GT(CountPixels(days, lunarArea(24), qRgb(0, 128, 0)), 5); // 初二
        EXPECT_EQ(CountPixels(days, lunarArea(24), qRgb(255, 0, 0)), 0);
    });
}

namespace {

// The first and last columns where an image shows anything but its background
// (its most frequent colour).
std::pair<int, int> InkedColumns(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    // An image of a single colour has no inked column and comes back as INT_MAX and INT_MIN, a
    // first column greater than the last.
    int first = INT_MAX, last = INT_MIN;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// The same for what a widget draws, in its window's coordinates.
std::pair<int, int> InkedColumns(QWidget* widget)
{
    const auto [first, last] = InkedColumns(widget->grab().toImage());
    const int offset = widget->mapTo(widget->window(), QPoint(0, 0)).x();
    return {first + offset, last + offset};
}

} // namespace

TEST_F(DatePickerWindow, TheYearStandsWholeBeforeItsLabelAndTheLabelBeforeTheYearBar)
{
    Run("2026-12-14", [](InRQ& picker) {
        ASSERT_EQ(picker.Text1->text().toStdString(), "2026");
        picker.HScroll3->setFocus(); // no caret among the digits
        // The year drawn alone in the box's own font gives the width of four uncut digits. Only
        // widths are compared with it, because this drawing starts at x = 10 and not where the box
        // stands.
        QImage alone(100, 20, QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            QPainter painter(&alone);
            painter.setFont(picker.Text1->font());
            painter.drawText(10, 15, QStringLiteral("2026"));
        }
        const auto whole = InkedColumns(alone);
        // Scrolled to its first digit or to its last, the box shows every
        // column of the year.
        picker.Text1->setCursorPosition(4);
        const auto yearToEnd = InkedColumns(picker.Text1);
        picker.Text1->setCursorPosition(0);
        const auto year = InkedColumns(picker.Text1);
        EXPECT_EQ(year.second - year.first, whole.second - whole.first);
        // Equal columns with the caret at either end mean that the text did not scroll, so the
        // whole year fits the box.
        EXPECT_EQ(yearToEnd, year);
        const auto label = InkedColumns(picker.Label1);
        EXPECT_LT(year.second, label.first);
        EXPECT_LT(label.second, picker.HScroll3->x());
        EXPECT_FALSE(picker.Text1->geometry().intersects(picker.Label1->geometry()));
    });
}

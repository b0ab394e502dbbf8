/*
 * Loads the fixture book's page and paints it offscreen. The view's host callbacks read plain
 * members, so a test scrolls by setting verticalValue or horizontalValue and calling Redraw, then
 * finds hints and filter tags in hint and openedFilterTag. ShowsText checks painted text by
 * drawing the same text itself and comparing pixels.
 */
#include "DrawnPage.h"

#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/RoleToken.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"

#include <QPainter>

QRgb RgbOf(ColorRef colour) { return ToQColor(colour).rgb(); }

::testing::AssertionResult ShowsText(const QImage& image, int x, int y, const std::string& text, ColorRef colour,
                                     ColorRef background)
{
    // The rectangle compared is the text's full extent from (x, y), background pixels included,
    // and must lie within the image.
    const QSize extent = TextExtent(text);
    QImage expected(extent, QImage::Format_RGB32);
    expected.fill(ToQColor(background));
    {
        QPainter dc(&expected);
        dc.setPen(ToQColor(colour));
        DrawFontText(dc, 0, 0, text, 9, "宋体", false, false, false, false, 0);
    }
    int inked = 0;
    for (int dy = 0; dy < extent.height(); ++dy)
        for (int dx = 0; dx < extent.width(); ++dx) {
            if (expected.pixel(dx, dy) != RgbOf(background))
                ++inked;
            if (image.pixel(x + dx, y + dy) != expected.pixel(dx, dy))
                return ::testing::AssertionFailure()
                       << "\"" << text << "\" differs at (" << x + dx << ", " << y + dy << ")";
        }
    // Blanks, or text in the background's own colour, would match any empty area, so a text
    // without ink fails.
    if (inked == 0)
        return ::testing::AssertionFailure() << "\"" << text << "\" draws no pixel";
    return ::testing::AssertionSuccess();
}

void DrawnPageTest::SetUp()
{
    DailyPageTest::SetUp();
    CurrentFilter = "全部的帐目";

    container.resize(700, 400);
    view = std::make_unique<PageView>(&container);
    view->host.verticalValue = [this] { return verticalValue; };
    view->host.horizontalValue = [this] { return horizontalValue; };
    view->host.horizontalBarWidth = [] { return 645; };
    view->host.setHorizontalMaximum = [this](int maximum) { horizontalMaximum = maximum; };
    view->host.clientSize = [] { return QSize(708, 400); };
    view->host.outerWidthTwips = [] { return 716 * 15; };
    view->host.showHint = [this](const std::string& text) { hint = text; };
    view->host.openQuickFilter = [this](const std::string& tag) { openedFilterTag = tag; };
    view->Place(700, 400);
    container.show();

    // A failed assertion here skips the test body, but TearDown still runs.
    ASSERT_TRUE(读取栏目属性());
    加载帐目();
    ASSERT_EQ(EntryCount(), 7);
    view->帐目总宽设置();
    Redraw();
}

void DrawnPageTest::TearDown()
{
    view.reset();
    // A global switch: left on, it would change what later tests draw.
    ShowColumnNumbers = false;
    DailyPageTest::TearDown();
}

void DrawnPageTest::Redraw()
{
    view->显示栏目();
    view->显示();
}

// Rows count from 1; at() throws beyond the page.
EntryRecord& DrawnPageTest::Row(int r) { return PageEntries.at(static_cast<std::size_t>(r)); }

#include "controls/ListView.h"
#include "controls/ListViewPainter.h"
#include "controls/McImageList.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

void Fill(ListView& list, const std::vector<std::string>& texts)
{
    for (const auto& t : texts) list.A_增加列表(t);
}

ListView* MakeList(int w = 300, int h = 150)
{
    auto* list = new ListView;
    list->resize(w, h);
    list->IA_增加列表头("名称", 0, 0, 100);
    list->IA_增加列表头("金额", 2, 1, 80);
    return list;
}

bool DarkPixelIn(const QImage& img, const QRect& r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100) return true;
    return false;
}

TEST(ListViewWidget, EmptyListShowsBorderHeaderAndDividers)
{
    std::unique_ptr<ListView> list(MakeList());
    const QImage img = list->Image();
    EXPECT_EQ(img.pixelColor(0, 50), QColor(59, 151, 211));      // border
    EXPECT_EQ(img.pixelColor(299, 149), QColor(59, 151, 211));
    EXPECT_EQ(img.pixelColor(50, 1), QColor(0xF3, 0xF3, 0xF3));  // header strip, top
    EXPECT_EQ(img.pixelColor(50, 60), QColor(255, 255, 255));    // no band
    // First column: from x = 3 + 18 (icons) to 121; its divider at 117 and 118.
    EXPECT_EQ(img.pixelColor(117, 10), QColor(209, 209, 209));
    EXPECT_EQ(img.pixelColor(118, 10), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(117, 80), QColor(209, 209, 209));   // vertical grid line
    EXPECT_TRUE(DarkPixelIn(img, QRect(21, 3, 24, 12)));        // header text "名称"
}

// The second column (right-aligned, 80 wide) runs from x = 121 to its
// divider at 197; its text ends clear of the divider, and the widest text
// that fits is kept whole.
TEST(ListViewWidget, ARightAlignedTextKeepsClearOfTheDivider)
{
    std::unique_ptr<ListView> list(MakeList());
    Fill(*list, {"甲\r888888888888", "乙\r8888888888888"});
    const QImage img = list->Image();
    EXPECT_TRUE(DarkPixelIn(img, QRect(190, 21, 5, 12)));   // the last 8 of row 0
    EXPECT_FALSE(DarkPixelIn(img, QRect(196, 21, 1, 30)));  // a clear pixel before the divider
    EXPECT_EQ(list->L_列表(1, 1), "8888888888888");
    EXPECT_TRUE(DarkPixelIn(img, QRect(178, 39, 5, 12)));   // row 1 cut to "888888888..." ends in dots
}

// The widest run of pixel columns without ink in the first row's text band
// between x = from and x = to.
int WidestGapInFirstRow(const QImage& img, int from, int to)
{
    int widest = 0, run = 0;
    for (int x = from; x < to; ++x) {
        run = DarkPixelIn(img, QRect(x, 20, 1, 12)) ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    return widest;
}

// A right-aligned number ends at its column's divider, which the rows do not
// show without grid lines; the next column's text keeps further from it than
// a blank keeps two words apart (7 pixels in the list's font), so the two
// cells do not read as one text.
TEST(ListViewWidget, TheTextAfterARightAlignedColumnKeepsClearOfIt)
{
    ListView list;
    list.resize(469, 100);
    list.Set显示图标(false);
    list.Set显示网格(false);
    list.IA_增加列表头("名称 ", 0, 0, 80);  // x 3 to 83
    list.IA_增加列表头("编号", 2, 1, 50);   // 83 to 133
    list.IA_增加列表头(" 说明", 0, 0, 250); // 133 to 383
    list.A_增加列表("大米\r12345\r没有说明");
    const QImage img = list.Image();
    EXPECT_TRUE(DarkPixelIn(img, QRect(123, 20, 5, 12))) << "the number ends near the divider";
    EXPECT_TRUE(DarkPixelIn(img, QRect(133, 20, 14, 12))) << "the description starts near it";
    EXPECT_GT(WidestGapInFirstRow(img, 100, 140), 7);
}

TEST(ListViewWidget, SelectedRowBandAndWhiteText)
{
    std::unique_ptr<ListView> list(MakeList());
    Fill(*list, {"甲\r1", "乙\r2", "丙\r3"});
    list->show();
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, QPoint(60, 21 + 18 + 5));
    EXPECT_EQ(list->X_选中(), 1);
    const QImage img = list->Image();
    // Band of row 1: y 36..53, from x 1 to the right edge.
    EXPECT_EQ(img.pixelColor(5, 37), QColor(51, 153, 255));
    EXPECT_EQ(img.pixelColor(290, 52), QColor(51, 153, 255));
    EXPECT_NE(img.pixelColor(5, 30), QColor(51, 153, 255));
    // Its text is white on the band: no dark pixel in the row's text cell.
    EXPECT_FALSE(DarkPixelIn(img, QRect(21, 39, 12, 12)));
    EXPECT_TRUE(DarkPixelIn(img, QRect(21, 21, 12, 12)));  // row 0 in black
}

TEST(ListViewWidget, CheckMarkDrawnInTheCheckCell)
{
    std::unique_ptr<ListView> list(MakeList());
    list->Set显示选择(true);
    Fill(*list, {"a\r1", "b\r2"});
    list->SetX_选择(1, true);
    list->show();
    const QImage img = list->Image();
    // Boxes at x 3..14, row 0 from y 21, row 1 from y 39, outlined in #555555.
    EXPECT_EQ(img.pixelColor(3, 21), QColor(0x55, 0x55, 0x55));
    EXPECT_EQ(img.pixelColor(14, 32), QColor(0x55, 0x55, 0x55));
    EXPECT_FALSE(DarkPixelIn(img, QRect(4, 22, 10, 10)));   // row 0 unmarked
    EXPECT_TRUE(DarkPixelIn(img, QRect(4, 40, 10, 10)));    // row 1 marked

    QSignalSpy toggled(list.get(), &ListView::RowCheckToggled);
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, QPoint(8, 26));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(toggled.at(0).at(1).toBool());
    EXPECT_TRUE(DarkPixelIn(list->Image(), QRect(4, 22, 10, 10)));
}

TEST(ListViewWidget, SortedOrderIsWhatIsDrawn)
{
    std::unique_ptr<ListView> list(MakeList());
    Fill(*list, {"c\r30", "a\r10", "b\r20"});
    list->show();
    QSignalSpy sorted(list.get(), &ListView::ListSorted);
    QTest::mouseMove(list.get(), QPoint(60, 10));
    EXPECT_EQ(list->hoverColumn(), 0);
    QImage img = list->Image();
    bool red = false;  // the hover column's header text is red
    for (int y = 3; y < 16 && !red; ++y)
        for (int x = 21; x < 45 && !red; ++x) red = img.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_EQ(sorted.count(), 1);

    std::unique_ptr<ListView> expected(MakeList());
    Fill(*expected, {"a\r10", "b\r20", "c\r30"});
    img = list->Image();
    const QImage want = expected->Image();
    const QRect rows(1, 19, 298, 3 * 18);
    EXPECT_EQ(img.copy(rows), want.copy(rows));
    // The ascending mark sits at the right end of the sorted header.
    EXPECT_EQ(img.copy(QRect(21 + 100 - 12, 5, 7, 8)), ListSortMarks().copy(7, 0, 7, 8));
}

TEST(ListViewWidget, RowIconsComeFromThePictureList)
{
    McImageList images;
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(QColor(200, 0, 200));
    images.SetAddNewImage(ControlPicture::fromImage(icon, PictureType::Icon));
    std::unique_ptr<ListView> list(MakeList());
    list->Set图像列表(&images);
    list->A_增加列表("有\r1", 0);
    list->A_增加列表("无\r2", 5);  // beyond the list: no icon
    const QImage img = list->Image();
    EXPECT_EQ(img.pixelColor(3, 19), QColor(200, 0, 200));
    EXPECT_EQ(img.pixelColor(18, 34), QColor(200, 0, 200));
    EXPECT_EQ(img.pixelColor(10, 40), QColor(255, 255, 255));
}

TEST(ListViewWidget, ScrollBarsFollowTheLayout)
{
    std::unique_ptr<ListView> list(MakeList(200, 100));
    list->show();
    for (int i = 0; i < 20; ++i) list->A_增加列表("r\r" + std::to_string(i));
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(list->verticalScrollBar()->maximum(), list->verticalBar().maximum);
    list->verticalScrollBar()->setValue(5);
    EXPECT_EQ(list->V_滚动条(), 5);
    list->C_清除列表();
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
}

}  // namespace

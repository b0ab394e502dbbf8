// The title area of the page header: its texts, picture and places, the
// drags that move its items and the filter icon over the column names.
#include "DrawnPage.h"

#include "core/AppGlobals.h"
#include "core/SettingsFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

namespace {

// Checks the title area of the page header: what its three labels and its picture show, where they
// stand, and how dragging and the filter icon behave. A test changes shared state
// (HeaderPositions, CurrentFilter, the category's template or the settings file) and then calls
// 显示帐头, which brings that state to the widgets. Places are kept as digits in twips, 15 to a pixel,
// and a drag writes them back to HeaderPositions. Mouse points are relative to the widget they are
// sent to, and the changed button is given apart from the held ones because a move has only the
// latter.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class PageHeader : public DrawnPageTest {
protected:
    std::string SettingsFile() const { return AppDir + "记簿配置.INI"; }
    // Only the setting is written here. The picture changes at the next 显示帐头.
    void SetPicture(const std::string& path) { IniWrite(SettingsFile(), "注册", "图", path); }
    QImage Logo() const { return view->Image1->pixmap().toImage(); }
};

TEST_F(PageHeader, LabelsShowTitleFilterAndExpandedTemplate)
{
    CurrentFilter = "摘要：＝房租";
    view->显示帐头();
    EXPECT_EQ(view->Label2[0]->text(), "");  // no 后追文本 set
    // The label leaves out the equals sign of the filter condition.
    EXPECT_EQ(view->Label2[1]->text(), "摘要：房租");
    EXPECT_EQ(view->Label2[2]->text(), "日常收支  老板  2024年01月13日");

    IniWrite(SettingsFile(), "注册", "后追文本", "某某公司");
    CategoryHeaderText2 = "[类别]\r\n第二行";
    view->显示帐头();
    EXPECT_EQ(view->Label2[0]->text(), "某某公司");
    // The CR LF pair of the template becomes a single line break in the label.
    EXPECT_EQ(view->Label2[2]->text(), "日常收支\n第二行");
    EXPECT_GT(view->Label2[2]->height(), 2 * LineHeight - 1);
}

TEST_F(PageHeader, ItemsStandWhereTheCategoryKeepsThem)
{
    // The order is filter, template text, title, logo, which differs from that of Label2. For the
    // first, 150 and 300 twips give pixel (10, 20). An empty text or one without digits gives (0,
    // 0).
    HeaderPositions = {"0015000300", "0003000150", "", "abc"};
    view->显示帐头();
    EXPECT_EQ(view->Label2[1]->pos(), QPoint(10, 20));
    EXPECT_EQ(view->Label2[2]->pos(), QPoint(2, 10));
    EXPECT_EQ(view->Label2[0]->pos(), QPoint(0, 0));
    EXPECT_EQ(view->Image1->pos(), QPoint(0, 0));
}

TEST_F(PageHeader, TextsStayReadableWhereTheyStandOverTheLogo)
{
    // The template's text and the logo both near the top-left corner.
    HeaderPositions = {"0090000300", "0001000060", "0020000005", "0001000005"};
    view->显示帐头();
    const QImage header = view->GrabHeader();
    for (HeaderItemLabel* label : {view->Label2[1], view->Label2[2]}) {
        // Without an overlap the comparison below would prove nothing for the template's label.
        // The filter's label stands elsewhere and is exempt.
        ASSERT_TRUE(label->geometry().intersects(view->Image1->geometry()) || label == view->Label2[1]);
        // QImage treats pictures of different formats as unequal, hence the conversion before
        // comparing.
        EXPECT_EQ(header.copy(label->geometry()), label->grab().toImage().convertToFormat(header.format()))
            << label->objectName().toStdString();
    }
    // The empty title hides nothing of the logo.
    const QRect logo = view->Image1->geometry();
    const QImage logoShown = header.copy(logo);
    const QImage logoOwn = view->Image1->grab().toImage().convertToFormat(header.format());
    int differing = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            if (!view->Label2[2]->geometry().contains(logo.topLeft() + QPoint(x, y)))
                differing += logoShown.pixel(x, y) != logoOwn.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(PageHeader, LogoChangesOnlyForAReadablePicture)
{
    const QImage builtIn = Logo();
    ASSERT_FALSE(builtIn.isNull());

    SetPicture(book.folder() + "/无此图.bmp");
    view->显示帐头();
    EXPECT_EQ(Logo(), builtIn);

    const std::string broken = book.folder() + "/坏图.bmp";
    QFile file(QString::fromStdString(broken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and opens but cannot be decoded, so the logo has to be kept for more than a
    // missing path.
    file.write("BM not really a picture");
    file.close();
    SetPicture(broken);
    CurrentFilter = "摘要：＝工资";
    view->显示帐头();
    EXPECT_EQ(Logo(), builtIn);
    EXPECT_EQ(view->Label2[1]->text(), "摘要：工资"); // the rest of the header is still shown

    const std::string good = book.folder() + "/标志.png";
    QImage picture(24, 18, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(good)));
    SetPicture(good);
    view->显示帐头();
    EXPECT_EQ(view->Image1->size(), QSize(24, 18));
}

TEST_F(PageHeader, LeftDragsMoveItemsWithinTheLimits)
{
    HeaderPositions = {"0015000300", "0003000150", "0300000075", "0015000075"};
    view->显示帐头();
    ASSERT_EQ(view->Image1->pos(), QPoint(10, 5));

    SendMouse(view->Image1, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view->Image1, QEvent::MouseMove, {-300, 7}, Qt::NoButton, Qt::LeftButton);
    // The move is 305 pixels left and 2 down. Left would fall below zero and stops at 0, while top
    // becomes 75 + 2 * 15 = 105 twips, shown at pixel 7.
    EXPECT_EQ(HeaderPositions[3], "0000000105");
    EXPECT_EQ(view->Image1->pos(), QPoint(0, 7));
    EXPECT_FALSE(hint.empty());

    HeaderItemLabel* title = view->Label2[0];
    SendMouse(title, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(title, QEvent::MouseMove, {2, 400}, Qt::NoButton, Qt::LeftButton);
    // 398 pixels down would be far past the limit, so top stops at 570 twips. Left keeps its 3000.
    EXPECT_EQ(HeaderPositions[2], "0300000570");
    SendMouse(title, QEvent::MouseMove, {2000, 400}, Qt::NoButton, Qt::LeftButton);
    // In twips that is 716 * 15 - 260 = 10480.
    EXPECT_EQ(HeaderPositions[2], "1048000570"); // 716 pixels of window less 260 twips
    SendMouse(title, QEvent::MouseButtonRelease, {2000, 400}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(PageHeader, OtherButtonsOnlyShowTheHint)
{
    HeaderPositions = {"0015000300", "0003000150", "0300000075", "0015000075"};
    view->显示帐头();
    const auto before = HeaderPositions;
    HeaderItemLabel* filter = view->Label2[1];
    SendMouse(filter, QEvent::MouseButtonPress, {2, 2}, Qt::RightButton, Qt::RightButton);
    SendMouse(filter, QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::RightButton);
    // Adding the left button to a held right one does not start a drag either.
    SendMouse(filter, QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(HeaderPositions, before);
    EXPECT_EQ(filter->pos(), QPoint(10, 20));
    EXPECT_NE(hint.find("筛选"), std::string::npos);
}

TEST_F(PageHeader, FilterIconOpensTheQuickFilterForTheColumnUnderIt)
{
    struct Case { int x; int horizontal; const char* tag; };
    // 日期 spans 39..104, 摘要 105..230; the last column ends at 39 + 750.
    for (const Case& c : {Case{20, 0, "1"}, Case{36, 0, "1"}, Case{37, 0, "2"}, Case{104, 0, "2"},
                          Case{105, 0, "3"}, Case{104, 1, "3"}, Case{788, 0, "11"}, Case{789, 0, ""}}) {
        horizontalValue = c.horizontal;
        // Reset for each case, so that an icon that opens nothing cannot pass with the tag of the
        // case before.
        openedFilterTag = "none";
        view->Image2->move(c.x, 44);
        view->Image2->show();
        // The column is found from the icon's left edge, not from the pointer: with the icon at
        // 104 the click lands at 112, over 摘要, yet the tag is 2. One step of scrolling moves the
        // columns two pixels left, so the same 104 then falls on 摘要.
        QTest::mouseClick(view->Image2, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        EXPECT_EQ(openedFilterTag, *c.tag ? c.tag : "none") << c.x << " scrolled " << c.horizontal;
    }
}

} // namespace

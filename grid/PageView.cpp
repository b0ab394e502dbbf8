/*
 * Builds the boxes of the page view, stacks and places them, and reads what they need from the
 * window. The constructor makes the widgets, parents before children; Place then turns a container
 * size into rectangles through LayoutPageView and derives the visible row count from them. Scroll
 * values and the client size come through the host's hooks, with a fallback for each hook that is
 * not set.
 */
#include "grid/PageView.h"

#include "core/Drawing.h"
#include "grid/GridPainting.h"

#include <QPainter>
#include <QPixmap>

QPixmap BuiltInLogo()
{
    // An open account book: two pages with ruled lines.
    QPixmap logo(40, 32);
    logo.fill(ToQColor(GridColour::StripBack));
    QPainter painter(&logo);
    painter.setPen(QColor(0, 0, 120));
    painter.setBrush(QColor(255, 255, 240));
    painter.drawRect(2, 4, 17, 24);
    painter.drawRect(20, 4, 17, 24);
    for (int y = 10; y < 26; y += 4) {
        painter.drawLine(5, y, 16, y);
        painter.drawLine(23, y, 34, y);
    }
    return logo;
}

// The boxes overlap on purpose of the stacking order. For 800 × 600 the totals strip starts at 563
// and the horizontal bar at 582, leaving 19 pixels of the strip above the bar. That bar runs from
// 38 to 783, where the vertical one begins. The grid keeps the full height of 600 from y = 60, so
// its lower part lies under the strip and past the container's edge.
PageViewRects LayoutPageView(int width, int height, int horizontalValue, int totalEntryWidth)
{
    PageViewRects r;
    r.Picture3 = QRect(0, 0, width, 60);
    r.Frame3 = QRect(0, 0, width, 41);
    r.Picture2 = QRect(0, 60, 38, height - 60);
    r.VScroll1 = QRect(width - 17, 61, 18, height - 61);
    r.HScroll1 = QRect(38, height - 18, width - 55, 18);
    r.Picture5 = QRect(0, height - 37, width, 50);
    r.Picture6 = QRect(GridLeft(horizontalValue), 60, GridSurfaceWidth(totalEntryWidth), height);
    return r;
}

// Members are initialised in the order the class declares them, so Picture3 must stay declared
// before Frame3, and Frame3 before the labels and the logo, which take it as parent. Given a
// parent, Qt deletes the boxes with it; the destructor here does not.
PageView::PageView(QWidget* parent)
    : Picture3(new PictureBox(QStringLiteral("Picture3"), GridColour::StripBack, parent)),
      Frame3(new QWidget(Picture3)),
      Label2{new HeaderItemLabel(QStringLiteral("Label2(0)"), Frame3),
             new HeaderItemLabel(QStringLiteral("Label2(1)"), Frame3),
             new HeaderItemLabel(QStringLiteral("Label2(2)"), Frame3)},
      Image1(new HeaderItemLabel(QStringLiteral("Image1"), Frame3)),
      Image2(new FilterIcon(Picture3)),
      Picture2(new PictureBox(QStringLiteral("Picture2"), GridColour::StripBack, parent)),
      Picture6(new PictureBox(QStringLiteral("Picture6"), GridColour::GridBack, parent)),
      Picture5(new PictureBox(QStringLiteral("Picture5"), GridColour::StripBack, parent)),
      bookNames_(std::make_unique<BookNameLookup>())
{
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setAutoFillBackground(true);
    QPalette framePalette = Frame3->palette();
    framePalette.setColor(QPalette::Window, ToQColor(GridColour::StripBack));
    Frame3->setPalette(framePalette);
    Frame3->setFixedHeight(41);
    for (int i = 0; i < 3; ++i) {
        HeaderItemLabel* label = Label2[static_cast<std::size_t>(i)];
        label->setAutoFillBackground(true);
        label->setPalette(framePalette);
        label->setFont(i == 0 ? MakeControlFont(15, "黑体") : MakeControlFont(kGridPoints, kGridFace));
    }
    Image1->setPixmap(BuiltInLogo());
    Image1->adjustSize();
    // Where the user drags a label over the logo, the text stays readable.
    for (HeaderItemLabel* label : Label2)
        label->raise();
    Image2->hide();
    // The grid goes beneath its sibling boxes, so the header and the strips cover the parts of it
    // that reach under them.
    Picture6->lower();
    ConnectHeaderDrags();
}

PageView::~PageView() = default;

void PageView::SetNameLookup(NameLookup* names) { names_ = names; }

NameLookup& PageView::Names() { return names_ ? *names_ : *bookNames_; }

int PageView::VerticalValue() const { return host.verticalValue ? host.verticalValue() : 0; }
int PageView::HorizontalValue() const { return host.horizontalValue ? host.horizontalValue() : 0; }

QSize PageView::ClientSize() const
{
    if (host.clientSize)
        return host.clientSize();
    return {Picture3->width() + 4, Picture6->height()};
}

// Uses the scroll value and TotalEntryWidth as they are now, so a change in either needs another
// call, or the window's own placing, to move or resize the grid.
void PageView::Place(int width, int height)
{
    const PageViewRects rects = LayoutPageView(width, height, HorizontalValue(), TotalEntryWidth);
    Picture3->setGeometry(rects.Picture3);
    Frame3->setGeometry(rects.Frame3);
    Picture2->setGeometry(rects.Picture2);
    Picture5->setGeometry(rects.Picture5);
    Picture6->setGeometry(rects.Picture6);
    Picture6->lower();
    VisibleRowCount = static_cast<std::int16_t>(VisibleRowCountFor(rects.Picture2.height()));
}

// The grid takes the focus first, so it keeps it when the hook is unset or no editor is shown; the
// other order would take it from the editor.
void PageView::TakeFocus()
{
    Picture6->setFocus();
    if (host.focusEditor)
        host.focusEditor();
}

void PageView::ShowWelcome()
{
    Picture6->Cls();
    {
        // The inner block ends this painter before Refresh, so the drawing on the surface is
        // finished by then.
        QPainter dc(&Picture6->surface());
        PaintText(dc, 0, 10, "预防万一帐本被破坏，请经常备份。", Rgb(0, 0, 250), kNoColour, 20, kGridFace, false,
                  false, false, false, 0);
        PaintText(dc, 0, 70, "请设置镜像文件夹，狡兔三窟，更放心。", Rgb(0, 0, 250), kNoColour, 20, kGridFace, false,
                  false, false, false, 0);
    }
    Picture6->Refresh();
}

// Qt's grab renders child widgets too, so the visible labels and the logo are in the image.
QImage PageView::GrabHeader() const
{
    return Picture3->grab().toImage();
}

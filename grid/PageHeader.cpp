// The title area of the page header (显示帐头): its labels, the logo, the
// places the user drags them to, and the filter icon over the column names.
#include "grid/PageView.h"

#include "core/AppGlobals.h"
#include "core/SettingsFile.h"
#include "grid/HeaderTemplate.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// Turns each CR LF into a plain line feed for the label; a CR standing alone is kept.
QString LabelText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// The status-line hint of each item, by its HeaderItem index.
const char* const kItemHints[4] = {
    "筛选条件：在一行里显示本页的筛选文字，按住鼠标左键可以拖动它的位置。",
    "帐头文本：可以显示多行文字，按住鼠标左键可以拖动它的位置。",
    "帐头标题：按住鼠标左键可以拖动它的位置，标题后还可以追加文字。",
    "帐头图片：按住鼠标左键可以拖动它的位置。",
};

} // namespace

// Label2 has its own order (title, filter, template), so an item number must go through this
// switch and not index Label2 directly. A number that is none of the three labels gives the logo.
QWidget* PageView::HeaderItemWidget(int item) const
{
    switch (item) {
    case HeaderItem::FilterLabel: return Label2[1];
    case HeaderItem::TemplateLabel: return Label2[2];
    case HeaderItem::TitleLabel: return Label2[0];
    default: return Image1;
    }
}

// Divides as double so that the fraction reaches RoundHalfEven; whole-number division would cut it
// off first.
void PageView::MoveItemTo(int item, int leftTwips, int topTwips)
{
    HeaderItemWidget(item)->move(RoundHalfEven(leftTwips / double(TwipsPerPixel)),
                                 RoundHalfEven(topTwips / double(TwipsPerPixel)));
}

// Fills the title area afresh from the current filter, template, stored places and settings file.
// The labels are sized last, because their size depends on the texts set before.
void PageView::显示帐头()
{
    // The filter's full-width equals signs are left out of its shown text.
    Label2[1]->setText(LabelText(ReplaceVariable(CurrentFilter, "＝", "")));
    Label2[2]->setText(LabelText(栏目属性文本解释(CategoryHeaderText2)));
    for (int item = 0; item < 4; ++item) {
        const HeaderPoint point = ParseHeaderPosition(HeaderPositions[static_cast<std::size_t>(item)]);
        MoveItemTo(item, point.left, point.top);
    }
    const std::string settings = SettingsFilePath();
    const std::string picture = IniRead(settings, "注册", "图", IniNoRecord);
    // A missing record, an empty one and a path where no file exists all leave the picture as it
    // is.
    if (!picture.empty() && picture != IniNoRecord && QFileInfo::exists(QString::fromStdString(picture))) {
        // A file that cannot be read as a picture keeps the picture shown.
        QImageReader reader(QString::fromStdString(picture));
        const QImage image = reader.read();
        if (!image.isNull()) {
            Image1->setPixmap(QPixmap::fromImage(image));
            Image1->adjustSize();
        }
    }
    // A missing record becomes an empty title, so the IniNoRecord marker is not shown and the loop
    // below hides the label.
    const std::string title = IniRead(settings, "注册", "后追文本", IniNoRecord);
    Label2[0]->setText(LabelText(title == IniNoRecord ? std::string() : title));
    // A label with no text shows nothing, not an empty patch over the logo.
    for (HeaderItemLabel* label : Label2) {
        label->adjustSize();
        label->setVisible(!label->text().isEmpty());
    }
}

void PageView::ConnectHeaderDrags()
{
    const std::pair<HeaderItemLabel*, int> items[] = {
        {Label2[0], HeaderItem::TitleLabel}, {Label2[1], HeaderItem::FilterLabel},
        {Label2[2], HeaderItem::TemplateLabel}, {Image1, HeaderItem::Logo}};
    for (const auto& [widget, item] : items) {
        // The lambdas capture this plain copy because C++17 does not let them capture a structured
        // binding such as item.
        const int index = item;
        QObject::connect(widget, &HeaderItemLabel::mousePressed, [this, index](QMouseEvent* e) { PressItem(index, e); });
        QObject::connect(widget, &HeaderItemLabel::mouseMoved, [this, index](QMouseEvent* e) { DragItem(index, e); });
        if (index != HeaderItem::Logo)
            QObject::connect(widget, &HeaderItemLabel::mouseReleased, [this](QMouseEvent*) { Picture6->unsetCursor(); });
    }
    QObject::connect(Image2, &FilterIcon::clicked, [this] { ClickFilterIcon(); });
}

namespace {

HeaderPoint InTwips(const QPointF& pixels)
{
    return {RoundHalfEven(pixels.x() * TwipsPerPixel), RoundHalfEven(pixels.y() * TwipsPerPixel)};
}

} // namespace

// Keeps the spot inside the item where the press fell, in twips; DragItem works out each move from
// it.
void PageView::PressItem(int, QMouseEvent* event)
{
    pressPoint_ = InTwips(event->position());
}

// Mouse positions are relative to the widget, which moves during the drag, so each event is worked
// out from the widget's present corner and not from where the drag began.
void PageView::DragItem(int item, QMouseEvent* event)
{
    QWidget* widget = HeaderItemWidget(item);
    const HeaderPoint place{widget->x() * TwipsPerPixel, widget->y() * TwipsPerPixel};
    const int outerWidth = host.outerWidthTwips ? host.outerWidthTwips() : (Picture3->width() + 8) * TwipsPerPixel;
    const HeaderPoint moved = DraggedHeaderPoint(place, pressPoint_, InTwips(event->position()), outerWidth);
    // This is an equality, not a bit test: the item moves only while the left button alone is
    // held. Other moves just show the hint.
    if (event->buttons() == Qt::LeftButton) {
        MoveItemTo(item, moved.left, moved.top);
        // The place is stored too, since 显示帐头 puts the items back by HeaderPositions and would
        // otherwise undo the drag.
        HeaderPositions[static_cast<std::size_t>(item)] = FormatHeaderPosition(moved);
    }
    if (host.showHint)
        host.showHint(kItemHints[item]);
}

std::string PageView::FilterIconColumnTag() const
{
    const int left = Image2->x();
    if (left < 37)
        return "1";
    // The strip's start depends on the horizontal scroll value, so the same icon place can name
    // another column after scrolling.
    const std::optional<ColumnSpan> span = ColumnAtX(ColumnAttributes, left, StripStartX(HorizontalValue()));
    return span ? std::to_string(span->column) : std::string();
}

// The open edit is committed first; when that does not succeed, no filter opens and the edit stays
// the user's concern.
void PageView::ClickFilterIcon()
{
    if (!OpenCellCommitted())
        return;
    const std::string tag = FilterIconColumnTag();
    if (tag.empty())
        return;
    if (host.openQuickFilter)
        host.openQuickFilter(tag);
}

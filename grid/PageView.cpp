#include "grid/PageView.h"

#include "core/AppGlobals.h"
#include "core/CellText.h"
#include "core/Drawing.h"
#include "core/SettingsFile.h"
#include "grid/HeaderTemplate.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

namespace {

constexpr const char* kFace = "宋体";
constexpr double kPoints = 9;

void Text(QPainter& dc, int x, int y, std::string_view text)
{
    DrawFontText(dc, x, y, text, kPoints, kFace, false, false, false, false, 0);
}

void Line(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef colour)
{
    DrawLine(dc, x1, y1, x2, y2, colour, 1, PenSolid);
}

void Fill(QPainter& dc, int x1, int y1, int x2, int y2, ColorRef colour)
{
    DrawBox(dc, x1, y1, x2, y2, colour, PenNull, colour);
}

// A grey line with a white one beside it: the raised look of every separator.
void VerticalSeparator(QPainter& dc, int x, int y1, int y2)
{
    Line(dc, x, y1, x, y2, GridColour::Grey);
    Line(dc, x + 1, y1, x + 1, y2, GridColour::White);
}

// Runs one drawing step; a failing step is skipped and the next one runs.
template <typename Step>
void Skipping(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

bool FilteredOn(std::string_view columnName)
{
    return CurrentFilter.find(std::string(columnName) + "：") != std::string::npos;
}

std::string ColumnLabel(const ColumnRecord& column, int number)
{
    if (!ShowColumnNumbers)
        return column.栏目名;
    return std::to_string(number) + "_" + column.栏目名;
}

std::string FormatFiveDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%05d", value);
    return buffer;
}

std::string WithoutFullWidthEquals(std::string text)
{
    const std::string mark = "＝";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
        text.erase(at, mark.size());
    return text;
}

QString LabelText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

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

const char* const kItemHints[4] = {
    "筛选条件：在一行里显示本页的筛选文字，按住鼠标左键可以拖动它的位置。",
    "帐头文本：可以显示多行文字，按住鼠标左键可以拖动它的位置。",
    "帐头标题：按住鼠标左键可以拖动它的位置，标题后还可以追加文字。",
    "帐头图片：按住鼠标左键可以拖动它的位置。",
};

} // namespace

PageViewRects LayoutPageView(int width, int height, int horizontalValue)
{
    PageViewRects r;
    r.Picture3 = QRect(0, 0, width, 60);
    r.Frame3 = QRect(0, 0, width, 41);
    r.Picture2 = QRect(0, 60, 38, height - 60);
    r.VScroll1 = QRect(width - 17, 61, 18, height - 61);
    r.HScroll1 = QRect(38, height - 18, width - 55, 18);
    r.Picture5 = QRect(0, height - 37, width, 50);
    r.Picture6 = QRect(GridLeft(horizontalValue), 60, 10000, height);
    return r;
}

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
        label->setFont(i == 0 ? MakeControlFont(15, "黑体") : MakeControlFont(kPoints, kFace));
    }
    Image1->setPixmap(BuiltInLogo());
    Image1->adjustSize();
    Image2->hide();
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

void PageView::Place(int width, int height)
{
    const PageViewRects rects = LayoutPageView(width, height, HorizontalValue());
    Picture3->setGeometry(rects.Picture3);
    Frame3->setGeometry(rects.Frame3);
    Picture2->setGeometry(rects.Picture2);
    Picture5->setGeometry(rects.Picture5);
    Picture6->setGeometry(rects.Picture6);
    Picture6->lower();
    VisibleRowCount = static_cast<std::int16_t>(VisibleRowCountFor(rects.Picture2.height()));
}

// ---- column band and totals strip -------------------------------------------

void PageView::PaintColumnBand(QPainter& dc, int horizontal)
{
    const int right = ClientSize().width() - 4;
    Skipping([&] {
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, StripStartX(horizontal))) {
            const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(span.column)];
            const std::string label = ColumnLabel(column, span.column);
            const ColorRef colour = FilteredOn(column.栏目名) ? GridColour::FilterRed : GridColour::Black;
            const int x = RoundHalfEven((column.显示字数 * CharWidth - TextWidth(label)) / 2.0 + span.left
                                        + CharWidth / 2.0 + 1);
            PaintText(dc, x, 46, label, colour, kNoColour, kPoints, kFace, false, false, false, false, 0);
            VerticalSeparator(dc, span.right, 42, 110);
        }
    });
    Skipping([&] {
        Fill(dc, 0, 41, 38, 110, GridColour::StripBack);
        Line(dc, 0, 41, right, 41, GridColour::Grey);
        Line(dc, 0, 42, right, 42, GridColour::White);
        VerticalSeparator(dc, 36, 42, 110);
        Line(dc, 0, 60, right, 60, GridColour::Grey);
    });
    Skipping([&] {
        const ColorRef colour = FilteredOn("序号") ? GridColour::FilterRed : GridColour::Black;
        PaintText(dc, 8, 46, "序号", colour, kNoColour, kPoints, kFace, false, false, false, false, 0);
    });
}

void PageView::PaintTotals(QPainter& dc, int horizontal)
{
    const int entries = std::max(EntryCount(), 0);
    Skipping([&] {
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, StripStartX(horizontal)))
            VerticalSeparator(dc, span.right, 0, 33);
    });
    Skipping([&] {
        std::string totals;
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, 0)) {
            const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(span.column)];
            const int w = column.显示字数;
            if (column.类型 == ColumnType::余额) {
                const Currency last = PageEntries.empty() ? Currency() : PageEntries.back().Balance;
                totals += FormatCellNumber(last, w, column.小数点, column.对齐方式);
            } else if (column.类型 == ColumnType::数字 && column.允许结总 != FlagFalse) {
                totals += FormatCellNumber(column.Total, w, column.小数点, column.对齐方式);
            } else {
                totals += std::string(static_cast<std::size_t>(w), ' ');
            }
            totals += ' ';
        }
        dc.setPen(ToQColor(GridColour::Black));
        Text(dc, 42 - 2 * horizontal, 4, totals);
    });
    Skipping([&] {
        VerticalSeparator(dc, 36, 0, 400);
        Fill(dc, 0, 0, 35, 40, GridColour::StripBack);
        dc.setPen(ToQColor(GridColour::Black));
        Text(dc, 8, 4, "总计");
        Text(dc, 4, 21, FormatFiveDigits(entries));
    });
}

void PageView::显示栏目()
{
    const int horizontal = HorizontalValue();
    Picture3->Cls();
    Picture5->Cls();
    {
        QPainter header(&Picture3->surface());
        PaintColumnBand(header, horizontal);
    }
    {
        QPainter totals(&Picture5->surface());
        PaintTotals(totals, horizontal);
    }
    if (host.focusEditor)
        Skipping(host.focusEditor);
    Picture5->Refresh();
    Picture3->Refresh();
}

void PageView::帐目总宽设置()
{
    TotalEntryWidth = ComputeTotalEntryWidth(ColumnAttributes, CharWidth);
    const int barWidth = host.horizontalBarWidth ? host.horizontalBarWidth() : 0;
    if (host.setHorizontalMaximum)
        host.setHorizontalMaximum(HorizontalMaximumForColumns(TotalEntryWidth, barWidth));
}

// ---- rows -------------------------------------------------------------------

void PageView::PaintRows(QPainter& dc, int top)
{
    const int n = EntryCount();
    const int rowsRight = TotalEntryWidth + 4;
    Line(dc, 0, 0, 4000, 0, GridColour::Grey);
    int y = 4;
    for (int j = 0; j < VisibleRowCount; ++j) {
        const int r = top + j + 1;
        if (Picture2->height() - 27 < y || r > n) {
            RowBottoms.resize(static_cast<std::size_t>(j) + 1);
            Fill(dc, 0, y - 2, rowsRight, Picture6->height(), GridColour::GridBack);
            break;
        }
        EntryRecord& entry = PageEntries.at(static_cast<std::size_t>(r));
        if (entry.RowText.empty())
            entry.RowText = BuildRowText(entry, r, ColumnAttributes, Names());
        const int f = LineHeight * RowTextExtraLines(entry.RowText);
        Fill(dc, 0, y - 2, rowsRight, y + f + 18,
             RowFillColour(entry.EditableFlag != FlagFalse, entry.Selected != FlagFalse, r));
        dc.setPen(ToQColor(StatusTextColour(entry.状态)));
        int lineY = y + 3;
        for (const std::string& line : RowTextLines(entry.RowText)) {
            Text(dc, CharWidth + 1, lineY, line);
            lineY += LineHeight;
        }
        y += f;
        RowBottoms[static_cast<std::size_t>(j) + 1] = y + 17;
        Line(dc, 0, y + 17, rowsRight, y + 17, GridColour::Grey);
        y += 20;
    }
    const int height = ClientSize().height();
    for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, GridStartX()))
        Line(dc, span.right, 0, span.right, height, GridColour::Grey);
    Line(dc, 0, height - 148, 4000, height - 149, GridColour::LowRule);
}

void PageView::PaintFailure()
{
    Picture6->setEnabled(false);
    QPainter dc(&Picture6->surface());
    dc.setPen(ToQColor(GridColour::Black));
    Text(dc, 0, 0, "d");
    for (int k = 1; k <= 6; ++k)
        Text(dc, 0, k * LineHeight, "发生错误..........");
}

void PageView::显示()
{
    if (RedrawSuppressed)
        return;
    Picture6->setEnabled(true);
    RedrawSuppressed = true;
    int top = 0;
    try {
        RowBottoms.assign(static_cast<std::size_t>(std::max<int>(VisibleRowCount, 0)) + 1, 0);
        top = VerticalValue();
        if (host.beforeRowsPainted)
            host.beforeRowsPainted();
        {
            QPainter dc(&Picture6->surface());
            PaintRows(dc, top);
        }
        显示序号();
        Picture6->Refresh();
        if (host.afterRowsPainted)
            host.afterRowsPainted();
        paintFailed_ = false;
    } catch (const std::exception&) {
        // The grid says that it could not be drawn; the next call draws it
        // again rather than leaving it frozen on the error text.
        PaintFailure();
        paintFailed_ = true;
        Picture6->Refresh();
        RedrawSuppressed = false;
        return;
    }
    RedrawSuppressed = false;
    if (VerticalValue() != top)
        显示();
}

void PageView::显示序号()
{
    Picture2->Cls();
    QPainter dc(&Picture2->surface());
    const int height = ClientSize().height();
    Skipping([&] {
        Line(dc, 0, 1, 77, 1, GridColour::White);
        Line(dc, 0, 0, 77, 0, GridColour::Grey);
        VerticalSeparator(dc, 36, 0, height);
    });
    const int top = VerticalValue();
    const int n = EntryCount();
    for (std::size_t i = 0; i + 1 < RowBottoms.size(); ++i) {
        const int r = top + static_cast<int>(i) + 1;
        if (r > n)
            break;
        Skipping([&] {
            const EntryRecord& entry = PageEntries.at(static_cast<std::size_t>(r));
            const int above = RowBottoms[i], below = RowBottoms[i + 1];
            if (entry.Selected != FlagFalse)
                Fill(dc, 0, above + 2, 37, below + 1, GridColour::StripSelected);
            dc.setPen(ToQColor(StatusTextColour(entry.状态)));
            Text(dc, 0, above + 6, RowTextHead(entry.RowText));
            Line(dc, 0, below, 78, below, GridColour::Grey);
            Line(dc, 0, below + 1, 78, below + 1, GridColour::White);
        });
    }
    dc.end();
    if (host.focusEditor)
        Skipping(host.focusEditor);
    Picture2->Refresh();
}

void PageView::ShowWelcome()
{
    Picture6->Cls();
    {
        QPainter dc(&Picture6->surface());
        PaintText(dc, 0, 10, "预防万一帐本被破坏，请经常备份。", Rgb(0, 0, 250), kNoColour, 20, kFace, false,
                  false, false, false, 0);
        PaintText(dc, 0, 70, "请设置镜像文件夹，狡兔三窟，更放心。", Rgb(0, 0, 250), kNoColour, 20, kFace, false,
                  false, false, false, 0);
    }
    Picture6->Refresh();
}

// ---- page header ------------------------------------------------------------

QWidget* PageView::HeaderItemWidget(int item) const
{
    switch (item) {
    case HeaderItem::FilterLabel: return Label2[1];
    case HeaderItem::TemplateLabel: return Label2[2];
    case HeaderItem::TitleLabel: return Label2[0];
    default: return Image1;
    }
}

void PageView::MoveItemTo(int item, int leftTwips, int topTwips)
{
    HeaderItemWidget(item)->move(RoundHalfEven(leftTwips / double(TwipsPerPixel)),
                                 RoundHalfEven(topTwips / double(TwipsPerPixel)));
}

void PageView::显示帐头()
{
    Label2[1]->setText(LabelText(WithoutFullWidthEquals(CurrentFilter)));
    Label2[2]->setText(LabelText(栏目属性文本解释(CategoryHeaderText2)));
    for (int item = 0; item < 4; ++item) {
        const HeaderPoint point = ParseHeaderPosition(HeaderPositions[static_cast<std::size_t>(item)]);
        MoveItemTo(item, point.left, point.top);
    }
    const std::string settings = SettingsFilePath();
    const std::string picture = IniRead(settings, "注册", "图", IniNoRecord);
    if (!picture.empty() && picture != IniNoRecord && QFileInfo::exists(QString::fromStdString(picture))) {
        // A file that cannot be read as a picture keeps the picture shown.
        QImageReader reader(QString::fromStdString(picture));
        const QImage image = reader.read();
        if (!image.isNull()) {
            Image1->setPixmap(QPixmap::fromImage(image));
            Image1->adjustSize();
        }
    }
    const std::string title = IniRead(settings, "注册", "后追文本", IniNoRecord);
    Label2[0]->setText(LabelText(title == IniNoRecord ? std::string() : title));
    for (HeaderItemLabel* label : Label2)
        label->adjustSize();
}

void PageView::ConnectHeaderDrags()
{
    const std::pair<HeaderItemLabel*, int> items[] = {
        {Label2[0], HeaderItem::TitleLabel}, {Label2[1], HeaderItem::FilterLabel},
        {Label2[2], HeaderItem::TemplateLabel}, {Image1, HeaderItem::Logo}};
    for (const auto& [widget, item] : items) {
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

void PageView::PressItem(int, QMouseEvent* event)
{
    pressPoint_ = InTwips(event->position());
}

void PageView::DragItem(int item, QMouseEvent* event)
{
    QWidget* widget = HeaderItemWidget(item);
    const HeaderPoint place{widget->x() * TwipsPerPixel, widget->y() * TwipsPerPixel};
    const int outerWidth = host.outerWidthTwips ? host.outerWidthTwips() : (Picture3->width() + 8) * TwipsPerPixel;
    const HeaderPoint moved = DraggedHeaderPoint(place, pressPoint_, InTwips(event->position()), outerWidth);
    if (event->buttons() == Qt::LeftButton) {
        MoveItemTo(item, moved.left, moved.top);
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
    const std::optional<ColumnSpan> span = ColumnAtX(ColumnAttributes, left, StripStartX(HorizontalValue()));
    return span ? std::to_string(span->column) : std::string();
}

void PageView::ClickFilterIcon()
{
    保存帐条();
    const std::string tag = FilterIconColumnTag();
    if (tag.empty())
        return;
    if (host.openQuickFilter)
        host.openQuickFilter(tag);
}

QImage PageView::GrabHeader() const
{
    return Picture3->grab().toImage();
}

/*
 * Runs one statistic and shows its groups as a sortable list beside a bar chart drawn into a kept
 * image. RunStatistic stores each sum under its row's key, and TakeListOrder uses the keys to
 * rebuild the chart rows in list order after the run and after a sort. Scrolling, hovering, the
 * check boxes, the splitter and resizing end in 显示图表, which draws from Geometry() and Rows() and
 * does nothing before the run is complete. The splitter's left edge decides the layout:
 * PlaceFromSplitter derives the list, chart and scroll bar from it.
 */
#include "reporting/Form24.h"

#include "books/ListPrintAdapter.h"
#include "books/WindowParts.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AmountText.h"
#include "core/AppGlobals.h"
#include "core/BusyPointer.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/OpenSaveDialogs.h"
#include "core/storage/BookError.h"
#include "core/Twips.h"
#include "reporting/BitmapFile.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace {

constexpr const char* NoBarTip = "图形显示统计数据";
const QColor SplitterIdle(224, 224, 224);

// Fractions of a pixel are dropped, so edges computed from several parts can differ by a pixel
// from the same sum converted at once.
int Px(int twips) { return twips / TwipsPerPixel; }

} // namespace

ChartPicture::ChartPicture(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and hovering would not reach
    // the chart.
    setMouseTracking(true);
}

void ChartPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The image is drawn unscaled from the top left, so the white fill covers whatever it does not
    // reach, and the whole box before the first drawing.
    painter.fillRect(rect(), Qt::white);
    if (!image_.isNull())
        painter.drawImage(0, 0, image_);
}

void ChartPicture::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(int(event->position().x()), int(event->position().y()));
}

// A negative x tells MouseOverChart that the mouse has left, which clears the highlighted row.
void ChartPicture::leaveEvent(QEvent*) { emit mouseMoved(-1, -1); }

Form24::Form24(StatisticChoices choices)
    : QWidget(nullptr, Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      choices_(std::move(choices))
{
    setObjectName(QStringLiteral("Form24"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("显示统计"));
    setFont(MakeControlFont(9, "宋体"));
    setMinimumSize(460, 220);
    // Must run before the first resize event, since resizeEvent uses the splitter and the button
    // frame without a null check.
    BuildControls();
    resize(Px(7815), Px(4695));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    timerOk_ = FirstTick(this, 100, [this] { RunStatistic(); });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
}

void Form24::BuildControls()
{
    listView2_ = new ListView(this);
    listView2_->setObjectName(QStringLiteral("ListView2"));
    listView2_->Set显示图标(false);
    listView2_->IA_增加列表头(" ", 0, 0, 80);
    listView2_->IA_增加列表头(" ", 0, 1, 100); // the sums: a number column, sorted by amount
    listView2_->setGeometry(TwipsRect(60, 120, 3165, 3765));
    connect(listView2_, &ListView::ListSorted, this, [this] { FollowSort(); });

    picture2_ = new QWidget(this);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    picture2_->setCursor(Qt::SizeHorCursor);
    picture2_->setAutoFillBackground(true);
    picture2_->setGeometry(TwipsRect(3210, 0, 90, 3975));
    // The splitter is a plain widget; eventFilter gives it its dragging.
    picture2_->installEventFilter(this);

    picture1_ = new ChartPicture(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setGeometry(TwipsRect(3300, 120, 4290, 3795));
    picture1_->setToolTip(QString::fromUtf8(NoBarTip));
    connect(picture1_, &ChartPicture::mouseMoved, this, &Form24::MouseOverChart);
    // A child of the chart, so it moves with it and its position counts from the chart's corner.
    hscroll1_ = new QScrollBar(Qt::Horizontal, picture1_);
    hscroll1_->setObjectName(QStringLiteral("HScroll1"));
    hscroll1_->setEnabled(false);
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this] { 显示图表(); });

    frame1_ = new QWidget(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(TwipsRect(105, 4020, 7515, 435));
    auto* picture3 = new QWidget(frame1_);
    picture3->setObjectName(QStringLiteral("Picture3"));
    picture3->setGeometry(TwipsRect(1320, 75, 2835, 270));
    check2_ = new QCheckBox(QStringLiteral("密集型"), picture3);
    check2_->setObjectName(QStringLiteral("Check2"));
    check2_->setGeometry(TwipsRect(0, 0, 1000, 270));
    check1_ = new QCheckBox(QStringLiteral("显示量"), picture3);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setGeometry(TwipsRect(1005, 0, 1000, 270));
    // clicked comes from the user; setChecked in code does not redraw the chart.
    connect(check1_, &QCheckBox::clicked, this, [this] { 显示图表(); });
    connect(check2_, &QCheckBox::clicked, this, [this] { 显示图表(); });
    command1_ = PlaceButton(frame1_, "打印文字统计", 4335, 15, 1620, 345, [this] { PrintStatistic(); });
    command2_ = PlaceButton(frame1_, "保存图表", 6120, 15, 1320, 345, [this] { SaveChart(); });

    QPalette palette = picture2_->palette();
    palette.setColor(QPalette::Window, SplitterIdle);
    picture2_->setPalette(palette);
}

void Form24::RunStatistic()
{
    timerOk_->stop();
    SetTopmost(this, AlwaysOnTop);
    // While the scroll bar is disabled 显示图表 returns at once, so setting the range and value below
    // draws nothing and the chart is drawn once, at the end.
    hscroll1_->setEnabled(false);
    // Declared outside the block, which only limits how long the hourglass shows.
    StatisticResult result;
    {
        BusyPointer busy;
        // Lets the window paint itself before the query, while clicks and keys wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        listView2_->Set_I_列表头名称(0, choices_.group.name);
        listView2_->Set_I_列表头名称(1, choices_.value.name);
        try {
            // The :: is needed: without it the name would mean this method. If the query throws,
            // the result stays empty and the window shows no rows.
            result = ::RunStatistic(choices_);
        } catch (const BookError& failure) {
            出错报告::报告("480", "Form24.Timerok_Timer", "统计", failure.what());
        }
    }
    listView2_->C_清除列表();
    sumsByKey_.clear();
    for (std::size_t i = 0; i < result.groups.size(); ++i) {
        const StatisticGroup& group = result.groups[i];
        // A row's key (its group's index) stays with it through a sort, and so does its sum.
        listView2_->A_增加列表(group.label + "\r" + GroupedAmountText(group.sum), -1, false, kNoColour, kNoColour,
                               static_cast<std::int32_t>(i));
        // One sum per row in the same loop keeps position i equal to key i, which TakeListOrder
        // relies on.
        sumsByKey_.push_back(group.sum);
    }
    TakeListOrder();
    maxSum_ = result.maxSum;
    ran_ = true;
    // The value is the first row drawn: 12 groups give 0 to 11, and no groups give 0 to 0 instead
    // of -1.
    hscroll1_->setRange(0, std::max(0, static_cast<int>(listed_.sums.size()) - 1));
    hscroll1_->setValue(0);
    hscroll1_->setEnabled(true);
    listView2_->update();
    if (!result.problem.empty())
        ShowMessage(result.problem, ProgramTitle, MessageIcon::Warning);
    显示图表();
}

void Form24::FollowSort()
{
    TakeListOrder();
    显示图表();
}

// Looks up each sum by the row's key, because the list holds the amounts only as text. If a sort
// leaves the keys as 2, 0, 1, the sums become those of groups 2, 0 and 1. The fresh ChartRows also
// drops the scale and selection, which Rows() sets again before a drawing.
void Form24::TakeListOrder()
{
    listed_ = ChartRows();
    for (int r = 0; r < listView2_->列表个数(); ++r) {
        listed_.labels.push_back(listView2_->L_列表(r, 0));
        listed_.amounts.push_back(listView2_->L_列表(r, 1));
        listed_.sums.push_back(sumsByKey_.at(static_cast<std::size_t>(listView2_->Key(r))));
    }
}

ChartGeometry Form24::Geometry() const
{
    return ComputeChartGeometry(picture1_->width() * TwipsPerPixel, picture1_->height() * TwipsPerPixel, check2_->isChecked());
}

// Copies the current state of the controls into listed_ on each call and returns a reference to
// it, so a later call or a sort changes what the caller holds.
const ChartRows& Form24::Rows()
{
    // Nothing to compare with: the scale runs to 1.
    listed_.maxSum = maxSum_ == Currency() ? Currency::fromInteger(1) : maxSum_;
    listed_.firstRow = hscroll1_->value();
    listed_.selectedRow = listView2_->X_选中();
    listed_.hoverRow = hoverRow_;
    listed_.showAmounts = check1_->isChecked();
    return listed_;
}

void Form24::显示图表()
{
    if (!ran_ || !hscroll1_->isEnabled())
        return;
    // Stored in the member, so MaxSum() also reports 1 once a result whose greatest sum is zero
    // has been drawn.
    if (maxSum_ == Currency())
        maxSum_ = Currency::fromInteger(1);
    QImage& image = picture1_->Image();
    image = QImage(picture1_->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    DrawStatisticChart(painter, Geometry(), Rows(), Qt::white);
    // The painter must let go of the image before the widget paints from it.
    painter.end();
    picture1_->update();
}

void Form24::MouseOverChart(int x, int y)
{
    if (!ran_)
        return;
    const ChartRows& rows = Rows();
    const int row = x < 0 ? -1 : ChartRowAt(Geometry(), rows, x, y);
    if (row >= 0) {
        picture1_->setToolTip(QString::fromStdString(ChartTip(rows, row)));
        // Moves within the same row change nothing in the picture, so only a change of row
        // redraws. hoverRow_ is set first because Rows() reads it.
        if (hoverRow_ != row) {
            hoverRow_ = row;
            显示图表();
        }
        return;
    }
    picture1_->setToolTip(QString::fromUtf8(NoBarTip));
    if (hoverRow_ != -1) {
        hoverRow_ = -1;
        显示图表();
    }
}

// Saves the image as last drawn, in its size on the screen. The image is null until the first
// drawing, and cancelling the file dialog writes nothing.
void Form24::SaveChart()
{
    if (picture1_->Image().isNull()) {
        ShowMessage("统计还没有完成，还没有可以保存的图表。");
        return;
    }
    std::string name;
    if (!ShowSaveDialog(this, FileDialogFlag::SaveWithOverwritePrompt, "BMP图形文件|*.BMP", name))
        return;
    std::string error;
    if (!SaveBitmapFile(picture1_->Image(), name, error)) {
        ShowMessage("无法保存图表：\r\n\r\n" + error + "\r\n\r\n请检查文件夹是否可以写入。", ProgramTitle,
                    MessageIcon::Error);
        return;
    }
    ShowMessage("    已将所有资料保存在磁盘中，\r\n\r\n请查看你所选的文件夹");
}

void Form24::PrintStatistic()
{
    ListPrintTexts texts;
    texts.title = "统计列表";
    texts.numberColumn = 2;
    texts.numberDecimals = 0;
    texts.columnCount = 6;
    // The sum goes to the print window as a plain number, not as the list shows it.
    texts.numberText = [this](int row) { return listed_.sums.at(static_cast<std::size_t>(row)).toText(); };
    PrintList(this, *listView2_, texts);
}

// Keeps the left edge between 1200 twips and the width less 1980. In a window 9000 twips wide, 300
// becomes 1200 and 8000 becomes 7020. The upper limit is applied last, so it wins when the window
// is too narrow for both.
int Form24::ClampedSplitterLeft(int left) const
{
    return std::min(std::max(left, Px(1200)), width() - Px(1980));
}

void Form24::MoveSplitterTo(int left)
{
    picture2_->move(ClampedSplitterLeft(left), 0);
    PlaceFromSplitter();
    显示图表();
}

// A drag moves only the splitter; the list and chart are placed and redrawn once, on release.
bool Form24::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != picture2_)
        return QWidget::eventFilter(watched, event);
    auto setColour = [this](const QColor& colour) {
        QPalette palette = picture2_->palette();
        palette.setColor(QPalette::Window, colour);
        picture2_->setPalette(palette);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        splitterDownX_ = int(static_cast<QMouseEvent*>(event)->position().x());
        splitterHeld_ = true;
        setColour(palette().color(QPalette::Dark));
        return true;
    case QEvent::MouseMove:
        if (splitterHeld_) {
            const int x = int(static_cast<QMouseEvent*>(event)->position().x());
            // The mouse position counts from the splitter itself, so its own left edge is added:
            // pressed at 3, now at 10, with the splitter at 200, gives 207.
            picture2_->move(ClampedSplitterLeft(x - splitterDownX_ + picture2_->x()), 0);
        }
        return true;
    case QEvent::MouseButtonRelease:
        splitterHeld_ = false;
        setColour(SplitterIdle);
        PlaceFromSplitter();
        显示图表();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Measured in twips, the list ends 930 above the window's bottom edge, the chart 960 and the
// splitter 900, which leaves room for the button row starting at 855. The scroll bar comes last
// because it takes its size from the chart's new one.
void Form24::PlaceFromSplitter()
{
    const int w = width();
    const int h = height();
    const int left = picture2_->x();
    picture2_->resize(Px(90), h - Px(900));
    picture1_->setGeometry(left + Px(90), Px(120), w - left - Px(300), h - Px(1080));
    // The list ends where the splitter begins (its designed width reached one pixel under it).
    listView2_->setGeometry(Px(60), Px(120), left - Px(60), h - Px(1050));
    hscroll1_->setGeometry(0, picture1_->height() - 22, picture1_->width() - 6, 18);
}

void Form24::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A narrower window pushes the splitter left, but a wider one does not bring it back.
    if (picture2_->x() > width() - Px(1980))
        picture2_->move(std::max(0, width() - Px(1980)), 0);
    PlaceFromSplitter();
    // Keeps the button row at a fixed distance from the right and bottom edges.
    frame1_->move(width() - Px(7695), height() - Px(855));
    显示图表();
}

/*
 * Builds the date window around a DatePickerModel and runs it modally. InputRQ creates the window,
 * places it, waits in exec and returns the model's result. Signals of the bars, menu and grid, and
 * the event filter on the year box and month name, hand the user's input to the model; the
 * controls it affects are then set again from the model. Bars are set with their signals blocked
 * during such a refresh, so that it does not come back as new input.
 */
#include "entryaids/DatePicker.h"

#include "core/DateText.h"
#include "core/Drawing.h"
#include "entryaids/CellLabel.h"
#include "entryaids/MonthGridView.h"
#include "entryaids/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <climits>

namespace {

// The window's frame (borders and caption) around its client area, twips.
constexpr int kFrameWidthTwips = 120;
// Taken off the window's height to get the client height: 3475 - 480 = 2995 twips without time
// bars, 4495 - 480 = 4015 with them.
constexpr int kFrameHeightTwips = 480;

constexpr const char* kLabelFace = "宋体";

// Points to the picker on InputRQ's stack while its exec runs and is null otherwise; it must be
// cleared before InputRQ returns.
InRQ* g_shown = nullptr;

QString Qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// Takes twips within the parent and returns the widget, so that creating and placing it fit in one
// expression.
template <class Widget>
Widget* Place(Widget* widget, int x, int y, int width, int height)
{
    widget->setGeometry(TwipsToPixelsHalfAway(QRect(x, y, width, height)));
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, ColorRef colour = Rgb(0, 0, 0))
{
    auto* label = new CellLabel(text, parent);
    label->setFont(MakeControlFont(9, kLabelFace));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(colour));
    label->setPalette(palette);
    return label;
}

// The year box is as wide as four digits of its font, with no inner margin
// beyond the caret's, so that "年" can follow the year closely; the designed
// 27 pixels only held digits of 6 pixels, and even those ran under "年".
void FitYearBox(QLineEdit* box)
{
    // The font has to be set first, because the width below is measured with it.
    box->setFont(MakeControlFont(9, kLabelFace));
    box->setFrame(false);
    box->setTextMargins(-2, 0, -1, 0);
    // Inside the margins the box keeps 1 pixel of its width for itself and
    // needs 1 for the caret after the last digit.
    box->resize(QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("0000")) + 2, box->height());
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, ToQColor(SystemColour(SysButtonFace)));
    box->setPalette(palette);
}

QScrollBar* MakeBar(QWidget* parent, int minimum, int maximum, int largeStep)
{
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    // The range is set here, before the caller connects valueChanged: raising the minimum to 100
    // moves the year bar from 0 to 100, which would otherwise arrive as a change of year.
    bar->setRange(minimum, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(largeStep);
    return bar;
}

// Moves the bar without valueChanged, so that its handler does not run while the window is only
// being brought in line with the model.
void SetQuietly(QScrollBar* bar, int value)
{
    const QSignalBlocker quiet(bar);
    bar->setValue(value);
}

} // namespace

QPoint PickerPosition(QPointF wantedTwips, QSize windowTwips, QSize screenTwips)
{
    // With a screen 15360 twips wide and a window of 3285, a wanted left of 14000 would end at
    // 17285, so left becomes 15360 - 3285 = 12075.
    double left = wantedTwips.x();
    double top = wantedTwips.y();
    if (left + windowTwips.width() > screenTwips.width())
        left = screenTwips.width() - windowTwips.width();
    if (top + windowTwips.height() > screenTwips.height())
        top = screenTwips.height() - windowTwips.height();
    return QPoint(int(left), int(top));
}

InRQ* InRQ::Shown() { return g_shown; }

std::string InRQ::InputRQ(float left, float top, std::string_view text)
{
    // exec runs its own event loop, so another call can arrive while the first one is still
    // waiting.
    if (g_shown)
        return {};
    InRQ picker(text, QApplication::activeWindow());
    // The height is known by now, because the constructor has already started the model with the
    // start text.
    const QSize windowTwips(kPickerWidthTwips, picker.HeightTwips());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the limits are so large that an ordinary wanted place is kept as it is.
    const QSize screenTwips = screen ? screen->geometry().size() * TwipsPerPixel : QSize(INT_MAX / 2, INT_MAX / 2);
    picker.move(TwipsToPixelsHalfAway(PickerPosition(QPointF(left, top), windowTwips, screenTwips)));
    g_shown = &picker;
    // The return value of exec is not needed: closing without a pick leaves the model's result
    // text empty, and Result then gives the start text.
    picker.exec();
    g_shown = nullptr;
    return picker.model_.Result();
}

InRQ::InRQ(std::string_view startText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    // The picker always stays on top, whatever the always-on-top option says.
    // It is set before the window is shown: changing a shown window's flags
    // hides it, which would end the modal run.
    setWindowTitle(QStringLiteral("日期输入"));
    setFont(MakeControlFont(9, kLabelFace));
    // Must come before the size and the controls: the height depends on whether the time bars
    // show, and the bars take their first values from the model.
    model_.Start(startText, Today());
    setFixedSize(TwipsToPixelsHalfAway(QSize(kPickerWidthTwips - kFrameWidthTwips, HeightTwips() - kFrameHeightTwips)));

    // BuildControls goes first, as the time bars are children of the Picture1 it creates. The Show
    // calls and Cll need all these controls and fill them from the model.
    BuildControls();
    BuildTimeBars();
    BuildMonthMenu();

    ShowYear();
    ShowMonth();
    Cll();
}

void InRQ::BuildControls()
{
    // Three pixels left of the designed place, so that "年" stands clear of the year bar.
    Text1 = Place(new QLineEdit(this), 210, 45, 405, 180);
    FitYearBox(Text1);
    Text1->installEventFilter(this);
    Label1 = Place(MakeLabel(this, QStringLiteral("年")), 570, 45, 180, 180);
    Label1->move(Text1->geometry().right() + 1, Label1->y()); // right after the year

    HScroll3 = Place(MakeBar(this, kFirstPickerYear, kLastPickerYear, 1), 915, 0, 555, 270);
    // Connected only after MakeBar has set the range; the first year is set later by ShowYear,
    // with signals blocked.
    connect(HScroll3, &QScrollBar::valueChanged, this, [this](int value) { YearBarChanged(value); });

    Label2 = Place(MakeLabel(this, QString()), 1875, 30, 735, 195);
    Label2->installEventFilter(this);

    // The range reaches one step past each end of the year, so that the arrows can move on from
    // December or back from January.
    HScroll1 = Place(MakeBar(this, 0, 13, 1), 2550, -15, 540, 285);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int value) { MonthBarChanged(value); });

    Label3 = Place(MakeLabel(this, QStringLiteral("日   一   二   三   四   五   六"), Rgb(0, 0, 255)), 180, 315,
                   3075, 285);

    Picture1 = Place(new MonthGridView(model_, this), 90, 585, 3075, 3615);
    connect(Picture1, &MonthGridView::dayClicked, this, [this](int day) {
        // A refused day leaves the window open; an accepted one is stored in the model before
        // accept ends exec.
        if (model_.PickDay(day))
            accept();
    });
    connect(Picture1, &MonthGridView::todayLinkClicked, this, [this] {
        model_.PickToday();
        accept();
    });
}

// The three bars are built for any start text. Without a time the window is simply too low for
// them: the first one starts at 585 + 2550 = 3135 twips, below the client height of 2995.
void InRQ::BuildTimeBars()
{
    struct Bar { int maximum; int largeStep; int top; };
    const Bar bars[3] = {{23, 5, 2550}, {59, 10, 2850}, {59, 10, 3150}};
    for (int i = 0; i < 3; ++i) {
        const auto part = DatePickerModel::TimePart(i);
        HScroll2[i] = Place(MakeBar(Picture1, 0, bars[i].maximum, bars[i].largeStep), 600, bars[i].top, 2385, 255);
        Label5[i] = Place(MakeLabel(Picture1, Qs(model_.TimeCaption(part))), 90, bars[i].top + 30, 500, 200);
        // Set before the connection and quietly, so that the time read from the start text is not
        // written back to the model.
        SetQuietly(HScroll2[i], model_.TimeValue(part));
        connect(HScroll2[i], &QScrollBar::valueChanged, this, [this, i, part](int value) {
            model_.SetTimeValue(part, value);
            Label5[i]->setText(Qs(model_.TimeCaption(part)));
        });
    }
}

void InRQ::BuildMonthMenu()
{
    ye = new QMenu(QStringLiteral("月"), this);
    for (int month = 1; month <= 12; ++month) {
        QAction* yeu = ye->addAction(Qs(MonthMenuCaption(month)));
        // Goes through the month bar, so a menu choice takes the same path as a move of the bar
        // (MonthBarChanged). Choosing the month already shown emits nothing and changes nothing.
        connect(yeu, &QAction::triggered, this, [this, month] { HScroll1->setValue(month); });
    }
}

void InRQ::ShowYear()
{
    SetQuietly(HScroll3, model_.Year());
    Text1->setText(QString::number(model_.Year()));
}

void InRQ::ShowMonth()
{
    SetQuietly(HScroll1, model_.Month());
    Label2->setText(Qs(model_.MonthCaption()));
}

void InRQ::Cll() { Picture1->Redraw(); }

void InRQ::YearBarChanged(int value)
{
    model_.SetYear(value);
    // The bar already stands at the new year, so only the box has to follow.
    Text1->setText(QString::number(model_.Year()));
    Cll();
}

void InRQ::MonthBarChanged(int value)
{
    // The model turns the end values into a real month and year, and the bar is then set back into
    // 1..12. From December 2024 a step to 13 gives January 2025, with the bar at 1 and ready for
    // the next step.
    model_.MonthBarMoved(value);
    ShowYear();
    ShowMonth();
    Cll();
}

void InRQ::ApplyTypedYear(bool applied)
{
    // A refused year leaves the box with the text as typed and the grid as it was.
    if (!applied)
        return;
    ShowYear();
    Cll();
}

bool InRQ::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ApplyTypedYear(model_.YearTypedAndEntered(Text1->text().toStdString()));
                // Enter stops here and reaches neither the box nor the dialog. A loss of focus is
                // passed on below, because the box needs that event itself.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            ApplyTypedYear(model_.YearTypedAndLeft(Text1->text().toStdString()));
        }
    } else if (watched == Label2 && event->type() == QEvent::MouseButtonPress) {
        // popup returns at once; the choice arrives later through the action's triggered signal.
        ye->popup(Label2->mapToGlobal(QPoint(0, Label2->height())));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void InRQ::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter dc(this);
    // The line lies just above the month grid, which starts at 585 twips.
    const QPoint from = TwipsToPixelsHalfAway(QPoint(45, 540));
    const QPoint to = TwipsToPixelsHalfAway(QPoint(3195, 540));
    DrawLine(dc, from.x(), from.y(), to.x(), to.y(), Rgb(0, 0, 0), 1, PenSolid);
}

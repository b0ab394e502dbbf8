/*
 * Paints the model's frames into an off-screen image, which paintEvent copies to the window.
 * Frames are laid over what earlier ones left, so a frame without a panel changes only the parts
 * it names, and only a frame with refresh set asks Qt for a repaint. The constructor connects the
 * model's callbacks before the first draw, since the model skips a callback that is not set. The
 * timer needs both timerOn_ and a visible widget, and followTimer brings those two together.
 */
#include "controls/ProgressBar.h"

#include "controls/ControlSettings.h"
#include "controls/ProgressBarPump.h"
#include "controls/ProgressBarSkin.h"
#include "core/Drawing.h"

#include <QPainter>

namespace {
const QString kCaptionKey = QStringLiteral("标题");
constexpr ColorRef kPanelFill = Rgb(199, 227, 255);
constexpr ColorRef kPanelBorder = Rgb(51, 153, 254);
constexpr ColorRef kTextColour = Rgb(0, 0, 0);
constexpr int kTrackTop = 20;
constexpr int kTrackHeight = 17;
constexpr int kFillTop = 21;
constexpr int kFillHeight = 15;
constexpr int kSquareTop = 5;

void drawText(QPainter& dc, int x, int y, const QString& text)
{
    PaintText(dc, x, y, text.toStdString(), kTextColour, kNoColour, 9, "宋体", false, false, false, false, 0);
}
} // namespace

ProgressBar::ProgressBar(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    // paintEvent covers the whole widget with the surface, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(ProgressBarModel::kMinWidth, ProgressBarModel::kMinHeight);
    resize(ProgressBarModel::kMinWidth, ProgressBarModel::kMinHeight);
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &ProgressBar::onTimer);

    ProgressBarEvents& ev = model_.events;
    // The button is looked up at each pump, so SetStopButton may be called at any time after
    // construction.
    ev.pumpEvents = [this] { RunPendingEvents({stopButton_}); };
    ev.draw = [this](const ProgressFrame& frame) { paintFrame(frame); };
    ev.startTimer = [this] {
        timerOn_ = true;
        followTimer();
    };
    ev.settingsChanged = [this] { emit settingsChanged(); };

    model_.restore(name);
    adoptSize();
    model_.显示(false);
}

void ProgressBar::InitNew()
{
    Set标题(objectName());
    Set最小值(0);
    Set最大值(100);
    // The value comes after the range because Set值 draws at once, and with equal limits only the
    // panel would be painted.
    Set值(100);
}

void ProgressBar::WriteSettings(ControlSettings& settings) const
{
    // A caption equal to the object name is left out, and ReadSettings falls back to that name.
    // Range and value are not saved.
    if (model_.标题() != objectName())
        settings.write(kCaptionKey, model_.标题());
}

void ProgressBar::ReadSettings(const ControlSettings& settings)
{
    model_.restore(settings.readText(kCaptionKey, objectName()));
    // restore has set both limits to 0, which makes the redraw threshold 0, so this draw is not
    // skipped.
    model_.显示(false);
}

void ProgressBar::adoptSize()
{
    model_.setSize(width(), height());
    if (surface_.size() == size())
        return;
    // The surface keeps what it shows when it grows or shrinks.
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(ToQColor(kPanelFill));
    // The old pixels are needed because the 显示(false) after a resize may return without drawing
    // when the value has hardly moved.
    if (!surface_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, surface_);
    }
    surface_ = grown;
}

void ProgressBar::resizeEvent(QResizeEvent*)
{
    // Smaller than 200 x 43 pixels is undone.
    if (width() < ProgressBarModel::kMinWidth || height() < ProgressBarModel::kMinHeight) {
        // This leads to another resizeEvent at the allowed size, which then adopts it: 150 x 60
        // becomes 200 x 60.
        resize(std::max(width(), ProgressBarModel::kMinWidth), std::max(height(), ProgressBarModel::kMinHeight));
        return;
    }
    adoptSize();
    model_.显示(false);
}

void ProgressBar::showEvent(QShowEvent*)
{
    adoptSize();
    model_.显示(false);
    followTimer();
}

void ProgressBar::hideEvent(QHideEvent*)
{
    // timerOn_ stays set, so the next showEvent starts the timer again.
    timer_.stop();
}

void ProgressBar::followTimer()
{
    if (timerOn_ && isVisible()) {
        // Starting a running timer would begin its 200 ms anew, so frequent writes of 最大值 could
        // hold back the ticks.
        if (!timer_.isActive())
            timer_.start();
    } else {
        timer_.stop();
    }
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, surface_);
}

void ProgressBar::paintFrame(const ProgressFrame& frame)
{
    if (surface_.isNull())
        return;
    const int w = surface_.width();
    const int h = surface_.height();
    const QImage& skin = ProgressBarSkin();
    QPainter dc(&surface_);
    dc.setBackgroundMode(Qt::TransparentMode);
    if (frame.panel) {
        // The box covers the whole surface, wiping the old bar, text and squares, so it has to
        // come first.
        DrawBox(dc, 0, 0, w, h, kPanelFill, PenSolid, kPanelBorder);
        drawText(dc, 15, 5, model_.标题());
        // The track drawn next is one pixel narrower on each side, which leaves the edge visible:
        // at width 200 the edge spans x 3 to 196 and the track 4 to 195.
        dc.drawImage(QRect(3, kTrackTop, w - 6, kTrackHeight), skin, ProgressSkin::kEdgeColumn);
        dc.drawImage(QRect(4, kTrackTop, w - 8, kTrackHeight), skin, ProgressSkin::kTrackColumn);
    }
    if (frame.fill && frame.fillWidth > 0)
        dc.drawImage(QRect(frame.fillX, kFillTop, frame.fillWidth, kFillHeight), skin, ProgressSkin::kGreenBar);
    if (!frame.percent.isEmpty())
        drawText(dc, frame.percentX, 22, frame.percent);
    if (frame.squares)
        paintSquares(dc, frame.squaresBase, frame.litSquare);
    dc.end();
    if (frame.refresh) {
        ++refreshes_;
        update();
    }
}

void ProgressBar::paintSquares(QPainter& dc, int base, int lit)
{
    const QImage& skin = ProgressBarSkin();
    // Square 1 is the rightmost: a base of 194 puts squares 1, 2 and 3 at x 181, 168 and 155.
    for (int i = 1; i <= 3; ++i)
        dc.drawImage(QPoint(base - 13 * i, kSquareTop), skin,
                     i == lit ? ProgressSkin::kLitSquare : ProgressSkin::kUnlitSquare);
}

#pragma once
// The program's own drawn progress bar (进度条): a light-blue panel with a
// caption, three indicator squares that light one after another every 200 ms
// once a range is set (while the bar is shown: a hidden bar runs no timer), and a grey track into which a green bar grows, with
// the percentage over it; or, in the endless mode, a green block that grows
// across the track and shrinks towards its right end. It takes no input and
// raises no events.
//
// A long operation sets the range and then assigns the value from inside its
// loop. Each assignment may let pending events run (see ProgressBarPump.h):
// windows repaint and timers run, and the one widget named by SetStopButton
// takes clicks; other user input is dropped until the loop ends.
//
// The rules live in ProgressBarModel; this widget paints its frames.
#include "controls/ProgressBarModel.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class ControlSettings;

class ProgressBar : public QWidget {
    Q_OBJECT
public:
    // The name is the control's name on its window and its default caption.
    // The new bar is in the state of one restored from saved settings: range
    // and value 0, timer off until 最大值 is first written.
    explicit ProgressBar(QWidget* parent = nullptr, const QString& name = QStringLiteral("进度条1"));

    void 显示() { model_.显示(); }
    QString 标题() const { return model_.标题(); }
    void Set标题(const QString& caption) { model_.set标题(caption); }
    std::int32_t 最小值() const { return model_.最小值(); }
    // False when the argument cannot be read as a 32-bit integer.
    bool Set最小值(const QVariant& value) { return model_.set最小值(value); }
    std::int32_t 最大值() const { return model_.最大值(); }
    bool Set最大值(const QVariant& value) { return model_.set最大值(value); }
    std::int32_t 值() const { return model_.值(); }
    void Set值(const QVariant& value) { model_.set值(value); }
    bool 无限等待模式() const { return model_.无限等待模式(); }
    void Set无限等待模式(bool on) { model_.set无限等待模式(on); }

    // The button that may stop the caller's loop: the only widget whose
    // input runs while the bar lets pending events run.
    void SetStopButton(QWidget* button) { stopButton_ = button; }

    // A bar newly placed on a window: caption = its name, range 0 to 100
    // (which starts the timer), value 100 (a full bar).
    void InitNew();
    void WriteSettings(ControlSettings& settings) const;
    void ReadSettings(const ControlSettings& settings);

    // What the tests look at and drive.
    const ProgressBarModel& model() const { return model_; }
    const QImage& surface() const { return surface_; }
    int refreshCount() const { return refreshes_; }
    QTimer& timer() { return timer_; }
    void SetTickSource(std::function<std::int64_t()> tick) { model_.events.tickCount = std::move(tick); }

signals:
    void settingsChanged();

private slots:
    // Timer1: every 200 ms from the first write of 最大值 on, while shown.
    void onTimer() { model_.timerTick(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintFrame(const ProgressFrame& frame);
    void paintSquares(QPainter& dc, int base, int lit);
    void adoptSize();
    // Runs the timer when it has been switched on and the bar is shown.
    void followTimer();

    ProgressBarModel model_;
    QImage surface_;
    QTimer timer_;
    bool timerOn_ = false; // switched on by the first write of 最大值
    QPointer<QWidget> stopButton_;
    int refreshes_ = 0;
};

using 进度条 = ProgressBar;

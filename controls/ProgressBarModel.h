#pragma once
// State and rules of the drawn progress bar (进度条): caption, range and
// value, the redraw threshold of one fiftieth of the range, the per-mille
// bar and its text, the endless-wait block and the three indicator squares
// the 200 ms timer steps. The widget (ProgressBar) paints the frames this
// model hands it and supplies the clock and the event pump, so tests can
// drive every rule without a window.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>

// One drawing step: what goes onto the surface, in this order.
struct ProgressFrame {
    bool panel = false;            // panel, caption and track
    bool fill = false;             // green region stretched to (fillX, 21, fillWidth x 15)
    int fillX = 4;
    int fillWidth = 0;
    QString percent;               // drawn at (percentX, 22) unless empty
    int percentX = 0;
    bool squares = false;          // three squares at x = squaresBase - 13 * i, y 5
    int squaresBase = 0;
    int litSquare = 0;             // 1..3; 0 or 4: none lit
    bool refresh = false;          // the screen shows the surface afterwards
};

struct ProgressBarEvents {
    std::function<std::int64_t()> tickCount;            // milliseconds of a steady clock
    std::function<void()> pumpEvents;                   // let pending window events run
    std::function<void(const ProgressFrame&)> draw;
    std::function<void()> startTimer;                   // switch the 200 ms timer on
    std::function<void()> settingsChanged;
};

// A value as a 32-bit integer the way the control converts its arguments:
// numbers and numeric texts rounded half to even, true as -1; nothing for
// anything else or a number outside the 32-bit range.
std::optional<std::int32_t> ToInt32(const QVariant& value);

class ProgressBarModel {
public:
    static constexpr int kMinWidth = 200;
    static constexpr int kMinHeight = 43;
    static constexpr int kPumpInterval = 200;
    static constexpr int kEndlessSteps = 40;

    ProgressBarEvents events;

    // Size of the surface in pixels.
    void setSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Redraws when the value moved by at least a fiftieth of the range; lets
    // pending events run at most every 200 ms and before every redraw. A
    // redraw the control makes for itself (start, resize, show) passes
    // pump = false: it must not run other handlers from inside Qt's own
    // show and resize handling.
    void 显示(bool pump = true);

    const QString& 标题() const { return caption_; }
    void set标题(const QString& caption);
    std::int32_t 最小值() const { return min_; }
    // False (and nothing stored) when the argument is no 32-bit integer.
    bool set最小值(const QVariant& value);
    std::int32_t 最大值() const { return max_; }
    // Switches the timer on first, also when the argument is refused.
    bool set最大值(const QVariant& value);
    std::int32_t 值() const { return value_; }
    // A refused argument keeps the old value; the bar is drawn either way.
    void set值(const QVariant& value);
    bool 无限等待模式() const { return endlessStep_ > 0; }
    void set无限等待模式(bool on) { endlessStep_ = on ? 1 : 0; }

    // One 200 ms step: the endless block moves, the lit square moves left
    // to right.
    void timerTick();

    // The instance restored from saved settings: only the caption is kept.
    void restore(const QString& caption);

    // Exposed for tests.
    int squareIndex() const { return squareIndex_; }
    int endlessStep() const { return endlessStep_; }
    std::int32_t lastDrawnValue() const { return lastDrawn_; }

    // Per mille of the range (at most 1000, no lower limit); requires max != min.
    std::int64_t perMille() const;
    // p / 10 written "#.0" followed by "%": 5 gives ".5%", 257 "25.7%".
    static QString percentText(std::int64_t perMille);
    // x and width of the endless block for a step 1..40 on a track of width - 8.
    struct Span {
        int x;
        int width;
    };
    Span endlessBlock(int step) const;

private:
    ProgressFrame panelFrame() const;
    void draw(const ProgressFrame& frame);
    std::int64_t now() const;

    QString caption_;
    std::int32_t min_ = 0;
    std::int32_t max_ = 0;
    std::int32_t value_ = 0;
    std::int32_t lastDrawn_ = 0;
    std::int64_t lastPumpTick_ = 0;
    int squareIndex_ = 0;
    int endlessStep_ = 0;
    int width_ = kMinWidth;
    int height_ = kMinHeight;
};

/*
 * Turns changes of range, value and mode into frames for events.draw. The setters store their
 * argument, and those for caption and value then call 显示, which decides whether to run pending
 * events and whether the value has moved far enough to redraw. timerTick works beside that path
 * and draws on each call, without the threshold. Pending events may call back into the model, so
 * the order of storing, pumping and building a frame matters.
 */
#include "controls/ProgressBarModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Whole number nearest to x, a half going to the even neighbour.
double nearest(double x) { return std::nearbyint(x); }

std::optional<std::int32_t> roundedInt32(double x)
{
    // NaN and infinity are refused here because they have no integer value to convert to.
    if (!std::isfinite(x))
        return std::nullopt;
    // Rounding comes before the range check, so 2147483647.4 still fits. 2.5 gives 2 and 3.5 gives
    // 4.
    const double r = nearest(x);
    if (r < double(std::numeric_limits<std::int32_t>::min()) || r > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return std::int32_t(r);
}

} // namespace

std::optional<std::int32_t> ToInt32(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Double:
    case QMetaType::Float:
        return roundedInt32(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        // A double holds every 32-bit integer exactly, and larger 64-bit values stay outside the
        // range even when rounded, so the check in roundedInt32 still holds.
        return roundedInt32(value.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? roundedInt32(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void ProgressBarModel::setSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

std::int64_t ProgressBarModel::now() const
{
    if (events.tickCount)
        return events.tickCount();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ProgressBarModel::draw(const ProgressFrame& frame)
{
    if (events.draw)
        events.draw(frame);
}

ProgressFrame ProgressBarModel::panelFrame() const
{
    ProgressFrame frame;
    frame.panel = true;
    return frame;
}

void ProgressBarModel::显示(bool pump)
{
    if (pump) {
        const std::int64_t tick = now();
        // Zero means no reading yet: the first call only starts the interval. With a first tick of
        // 1000, a call at 1200 does not pump here and one at 1201 does.
        if (lastPumpTick_ == 0)
            lastPumpTick_ = tick;
        if (tick - lastPumpTick_ > kPumpInterval) {
            lastPumpTick_ = tick;
            if (events.pumpEvents)
                events.pumpEvents();
        }
    }
    // With a range of 0 to 100 the threshold is 2, so a move of 1 returns and a move of 2 draws.
    // Equal limits give 0, which skips nothing. The differences are taken as doubles because they
    // could overflow 32 bits.
    const double threshold = (double(max_) - double(min_)) / 50.0;
    if (threshold > std::fabs(double(value_) - double(lastDrawn_)))
        return;
    // Stored before the pump, so a handler that calls 显示 again with the same value and a range
    // above zero sees no movement and returns.
    lastDrawn_ = value_;
    if (pump && events.pumpEvents)
        events.pumpEvents();

    // Built after the pump, so the frame shows the range, value and mode as the handlers left
    // them.
    ProgressFrame frame = panelFrame();
    if (endlessStep_ >= 1) {
        const Span block = endlessBlock(endlessStep_);
        frame.fill = true;
        frame.fillX = block.x;
        frame.fillWidth = block.width;
    } else {
        // Equal limits would make perMille divide by zero.
        if (max_ == min_) {
            draw(frame); // panel, caption and track only, not shown yet
            return;
        }
        const std::int64_t p = perMille();
        if (p > 0) {
            frame.fill = true;
            frame.fillX = 4;
            // At width 200, 257 per mille gives 0.257 * 192 = 49.3, so 49 pixels. One per mille
            // would round to 0, and the lower limit keeps one pixel visible.
            frame.fillWidth = std::max(1, int(nearest(double(p) / 1000.0 * (width_ - 8))));
            frame.percent = percentText(p);
            frame.percentX = int(nearest(width_ / 2.0 - 15));
        }
    }
    frame.squares = true;
    frame.squaresBase = width_ - 3;
    frame.litSquare = squareIndex_;
    frame.refresh = true;
    draw(frame);
}

std::int64_t ProgressBarModel::perMille() const
{
    const double ratio = (double(value_) - double(min_)) / (double(max_) - double(min_));
    // A value of 77 in 0 to 300 gives 256.67, rounded to 257; values above the maximum are capped
    // at 1000.
    const double p = nearest(ratio * 1000.0);
    return p > 1000.0 ? 1000 : std::int64_t(p);
}

QString ProgressBarModel::percentText(std::int64_t perMille)
{
    const std::int64_t whole = perMille / 10;
    const std::int64_t tenth = perMille % 10;
    return (whole == 0 ? QString() : QString::number(whole)) + "." + QString::number(tenth) + "%";
}

ProgressBarModel::Span ProgressBarModel::endlessBlock(int step) const
{
    const int track = width_ - 8;
    // At width 200 the first half grows from x 4: step 10 is 96 wide and step 20 fills all 192. In
    // the second half the right edge stays at 196: step 21 is still 192 wide, step 30 is 106 at x
    // 90 and step 40 is 10 at x 186.
    if (step <= kEndlessSteps / 2)
        return {4, int(nearest(step / 20.0 * track))};
    const int w = int(nearest((kEndlessSteps + 1 - step) / 20.0 * track));
    return {width_ - 4 - w, w};
}

void ProgressBarModel::set标题(const QString& caption)
{
    caption_ = caption;
    if (events.settingsChanged)
        events.settingsChanged();
    显示();
}

bool ProgressBarModel::set最小值(const QVariant& value)
{
    const auto v = ToInt32(value);
    if (!v)
        return false;
    min_ = *v;
    return true;
}

bool ProgressBarModel::set最大值(const QVariant& value)
{
    if (events.startTimer)
        events.startTimer();
    const auto v = ToInt32(value);
    if (!v)
        return false;
    // Nothing is drawn here; the new limit takes effect in the next 显示.
    max_ = *v;
    return true;
}

void ProgressBarModel::set值(const QVariant& value)
{
    if (const auto v = ToInt32(value))
        value_ = *v;
    显示();
}

void ProgressBarModel::timerTick()
{
    ProgressFrame frame;
    if (endlessStep_ > 0) {
        endlessStep_ = endlessStep_ >= kEndlessSteps ? 1 : endlessStep_ + 1;
        const Span block = endlessBlock(endlessStep_);
        // The panel is repainted because a shrinking or restarted block would otherwise leave old
        // green behind. Outside the endless mode the tick repaints only the squares.
        frame.panel = true;
        frame.fill = true;
        frame.fillX = block.x;
        frame.fillWidth = block.width;
    }
    // Runs 4, 3, 2, 1 and back to 4. Square 3 is the leftmost, so the light travels right and then
    // pauses for one tick at 4.
    squareIndex_ = squareIndex_ - 1 < 1 ? 4 : squareIndex_ - 1;
    frame.squares = true;
    frame.squaresBase = width_ - 6;
    frame.litSquare = squareIndex_;
    frame.refresh = true;
    draw(frame);
}

void ProgressBarModel::restore(const QString& caption)
{
    caption_ = caption;
    min_ = max_ = value_ = 0;
    // The last drawn value, square index and pump tick are kept, and nothing is drawn; the caller
    // does that.
    endlessStep_ = 0;
}

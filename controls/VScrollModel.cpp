/*
 * Keeps the scroll bar's value within its range, works out where its parts lie, and turns presses,
 * moves and timer ticks into new values. partState_ ties the input methods together: it holds the
 * name of the part under the pointer, with kPressed added while a button is down. press and move
 * set it, repeatTick reads it to choose the step, and pointerLeft clears it. Positions come from
 * geometry(), computed afresh from height, range and value on each call. Results go out through
 * the optional callbacks in events.
 */
#include "controls/VScrollModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The whole number nearest to x, a half going to the even neighbour.
int nearest(double x) { return int(std::nearbyint(x)); }

} // namespace

void VScrollModel::emitChange() const
{
    if (events.change)
        events.change();
}

void VScrollModel::emitRepaint() const
{
    if (events.repaint)
        events.repaint();
}

void VScrollModel::markChanged(const char* key) const
{
    if (events.settingsChanged)
        events.settingsChanged(key);
}

// The three go together because writing one bound can move the other bound and the value.
void VScrollModel::markNumbers() const
{
    markChanged("Min");
    markChanged("Max");
    markChanged("Value");
}

// Takes 64 bits so that callers can add a step to a value near the 32-bit limits without overflow.
// The result always fits, as it lies between the bounds.
std::int32_t VScrollModel::clampToRange(std::int64_t v) const
{
    v = std::max<std::int64_t>(v, min_);
    v = std::min<std::int64_t>(v, max_);
    return std::int32_t(v);
}

// Each bound gives way to the other one's write only as far as Max >= Min + 1
// needs, and returns to what was last written to it once there is room again:
// a range narrowed for an empty list and widened afterwards starts where it did.
bool VScrollModel::setMin(std::int32_t v)
{
    // Refused because min_ + 1 below would overflow.
    if (v == std::numeric_limits<std::int32_t>::max())
        return false;
    writtenMin_ = min_ = v;
    max_ = std::max(writtenMax_, min_ + 1);
    // The value may move here without Change being raised; setMax does the same.
    value_ = clampToRange(value_);
    markNumbers();
    emitRepaint();
    return true;
}

bool VScrollModel::setMax(std::int32_t v)
{
    if (v == std::numeric_limits<std::int32_t>::min())
        return false;
    writtenMax_ = max_ = v;
    // With 1 to 100 written, setMax(0) pushes the minimum to -1, and a later setMax(20) brings it
    // back to 1.
    min_ = std::min(writtenMin_, max_ - 1);
    value_ = clampToRange(value_);
    markNumbers();
    emitRepaint();
    return true;
}

void VScrollModel::setValue(std::int32_t v)
{
    if (v == value_)
        return;
    value_ = clampToRange(v);
    markNumbers();
    emitRepaint();
    emitChange(); // also when the range brought it back to the old value
}

void VScrollModel::set滚动条大改(std::int32_t v)
{
    largeChange_ = v;
    markChanged("滚动条大改");
}

void VScrollModel::set滚动条小改(std::int32_t v)
{
    smallChange_ = v;
    markChanged("滚动条小改");
}

void VScrollModel::setEnabled(bool on)
{
    enabled_ = on;
    markChanged("Enabled");
    emitRepaint();
}

VScrollGeometry VScrollModel::geometry() const
{
    VScrollGeometry g;
    const int h = height_;
    g.height = h;
    g.longLayout = h >= 86;
    g.trackTop = g.longLayout ? 34 : 17;
    g.trackLength = g.longLayout ? h - 68 : h - 34;
    // Widened first, since the full 32-bit range has more steps than an int can count. Max >= Min
    // + 1 keeps this at 2 or more, so the division is sound.
    const double steps = double(std::int64_t(max_) - min_ + 1);
    g.pitch = float(g.trackLength / steps);
    g.thumbShown = h >= 51;
    g.threePieceThumb = g.pitch > 16;

    const double x = g.pitch;
    const double k = double(std::int64_t(value_) - min_);
    const int t = g.trackTop;
    // Once a step is taller than 16 pixels the thumb fills its whole step. At height 200 with
    // range 1 to 4 the pitch is 132 / 4 = 33, and value 2 puts the thumb's hit area from 68 to
    // 101.
    if (g.threePieceThumb) {
        g.topEdgeY = float(t + 1 + x * k);
        g.bodyY = float(t + 4 + x * k);
        g.bodyHeight = float(x - 6);
        g.bottomEdgeY = float(t + x * k + x - 3);
        g.thumbHitTop = nearest(t + 1 + x * k);
        g.thumbHitBottom = nearest(x + g.thumbHitTop);
    } else {
        // A 17-pixel thumb is centred on its step and held inside the track. At height 200 with
        // range 1 to 100 the pitch is 1.32; value 50 gives 91, within the limits 34 and 149.
        int y0 = nearest(x * k + t - 8 + x / 2);
        if (y0 < t)
            y0 = t;
        else if (y0 > h - t - 17)
            y0 = h - t - 17;
        g.onePieceTop = y0;
        g.thumbHitTop = y0;
        g.thumbHitBottom = y0 + 17;
    }
    int grip = nearest(x / 2 + x * k + t - 2);
    if (grip < t + 5)
        grip = t + 5;
    else if (grip > h - t - 11)
        grip = h - t - 11;
    g.gripTop = grip;
    return g;
}

QString VScrollModel::partUnder(int y, const VScrollGeometry& g) const
{
    // The end buttons are tested before the thumb, so they win wherever the areas meet. In the
    // long layout y = 0 to 16 is the upper arrow and 17 to 33 the page button below it.
    const int h = g.height;
    if (y < 17)
        return kUp;
    if (y > h - 17)
        return kDown;
    if (g.longLayout && y > 16 && y < 34)
        return kPageUp;
    if (g.longLayout && y > h - 34 && y < h - 17)
        return kPageDown;
    if (y >= g.thumbHitTop && y <= g.thumbHitBottom)
        return kThumb;
    return kTrack;
}

std::int64_t VScrollModel::trackTarget(int y, const VScrollGeometry& g) const
{
    if (g.height <= 50)
        return 0;
    // Rounds down to the step under y: at height 200 with range 1 to 100, y = 101 gives floor(67 /
    // 1.32) + 1 = 51. Points beyond the track give values outside the range, so callers must
    // clamp.
    return std::int64_t(std::floor((y - g.trackTop) / double(g.pitch))) + min_;
}

void VScrollModel::press(int y)
{
    if (!enabled_)
        return;
    const VScrollGeometry g = geometry();
    const QString part = partUnder(y, g);
    std::int64_t target = value_;
    // Pressing the thumb leaves the value alone and starts no repeat; the pressed state lets
    // move() drag it.
    if (part == kThumb) {
        if (partState_ != kThumb + kPressed) {
            partState_ = kThumb + kPressed;
            emitRepaint();
        }
        return;
    }
    if (part == kUp)
        target = std::int64_t(value_) - smallChange_;
    else if (part == kDown)
        target = std::int64_t(value_) + smallChange_;
    else if (part == kPageUp)
        target = std::int64_t(value_) - largeChange_;
    else if (part == kPageDown)
        target = std::int64_t(value_) + largeChange_;
    else
        target = trackTarget(y, g);
    if (part != kTrack && events.repeatTimer)
        events.repeatTimer(true, repeatInterval_);

    const std::int32_t clamped = clampToRange(target);
    if (clamped != value_) {
        value_ = clamped;
        emitChange();
    }
    const QString state = part + kPressed;
    if (partState_ != state) {
        partState_ = state;
        emitRepaint();
    }
}

void VScrollModel::move(int y, int buttons)
{
    if (!enabled_)
        return;
    const VScrollGeometry g = geometry();
    // Tests the state left by the previous event, so it must run before partState_ is updated
    // below. A press on the track goes on as a drag, since the thumb comes under the pointer and
    // its pressed state also passes this test.
    if ((partState_ == kTrack + kPressed && buttons == 1) || partState_ == kThumb + kPressed) {
        const std::int32_t target = clampToRange(trackTarget(y, g));
        if (target != value_) {
            value_ = target;
            emitChange();
        }
        emitRepaint();
    }
    pointerOver_ = true;
    const QString state = partUnder(y, g) + (buttons != 0 ? kPressed : QString());
    if (state != partState_) {
        partState_ = state;
        emitRepaint();
    }
}

void VScrollModel::release()
{
    // Restores the long first wait, which repeatTick cuts to 50 ms, for the next press.
    repeatInterval_ = 500;
    if (events.repeatTimer)
        events.repeatTimer(false, repeatInterval_);
}

void VScrollModel::repeatTick()
{
    repeatInterval_ = 50;
    if (events.repeatTimer)
        events.repeatTimer(true, repeatInterval_);
    // The step follows the part now under the pointer, not the one first pressed. If a held
    // pointer slides off an arrow, the ticks stop stepping but the timer runs on, so sliding back
    // resumes.
    std::int64_t step = 0;
    if (partState_ == kUp + kPressed)
        step = -std::int64_t(smallChange_);
    else if (partState_ == kDown + kPressed)
        step = smallChange_;
    else if (partState_ == kPageUp + kPressed)
        step = -std::int64_t(largeChange_);
    else if (partState_ == kPageDown + kPressed)
        step = largeChange_;
    else {
        emitRepaint();
        return;
    }
    // A step of any sign keeps the value inside the range.
    value_ = clampToRange(std::int64_t(value_) + step);
    // Raised on each step, even when the value already stands at the end of the range.
    emitChange();
    emitRepaint();
}

void VScrollModel::pointerLeft()
{
    // Only move() sets the flag, so repeated leave reports after one visit do nothing.
    if (!pointerOver_)
        return;
    pointerOver_ = false;
    if (enabled_) {
        partState_.clear();
        emitRepaint();
    }
}

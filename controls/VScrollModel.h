#pragma once
// State and rules of the drawn vertical scroll bar (VScroll): the numbers, the
// part under the pointer with its pressed state, the geometry of arrows, page
// buttons, track, thumb and grip, presses, drags, auto-repeat and the hover's
// end. The widget paints this state from its skin and forwards input here.
#include <QString>
#include <cstdint>
#include <functional>

struct VScrollEvents {
    std::function<void()> change;           // the value was set
    std::function<void()> repaint;
    std::function<void(const char* key)> settingsChanged; // saved setting marked changed
    std::function<void(bool on, int intervalMs)> repeatTimer; // Timer2: auto-repeat
};

// Where the parts lie for a bar of a given height.
struct VScrollGeometry {
    int height = 0;
    bool longLayout = false;  // page buttons shown
    int trackTop = 0;         // T
    int trackLength = 0;      // L
    float pitch = 0;          // X: pixels per value step
    bool thumbShown = false;  // H >= 51
    bool threePieceThumb = false; // X > 16
    int thumbHitTop = 0;      // the thumb's hit zone, inclusive
    int thumbHitBottom = 0;
    int onePieceTop = 0;      // y0 of the 17-pixel thumb
    int gripTop = 0;          // g
    // Three-piece thumb, real-valued as the geometry gives them.
    float topEdgeY = 0;
    float bodyY = 0;
    float bodyHeight = 0;
    float bottomEdgeY = 0;
};

class VScrollModel {
public:
    static constexpr int kWidth = 17;
    static constexpr int kMinHeight = 34;

    // The look of every part, the pressed state included, by part name
    // ("上", "下", "上上", "下下", "值", "底", each optionally followed by "按").
    static inline const QString kUp = QStringLiteral("上");
    static inline const QString kDown = QStringLiteral("下");
    static inline const QString kPageUp = QStringLiteral("上上");
    static inline const QString kPageDown = QStringLiteral("下下");
    static inline const QString kThumb = QStringLiteral("值");
    static inline const QString kTrack = QStringLiteral("底");
    static inline const QString kPressed = QStringLiteral("按");

    VScrollEvents events;

    std::int32_t Min() const { return min_; }
    std::int32_t Max() const { return max_; }
    std::int32_t value() const { return value_; }
    std::int32_t 滚动条大改() const { return largeChange_; }
    std::int32_t LargeChange() const { return largeChange_; }
    std::int32_t 滚动条小改() const { return smallChange_; }
    bool Enabled() const { return enabled_; }
    const QString& partState() const { return partState_; }
    int repeatInterval() const { return repeatInterval_; }

    // Writes (each as its property). A Min or Max write that would leave no
    // room for Max >= Min + 1 within 32 bits is refused and changes nothing.
    // A bound pushed aside by the other's write comes back to its own written
    // value as soon as the other leaves room for it.
    bool setMin(std::int32_t v);
    bool setMax(std::int32_t v);
    void setValue(std::int32_t v);
    void set滚动条大改(std::int32_t v);
    void setLargeChange(std::int32_t v) { set滚动条大改(v); }
    void set滚动条小改(std::int32_t v);
    void setEnabled(bool on);

    // Inner height in pixels (the width is fixed at 17).
    void setHeight(int h) { height_ = h; }
    int height() const { return height_; }
    VScrollGeometry geometry() const;

    // Input; y in pixels of the bar. Buttons: 1 left, 2 right, 4 middle.
    void press(int y);
    void doubleClick(int y) { press(y); }
    void move(int y, int buttons);
    void release();
    void repeatTick();
    // The pointer left the bar (or the bar was hidden): the part under it is
    // no longer shown hovered or pressed.
    void pointerLeft();
    bool pointerOver() const { return pointerOver_; }

private:
    QString partUnder(int y, const VScrollGeometry& g) const;
    std::int64_t trackTarget(int y, const VScrollGeometry& g) const;
    std::int32_t clampToRange(std::int64_t v) const;
    void emitChange() const;
    void emitRepaint() const;
    void markChanged(const char* key) const;
    void markNumbers() const;

    std::int32_t min_ = 1;
    std::int32_t max_ = 100;
    std::int32_t value_ = 1;
    // What was last written to each bound; the other bound's write may have
    // moved it aside for the moment.
    std::int32_t writtenMin_ = 1;
    std::int32_t writtenMax_ = 100;
    std::int32_t largeChange_ = 10;
    std::int32_t smallChange_ = 1;
    bool enabled_ = true;
    QString partState_;
    bool pointerOver_ = false; // moved over since it last left
    int repeatInterval_ = 100; // the first repeat of the control's life comes after 100 ms
    int height_ = kMinHeight;
};

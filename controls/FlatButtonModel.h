#pragma once
// State and rules of the flat button (平钮): a caption and an optional
// picture inside a thin bevel of eight lines that doubles on hover and sinks
// when pressed; a push button or a toggle button whose value (模值) decides
// whether it rests raised or sunken. All positions are twips (15 a pixel).
//
// The surface keeps what is drawn on it: the model clears it and draws the
// caption and picture only for the raised, sunken and disabled looks; a hover
// look only moves the lines.
#include "controls/ControlPicture.h"
#include "core/Colours.h"

#include <QRgb>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// What the model draws on: the widget's kept image, or a recorder in tests.
class FlatButtonSurface {
public:
    virtual ~FlatButtonSurface() = default;
    virtual void clear(ColorRef colour) = 0;
    virtual void drawCaption(double x, double y, ColorRef colour) = 0;
    virtual void drawPicture(double x, double y) = 0;
    // A point of the surface; false when it lies outside.
    virtual bool pointAt(double x, double y, QRgb& colour) const = 0;
    virtual void setPoint(double x, double y, QRgb colour) = 0;
};

struct FlatLine {
    int x1 = -5, y1 = -10, x2 = -5, y2 = -10; // hidden: both ends at (-5, -10)
    bool hidden() const { return x1 == -5 && y1 == -10 && x2 == -5 && y2 == -10; }
    bool operator==(const FlatLine&) const = default;
};

enum class FlatLook { Raised, Sunken, RaisedHover, SunkenHover, Disabled };

struct FlatButtonEvents {
    std::function<void()> clicked;        // 单击
    std::function<void()> mouseOut;       // 鼠标移出
    std::function<void(int keyCode, int shift)> keyDown;   // 键按下
    std::function<void(int keyAscii)> keyPress;           // 键击
    std::function<void(int keyCode, int shift)> keyUp;     // 键松开
    std::function<void(int button, int shift, float x, float y)> mouseDown; // 鼠标按下
    std::function<void(int button, int shift, float x, float y)> mouseMove; // 鼠标移动
    std::function<void(int button, int shift, float x, float y)> mouseUp;   // 鼠标松开
    std::function<void()> settingsChanged;
    std::function<void()> linesChanged;   // the bevel must be shown again
    std::function<void()> processPending; // let pending window events run
};

class FlatButtonModel {
public:
    // System colours of the eight lines: two each of 3-D highlight, button
    // shadow, 3-D light and 3-D dark shadow.
    static constexpr std::array<int, 8> kLineColourIndex = {SysButtonHighlight, SysButtonHighlight, SysButtonShadow,
                                                            SysButtonShadow, Sys3DLight, Sys3DLight,
                                                            Sys3DDarkShadow, Sys3DDarkShadow};

    FlatButtonEvents events;
    FlatButtonSurface* surface = nullptr;

    // Size in twips and the caption's measure (pixel height of the font; a
    // single-byte character is half as wide as high).
    void setSize(int widthTwips, int heightTwips);
    int width() const { return w_; }
    int height() const { return h_; }
    void setFontPixelHeight(int px) { fontPx_ = px; }

    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    const QString& 标题() const { return caption_; }
    void set标题(const QString& caption);
    // The font changed: lay out and redraw (the caller keeps the font).
    void fontChanged(int pixelHeight);
    ColorRef 色彩() const { return colour_; }
    void set色彩(ColorRef colour);
    const ControlPicture& 图形() const { return picture_; }
    void set图形(const ControlPicture& picture);       // refuses metafiles
    void store图形(const ControlPicture& picture) { picture_ = picture; } // from saved settings
    std::int32_t 类型() const { return type_; }
    void set类型(std::int32_t v);
    std::int32_t 模式() const { return mode_; }
    void set模式(std::int32_t v);
    std::int32_t 模值() const { return value_; }
    void set模值(std::int32_t v);

    // Placement and looks.
    void LayoutFlatButton(int state);
    void RedrawFlat() { LayoutFlatButton(enabled_ ? 0 : 2); }
    const std::array<FlatLine, 8>& lines() const { return lines_; }
    double captionX() const { return tx_; }
    double captionY() const { return ty_; }
    double pictureX() const { return px_; }
    double pictureY() const { return py_; }
    QRect shapeRect() const { return {30, 30, w_ - 60, h_ - 60}; }
    bool shapeVisible() const { return false; } // every full redraw hides it
    static FlatLook lookFor(int state, std::int32_t mode, std::int32_t value);

    // Input; positions in twips relative to the control.
    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int buttons, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);
    void click();
    void doubleClick();
    void accessKey();
    void keyDown(int keyCode, int shift);
    void keyPress(int keyAscii);
    void keyUp(int keyCode, int shift);
    // The pointer left the button (or the button was hidden): the hover ends
    // and MouseOut is raised, once after each move over the button.
    void pointerLeft();
    bool pointerOver() const { return pointerOver_; }

private:
    bool inside(float x, float y) const { return x >= 0 && y >= 0 && x <= w_ && y <= h_; }
    void place();
    void setLines(FlatLook look);
    void hideLines(int from, int to);
    void drawCaption(double dx, double dy, ColorRef colour);
    void drawPicture(double dx, double dy);
    void greyOutPicture();
    void toggle();
    void markChanged() const;

    int w_ = 0, h_ = 0, fontPx_ = 12;
    bool enabled_ = false;
    bool pointerOver_ = false; // moved over since it last left
    QString caption_;
    ColorRef colour_ = SystemColour(SysButtonFace);
    ControlPicture picture_;
    std::int32_t type_ = 0, mode_ = 0, value_ = 0;
    std::array<FlatLine, 8> lines_{};
    double tx_ = 0, ty_ = 0, px_ = 0, py_ = 0, pw_ = 0, ph_ = 0;
};

/*
 * Keeps what the button knows apart from its pixels and decides when it must be painted. The host
 * sets the callbacks, passes input in through the input methods, and on draw reads the colours,
 * rectangles and state from the getters. Drawing needs shown_ to be true and a height other than
 * 0, so properties may be set earlier and simply wait for the first redraw. Handlers run in the
 * middle of the model's methods, so a handler's changes to its arguments affect the steps that
 * follow.
 */
#pragma once
// State and rules of the Command push button: its properties, the hover,
// press, focus and check states, the decision when to redraw, the click rules
// and the caption and picture layout. The widget (Command) feeds it input and
// paints what it holds (CommandPainter); tests drive it directly.
#include "controls/CommandColours.h"
#include "controls/ControlPicture.h"

#include <QFont>
#include <QRect>
#include <functional>
#include <string>

class ControlSettings;

inline constexpr const char* kCommandVersion = "2.0.6";

// The host's side of the model. Each callback is tested before it is called, so a host or a test
// may leave out those it does not need.
struct CommandCallbacks {
    std::function<void()> draw;           // paint the whole button onto its surface now
    std::function<void()> showNow;        // show the surface on the screen at once
    std::function<void()> click;
    // The arguments refer to the model's local copies. A handler that sets button to 2 prevents
    // the pressed look and the click that would follow.
    std::function<void(int& button, int& shift, float& x, float& y)> mouseDown;
    std::function<void(int& button, int& shift, float& x, float& y)> mouseMove;
    std::function<void(int& button, int& shift, float& x, float& y)> mouseUp;
    std::function<void(int& keyAscii)> keyPress;
    // A handler that sets keyCode to 0 suppresses the space press and the focus moves by arrow
    // key.
    std::function<void(int& keyCode, int& shift)> keyDown;
    std::function<void(int& keyCode, int& shift)> keyUp;
    std::function<void()> mouseOver;
    std::function<void()> mouseOut;
    // Called after the repeated press of a double click.
    std::function<void()> captureMouse;
    // next is false for the left and up arrows, true for right and down.
    std::function<void(bool next)> moveFocus;
    std::function<void()> layoutChanged;       // region, access key or pointer to apply
    std::function<void()> settingsChanged;
};

class CommandModel {
public:
    CommandModel();

    CommandCallbacks on;

    // --- properties -------------------------------------------------------
    ColorRef 背景色() const { return backColour_; }
    void Set背景色(ColorRef c);
    ColorRef 背景提示色() const { return hoverBackColour_; }
    void Set背景提示色(ColorRef c);
    ColorRef 前景色() const { return foreColour_; }
    void Set前景色(ColorRef c);
    ColorRef 前景提示色() const { return hoverForeColour_; }
    void Set前景提示色(ColorRef c);
    ColorRef 文字色() const { return maskColour_; }
    void Set文字色(ColorRef c);
    int 按钮类型() const { return style_; }
    void Set按钮类型(int style);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    bool FontBold() const { return font_.bold(); }
    void SetFontBold(bool on);
    bool FontItalic() const { return font_.italic(); }
    void SetFontItalic(bool on);
    bool FontUnderline() const { return font_.underline(); }
    void SetFontUnderline(bool on);
    int FontSize() const;
    void SetFontSize(int size);
    std::string FontName() const { return font_.family().toStdString(); }
    void SetFontName(const std::string& name);
    int 色彩配置() const { return scheme_; }
    void Set色彩配置(int scheme);
    bool 显示焦点框() const { return showFocus_; }
    void Set显示焦点框(bool on);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    bool 手形指针() const { return handPointer_; }
    void Set手形指针(bool on);
    bool 软斜角() const { return soft_; }
    void Set软斜角(bool on);
    const ControlPicture& 正常图() const { return picture_; }
    void Set正常图(const ControlPicture& picture);
    const ControlPicture& 之上图() const { return hoverPicture_; }
    void Set之上图(const ControlPicture& picture);
    int 图的位置() const { return picturePos_; }
    void Set图的位置(int pos);
    bool 使用黑白图() const { return greyPicture_; }
    void Set使用黑白图(bool on);
    int 特殊效果() const { return effect_; }
    void Set特殊效果(int fx);
    bool 复选() const { return checkMode_; }
    void Set复选(bool on);
    bool 复选值() const { return checked_; }
    void Set复选值(bool on);
    std::string Version() const { return kCommandVersion; }

    // Shares shown_ with Show and Hide. Until Refresh or Show, setters still update values,
    // colours and layout but draw nothing.
    void DisableRefresh() { shown_ = false; }
    void Refresh();

    // --- saved settings -----------------------------------------------------
    // A newly placed button: the scheme's colours, style 3, the given caption and font.
    void InitNew(const std::string& name, const QFont& ambientFont);
    // Overwrites the settings without calling settingsChanged and without drawing; layoutChanged
    // is called at the end.
    void ReadSettings(const ControlSettings& bag);
    void WriteSettings(ControlSettings& bag) const;

    // --- input from the hosting window -------------------------------------
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    // overControl: the pointer is over the button's own region.
    void MouseMove(int button, int shift, float x, float y, bool overControl);
    // The pointer has left the button's region (or a window came over it, or
    // it left the program): ends the hover, if any.
    void PointerLeft();
    void ClickReported();   // a press and release over the control
    void AccessKey();
    void DoubleClick();
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void Resize(int width, int height);
    void Show();
    // Stops drawing but keeps the state, so Show can draw the button again from the stored values.
    void Hide() { shown_ = false; }
    void FocusIn();
    void FocusOut();
    void AmbientChanged();
    // Only stores the flag; showing the change takes a separate redraw.
    void SetDefaultButton(bool on) { isDefault_ = on; }
    // Only stores the colours. Scheme 4 takes them up at the next SetColours, for example through
    // AmbientChanged.
    void SetParentColours(ColorRef back, ColorRef text) { parentBack_ = back; parentText_ = text; }

    // --- drawing state --------------------------------------------------------
    void RedrawButton(int state, bool force);
    void SetColours();
    const CommandColourSet& colours() const { return colours_; }
    int width() const { return width_; }
    int height() const { return height_; }
    QRect focusRect() const { return focusRect_; }
    bool hovering() const { return hovering_; }
    bool hasFocus() const { return hasFocus_; }
    bool isDefault() const { return isDefault_; }
    bool shown() const { return shown_; }
    // The look after the check rule was applied: 2 for a checked button in check mode, even if 0
    // was asked for.
    int drawnState() const { return drawnState_; }
    int lastButton() const { return lastButton_; }
    char32_t accessKey() const { return accessKey_; }
    int fontPixelHeight() const;

    // Caption and picture layout.
    QRect captionRect() const { return captionRect_; }
    // A caption at 38, 7 is given as 39, 8 here; the stored rectangle itself does not move.
    QRect pressedCaptionRect() const { return captionRect_.translated(1, 1); }
    int pictureLeft() const { return pictureLeft_; }
    int pictureTop() const { return pictureTop_; }
    // The size of the normal picture, 0 when there is none; the hover picture is not measured.
    int pictureWidth() const { return pictureWidth_; }
    int pictureHeight() const { return pictureHeight_; }
    int captionState() const { return captionState_; }
    // Kept on behalf of the caller; the model's own rules do not read it.
    void setCaptionState(int look) { captionState_ = look; }

private:
    void MeasurePicture();
    void LayoutCaption();
    void LayoutPicture();
    void Changed();
    void Draw() { if (on.draw) on.draw(); }

    // These have no initialisers here because the constructor sets all four.
    ColorRef backColour_, hoverBackColour_, foreColour_, hoverForeColour_;
    ColorRef maskColour_ = 0xC0C0C0;
    int style_ = 3;
    std::string caption_;
    bool enabled_ = true;
    QFont font_;
    int scheme_ = 1;
    bool showFocus_ = true;
    int mousePointer_ = 0;
    bool handPointer_ = false;
    bool soft_ = false;
    ControlPicture picture_, hoverPicture_;
    int picturePos_ = 0;
    bool greyPicture_ = false;
    int effect_ = 0;
    bool checkMode_ = false;
    bool checked_ = false;

    int width_ = 0, height_ = 0;
    QRect focusRect_;
    // Starts at 0, so ClickReported does nothing before a first press or an AccessKey call.
    int lastButton_ = 0;
    int lastKeyCode_ = 0;
    // shown_ starts true, but the height of 0 still holds back drawing until Resize supplies a
    // real one.
    bool hasFocus_ = false, hovering_ = false, shown_ = true, captureBusy_ = false, isDefault_ = false;
    int drawnState_ = 0;
    // The caption as last drawn, compared with caption_ to skip redraws that would change nothing.
    std::string drawnCaption_;
    char32_t accessKey_ = 0;
    // Derived by SetColours; during a scheme 2 hover redraw it briefly holds the hover face.
    CommandColourSet colours_;
    ColorRef parentBack_ = SystemColour(SysButtonFace), parentText_ = SystemColour(SysButtonText);

    QRect captionRect_;
    QRect measureBox_;
    // Left and top are renewed only while a normal or hover picture is set.
    int pictureLeft_ = 0, pictureTop_ = 0, pictureWidth_ = 0, pictureHeight_ = 0;
    int captionState_ = 0;
};

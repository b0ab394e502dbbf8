/*
 * Carries out the button's behaviour: input and property changes update the state, and
 * RedrawButton decides whether the draw callback runs. Colours and layout are brought up to date
 * before a redraw, because drawing relies on their stored results. MeasurePicture feeds
 * LayoutCaption, which in turn calls LayoutPicture, so a new picture has to be measured before the
 * caption is laid out. A click comes from ClickReported or from releasing the space key in KeyUp,
 * and both depend on what the preceding press left in lastButton_ or lastKeyCode_.
 */
#include "controls/CommandModel.h"

#include "controls/CaptionText.h"
#include "controls/ControlSettings.h"
#include "core/Drawing.h"

#include <QVariant>
#include <cmath>

namespace {
constexpr int kUp = 0;
// RedrawButton also puts this look in place of kUp while a button in check mode is checked.
constexpr int kPressed = 2;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// An empty string counts as blank too, since nothing but spaces is found; a tab counts as text.
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
}  // namespace

CommandModel::CommandModel()
    : backColour_(SystemColour(SysButtonFace)), hoverBackColour_(SystemColour(SysButtonFace)),
      foreColour_(SystemColour(SysButtonText)), hoverForeColour_(SystemColour(SysButtonText))
{
    font_.setFamily(QStringLiteral("宋体"));
    font_.setPointSizeF(9);
    // Fills colours_, so that colours() is usable before a setter or InitNew has run.
    SetColours();
}

// Calling an empty std::function throws, hence the test. The helper also serves setters whose
// parameter is named on, which hides the callback member inside them.
void CommandModel::Changed()
{
    if (on.settingsChanged) on.settingsChanged();
}

// --- colours ------------------------------------------------------------------

void CommandModel::SetColours()
{
    // The colour set is computed from a snapshot of these fields, so SetColours has to run again
    // after one of them changes.
    CommandColourInputs in;
    in.scheme = scheme_;
    in.style = style_;
    in.soft = soft_;
    in.backColour = backColour_;
    in.foreColour = foreColour_;
    in.hoverForeColour = hoverForeColour_;
    in.maskColour = maskColour_;
    in.parentBack = parentBack_;
    in.parentText = parentText_;
    colours_ = ComputeCommandColours(in);
}

// Redrawing with drawnState_ keeps a pressed button pressed. The redraw is forced because neither
// state nor caption changed, and RedrawButton would otherwise skip it.
void CommandModel::Set背景色(ColorRef c) { backColour_ = c; Changed(); SetColours(); RedrawButton(drawnState_, true); }
void CommandModel::Set前景色(ColorRef c) { foreColour_ = c; Changed(); SetColours(); RedrawButton(drawnState_, true); }
void CommandModel::Set背景提示色(ColorRef c) { hoverBackColour_ = c; Changed(); SetColours(); RedrawButton(drawnState_, true); }
void CommandModel::Set前景提示色(ColorRef c) { hoverForeColour_ = c; Changed(); SetColours(); RedrawButton(drawnState_, true); }
// Sets the mask colour, which goes into the colour set under every scheme; the text entries do not
// depend on it.
void CommandModel::Set文字色(ColorRef c) { maskColour_ = c; Changed(); SetColours(); RedrawButton(drawnState_, true); }
void CommandModel::Set软斜角(bool on) { soft_ = on; Changed(); SetColours(); RedrawButton(drawnState_, true); }

void CommandModel::Set按钮类型(int style)
{
    style_ = style;
    Changed();
    // Running Resize with the unchanged size renews what depends on the style: the focus inset,
    // the host's region through layoutChanged, and the picture on the surface.
    Resize(width_, height_);
}

void CommandModel::SetCaption(const std::string& caption)
{
    caption_ = caption;
    Changed();
    // The key must be worked out before layoutChanged, since the host may read accessKey() there.
    accessKey_ = CaptionAccessKey(caption_);
    LayoutCaption();
    if (on.layoutChanged) on.layoutChanged();
    RedrawButton(kUp, true);
}

void CommandModel::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Changed();
    RedrawButton(kUp, true);
    if (on.layoutChanged) on.layoutChanged();
}

void CommandModel::SetFont(const QFont& font) { font_ = font; Changed(); LayoutCaption(); RedrawButton(kUp, true); }
void CommandModel::SetFontBold(bool b) { font_.setBold(b); LayoutCaption(); RedrawButton(kUp, true); }
void CommandModel::SetFontItalic(bool b) { font_.setItalic(b); LayoutCaption(); RedrawButton(kUp, true); }
void CommandModel::SetFontUnderline(bool b) { font_.setUnderline(b); LayoutCaption(); RedrawButton(kUp, true); }
void CommandModel::SetFontSize(int size) { font_.setPointSizeF(size); LayoutCaption(); RedrawButton(kUp, true); }
void CommandModel::SetFontName(const std::string& name) { font_.setFamily(Q(name)); LayoutCaption(); RedrawButton(kUp, true); }

// In the default rounding mode halves go to the even number: 9.5 gives 10, and 10.5 gives 10 as
// well.
int CommandModel::FontSize() const { return int(std::nearbyint(font_.pointSizeF())); }

// Qt reports a point size of -1 for a font that was set in pixels; 9 points are used then.
int CommandModel::fontPixelHeight() const { return FontPixelHeight(font_.pointSizeF() > 0 ? font_.pointSizeF() : 9); }

void CommandModel::Set色彩配置(int scheme) { scheme_ = scheme; Changed(); SetColours(); RedrawButton(kUp, true); }
void CommandModel::Set显示焦点框(bool on) { showFocus_ = on; Changed(); RedrawButton(drawnState_, true); }
void CommandModel::Set特殊效果(int fx) { effect_ = fx; Changed(); RedrawButton(drawnState_, true); }
void CommandModel::Set复选(bool on) { checkMode_ = on; Changed(); RedrawButton(drawnState_, true); }

void CommandModel::SetMousePointer(int pointer)
{
    mousePointer_ = pointer;
    Changed();
    if (on.layoutChanged) on.layoutChanged();
}

void CommandModel::Set手形指针(bool hand)
{
    handPointer_ = hand;
    Changed();
    // Replaces whatever pointer was set before, and lets SetMousePointer notify the host.
    SetMousePointer(hand ? 99 : 1);
}

void CommandModel::Set正常图(const ControlPicture& picture)
{
    picture_ = AcceptControlPicture(picture);
    Changed();
    // LayoutCaption reserves room by the measured size, so measuring comes first.
    MeasurePicture();
    LayoutCaption();
    RedrawButton(drawnState_, true);
}

void CommandModel::Set之上图(const ControlPicture& picture)
{
    hoverPicture_ = AcceptControlPicture(picture);
    Changed();
    // The hover picture matters only during a hover; at other times the next hover's own redraw is
    // enough.
    if (hovering_) RedrawButton(drawnState_, true);
}

void CommandModel::Set图的位置(int pos) { picturePos_ = pos; Changed(); LayoutCaption(); RedrawButton(drawnState_, true); }

void CommandModel::Set使用黑白图(bool on)
{
    greyPicture_ = on;
    Changed();
    if (!picture_.isNone()) RedrawButton(drawnState_, true);
}

void CommandModel::Set复选值(bool on)
{
    checked_ = on;
    Changed();
    // Asking for kUp is right for both values, because RedrawButton turns it into kPressed when
    // checked_ is set.
    if (checkMode_) RedrawButton(kUp, true);
}

void CommandModel::Refresh()
{
    SetColours();
    LayoutCaption();
    // Must be set before RedrawButton, which returns at once while shown_ is false.
    shown_ = true;
    RedrawButton(drawnState_, true);
}

// --- saved settings -------------------------------------------------------

void CommandModel::InitNew(const std::string& name, const QFont& ambientFont)
{
    enabled_ = true;
    showFocus_ = true;
    caption_ = name;
    font_ = ambientFont;
    style_ = 3;
    scheme_ = 1;
    // Runs with scheme 1 already set, so the lines below copy the system face and text into the
    // button's own colours. A later switch to scheme 2 then starts from the same look.
    SetColours();
    backColour_ = hoverBackColour_ = colours_.face;
    foreColour_ = hoverForeColour_ = colours_.text;
    maskColour_ = 0xC0C0C0;
    accessKey_ = CaptionAccessKey(caption_);
    LayoutCaption();
}

void CommandModel::ReadSettings(const ControlSettings& bag)
{
    style_ = bag.readInt("BTYPE", 2);
    caption_ = bag.readText("TX", QString()).toStdString();
    enabled_ = bag.readBool("ENAB", true);
    font_ = bag.readFont("FONT", font_);
    scheme_ = bag.readInt("COLTYPE", 1);
    showFocus_ = bag.readBool("FOCUSR", true);
    backColour_ = bag.readInt("BCOL", SystemColour(SysButtonFace));
    // Falls back to the back colour just read, so the two reads must stay in this order; the hover
    // text colour below works the same way.
    hoverBackColour_ = bag.readInt("BCOLO", backColour_);
    foreColour_ = bag.readInt("FCOL", SystemColour(SysButtonText));
    hoverForeColour_ = bag.readInt("FCOLO", foreColour_);
    maskColour_ = bag.readInt("MCOL", 0xC0C0C0);
    mousePointer_ = bag.readInt("MPTR", 0);
    picture_ = bag.readPicture("PICN");
    hoverPicture_ = bag.readPicture("PICH");
    soft_ = bag.readBool("SOFT", false);
    picturePos_ = bag.readInt("PICPOS", 0);
    greyPicture_ = bag.readBool("NGREY", false);
    effect_ = bag.readInt("FX", 0);
    handPointer_ = bag.readBool("HAND", false);
    mousePointer_ = handPointer_ ? 99 : 1;
    checkMode_ = bag.readBool("CHECK", false);
    checked_ = bag.readBool("VALUE", false);
    SetColours();
    // Same order as in Set正常图: the picture's size first, then the caption, which needs it. Nothing
    // is drawn here.
    MeasurePicture();
    accessKey_ = CaptionAccessKey(caption_);
    LayoutCaption();
    if (on.layoutChanged) on.layoutChanged();
}

// The keys must match those in ReadSettings, or a saved value is lost on loading.
void CommandModel::WriteSettings(ControlSettings& bag) const
{
    bag.write("BTYPE", qint32(style_));
    bag.write("TX", Q(caption_));
    bag.write("ENAB", enabled_);
    bag.write("FONT", font_);
    bag.write("COLTYPE", qint32(scheme_));
    bag.write("FOCUSR", showFocus_);
    bag.write("BCOL", qint32(backColour_));
    bag.write("BCOLO", qint32(hoverBackColour_));
    bag.write("FCOL", qint32(foreColour_));
    bag.write("FCOLO", qint32(hoverForeColour_));
    bag.write("MCOL", qint32(maskColour_));
    bag.write("MPTR", qint16(mousePointer_));
    bag.write("MICON", QVariant::fromValue(ControlPicture{}));
    bag.write("PICN", QVariant::fromValue(picture_));
    bag.write("PICH", QVariant::fromValue(hoverPicture_));
    bag.write("SOFT", soft_);
    bag.write("PICPOS", qint32(picturePos_));
    bag.write("NGREY", greyPicture_);
    bag.write("FX", qint32(effect_));
    bag.write("HAND", handPointer_);
    bag.write("CHECK", checkMode_);
    bag.write("VALUE", checked_);
}

// --- input ------------------------------------------------------------------

void CommandModel::MouseDown(int button, int shift, float x, float y)
{
    if (on.mouseDown) on.mouseDown(button, shift, x, y);
    // Stored after the callback, so a handler that changes button also decides whether
    // ClickReported accepts the click.
    lastButton_ = button;
    if (button != 2) RedrawButton(kPressed, false);
}

// Only restores the look; the click itself is reported separately through ClickReported.
void CommandModel::MouseUp(int button, int shift, float x, float y)
{
    if (on.mouseUp) on.mouseUp(button, shift, x, y);
    if (button != 2) RedrawButton(kUp, false);
}

// Buttons above 1 leave the look alone. With button 1 held, the look follows the pointer: pressed
// over the control, up outside it. With no button held, the first move over the control starts a
// hover.
void CommandModel::MouseMove(int button, int shift, float x, float y, bool overControl)
{
    if (on.mouseMove) on.mouseMove(button, shift, x, y);
    if (button > 1) return;
    if (!overControl) {
        RedrawButton(kUp, false);
    } else if (button == 0) {
        // Makes mouseOver fire once per hover instead of on each move.
        if (hovering_) return;
        hovering_ = true;
        RedrawButton(kUp, true);
        if (on.mouseOver) on.mouseOver();
    } else {
        // The flag is set just for this redraw, so that scheme 2 uses the hover back colour.
        // Clearing it afterwards lets the next move without a button start a new hover.
        hovering_ = true;
        RedrawButton(kPressed, false);
        hovering_ = false;
    }
}

void CommandModel::PointerLeft()
{
    if (!hovering_) return;
    // Cleared before the redraw, which would otherwise use the hover face again.
    hovering_ = false;
    RedrawButton(kUp, true);
    if (on.mouseOut) on.mouseOut();
}

void CommandModel::ClickReported()
{
    if (lastButton_ != 1 || !enabled_) return;
    // Toggled before the redraw and the callback, so that the new look is drawn and the click
    // handler reads the new value.
    if (checkMode_) checked_ = !checked_;
    RedrawButton(kUp, false);
    // Puts the released look on the screen before the click handler runs, however long that takes.
    if (on.showNow) on.showNow();
    if (on.click) on.click();
}

void CommandModel::AccessKey()
{
    // Stands in for a mouse press, because ClickReported accepts only button 1.
    lastButton_ = 1;
    ClickReported();
}

// Treats the second press of a double click as an ordinary press at 0, 0, so quick clicking keeps
// showing the pressed look.
void CommandModel::DoubleClick()
{
    if (lastButton_ != 1) return;
    MouseDown(1, 0, 0, 0);
    if (on.captureMouse) on.captureMouse();
}

void CommandModel::KeyDown(int keyCode, int shift)
{
    if (on.keyDown) on.keyDown(keyCode, shift);
    // Holds the code as the handler left it; KeyUp needs 32 here to count the release as a click.
    lastKeyCode_ = keyCode;
    if (keyCode == 32) RedrawButton(kPressed, false);
    // Codes 37 and 38 are left and up, 39 and 40 are right and down.
    if ((keyCode == 37 || keyCode == 38) && on.moveFocus) on.moveFocus(false);
    if ((keyCode == 39 || keyCode == 40) && on.moveFocus) on.moveFocus(true);
}

void CommandModel::KeyUp(int keyCode, int shift)
{
    if (on.keyUp) on.keyUp(keyCode, shift);
    // Both the last key pressed and the key released must be space, so pressing another key in
    // between cancels the click.
    if (lastKeyCode_ != 32 || keyCode != 32) return;
    if (checkMode_) checked_ = !checked_;
    RedrawButton(kUp, false);
    if (on.showNow) on.showNow();
    if (on.click) on.click();
}

void CommandModel::KeyPress(int keyAscii)
{
    if (on.keyPress) on.keyPress(keyAscii);
}

void CommandModel::Resize(int width, int height)
{
    if (captureBusy_) return;
    width_ = width;
    height_ = height;
    // With inset 4, a button of 100 by 30 gets a focus rectangle at 4, 4 of size 92 by 22.
    const int inset = style_ >= 7 && style_ <= 13 ? 3 : 4;
    focusRect_ = QRect(inset, inset, width - 2 * inset, height - 2 * inset);
    LayoutCaption();
    if (on.layoutChanged) on.layoutChanged();
    if (height_ != 0) RedrawButton(kUp, true);
}

void CommandModel::Show()
{
    shown_ = true;
    SetColours();
    RedrawButton(kUp, true);
}

// Forced, because a focus change alters neither the state nor the caption that RedrawButton
// compares.
void CommandModel::FocusIn() { hasFocus_ = true; RedrawButton(drawnState_, true); }
void CommandModel::FocusOut() { hasFocus_ = false; RedrawButton(drawnState_, true); }

void CommandModel::AmbientChanged()
{
    // Scheme 2 is built from the button's own colour properties, not from the parent's.
    if (scheme_ == 2) return;
    SetColours();
    RedrawButton(drawnState_, true);
}

// --- redraw -----------------------------------------------------------------

void CommandModel::RedrawButton(int state, bool force)
{
    // Applied before the comparison below, so drawnState_ records the look really drawn.
    if (checkMode_ && checked_) state = kPressed;
    // Leaves drawnState_ and drawnCaption_ untouched, so they keep describing the last real
    // drawing.
    if (!shown_ || height_ == 0) return;
    if (!force && caption_ == drawnCaption_ && state == drawnState_) return;
    drawnState_ = state;
    drawnCaption_ = caption_;
    // In scheme 2 the hover face is made by exchanging the two back colours around Draw. The
    // second exchange must always follow, or the properties would stay swapped.
    const bool hoverFace = hovering_ && scheme_ == 2;
    if (hoverFace) {
        std::swap(backColour_, hoverBackColour_);
        SetColours();
    }
    Draw();
    if (hoverFace) {
        std::swap(backColour_, hoverBackColour_);
        SetColours();
    }
}

// --- layout -------------------------------------------------------------------

void CommandModel::MeasurePicture()
{
    if (picture_.isNone()) {
        // Zero sizes keep LayoutCaption from reserving room for a picture.
        pictureWidth_ = pictureHeight_ = 0;
        return;
    }
    const QSize size = picture_.pixelSize();
    pictureWidth_ = size.width();
    pictureHeight_ = size.height();
}

void CommandModel::LayoutCaption()
{
    const int W = width_, H = height_;
    // Box (left, top, right, bottom) by picture position; an unknown position
    // lays the caption out as position 4 does.
    QRect box;
    switch (picturePos_) {
    case 0: box = QRect(QPoint(pictureWidth_ + 1, 1), QPoint(W - 3, H - 3)); break;
    case 1: box = QRect(QPoint(1, 1), QPoint(W - 3 - pictureWidth_, H - 3)); break;
    case 2: box = QRect(QPoint(1, pictureHeight_ + 1), QPoint(W - 3, H - 3)); break;
    case 3: box = QRect(QPoint(1, 1), QPoint(W - 3, H - 3 - pictureHeight_)); break;
    default: box = QRect(QPoint(1, 1), QPoint(W - 3, H - 3)); break;
    }
    measureBox_ = box;
    const QRect measured = MeasureCaption(caption_, box, fontPixelHeight());
    // QRect::right() is left + width - 1, so the exclusive edges are computed by hand.
    const int R = measured.left() + measured.width();   // exclusive right
    const int B = measured.top() + measured.height();   // exclusive bottom
    // Centres picture and caption as a group. With W = 100, a picture 16 wide at position 0 and a
    // measured caption at 17, 40 wide, R is 57 and dx 21. The caption moves to 38 and
    // LayoutPicture puts the picture at 21, leaving margins of 21 and 22.
    int dx = (W - R) / 2, dy = (H - B) / 2;
    // The picture follows the caption here, so its width and the gap of 4 are taken off the free
    // space as well.
    if (picturePos_ == 1) dx = (W - R - pictureWidth_ - 4) / 2;
    if (picturePos_ == 3) dy = (H - B - pictureHeight_ - 4) / 2;
    captionRect_ = measured.translated(dx, dy);
    LayoutPicture();
}

// Places the picture against captionRect_, so it must run after the caption has its final
// position.
void CommandModel::LayoutPicture()
{
    if (picture_.isNone() && hoverPicture_.isNone()) return;
    const int W = width_, H = height_;
    const int right = captionRect_.left() + captionRect_.width();
    const int bottom = captionRect_.top() + captionRect_.height();
    if (!IsBlank(caption_) && picturePos_ >= 0 && picturePos_ <= 3) {
        switch (picturePos_) {
        case 0: pictureLeft_ = captionRect_.left() - pictureWidth_ - 1; pictureTop_ = (H - pictureHeight_) / 2; break;
        case 1: pictureLeft_ = right + 4; pictureTop_ = (H - pictureHeight_) / 2; break;
        case 2: pictureLeft_ = (W - pictureWidth_) / 2; pictureTop_ = captionRect_.top() - pictureHeight_ - 2; break;
        case 3: pictureLeft_ = (W - pictureWidth_) / 2; pictureTop_ = bottom + 2; break;
        }
        return;
    }
    // Without visible caption text, or with an unknown position, the picture is centred on the
    // whole button.
    pictureLeft_ = (W - pictureWidth_) / 2;
    pictureTop_ = (H - pictureHeight_) / 2;
}

#include "controls/FlatButtonModel.h"

#include "core/Drawing.h"

void FlatButtonModel::markChanged() const
{
    if (events.settingsChanged)
        events.settingsChanged();
}

void FlatButtonModel::setSize(int widthTwips, int heightTwips)
{
    w_ = widthTwips;
    h_ = heightTwips;
    RedrawFlat();
}

void FlatButtonModel::setEnabled(bool on)
{
    enabled_ = on;
    markChanged();
    RedrawFlat();
}

void FlatButtonModel::set标题(const QString& caption)
{
    caption_ = caption;
    markChanged();
    RedrawFlat();
}

void FlatButtonModel::fontChanged(int pixelHeight)
{
    fontPx_ = pixelHeight;
    RedrawFlat();
    markChanged();
}

void FlatButtonModel::set色彩(ColorRef colour)
{
    colour_ = colour;
    markChanged();
    RedrawFlat();
}

void FlatButtonModel::set图形(const ControlPicture& picture)
{
    picture_ = AcceptControlPicture(picture);
    markChanged();
    RedrawFlat();
}

void FlatButtonModel::set类型(std::int32_t v)
{
    type_ = v;
    markChanged();
    RedrawFlat();
}

void FlatButtonModel::set模式(std::int32_t v)
{
    mode_ = v;
    markChanged();
    RedrawFlat();
}

void FlatButtonModel::set模值(std::int32_t v)
{
    value_ = v;
    markChanged();
    RedrawFlat();
}

// --- placement and looks -----------------------------------------------------

void FlatButtonModel::place()
{
    const bool noCaption = caption_.isEmpty();
    const double tw = noCaption ? 0 : TextWidth(caption_.toStdString(), fontPx_) * 15.0;
    const double th = noCaption ? 0 : fontPx_ * 15.0;
    tx_ = (w_ - tw) / 2;
    ty_ = (h_ - th) / 2;
    pw_ = picture_.isNone() ? 0 : std::int32_t(picture_.himetricWidth) / 1.76;
    ph_ = picture_.isNone() ? 0 : std::int32_t(picture_.himetricHeight) / 1.76;
    if (picture_.isNone()) {
        px_ = py_ = 0;
    } else if (type_ == 0) {
        px_ = py_ = 10000; // outside the control: not seen
    } else if (type_ == 1) {
        px_ = (w_ - pw_) / 2;
        py_ = 15;
        tx_ = (w_ - tw) / 2;
        ty_ = ph_ + (h_ - ph_ - th) / 2;
    } else {
        px_ = (w_ - (pw_ + tw)) / 2;
        py_ = (h_ - ph_) / 2;
        tx_ = px_ + pw_;
        ty_ = py_ + ph_ - th - 15;
    }
}

FlatLook FlatButtonModel::lookFor(int state, std::int32_t mode, std::int32_t value)
{
    const bool on = mode != 0 && value == 1;
    switch (state) {
    case 1: return on ? FlatLook::Raised : FlatLook::Sunken;
    case 2: return FlatLook::Disabled;
    case 3: return on ? FlatLook::SunkenHover : FlatLook::RaisedHover;
    default: return on ? FlatLook::Sunken : FlatLook::Raised;
    }
}

void FlatButtonModel::hideLines(int from, int to)
{
    for (int i = from; i <= to; ++i)
        lines_[i] = FlatLine{};
}

void FlatButtonModel::setLines(FlatLook look)
{
    const int w = w_, h = h_;
    const FlatLine top{0, 0, w - 20, 0};
    const FlatLine left{0, 0, 0, h - 20};
    const FlatLine right{w - 20, 0, w - 20, h + 10};
    const FlatLine bottom{0, h - 20, w + 10, h - 20};
    const FlatLine innerRight{w - 30, 15, w - 30, h - 20};
    const FlatLine innerBottom{15, h - 30, w - 20, h - 30};
    const FlatLine innerTop{20, 20, w - 20, 20};
    const FlatLine innerLeft{20, 20, 20, h - 20};
    switch (look) {
    case FlatLook::Raised: lines_ = {top, left, right, bottom, {}, {}, {}, {}}; break;
    case FlatLook::Sunken: lines_ = {right, bottom, top, left, {}, {}, {}, {}}; break;
    case FlatLook::RaisedHover: lines_ = {top, left, innerRight, innerBottom, innerTop, innerLeft, right, bottom}; break;
    case FlatLook::SunkenHover: lines_ = {innerRight, innerBottom, top, left, right, bottom, innerTop, innerLeft}; break;
    case FlatLook::Disabled: hideLines(0, 7); break;
    }
}

void FlatButtonModel::drawCaption(double dx, double dy, ColorRef colour)
{
    if (surface)
        surface->drawCaption(tx_ + dx, ty_ + dy, colour);
}

void FlatButtonModel::drawPicture(double dx, double dy)
{
    if (surface && !picture_.isNone())
        surface->drawPicture(px_ + dx, py_ + dy);
}

void FlatButtonModel::greyOutPicture()
{
    // Every point of the picture area becomes the grey of its green part;
    // points off the surface are left alone.
    if (!surface || picture_.image.isNull())
        return;
    const double nx = pw_ / 15;
    const double ny = ph_ / 15;
    for (int x = 0; x <= nx; ++x) {
        for (int y = 0; y <= ny; ++y) {
            QRgb c;
            if (!surface->pointAt(px_ + 15.0 * x, py_ + 15.0 * y, c))
                continue;
            const int g = qGreen(c);
            surface->setPoint(px_ + 15.0 * x, py_ + 15.0 * y, qRgb(g, g, g));
        }
    }
}

void FlatButtonModel::LayoutFlatButton(int state)
{
    place();
    if (state < 0 || state > 3)
        return;
    const FlatLook look = lookFor(state, mode_, value_);
    switch (look) {
    case FlatLook::Raised:
        if (surface)
            surface->clear(colour_);
        hideLines(4, 7);
        drawCaption(0, 0, SystemColour(SysButtonText));
        setLines(look);
        drawPicture(0, 0);
        break;
    case FlatLook::Sunken:
        if (surface)
            surface->clear(colour_);
        setLines(look);
        drawCaption(15, 15, SystemColour(SysButtonText));
        drawPicture(10, 10);
        break;
    case FlatLook::RaisedHover:
    case FlatLook::SunkenHover:
        setLines(look); // caption and picture stay as last drawn
        break;
    case FlatLook::Disabled:
        if (surface)
            surface->clear(colour_);
        drawCaption(8, 8, SystemColour(SysButtonHighlight));
        drawCaption(0, 0, SystemColour(SysGrayText));
        setLines(look);
        drawPicture(0, 0);
        greyOutPicture();
        break;
    }
    if (events.linesChanged)
        events.linesChanged();
}

// --- input ------------------------------------------------------------------

void FlatButtonModel::mouseDown(int button, int shift, float x, float y)
{
    if (!enabled_)
        return;
    LayoutFlatButton(1);
    if (events.mouseDown)
        events.mouseDown(button, shift, x, y);
}

void FlatButtonModel::mouseMove(int buttons, int shift, float x, float y)
{
    if (!enabled_ || !inside(x, y))
        return;
    pointerOver_ = true;
    LayoutFlatButton(buttons != 0 ? 1 : 3);
    if (events.mouseMove)
        events.mouseMove(buttons, shift, x, y);
}

void FlatButtonModel::mouseUp(int button, int shift, float x, float y)
{
    if (!enabled_)
        return;
    RedrawFlat();
    if (events.mouseUp)
        events.mouseUp(button, shift, x, y);
    if (inside(x, y))
        toggle();
}

void FlatButtonModel::click()
{
    if (enabled_ && events.clicked)
        events.clicked();
}

void FlatButtonModel::doubleClick()
{
    mouseDown(0, 0, 0, 0);
}

void FlatButtonModel::accessKey()
{
    if (!enabled_)
        return;
    toggle();
    if (events.clicked)
        events.clicked();
}

void FlatButtonModel::toggle()
{
    if (events.processPending)
        events.processPending();
    value_ = value_ == 1 ? 0 : 1;
    markChanged();
    RedrawFlat();
}

void FlatButtonModel::keyDown(int keyCode, int shift)
{
    if (enabled_ && events.keyDown)
        events.keyDown(keyCode, shift);
}

void FlatButtonModel::keyPress(int keyAscii)
{
    if (enabled_ && events.keyPress)
        events.keyPress(keyAscii);
}

void FlatButtonModel::keyUp(int keyCode, int shift)
{
    if (enabled_ && events.keyUp)
        events.keyUp(keyCode, shift);
}

void FlatButtonModel::pointerLeft()
{
    if (!pointerOver_)
        return;
    pointerOver_ = false;
    if (enabled_)
        LayoutFlatButton(0);
    if (events.mouseOut)
        events.mouseOut();
}

/*
 * Connects a button model to a Qt widget. Input events are turned into twips and button or key
 * codes and passed to model_, which draws through the Surface interface and reports back through
 * callbacks that become signals or repaints. The drawing is kept in Surface's image, while the
 * bevel lines stay out of it and are painted over it at display time. The surface has to be
 * attached and sized before the model is given its size. Settings are written and read as one set,
 * with the display name and a fixed font as defaults.
 */
#include "controls/FlatButton.h"

#include "controls/ControlSettings.h"
#include "controls/InputCodes.h"
#include "controls/ProgressBarPump.h"
#include "core/Drawing.h"
#include "core/Twips.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

int toPixel(double twips) { return int(std::lround(twips / TwipsPerPixel)); }

// Numbers not listed, 0, 1 and 4 among them, give the arrow.
Qt::CursorShape cursorShapeOf(int pointer)
{
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

// The kept drawing: what is drawn stays until the next clear.
class FlatButton::Surface : public FlatButtonSurface {
public:
    explicit Surface(const FlatButton& owner) : owner_(owner) {}

    QImage image;

    // A size change drops the old drawing and starts from the background colour; the same size
    // keeps the drawing untouched.
    void resize(QSize size)
    {
        if (image.size() == size)
            return;
        image = QImage(size, QImage::Format_RGB32);
        image.fill(ToQColor(owner_.model_.色彩()));
    }

    void clear(ColorRef colour) override { image.fill(ToQColor(colour)); }

    void drawCaption(double x, double y, ColorRef colour) override
    {
        // An image with no width or height is null and cannot be painted on.
        if (image.isNull())
            return;
        QPainter dc(&image);
        dc.setFont(owner_.font_);
        dc.setPen(ToQColor(colour));
        DrawCellText(dc, toPixel(x), toPixel(y), owner_.model_.标题().toStdString());
    }

    void drawPicture(double x, double y) override
    {
        // A metafile or empty picture has no pixels, so nothing is drawn for it.
        const QImage& picture = owner_.model_.图形().image;
        if (image.isNull() || picture.isNull())
            return;
        QPainter dc(&image);
        dc.drawImage(toPixel(x), toPixel(y), picture);
    }

    // Outside the image the result is false and colour keeps the caller's value.
    bool pointAt(double x, double y, QRgb& colour) const override
    {
        const QPoint p(toPixel(x), toPixel(y));
        if (!image.rect().contains(p))
            return false;
        colour = image.pixel(p);
        return true;
    }

    void setPoint(double x, double y, QRgb colour) override
    {
        const QPoint p(toPixel(x), toPixel(y));
        if (image.rect().contains(p))
            image.setPixel(p, colour);
    }

private:
    // The surface belongs to this button and reads its font and model when drawing, so it must not
    // outlive it.
    const FlatButton& owner_;
};

FlatButton::FlatButton(QWidget* parent, const QString& displayName)
    : QWidget(parent)
    , surface_(std::make_unique<Surface>(*this))
    , font_(MakeControlFont(9, "宋体"))
    , displayName_(displayName)
{
    // Without tracking, Qt sends moves only while a button is held, and the model would not hear
    // of a pointer merely passing over.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget; the image
    // is kept at the widget's size for that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connectModel();
    model_.surface = surface_.get();
    // Created: drawn once at once, still disabled and without a caption.
    surface_->resize(size());
    model_.setSize(width() * TwipsPerPixel, height() * TwipsPerPixel);
    InitNew();
}

FlatButton::~FlatButton()
{
    // Cleared before the members are destroyed, so the model does not keep a pointer to a deleted
    // surface.
    model_.surface = nullptr;
}

void FlatButton::connectModel()
{
    FlatButtonEvents& e = model_.events;
    e.clicked = [this] { emit Clicked(); };
    e.mouseOut = [this] { emit MouseOut(); };
    e.keyDown = [this](int k, int s) { emit KeyDown(k, s); };
    e.keyPress = [this](int k) { emit KeyPress(k); };
    e.keyUp = [this](int k, int s) { emit KeyUp(k, s); };
    e.mouseDown = [this](int b, int s, float x, float y) { emit MouseDown(b, s, x, y); };
    e.mouseMove = [this](int b, int s, float x, float y) { emit MouseMove(b, s, x, y); };
    e.mouseUp = [this](int b, int s, float x, float y) { emit MouseUp(b, s, x, y); };
    e.settingsChanged = [this] { emit settingsChanged(); };
    // A repaint is enough, because paintEvent takes the lines from the model afresh.
    e.linesChanged = [this] { update(); };
    // Repaints and timers run before the value flips, but no queued click or
    // key may start another command (or this button again) in the middle.
    e.processPending = [] { RunPendingEvents({}); };
}

void FlatButton::InitNew()
{
    model_.setEnabled(true);
    model_.set标题(displayName_);
    SetFont(font_);
}

void FlatButton::SetFont(const QFont& font)
{
    font_ = font;
    // pixelSize() is -1 for a font set in points, and the height is then worked out from the point
    // size.
    model_.fontChanged(font_.pixelSize() > 0 ? font_.pixelSize() : FontPixelHeight(font_.pointSizeF()));
}

void FlatButton::SetMousePointer(int shape)
{
    // The number is kept as given, even one that shows as the arrow, so it is saved again
    // unchanged.
    mousePointer_ = shape;
    setCursor(cursorShapeOf(shape));
}

// --- drawing ----------------------------------------------------------------

void FlatButton::paintLines(QPainter& dc) const
{
    const auto& lines = model_.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FlatLine& l = lines[i];
        if (l.hidden())
            continue;
        // Line i takes its colour from entry i of the table, so the two must stay in the same
        // order and the table must not be shorter.
        const QColor colour = ToQColor(SystemColour(FlatButtonModel::kLineColourIndex[i]));
        // The ends may come in either order, and QRect needs its smaller corner first. Both
        // corners count: x from 0 to 9 fills 10 pixels, and equal y values give a line one pixel
        // high.
        const int x1 = toPixel(l.x1), y1 = toPixel(l.y1), x2 = toPixel(l.x2), y2 = toPixel(l.y2);
        // The bevel's lines are straight and include both ends.
        dc.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), colour);
    }
}

QImage FlatButton::shownImage() const
{
    // Painted on a copy, or the lines would become part of the kept drawing.
    QImage shown = surface_->image.copy();
    if (!shown.isNull()) {
        QPainter dc(&shown);
        paintLines(dc);
    }
    return shown;
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.drawImage(0, 0, surface_->image);
    paintLines(dc);
}

void FlatButton::resizeEvent(QResizeEvent*)
{
    // The image is resized first, so anything the model draws on its size change lands on an image
    // of the new size.
    surface_->resize(size());
    model_.setSize(width() * TwipsPerPixel, height() * TwipsPerPixel);
}

void FlatButton::showEvent(QShowEvent*)
{
    model_.RedrawFlat();
    update();
}

// --- input ------------------------------------------------------------------

void FlatButton::mousePressEvent(QMouseEvent* event)
{
    pressInside_ = true;
    // Qt gives the position in pixels and the model works in twips.
    const QPointF p = event->position() * TwipsPerPixel;
    model_.mouseDown(ButtonCode(event->button()), ShiftMask(event->modifiers()), float(p.x()), float(p.y()));
    update();
}

void FlatButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position() * TwipsPerPixel;
    model_.mouseMove(ButtonMask(event->buttons()), ShiftMask(event->modifiers()), float(p.x()), float(p.y()));
    // While a button is held Qt keeps sending moves from outside the widget and holds back the
    // leave event, so the pointer's exit is detected here.
    if (PointerOutside(*this, event->position()))
        model_.pointerLeft();
}

// The platform reports the pointer's leave (also when a window comes over the
// button or the pointer leaves the program): nothing runs while it rests on
// the button.
void FlatButton::leaveEvent(QEvent*)
{
    model_.pointerLeft();
}

void FlatButton::hideEvent(QHideEvent*)
{
    model_.pointerLeft();
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The model hears of the release before the click. A release outside the button still reaches
    // mouseUp but makes no click.
    const QPointF p = event->position() * TwipsPerPixel;
    model_.mouseUp(ButtonCode(event->button()), ShiftMask(event->modifiers()), float(p.x()), float(p.y()));
    // A click is a press and a release over the control.
    if (pressInside_ && rect().contains(event->position().toPoint()))
        model_.click();
    pressInside_ = false;
    update();
}

// Qt delivers press, release, double click, release. With the flag cleared here, the last release
// does not call click() again.
void FlatButton::mouseDoubleClickEvent(QMouseEvent*)
{
    pressInside_ = false; // the host reports no second click
    model_.doubleClick();
    update();
}

void FlatButton::keyPressEvent(QKeyEvent* event)
{
    RelayKeyPress(model_, *event);
}

void FlatButton::keyReleaseEvent(QKeyEvent* event)
{
    RelayKeyRelease(model_, *event);
}

// --- saved settings -----------------------------------------------------------

void FlatButton::WriteSettings(ControlSettings& s) const
{
    // Values equal to their default are left out, so the defaults here and the fallbacks in
    // ReadSettings have to agree.
    s.writeInt("类型", model_.类型(), 0);
    s.writeInt("模式", model_.模式(), 0);
    s.writeInt("模值", model_.模值(), 0);
    s.write("色彩", model_.色彩());
    s.writeBool("Enabled", model_.Enabled(), true);
    if (model_.标题() != displayName_)
        s.write("标题", model_.标题());
    if (font_ != MakeControlFont(9, "宋体"))
        s.write("Font", font_);
    if (!model_.图形().isNone())
        s.write("图形", QVariant::fromValue(model_.图形()));
    s.write("MousePointer", mousePointer_);
}

void FlatButton::ReadSettings(const ControlSettings& s)
{
    // A missing key gives the none picture, so reading clears a picture set earlier. It is stored
    // first, so anything the setters below draw already uses it.
    model_.store图形(s.readPicture("图形")); // taken as stored, without the setter's test
    // For the numbers, a missing key keeps the model's current value, whereas Enabled, the caption
    // and the font go back to fixed defaults. Saved zeros are left out, so a button already
    // holding another 类型 keeps it.
    model_.set类型(s.readInt("类型", model_.类型()));
    model_.set模式(s.readInt("模式", model_.模式()));
    model_.set模值(s.readInt("模值", model_.模值()));
    model_.set色彩(s.readInt("色彩", model_.色彩()));
    model_.setEnabled(s.readBool("Enabled", true));
    model_.set标题(s.readText("标题", displayName_));
    SetFont(s.readFont("Font", MakeControlFont(9, "宋体")));
    SetMousePointer(s.readInt("MousePointer", mousePointer_));
    update();
}

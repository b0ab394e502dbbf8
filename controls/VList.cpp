/*
 * Hosts the list model in a Qt widget: Qt mouse, key, drag and resize events become model calls,
 * and the model's callbacks become signals, scroll bar updates and repaints. Drawing has two
 * stages: redraw() paints the model into surface_, an image of the area inside the border, and
 * paintEvent() copies that image to the screen with the border around it. Font, colours and
 * pictures are held here in look_, while items, selection and scroll position belong to model_.
 * The scroll bar and the model mirror each other, and syncing_ keeps an update from echoing back.
 */
#include "controls/VList.h"

#include "controls/ControlSettings.h"
#include "controls/InputCodes.h"
#include "core/Drawing.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kBarWidth = 17;

Qt::DropAction dropActionOf(int effect)
{
    // Move wins when both bits are set: effect 3 gives a move, effect 1 a copy, and 0 no action.
    if (effect & 2)
        return Qt::MoveAction;
    if (effect & 1)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

int effectOf(Qt::DropActions actions)
{
    return (actions & Qt::CopyAction ? 1 : 0) | (actions & Qt::MoveAction ? 2 : 0);
}

// Takes the data with the action the window allowed among those the source
// offers, or refuses it when there is none.
void answerDrop(QDropEvent* event, int effect)
{
    // The mask keeps only what both sides agree to. A window answering 3 to a source that offers
    // only copying gives 3 & 1 = 1, a copy; answering 2 gives 0 and the drop is refused.
    const Qt::DropAction action = dropActionOf(effect & effectOf(event->possibleActions()));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

} // namespace

VList::VList(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Qt no longer clears the background before a paint, so paintEvent() has to cover the whole
    // widget with the border and the surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    look_.font = MakeControlFont(9, "宋体");
    cursorProbe_ = [] { return QCursor::pos(); };

    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setObjectName(QStringLiteral("VScroll1"));
    bar_->setFocusPolicy(Qt::NoFocus); // the arrow keys stay with the list
    bar_->hide();
    // setRange() and setValue() can emit valueChanged too, so only changes made outside
    // syncScrollBar() are passed on to the model.
    connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_)
            model_.scrollBarMoved(v);
    });

    // The bar must exist before this point: setting the size lays the model out, and its callbacks
    // reach syncScrollBar(), which uses bar_.
    connectModel();
    model_.setSurfaceSize(width(), height());
}

void VList::connectModel()
{
    // The callbacks capture this without a guard. That holds because the model is a member and
    // goes away together with the widget.
    VListEvents& e = model_.events;
    e.repaint = [this] { redraw(); };
    e.scrollBarChanged = [this] { syncScrollBar(); };
    e.settingsChanged = [this] { emit settingsChanged(); };
    e.click = [this] { emit Click(); };
    e.doubleClick = [this] { emit doubleClick(); };
    e.mouseOut = [this] { emit MouseOut(); };
    e.keyDown = [this](int k, int s) { emit KeyDown(k, s); };
    e.keyPress = [this](int k) { emit KeyPress(k); };
    e.keyUp = [this](int k, int s) { emit KeyUp(k, s); };
    e.mouseDown = [this](int b, int s, float x, float y, int r) { emit MouseDown(b, s, x, y, r); };
    e.mouseMove = [this](int b, int s, float x, float y, int r) { emit MouseMove(b, s, x, y, r); };
    e.mouseUp = [this](int b, int s, float x, float y, int r) { emit MouseUp(b, s, x, y, r); };
    e.itemMoved = [this](int a, int b) { emit itemMoved(a, b); };
}

// --- drawing ----------------------------------------------------------------

void VList::redraw()
{
    const int inset = borderInset();
    // The surface excludes the border on both sides: a bordered widget 200 wide has a surface of
    // 196. A widget smaller than its border gives 0 and not a negative size.
    const QSize client(std::max(0, width() - 2 * inset), std::max(0, height() - 2 * inset));
    if (surface_.size() != client)
        surface_ = QImage(client, QImage::Format_RGB32);
    // An image with no width or height is null and a QPainter cannot draw on it, but the tooltip
    // and cursor below are still brought up to date.
    if (!surface_.isNull()) {
        QPainter dc(&surface_);
        PaintVList(dc, model_, look_);
    }
    setToolTip(model_.toolTip());
    setCursor(model_.dragCursor() ? Qt::SizeAllCursor : Qt::ArrowCursor);
    update();
}

void VList::syncSize()
{
    // A hidden widget hears of its size only when it is shown; the rules
    // need it before that, when the window fills the list.
    if (model_.width() != width() || model_.height() != height())
        model_.setSurfaceSize(width(), height());
}

void VList::显示()
{
    // The model decides from its size which rows fit, so the size must be current before it lays
    // out.
    syncSize();
    model_.显示();
}

void VList::刷新()
{
    syncSize();
    model_.刷新();
}

void VList::SetListIndex(int value)
{
    syncSize();
    model_.setListIndex(value);
}

void VList::paintEvent(QPaintEvent*)
{
    // Only copies what redraw() prepared. A change in the model becomes visible through redraw(),
    // not through a plain update().
    QPainter dc(this);
    const int inset = borderInset();
    if (inset > 0) {
        // The sunken single border: shadow and highlight outside, dark shadow
        // and light inside.
        const int w = width();
        // DrawLine leaves out the end point, so the top line stops before the right corner and the
        // right line, drawn from 0 to h, fills it.
        const int h = height();
        DrawLine(dc, 0, 0, w - 1, 0, SystemColour(SysButtonShadow), 1, PenSolid);
        DrawLine(dc, 0, 0, 0, h - 1, SystemColour(SysButtonShadow), 1, PenSolid);
        DrawLine(dc, 0, h - 1, w, h - 1, SystemColour(SysButtonHighlight), 1, PenSolid);
        DrawLine(dc, w - 1, 0, w - 1, h, SystemColour(SysButtonHighlight), 1, PenSolid);
        DrawLine(dc, 1, 1, w - 2, 1, SystemColour(Sys3DDarkShadow), 1, PenSolid);
        DrawLine(dc, 1, 1, 1, h - 2, SystemColour(Sys3DDarkShadow), 1, PenSolid);
        DrawLine(dc, 1, h - 2, w - 1, h - 2, SystemColour(Sys3DLight), 1, PenSolid);
        DrawLine(dc, w - 2, 1, w - 2, h - 1, SystemColour(Sys3DLight), 1, PenSolid);
    }
    dc.drawImage(inset, inset, surface_);
}

void VList::placeScrollBar()
{
    const int w = width();
    const int h = height();
    // With a border the bar moves in by its two pixels: at width 200 it starts at 181 and ends
    // before 198, where the border begins.
    if (model_.BorderStyle() == 1)
        bar_->setGeometry(w - 19, 2, kBarWidth, std::max(0, h - 4));
    else
        bar_->setGeometry(w - kBarWidth, 0, kBarWidth, h);
}

void VList::syncScrollBar()
{
    // Copies the model's bar into the widget's. The range is set before the value because
    // QScrollBar clamps a value to the range it has at that moment.
    const VListScrollBar& b = model_.scrollBar();
    syncing_ = true;
    bar_->setRange(0, std::max(0, b.max));
    bar_->setPageStep(std::max(1, b.largeChange));
    bar_->setSingleStep(1);
    bar_->setValue(b.value);
    syncing_ = false;
    placeScrollBar();
    bar_->setVisible(b.visible);
}

void VList::resizeEvent(QResizeEvent*)
{
    placeScrollBar();
    // The model lays out again, and its callbacks then adjust the bar and redraw the surface at
    // the new size.
    model_.setSurfaceSize(width(), height());
}

void VList::showEvent(QShowEvent*)
{
    // AddItem() asks for no repaint, so the surface may be older than the items when the widget
    // appears.
    redraw();
}

// --- properties -------------------------------------------------------------

void VList::SetFont(const QFont& font)
{
    look_.font = font;
    // The layout ends in a repaint callback, so no separate redraw() is needed here as it is for
    // the colours.
    model_.layOut();
    emit settingsChanged();
}

void VList::Set底色(ColorRef colour)
{
    look_.backColour = colour;
    emit settingsChanged();
    redraw();
}

void VList::Set文本色(ColorRef colour)
{
    look_.textColour = colour;
    emit settingsChanged();
    redraw();
}

void VList::SetBorderStyle(int style)
{
    model_.setBorderStyle(style);
}

void VList::Set图形(const ControlPicture& picture)
{
    applyBackground(AcceptControlPicture(picture));
    emit settingsChanged();
    redraw();
}

void VList::applyBackground(const ControlPicture& picture)
{
    background_ = picture;
    // The tile is scaled once here and not at each paint. Resetting it first means that a null
    // picture leaves the list without a tile.
    look_.backgroundTile = QImage();
    if (!background_.image.isNull()) {
        const QSize tile = background_.pixelSize();
        look_.backgroundTile = tile == background_.image.size()
                                   ? background_.image
                                   : background_.image.scaled(tile);
    }
}

void VList::Set头像(const ControlPicture& picture)
{
    applyIconSheet(AcceptControlPicture(picture));
    emit settingsChanged();
}

void VList::applyIconSheet(const ControlPicture& picture)
{
    iconSheet_ = picture;
    look_.iconSheet = MakeIconSheet(iconSheet_.image);
}

// --- input ------------------------------------------------------------------

QPointF VList::clientPos(const QPointF& widgetPos) const
{
    // The model counts from the corner of the surface: with a border, widget point (10, 10)
    // becomes (8, 8).
    const int inset = borderInset();
    return widgetPos - QPointF(inset, inset);
}

void VList::mousePressEvent(QMouseEvent* event)
{
    // Remembered until the release, which is a click only if the press began here as well.
    pressInside_ = true;
    const QPointF p = clientPos(event->position());
    model_.mousePress(ButtonCode(event->button()), ShiftMask(event->modifiers()), float(p.x()), float(p.y()));
}

void VList::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held Qt keeps sending moves from beyond the widget's edge and no leave
    // event, so the position is checked on each move as well.
    const QPointF p = clientPos(event->position());
    model_.mouseMove(ButtonMask(event->buttons()), ShiftMask(event->modifiers()), float(p.x()), float(p.y()));
    if (PointerOutside(*this, event->position()))
        model_.pointerLeft();
    setCursor(model_.dragCursor() ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

// The platform reports the pointer's leave (also when a window comes over the
// list or the pointer leaves the program): nothing runs while it rests on the
// list. Moving onto the list's own scroll bar is no leave.
void VList::leaveEvent(QEvent*)
{
    model_.pointerLeft();
}

void VList::hideEvent(QHideEvent*)
{
    // Hiding counts as leaving, so no highlight remains. A leave reported twice does no harm,
    // since the model acts only on the first.
    model_.pointerLeft();
}

void VList::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = clientPos(event->position());
    // The model must see the release first: it notes whether it raised the click itself, and
    // surfaceClick() raises one only when it did not.
    model_.mouseRelease(ButtonCode(event->button()), ShiftMask(event->modifiers()), float(p.x()), float(p.y()));
    // A click is a press and a release over the list.
    if (pressInside_ && rect().contains(event->position().toPoint()))
        model_.surfaceClick();
    pressInside_ = false;
}

void VList::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click is no click of its own.
    pressInside_ = false;
    model_.surfaceDoubleClick();
}

void VList::keyPressEvent(QKeyEvent* event)
{
    RelayKeyPress(model_, *event);
}

void VList::keyReleaseEvent(QKeyEvent* event)
{
    RelayKeyRelease(model_, *event);
}

// --- drag and drop of other programs -----------------------------------------

void VList::dragOver(QDropEvent* event, int state)
{
    int effect = 0; // the list takes nothing unless the window says so
    const QPointF p = clientPos(event->position());
    // Handlers answer through the effect reference, so they have to be connected directly: the
    // value is read as soon as the emit returns.
    emit oleDragOver(event->mimeData(), effect, ButtonMask(event->buttons()), ShiftMask(event->modifiers()),
                     float(p.x()), float(p.y()), state);
    answerDrop(event, effect);
}

void VList::dragEnterEvent(QDragEnterEvent* event)
{
    dragOver(event, 0);
    // Qt reports the moves that follow only after an accepted enter; each
    // move then asks the window again whether a drop is taken there.
    event->accept();
}

void VList::dragMoveEvent(QDragMoveEvent* event)
{
    dragOver(event, 2);
}

void VList::dragLeaveEvent(QDragLeaveEvent*)
{
    int effect = 0;
    // A leave event carries no position, so the pointer is asked for in global coordinates and
    // mapped into the widget.
    const QPointF p = clientPos(mapFromGlobal(cursorProbe_()));
    // There is no data and nothing left to accept, so the effect a handler writes here is not
    // used.
    emit oleDragOver(nullptr, effect, 0, 0, float(p.x()), float(p.y()), 1);
}

void VList::dropEvent(QDropEvent* event)
{
    int effect = 0; // taken only when the window says so
    const QPointF p = clientPos(event->position());
    emit oleDragDrop(event->mimeData(), effect, ButtonMask(event->buttons()), ShiftMask(event->modifiers()),
                     float(p.x()), float(p.y()));
    answerDrop(event, effect);
}

// --- saved settings -----------------------------------------------------------

void VList::WriteSettings(ControlSettings& s) const
{
    s.write("Enabled", model_.Enabled());
    // This and the next entry are written as constants, and ReadSettings() does not read them
    // back.
    s.write("图标宽", 36);
    s.write("列表高", 16);
    s.write("底色", look_.backColour);
    s.write("文本色", look_.textColour);
    s.write("Font", look_.font);
    s.write("BorderStyle", model_.BorderStyle());
    s.write("图形", QVariant::fromValue(background_));
    s.write("头像", QVariant::fromValue(iconSheet_));
    s.write("样式", model_.样式());
    s.write("多个选取", model_.多个选取());
    s.write("可否交换位置", model_.可否交换位置());
    s.write("列表头", model_.列表头());
}

void VList::ReadSettings(const ControlSettings& s)
{
    // With nothing saved the defaults stay as they are and the list is only shown.
    if (s.isEmpty()) {
        显示();
        return;
    }
    // Several of the setters below also emit settingsChanged, so handlers can run in the middle of
    // loading, when later entries are not yet applied.
    model_.setEnabled(s.readBool("Enabled", true));
    model_.set多个选取(s.readBool("多个选取", false));
    model_.set可否交换位置(s.readBool("可否交换位置", false));
    Set底色(s.readInt("底色", look_.backColour));
    Set文本色(s.readInt("文本色", look_.textColour));
    model_.set样式(s.readInt("样式", model_.样式()));
    // The header is only stored at this point; it is parsed once further down, after the other
    // entries are in place.
    model_.storeHeaderUnparsed(s.readText("列表头", model_.列表头()));
    model_.setBorderStyle(s.readInt("BorderStyle", model_.BorderStyle()));
    SetFont(s.readFont("Font", look_.font));
    // Pictures from the saved settings are taken as they are.
    applyBackground(s.readPicture("图形"));
    applyIconSheet(s.readPicture("头像"));
    if (!model_.列表头().isEmpty())
        model_.parseHeader();
    // Neither picture helper repaints, so this draw is what brings the loaded pictures to the
    // surface.
    redraw();
}

/*
 * Joins the tree model to Qt. Mouse events, sizes and scroll bar moves go into the model, which
 * answers through callbacks: one repaints the off-screen surface from the new plan, another copies
 * the model's scroll state into the two child bars. paintEvent only shows the finished surface and
 * the border, so anything that changes the picture has to go through the model's repaint callback.
 */
#include "controls/TreeView.h"

#include "controls/ControlSettings.h"
#include "controls/InputCodes.h"
#include "controls/TreeViewPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
const QString kNarrowIndentKey = QStringLiteral("不画线s");
constexpr ColorRef kTextColour = Rgb(0, 0, 0);
}

TreeView::TreeView(QWidget* parent)
    : QWidget(parent), vbar_(new QScrollBar(Qt::Vertical, this)), hbar_(new QScrollBar(Qt::Horizontal, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held, and the hover band would not
    // follow the pointer.
    setMouseTracking(true);
    // syncing_ tells the user's scrolling from syncScrollBars() writing to the bars, which emits
    // valueChanged too and would otherwise call back into the model in mid-update.
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_)
            model_.verticalScrolled(v);
    });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_)
            model_.horizontalScrolled(v);
    });
    connectModel();
    syncScrollBars();
}

void TreeView::connectModel()
{
    TreeViewEvents& ev = model_.events;
    ev.repaint = [this] { redraw(); };
    ev.scrollBarsChanged = [this] { syncScrollBars(); };
    ev.settingsChanged = [this] { emit settingsChanged(); };
    ev.click = [this] { emit Click(); };
    ev.mouseDown = [this](int b, int s, float x, float y, int hover) { emit MouseDown(b, s, x, y, hover); };
    ev.mouseMove = [this](int b, int s, float x, float y, int hover) { emit MouseMove(b, s, x, y, hover); };
    ev.mouseUp = [this](int b, int s, float x, float y, int hover, int selected) {
        emit MouseUp(b, s, x, y, hover, selected);
    };
    ev.dblClick = [this] { emit DblClick(); };
}

void TreeView::SetEnabled(bool on)
{
    setEnabled(on);
    model_.setEnabled(on);
}

void TreeView::redraw()
{
    // The surface is replaced only when the size differs. An empty size keeps the old one, and
    // before the first real size there is nothing to paint on.
    if (surface_.size() != size() && !size().isEmpty()) {
        surface_ = QImage(size(), QImage::Format_RGB32);
        surface_.fill(Qt::white);
    }
    if (surface_.isNull())
        return;
    PaintTreePlan(surface_, model_.plan(), kTextColour);
    update();
}

void TreeView::syncScrollBars()
{
    syncing_ = true;
    const TreeScrollBar& v = model_.verticalBar();
    const TreeScrollBar& h = model_.horizontalBar();
    // The range goes before the value because the bar clamps to its current range: with the old
    // maximum 5, a value of 12 would end up as 5.
    vbar_->setRange(0, v.max);
    vbar_->setPageStep(v.largeChange);
    vbar_->setValue(v.value);
    vbar_->setVisible(v.visible);
    hbar_->setRange(0, h.max);
    hbar_->setPageStep(h.largeChange);
    hbar_->setValue(h.value);
    hbar_->setVisible(h.visible);
    syncing_ = false;
    placeScrollBars();
}

void TreeView::placeScrollBars()
{
    const int w = model_.frameWidth();
    const int h = model_.frameHeight();
    // Before the first accepted size the frame is 0 x 0, and the bars stay unplaced.
    if (w < TreeViewModel::kMinFrame || h < TreeViewModel::kMinFrame)
        return;
    const bool both = model_.verticalBar().visible && model_.horizontalBar().visible;
    // One pixel is left for the border, and two visible bars meet without overlap: at h = 100 the
    // vertical bar covers rows 1 to 82 and the horizontal one starts at 83.
    vbar_->setGeometry(w - 17, 1, 16, both ? h - 18 : h - 2);
    hbar_->setGeometry(1, h - 17, both ? w - 18 : w - 2, 16);
}

void TreeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!surface_.isNull())
        p.drawImage(0, 0, surface_);
    // The border shape always has the frame's size and lies over the surface.
    p.setPen(ToQColor(kTreeBorderColour));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the given width and height, hence the - 1.
    p.drawRect(0, 0, model_.frameWidth() - 1, model_.frameHeight() - 1);
}

void TreeView::resizeEvent(QResizeEvent*)
{
    model_.resize(width(), height());
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    model_.mousePressed(ButtonCode(event->button()), ShiftMask(event->modifiers()), float(p.x()), float(p.y()));
}

void TreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    model_.mouseMoved(ButtonMask(event->buttons()), ShiftMask(event->modifiers()), float(p.x()), float(p.y()));
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    model_.mouseReleased(ButtonCode(event->button()), ShiftMask(event->modifiers()), float(p.x()), float(p.y()));
}

void TreeView::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt delivers the first click's release before this event, so the model can act on the node
    // that release selected.
    model_.mouseDoubleClicked();
}

void TreeView::WriteSettings(ControlSettings& settings) const
{
    settings.write(kNarrowIndentKey, model_.不画线());
}

void TreeView::ReadSettings(const ControlSettings& settings)
{
    model_.set不画线(settings.readBool(kNarrowIndentKey, false));
}

#include "controls/Command.h"

#include "controls/CommandPainter.h"
#include "controls/InputCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QShortcut>

// The button's own hand pointer, 32 x 32, its hot spot at the fingertip (6, 0):
// a white hand with a black outline pointing up with its index finger.
namespace {
const QCursor& HandCursor()
{
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        QPainterPath hand;
        hand.moveTo(4, 2);
        hand.arcTo(4, 0, 5, 4, 180, -180);   // fingertip
        hand.lineTo(9, 10);
        hand.lineTo(19, 11);
        hand.cubicTo(21, 11, 22, 13, 22, 15);
        hand.lineTo(22, 22);
        hand.cubicTo(22, 25, 20, 27, 17, 27);
        hand.lineTo(9, 27);
        hand.lineTo(2, 17);
        hand.cubicTo(1, 15, 3, 13, 4, 15);
        hand.closeSubpath();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPath(hand);
        for (int x : {12, 15, 18}) p.drawLine(x, 12, x, 17);  // the folded fingers
        return QCursor(pixmap, 6, 0);
    }();
    return cursor;
}
}  // namespace

Command::Command(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    auto& on = model_.on;
    on.draw = [this] { PaintCommand(surface_, model_); update(); };
    on.showNow = [this] { repaint(); };
    on.click = [this] { emit Click(); };
    on.mouseDown = [this](int& b, int& s, float& x, float& y) { emit MouseDown(b, s, x, y); };
    on.mouseMove = [this](int& b, int& s, float& x, float& y) { emit MouseMove(b, s, x, y); };
    on.mouseUp = [this](int& b, int& s, float& x, float& y) { emit MouseUp(b, s, x, y); };
    on.keyPress = [this](int& k) { emit KeyPress(k); };
    on.keyDown = [this](int& k, int& s) { emit KeyDown(k, s); };
    on.keyUp = [this](int& k, int& s) { emit KeyUp(k, s); };
    on.mouseOver = [this] { emit MouseOver(); };
    on.mouseOut = [this] { emit MouseOut(); };
    on.captureMouse = [this] { grabMouse(); };
    on.moveFocus = [this](bool next) { focusNextPrevChild(next); };
    on.layoutChanged = [this] { ApplyLayout(); };

    // Every button of the program is set in 宋体 9 points unless its window says otherwise.
    QFont captionFont(QStringLiteral("宋体"));
    captionFont.setPointSizeF(9);
    model_.InitNew(name.toStdString(), captionFont);
    ApplyLayout();
}

void Command::SetDefault(bool on)
{
    model_.SetDefaultButton(on);
    model_.RedrawButton(model_.drawnState(), true);
}

QRegion CommandRegion(int style, int w, int h)
{
    QRegion region(0, 0, w, h);
    if (style == 3 && w > 2 && h > 2) {
        for (QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(w - 2, 0), QPoint(w - 1, 0), QPoint(w - 1, 1),
                         QPoint(0, h - 1), QPoint(1, h - 1), QPoint(0, h - 2), QPoint(w - 2, h - 1), QPoint(w - 1, h - 1),
                         QPoint(w - 1, h - 2)})
            region -= QRegion(p.x(), p.y(), 1, 1);
    } else if (style == 13) {
        region = QRegion(0, 0, w, h, QRegion::Ellipse);
    }
    return region;
}

QRegion Command::ButtonRegion() const { return CommandRegion(model_.按钮类型(), width(), height()); }

void Command::ApplyLayout()
{
    if (width() > 0 && height() > 0 && !isWindow()) setMask(ButtonRegion());
    if (testAttribute(Qt::WA_ForceDisabled) == model_.Enabled()) QWidget::setEnabled(model_.Enabled());
    if (model_.MousePointer() == 99) setCursor(HandCursor());
    else unsetCursor();
    if (model_.accessKey() != shortcutKey_) {
        delete accessShortcut_;
        accessShortcut_ = nullptr;
        shortcutKey_ = model_.accessKey();
        if (shortcutKey_ != 0) {
            const QString key = QString::fromUcs4(&shortcutKey_, 1).toUpper();
            // Owned by the button, so it goes with it and counts only while the
            // button is shown: a removed or hidden button never makes the key
            // ambiguous for another one in the same window.
            accessShortcut_ = new QShortcut(QKeySequence(QStringLiteral("Alt+") + key), this);
            accessShortcut_->setContext(Qt::WindowShortcut);
            QObject::connect(accessShortcut_, &QShortcut::activated, this, [this] {
                if (isVisible() && model_.Enabled()) model_.AccessKey();
            });
        }
    }
}

void Command::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!surface_.isNull()) p.drawImage(0, 0, surface_);
}

void Command::resizeEvent(QResizeEvent*)
{
    surface_ = QImage(width(), height(), QImage::Format_RGB32);
    surface_.fill(Qt::white);
    model_.Resize(width(), height());
}

void Command::showEvent(QShowEvent*)
{
    const QPalette pal = parentWidget() ? parentWidget()->palette() : palette();
    model_.SetParentColours(FromQColor(pal.color(QPalette::Window)), FromQColor(pal.color(QPalette::WindowText)));
    model_.Show();
}

void Command::hideEvent(QHideEvent*)
{
    model_.Hide();
    model_.PointerLeft();
}

void Command::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) model_.AmbientChanged();
    // A window that enables or disables the button through QWidget::setEnabled
    // sets its Enabled property as well.
    const bool explicitlyEnabled = !testAttribute(Qt::WA_ForceDisabled);
    if (event->type() == QEvent::EnabledChange && explicitlyEnabled != model_.Enabled()) model_.SetEnabled(explicitlyEnabled);
    QWidget::changeEvent(event);
}

// The hover ends when the pointer leaves the button: the platform reports it
// when the pointer leaves the button's region (its mask leaves the clipped
// corners to the window behind), when a window comes over the button, when a
// modal window blocks the button's window and when the pointer leaves the
// program. Nothing runs while the pointer rests on the button.
void Command::leaveEvent(QEvent*) { model_.PointerLeft(); }

void Command::focusInEvent(QFocusEvent*) { model_.FocusIn(); }
void Command::focusOutEvent(QFocusEvent*) { model_.FocusOut(); }

void Command::mousePressEvent(QMouseEvent* e)
{
    pressedInside_ = true;
    swallowNextClick_ = false;
    model_.MouseDown(ButtonCode(e->button()), ShiftMask(e->modifiers()), float(e->position().x()), float(e->position().y()));
}

void Command::mouseReleaseEvent(QMouseEvent* e)
{
    if (mouseGrabber() == this) releaseMouse();
    const bool inside = ButtonRegion().contains(e->position().toPoint());
    const int button = ButtonCode(e->button());
    model_.MouseUp(button, ShiftMask(e->modifiers()), float(e->position().x()), float(e->position().y()));
    const bool click = pressedInside_ && inside && !swallowNextClick_ && e->buttons() == Qt::NoButton;
    pressedInside_ = false;
    swallowNextClick_ = false;
    if (click) model_.ClickReported();
}

void Command::mouseMoveEvent(QMouseEvent* e)
{
    const bool over = ButtonRegion().contains(e->position().toPoint()) && rect().contains(e->position().toPoint());
    model_.MouseMove(ButtonMask(e->buttons()), ShiftMask(e->modifiers()), float(e->position().x()),
                     float(e->position().y()), over);
    // While a button is held the platform keeps the pointer's leave until the
    // release; the hover ends as the pointer leaves, as without a button held.
    if (!over) model_.PointerLeft();
}

void Command::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click presses the button again but its
    // release raises no second Click.
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    pressedInside_ = true;
    swallowNextClick_ = true;
    model_.DoubleClick();
}

void Command::keyPressEvent(QKeyEvent* e)
{
    if (e->isAutoRepeat() && e->key() == Qt::Key_Space) return;
    model_.KeyDown(VirtualKeyCode(*e), ShiftMask(e->modifiers()));
    if (const int ascii = KeyAsciiCode(*e)) model_.KeyPress(ascii);
}

void Command::keyReleaseEvent(QKeyEvent* e)
{
    if (e->isAutoRepeat()) return;
    model_.KeyUp(VirtualKeyCode(*e), ShiftMask(e->modifiers()));
}

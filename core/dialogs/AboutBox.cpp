#include "core/dialogs/AboutBox.h"

#include "controls/Command.h"
#include "core/Drawing.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/DialogButton.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/ProgramVersion.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

namespace {
QLabel* MakeCentredLabel(QWidget* parent, const QString& text, const QRect& place, const QFont& font,
                         const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}
} // namespace

bool StartSysInfo()
{
    for (const char* name : SystemInfoPrograms) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (path.isEmpty())
            continue;
        if (QProcess::startDetached(path, {}))
            return true;
        break;
    }
    ShowMessage("此时系统信息不可用", ProgramTitle);
    return false;
}

AboutBox* AboutBox::ShowAbout(QWidget* owner)
{
    static QPointer<AboutBox> open;
    if (!open) {
        open = new AboutBox(owner);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    return open;
}

AboutBox::AboutBox(QWidget* owner) : QDialog(owner)
{
    MakeFixedDialog(*this, 5745, 3015);
    // Always above ordinary windows, whatever the always-on-top option says.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("关于 ") + QString::fromUtf8(ProgramTitle));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFont(MakeControlFont(9, "宋体"));

    lblTitle_ = MakeCentredLabel(this, QString::fromUtf8(ProgramTitle), TwipsRect(60, 60, 4575, 435),
                                 MakeControlFont(18, "宋体", true), Qt::black);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblVersion_ = MakeCentredLabel(this, QStringLiteral("V") + QString::fromStdString(ProgramVersionText()),
                                   TwipsRect(90, 495, 4455, 285), MakeControlFont(12, "宋体"), QColor(0, 0, 255));
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));

    cmdOK_ = MakeDialogButton(this, "确定", TwipsRect(150, 2610, 915, 315), [this] { close(); });
    cmdSysInfo_ = MakeDialogButton(this, "系统信息(&S)", TwipsRect(1530, 2610, 1335, 315), [] { StartSysInfo(); });

    // Centred on the screen, not on the owner.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool AboutBox::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked)
        JoinModalWindow();
    else if (event->type() == QEvent::WindowActivate)
        StayBeneathModalWindow();
    return QDialog::event(event);
}

// A modal window blocks every window but its own; the box, shown without
// waiting and meant to be closable at any time, joins the modal window that
// blocks it instead of its owner, and goes back to its owner once that window
// is gone. Should another modal window still be up then, it blocks the box
// again and the box joins that one. While it is joined it does not stay on
// top and stays beneath the modal window: the user uses and closes the two in
// the order he chooses, and never loses the modal window behind the box.
void AboutBox::JoinModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* own = windowHandle();
    if (!own || !modal || modal == this || !modal->windowHandle())
        return;
    QWindow* modalWindow = modal->windowHandle();
    if (own->isAncestorOf(modalWindow, QWindow::IncludeTransients))
        return; // the box's own message blocks it, as any window's does
    disconnect(modalHidden_);
    // Queued: the modal window is still counted as modal while it hides.
    modalHidden_ = connect(
        modalWindow, &QWindow::visibleChanged, this,
        [this](bool visible) {
            if (!visible)
                ReturnToOwner();
        },
        Qt::QueuedConnection);
    joinedModal_ = modalWindow;
    own->setTransientParent(modalWindow);
    own->setFlag(Qt::WindowStaysOnTopHint, false);
}

// A click on the box raises it and gives it the focus (the window manager
// does so before the click arrives); the modal window it joined is brought
// back over it at once and keeps the keyboard. The click itself still
// reaches the box, so its buttons work where they can be seen.
void AboutBox::StayBeneathModalWindow()
{
    if (!joinedModal_ || !joinedModal_->isVisible())
        return;
    joinedModal_->raise();
    joinedModal_->requestActivate();
}

void AboutBox::ReturnToOwner()
{
    disconnect(modalHidden_);
    joinedModal_.clear();
    QWidget* owner = parentWidget();
    if (QWindow* own = windowHandle()) {
        // On top first: a modal window still up blocks the box again as it
        // goes back, and joining that one takes it off the top once more.
        own->setFlag(Qt::WindowStaysOnTopHint, true);
        own->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
    }
}

void AboutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(width() - 90, height() - 90);
    PaintDialogPicture(painter);
}

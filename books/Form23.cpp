#include "books/Form23.h"

#include "books/WindowParts.h"
#include "core/AppGlobals.h"
#include "core/dialogs/DialogLayout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace {
constexpr int OuterWidth = 255, OuterHeight = 168; // pixels
constexpr int Margin = 500 / 15;                    // 500 twips from the screen's edges
constexpr int Step = 3;                             // 45 twips a tick
} // namespace

Form23::Form23(const std::string& sender, const std::string& title, const std::string& content, QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle("提醒");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(OuterWidth, OuterHeight);
    label2_ = PlaceLabel(this, "发送者：" + sender, 180, 60, 3345, 270, QColor(0, 0, 0xFF));
    label1_ = PlaceLabel(this, title, 210, 375, 3390, 300, QColor(0, 0x80, 0));
    label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text1_ = new QTextEdit(this);
    text1_->setGeometry(TwipsRect(90, 750, 3645, 1635));
    text1_->setPlainText(Q(content));
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setStyleSheet("QTextEdit { background-color: palette(button); }");
    timer1_ = new QTimer(this);
    timer1_->setInterval(1);
    connect(timer1_, &QTimer::timeout, this, [this] { slide(); });
    // Topmost whatever the option says: a message must be seen.
    timerOk_ = FirstTick(this, 100, [this] { SetTopmost(this, true); });
}

QPoint Form23::StartPosition(const QRect& screen, const QSize& windowSize)
{
    return {screen.right() + 1 - windowSize.width() - Margin, screen.bottom() + 1};
}

QPoint Form23::EndPosition(const QRect& screen, const QSize& windowSize)
{
    // The slide stops at the first step whose top lies above the limit.
    const int limit = screen.bottom() + 1 - windowSize.height() - Margin;
    int top = screen.bottom() + 1;
    while (top >= limit)
        top -= Step;
    return {screen.right() + 1 - windowSize.width() - Margin, top};
}

QRect Form23::screenArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void Form23::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!timer1_->isActive() && pos() != EndPosition(screenArea(), size())) {
        move(StartPosition(screenArea(), size()));
        timer1_->start();
    }
}

bool Form23::sliding() const { return timer1_->isActive(); }

void Form23::slide()
{
    move(x(), y() - Step);
    if (y() < screenArea().bottom() + 1 - height() - Margin)
        timer1_->stop();
}

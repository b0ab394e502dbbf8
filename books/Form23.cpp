/*
 * Shows a message in a small window that slides up from below the screen and takes a place beside
 * others still open. Showing it picks the lowest free slot, moves the window to that slot's start
 * and starts a timer, whose ticks raise it until it passes the slot's limit. EndPosition() and
 * slide() use the same limit and step, so the computed stop matches the real one.
 */
#include "books/Form23.h"

#include "books/WindowParts.h"
#include "core/AppGlobals.h"
#include "core/dialogs/DialogLayout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {
constexpr int OuterWidth = 255, OuterHeight = 168; // pixels
constexpr int Margin = 500 / 15;                    // 500 twips from the screen's edges
constexpr int Step = 3;                             // 45 twips a tick
} // namespace

Form23::Form23(const std::string& sender, const std::string& title, const std::string& content, QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle("提醒");
    // Closing deletes the object, so it has to be created with new.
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

namespace {

// Pop-ups open at once stand in a row from the screen's right edge leftwards,
// further rows above, each a margin from its neighbours.
int PerRow(const QRect& screen, const QSize& windowSize)
{
    return std::max(1, (screen.width() - Margin) / (windowSize.width() + Margin));
}

// QRect::right() is left + width - 1, hence the + 1. On a screen 1024 pixels wide three windows of
// 255 fit a row: slot 0 lies at 1024 - 288 = 736, slot 2 at 160, and slot 3 is back at 736, one
// row up.
int SlotLeft(const QRect& screen, const QSize& windowSize, int slot)
{
    const int column = slot % PerRow(screen, windowSize);
    return screen.right() + 1 - (column + 1) * (windowSize.width() + Margin);
}

// The slide stops at the first step whose top lies above this.
int SlotLimit(const QRect& screen, const QSize& windowSize, int slot)
{
    const int rows = std::max(1, (screen.height() - Margin) / (windowSize.height() + Margin));
    // Past the top row the count wraps to the bottom row, so later windows cover earlier places
    // instead of leaving the screen.
    const int row = slot / PerRow(screen, windowSize) % rows;
    return screen.bottom() + 1 - (row + 1) * (windowSize.height() + Margin);
}

} // namespace

QPoint Form23::StartPosition(const QRect& screen, const QSize& windowSize, int slot)
{
    return {SlotLeft(screen, windowSize, slot), screen.bottom() + 1};
}

QPoint Form23::EndPosition(const QRect& screen, const QSize& windowSize, int slot)
{
    const int limit = SlotLimit(screen, windowSize, slot);
    int top = screen.bottom() + 1;
    // On a screen 768 pixels high slot 0 has the limit 567: top falls from 768 to 567, which still
    // passes the test, and ends at 564.
    while (top >= limit)
        top -= Step;
    return {SlotLeft(screen, windowSize, slot), top};
}

QRect Form23::screenArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The first place no other pop-up on screen holds.
int Form23::FreeSlot() const
{
    std::set<int> taken;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* other = qobject_cast<Form23*>(widget); other && other != this && other->isVisible())
            taken.insert(other->slot_);
    // With 0 and 2 taken this gives 1, so a closed window's place is reused.
    int slot = 0;
    while (taken.count(slot))
        ++slot;
    return slot;
}

void Form23::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window shown again at its resting place keeps its slot and does not slide a second time.
    if (!timer1_->isActive() && pos() != EndPosition(screenArea(), size(), slot_)) {
        slot_ = FreeSlot();
        move(StartPosition(screenArea(), size(), slot_));
        timer1_->start();
    }
}

bool Form23::sliding() const { return timer1_->isActive(); }

void Form23::slide()
{
    move(x(), y() - Step);
    if (y() < SlotLimit(screenArea(), size(), slot_))
        timer1_->stop();
}

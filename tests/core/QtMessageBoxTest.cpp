/*
 * Tests message boxes and the topmost flag on real Qt windows. ShowMessage returns once the box is
 * answered, so the click has to be queued before the call.
 */
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Clicks the button with the given role on the first message box that opens.
void ClickWhenShown(QMessageBox::StandardButton button, QString* title, QString* text, QMessageBox::Icon* icon)
{
    // The pointers are copied into the timer's function, so their targets must live until the
    // click. While no box is visible, the function queues itself again.
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            *title = box->windowTitle();
            *text = box->text();
            *icon = box->icon();
            // Title, text and icon are read before this, as the click closes the box.
            box->button(button)->click();
            return;
        }
        ClickWhenShown(button, title, text, icon);
    });
}

} // namespace

TEST(QtMessageBoxes, ShowsTheTextAndReturnsTheClickedButton)
{
    SetMessageAnswerer(nullptr);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ClickWhenShown(QMessageBox::No, &title, &text, &icon);
    const MessageAnswer answer =
        ShowMessage("要删除吗？\r\n\r\n删除后不能恢复。", "提示", MessageIcon::Question, MessageButtons::YesNo);
    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_EQ(title, "提示");
    // The CR LF pairs sent in arrive as plain LF.
    EXPECT_EQ(text, "要删除吗？\n\n删除后不能恢复。");
    EXPECT_EQ(icon, QMessageBox::Question);
}

TEST(SetTopmost, TogglesTheFlagWithoutMovingTheWindow)
{
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    window.show();
    const QRect before = window.geometry();
    // Changing window flags hides a Qt widget, so visibility and position are checked again after
    // both changes.
    SetTopmost(&window, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
    SetTopmost(&window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
}

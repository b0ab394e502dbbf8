/*
 * Drives the input box through the static InputBX, which blocks until the box closes and returns
 * its text, or an empty string when it is cancelled. Because of that, a test arms WhenShown first
 * and does its clicking and typing inside the callback. Each callback has to close the box, or
 * InputBX would not return.
 */
#include "DialogDriver.h"
#include "controls/Command.h"
#include "core/dialogs/InputBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

TEST(InputBox, EmptyArgumentsKeepTheBoxsOwnTextsAndConfirmingReturnsThem)
{
    std::string caption, prompt;
    // Both start as false, so a callback that never ran fails the checks after the call.
    bool selectedWhole = false, topmost = false;
    WhenShown<InputBox>([&](InputBox& box) {
        caption = box.windowTitle().toStdString();
        prompt = box.promptLabel()->text().toStdString();
        selectedWhole = box.textBox()->textCursor().selectedText() == QStringLiteral("内容");
        topmost = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        ClickOn(box.okButton());
    });
    EXPECT_EQ(InputBox::InputBX(), "内容");
    EXPECT_EQ(caption, "数据输入对话框");
    EXPECT_EQ(prompt, "请在“内容”框中输入您所需的数据，完成后按“回车”键或单击“好了”按钮，如不想输入数据，按“Esc”键或单击“取消”按钮。");
    EXPECT_TRUE(selectedWhole) << "the set-up selects the whole text";
    EXPECT_TRUE(topmost);
}

TEST(InputBox, CallersTextsAndTypingComeBack)
{
    WhenShown<InputBox>([](InputBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("页名"));
        EXPECT_EQ(box.promptLabel()->text(), QStringLiteral("请输入新的页名"));
        EXPECT_EQ(box.textBox()->toPlainText(), QStringLiteral("旧名"));
        // The default text is selected when the box opens, so typing replaces it and the result is
        // "ab", not "旧名ab".
        QTest::keyClicks(box.textBox(), "ab");
        ClickOn(box.okButton());
    });
    EXPECT_EQ(InputBox::InputBX("旧名", "页名", "请输入新的页名"), "ab");
}

// As the prompt says: Enter finishes as "好了" does, Esc cancels as "取消"
// does, wherever the focus is in the box.
TEST(InputBox, EnterConfirmsAndEscCancels)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool focusOnButton;
        const char* result;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, false, "x"},
        {Qt::Key_Enter, Qt::KeypadModifier, false, "x"},
        {Qt::Key_Return, Qt::ShiftModifier, false, "x"},
        {Qt::Key_Escape, Qt::NoModifier, false, ""},
        {Qt::Key_Escape, Qt::NoModifier, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Holding c by reference is fine, as the callback runs before InputBX returns within the
        // same round.
        WhenShown<InputBox>([&c](InputBox& box) {
            QTest::keyClicks(box.textBox(), "x"); // over the selected default
            if (c.focusOnButton)
                box.okButton()->setFocus();
            // Sent to the window and not to a widget, so that Qt passes it to whatever has the
            // focus, as with a real key press.
            QTest::keyClick(box.windowHandle(), c.key, c.modifiers);
            // Closing here keeps a key that had no effect from leaving InputBX blocked for good.
            if (box.isVisible()) {
                ADD_FAILURE() << "the key left the box open";
                box.close();
            }
        });
        // A cancel gives an empty string, neither the default nor the "x" typed over it.
        EXPECT_EQ(InputBox::InputBX("名字"), c.result);
    }
}

// A name never holds a line break: not from a pasted text nor from a default
// text that brought one along.
TEST(InputBox, LineBreaksAreNeverTakenIn)
{
    // The default arrives as "甲\r\n乙" and is already one line when the box shows.
    WhenShown<InputBox>([](InputBox& box) {
        EXPECT_EQ(box.textBox()->toPlainText(), QStringLiteral("甲乙"));
        QApplication::clipboard()->setText(QStringLiteral("丙\r\n丁\n"));
        // Drops the selection first; otherwise the paste would replace the default instead of
        // following it.
        box.textBox()->moveCursor(QTextCursor::End);
        QTest::keyClick(box.textBox(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.textBox()->toPlainText(), QStringLiteral("甲乙丙丁"));
        ClickOn(box.okButton());
    });
    EXPECT_EQ(InputBox::InputBX("甲\r\n乙"), "甲乙丙丁");
}

TEST(InputBox, ClosingWithoutConfirmingGivesEmptyText)
{
    WhenShown<InputBox>([](InputBox& box) {
        // Text is typed first to show that closing discards it as well as the default.
        QTest::keyClicks(box.textBox(), "typed");
        box.close(); // the caption's close box
    });
    EXPECT_EQ(InputBox::InputBX("默认"), "");

    WhenShown<InputBox>([](InputBox& box) { ClickOn(box.cancelButton()); });
    EXPECT_EQ(InputBox::InputBX("默认"), "");
}

TEST(InputBox, ConfirmingUntouchedReturnsTheDefault)
{
    WhenShown<InputBox>([](InputBox& box) { ClickOn(box.okButton()); });
    EXPECT_EQ(InputBox::InputBX("第3页"), "第3页");
}

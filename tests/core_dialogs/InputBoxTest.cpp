#include "DialogDriver.h"
#include "controls/Command.h"
#include "core/dialogs/InputBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

TEST(InputBox, EmptyArgumentsKeepTheBoxsOwnTextsAndConfirmingReturnsThem)
{
    std::string caption, prompt;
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
        QTest::keyClicks(box.textBox(), "ab");
        QTest::keyClick(box.textBox(), Qt::Key_Return);
        QTest::keyClicks(box.textBox(), "c");
        QTest::keyClick(box.textBox(), Qt::Key_Escape); // does nothing
        ASSERT_TRUE(box.isVisible());
        ClickOn(box.okButton());
    });
    EXPECT_EQ(InputBox::InputBX("旧名", "页名", "请输入新的页名"), "ab\r\nc");
}

TEST(InputBox, ClosingWithoutConfirmingGivesEmptyText)
{
    WhenShown<InputBox>([](InputBox& box) {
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

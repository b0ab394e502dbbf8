#pragma once
// The shared box in which the user types one free text: a page name, a book
// name, a customer name, a candidate text, a category name. As its prompt
// says, Enter finishes as "好了" does and Esc cancels as "取消" does; the text
// it returns never holds a line break.
#include "core/dialogs/OneLineTextBox.h"
#include "core/dialogs/PictureDialog.h"

#include <string>

class Command;
class QLabel;
class QTimer;

class InputBox : public PictureDialog
{
    Q_OBJECT
public:
    // Fills the box, shows it modally and returns the text, or the empty
    // text when the user did not confirm. Each empty argument keeps the
    // box's own text: "内容", the caption "数据输入对话框", the prompt.
    static std::string InputBX(const std::string& defaultText = {}, const std::string& caption = {},
                               const std::string& prompt = {}, QWidget* owner = nullptr);

    explicit InputBox(QWidget* owner = nullptr);

    // The text the box returns when it closes now.
    const std::string& result() const { return result_; }

    QPlainTextEdit* textBox() const { return text1_; }
    QLabel* promptLabel() const { return label1_; }
    Command* okButton() const { return command1_; }
    Command* cancelButton() const { return command2_; }

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finishSetUp();
    void confirm();
    void cancel();

    QLabel* label1_;
    OneLineTextBox* text1_;
    Command* command1_;
    Command* command2_;
    QTimer* timer1_;
    std::string result_;
};

using 输入对话框 = InputBox;

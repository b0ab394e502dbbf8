#pragma once
// The batch-fill window "批量填写" (Form25), modeless over the main window,
// opened from the column menu's 选_批量填写 for the column clicked last. 填写
// fills the selected entries of that column (BatchFill.h) and closes the
// window; a refusal keeps it open with the focus in the box to correct. The
// column is one of the category the page showed when the window opened: the
// page leaving that category closes the window (PageCategoryBinding.h).
#include "pages/PageCategoryBinding.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class Command;
class Form1;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

class Form25 : public QDialog {
    Q_OBJECT
public:
    // `columnTag` reads 栏目连续数值.Tag each time it is asked.
    Form25(Form1& owner, std::function<std::string()> columnTag);

    // The set-up of the first tick: topmost, today for a date column, Label2.
    void SetUp();
    void Fill(); // Command1 "填写"

    QLabel* Label2 = nullptr;
    std::array<QLineEdit*, 4> Text1{}; // 开始, 增量, 前端, 后端
    QCheckBox* Check1 = nullptr;       // 跳过注消的帐目
    Command* Command1 = nullptr;
    Command* HelpButton = nullptr;
    QTimer* Timerok = nullptr;

private:
    Form1& owner_;
    std::function<std::string()> columnTag_;
    std::string columnName_; // the column the window shows, as named when it opened
    PageCategoryBinding category_;
};

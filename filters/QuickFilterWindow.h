#pragma once
// Form17 "快速帐目筛选", the quick filter: opened modally from the filter icon
// over a column name, it sets or replaces the condition of one column in the
// page's filter (a keyword, a number or date range, or a range of row
// numbers) and shows the result on a new page or the current one relabelled.
#include "filters/RangeBoxes.h"

#include <QDialog>

#include <array>
#include <vector>
#include <string>

class Command;
class QCheckBox;
class QComboBox;
class QLabel;
class QScrollBar;
class QTimer;

class Form17 : public QDialog {
    Q_OBJECT
public:
    // columnTag: the column number as the filter icon gives it ("1" over
    // the row numbers); a tag that names no column closes the dialog at its
    // first tick.
    Form17(QWidget* owner, std::string columnTag);
    ~Form17() override;

    // Shows the dialog modally over `owner` until it closes.
    static void Open(QWidget* owner, const std::string& columnTag);
    // The open dialog, or nullptr.
    static Form17* Shown();

    // Controls, by their designer names.
    QComboBox* ColumnList = nullptr;  // Combo1(1)
    QComboBox* CompareList = nullptr; // Combo1(2)
    QComboBox* KeywordBox = nullptr;  // Combo1(4)
    QWidget* Frame1 = nullptr;        // the row-number range
    std::array<QLabel*, 2> Label1{};
    std::array<QScrollBar*, 2> HScroll1{};
    QCheckBox* Check1 = nullptr;      // 重新计算余额
    QCheckBox* Check2 = nullptr;      // 只改不增页
    Command* 帮助按钮 = nullptr;
    Command* Command1 = nullptr;      // 开始筛选
    RangeBoxes Boxes;
    QTimer* Timerok = nullptr;
    // The compare and keyword rows, hidden while a frame lies over them.
    std::vector<QWidget*> KeywordRows;

    // The set-up, run by Timerok's first tick: the column list with the
    // tagged column chosen, the compare list and the row-number bars.
    void SetUp();

private:
    void ChooseColumn();
    void Prefill(const std::string& column);
    void MoveRowBar(int index);
    void Apply();
    std::optional<std::string> NewCondition(const std::string& column, const std::string& type);

    std::string columnTag_;
};

#pragma once
// Form12 "详细帐目筛选", the detailed filter: the user picks a category,
// builds a list of conditions on its columns joined by "{与}" or "{或}",
// chooses a sort, and "开始筛选" shows the result on a new page (or the
// current one relabelled). It is shown modeless over the main window; after
// applying it hides and keeps its state for the next opening, while "取消",
// its close box, closing the book and switching the user unload it.
#include "filters/ConditionPairs.h"
#include "filters/RangeBoxes.h"

#include <QDialog>

#include <array>
#include <string>

class Command;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QTimer;

class Form12 : public QDialog {
    Q_OBJECT
public:
    explicit Form12(QWidget* owner);
    ~Form12() override;

    // 工具筛选: the loaded window shown again as it was left, or a new one
    // loaded over `owner` (its set-up runs 10 ms later).
    static Form12* ShowOver(QWidget* owner);
    // The loaded window, or nullptr.
    static Form12* Loaded();

    // Controls, by their designer names.
    std::array<QComboBox*, 7> Combo1{}; // 0 category, 1 column, 2 operator, 3 sort order, 4 keyword, 5 relation, 6 sort column
    QListWidget* List1 = nullptr;
    std::array<Command*, 3> Command4{}; // 新增一个, 修改选中的, 删除选中的
    Command* Command1 = nullptr;        // 开始筛选
    Command* Command2 = nullptr;        // 取消
    Command* Command3 = nullptr;        // the editor's 确定
    Command* Command5 = nullptr;        // the editor's 取消
    Command* 帮助按钮 = nullptr;
    QCheckBox* Check1 = nullptr;        // 只更改不新增页
    QWidget* Picture1 = nullptr;        // the condition editor panel
    QLabel* EditorTitle = nullptr;      // Label2(12)
    // What the editor panel covers (step two's labels, List1, Command4) and
    // what a range frame covers in it (the operator and keyword rows): hidden
    // while covered, so that nothing under a panel takes the focus.
    std::vector<QWidget*> ListControls;
    std::vector<QWidget*> KeywordRows;
    RangeBoxes Boxes;
    QTimer* Timerok = nullptr;

    // The set-up, run by Timerok's first tick: categories, fixed lists and
    // the page's filter read back into the list.
    void SetUp();

    // The condition line for the editor's present state; the keyword moves
    // to the top of the history.
    std::string 取代码();

    // The list's lines and the keyword history, top first.
    ConditionLines Lines() const;
    std::vector<std::string> KeywordHistory() const;

private:
    void BuildStepOne();
    void BuildStepTwo();
    void BuildStepThree();
    void BuildEditor();
    void FillCategories();
    void ChooseCategory();
    void ChooseColumn();
    void KeywordChanged();
    void ListCommand(int index);
    void ShowEditor(const char* title);
    void HideEditor();
    void ShowKeywordRows();
    void ConfirmEditor();
    void LoadSelectedLine();
    void SetLines(const ConditionLines& lines, int selected);
    void Apply();
    bool editorAdds() const;

    bool cuttingKeyword_ = false;
};

#pragma once
// The category and column manager "类别与栏目管理": the book's categories with
// the header text of the chosen one, its columns and a column editor. Every
// change is written at once (the column editor's boxes wait for 保存修改);
// closing the window after a change makes the main window read its columns
// again and reload the page. Shown modally over the main window, which
// refuses staff and guests before.
#include <QDialog>

#include <string>

class ColumnEditorBoxes;
class Command;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QTimer;
class VList;

class Form15 : public QDialog {
    Q_OBJECT
public:
    static void ShowManager(QWidget* owner);
    explicit Form15(QWidget* owner = nullptr);

    // Window state.
    int SelectedCategoryId = -1; // 类别.ID of the chosen category; -1 none
    int SelectedColumnId = -1;   // 类别属性.ID of the column in the editor; -1 none
    bool StructureChanged = false;
    bool LoadingEditor() const;

    // The set-up: the category list afresh, the category `chooseId` (else the
    // main window's, else the first) chosen.
    void SetUp(int chooseId = -1);
    void CategoryClicked(); // VList1 Click
    void ColumnClicked();   // VList2 Click

    void CopyCategoryClicked();   // Command2
    void DeleteCategoryClicked(); // Command3
    void RenameCategoryClicked(); // Command4
    void AddColumnClicked();      // Command5
    void DeleteColumnClicked();   // Command6
    void SaveColumnClicked();     // Command7
    void InsertVariable(int index); // 菜单变量(index)

    VList* VList1() const { return vlist1_; }
    VList* VList2() const { return vlist2_; }
    QPlainTextEdit* Text3() const { return text3_; }
    QGroupBox* Frame1() const { return frame1_; }
    ColumnEditorBoxes* Frame2() const { return frame2_; }
    Command* CommandN(int index) const; // Command1..Command7
    Command* HelpButton() const { return help_; }
    QMenu* VariablesMenu() const { return variables_; }
    QTimer* Timerok() const { return timerOk_; }

    // The twelve variables of the header text.
    static const char* const Variables[12];

protected:
    void done(int result) override;

private:
    void BuildControls();
    void BuildColumnFrame();
    void ConnectEditor();
    void UnsavedColumnPrompt();
    void HeaderTextChanged();
    void TypePicked();
    void SelectCategoryItem(int index);
    void SelectColumnNamed(const std::string& name);
    int CategoryItemNamed(const std::string& name) const;
    // The name typed for a new or renamed category; empty when the user
    // cancelled or the list already holds it (that category is then chosen).
    std::string AskNewCategoryName(const std::string& proposed, const char* caption);
    // After a category was added, renamed or deleted: the page tree and the
    // category list are built again from the book, `chooseId` chosen.
    void CategoriesChanged(int chooseId = -1);
    bool ColumnStateSelected() const;

    VList* vlist1_ = nullptr;
    VList* vlist2_ = nullptr;
    QPlainTextEdit* text3_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    ColumnEditorBoxes* frame2_ = nullptr;
    Command* command_[8] = {};
    Command* help_ = nullptr;
    QMenu* variables_ = nullptr;
    QTimer* timerOk_ = nullptr;
};

using 类别与栏目管理 = Form15;

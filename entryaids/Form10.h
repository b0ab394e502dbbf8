#pragma once
// The candidate-text window "文本候选" (Form10): the book's candidate texts in
// a tree, one branch for the texts offered in every category and one per
// category; 新增, 修改 and 删除 keep them, and 发送 (or a double click on a
// text) puts the chosen text into the main window's cell editor at its caret.
// Modeless over the main window; closing only hides it, so its tree stays
// until the window is unloaded.
#include <QDialog>

#include <functional>
#include <string>

class CellEditor;
class Command;
class QLabel;
class QTimer;
class TreeView;

class Form10 : public QDialog {
    Q_OBJECT
public:
    // `editor` gives the main window's cell editor (nullptr: none).
    Form10(QWidget* owner, std::function<CellEditor*()> editor);

    // Sends the selected text into the cell editor.
    void 发送();
    void 新增();
    void 修改();
    void 删除();

    TreeView* TreeView2 = nullptr;
    Command* Command4 = nullptr; // 发送
    Command* Command1 = nullptr; // 新增
    Command* Command2 = nullptr; // 修改
    Command* Command3 = nullptr; // 删除
    Command* HelpButton = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timerok = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadTree();
    void AddTextNode(int parentKey, const std::string& text, int id);
    // The top-level node of the selection (itself or its parent), -1 = none.
    int SelectedCategoryNode() const;
    // The selected text node; -1 after the refusal for none or a category.
    int SelectedTextNodeOrRefuse() const;
    int NextKey() { return ++lastKey_; }

    std::function<CellEditor*()> editor_;
    int lastKey_ = 0;
};

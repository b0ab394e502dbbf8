#pragma once
// The page tree's window side: TreeView1, the search box Text3 with its
// one-shot timer Timer7, the date-range box Combo2 and the page pop-up menu
// 关页a of the main window, serving the page engine's tree (pages/PageTree.h).
// Installing it also registers the commands that work on pages: 客户管理, the
// column menu's sort items and the page commands of the 工具 and 用户 menus;
// and the opening of a book then builds the tree and clicks the stored page.
#include "pages/PageTreePort.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

class Form1;
class QAction;
class QLineEdit;
class QMenu;

class PageTreeWindow : public QObject, public PageTreePort {
    Q_OBJECT
public:
    explicit PageTreeWindow(Form1& form);
    ~PageTreeWindow() override;

    // Timer7: the search runs 1 s after the last key in Text3.
    QTimer& Timer7() { return timer7_; }
    // 关页a and its items: 本页重新加载, 修改本页名, 关闭本页, 新增所有帐目,
    // 新增添加帐目, 关闭本页b.
    QMenu* PageMenu() const { return pageMenu_; }
    QAction* PageMenuItem(const std::string& name) const;

    // The customer manager's question: the chosen customer's row ID as text,
    // "" when none. 客户管理 stays disabled until one is set.
    void SetCustomerChooser(std::function<std::string()> chooser);

    // --- PageTreePort ------------------------------------------------------
    void ClearTree() override;
    bool AddNode(int parentKey, const std::string& text, int key, const std::string& tag) override;
    int FindKey(int key) override;
    int ParentOf(int index) override;
    int ChildCount(int key) override;
    int NodeCount() override;
    void DeleteNode(int index) override;
    int NodeKey(int index) override;
    std::string NodeText(int index) override;
    void SetNodeText(int index, const std::string& text) override;
    std::string NodeTag(int index) override;
    void SelectNode(int index) override;
    void RepaintTree() override;
    bool TreeEnabled() override;
    void SetTreeEnabled(bool enabled) override;
    void SetTreeToolTip(const std::string& text) override;
    void TreeHovered() override;
    std::string CustomerRangeText() override;
    void ShowPageMenu() override;
    std::string AskText(const std::string& defaultText, const std::string& caption, const std::string& prompt) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPageMenu();
    void ConnectTree();
    void ConnectSearch();
    void RegisterCommands();
    void SearchTextChanged();
    void SearchTick();
    void 客户管理();
    void SortByColumn(int index);

    Form1& form_;
    // Text3, kept apart from the window: closing the window still sends its
    // focus events here after the window's own part is gone.
    QLineEdit* search_ = nullptr;
    QTimer timer7_;
    QMenu* pageMenu_ = nullptr;
    std::function<std::string()> customerChooser_;
    PageTreePort* previousPort_ = nullptr;
    // The tree was emptied since the last selection; the control still holds
    // the old selected position.
    bool selectionOutlivedClear_ = false;
};

// Builds the window side of the page tree for the main window (it lives as
// long as the window) and registers its commands.
PageTreeWindow& InstallPageTreeCommands(Form1& form);
// The window's page tree side (nullptr before InstallPageTreeCommands).
PageTreeWindow* PageTreeWindowOf(Form1& form);

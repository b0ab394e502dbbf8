#pragma once
// The mouse on the column-name row of the page header Picture3 and on the
// totals strip Picture5: the pop-up menus 栏目 (one column) and 栏目显示 (every
// column, shown or hidden), the hover box Shape3 with the filter icon Image2
// and the column's description in the status line, and dragging the page
// sideways (right button on the header, any button on the totals strip).
// Timer4 hides the hover marks once the mouse has left the name row.
//
// Every menu item runs a command of the main window's table by its name
// (EditingHost::runCommand) and is enabled only when that command is and the
// column allows it: "栏目隐藏", "栏目允许打印", "栏目显示总计", "栏目显示宽度",
// "栏目位置", "栏目小数保留位数", "栏目对齐方式", "栏目帐目抄袭", "栏目连续数值",
// "栏目排序(0)", "栏目排序(1)", "序号允许打印" and "栏目显示b" (the column
// chosen in 栏目显示 is ChosenShownColumn()).
#include "grid/ColumnMenuModel.h"
#include "grid/EditingContext.h"
#include "grid/OwnedWidgets.h"

#include <QTimer>

#include <functional>
#include <map>
#include <string>

class HoverFrame;
class QAction;
class QMenu;
class QMouseEvent;

inline constexpr const char* ColumnMenuCommands[] = {
    "栏目隐藏", "栏目允许打印", "栏目显示总计", "栏目显示宽度", "栏目位置", "栏目小数保留位数", "栏目对齐方式",
    "栏目帐目抄袭", "栏目连续数值", "栏目排序(0)", "栏目排序(1)", "序号允许打印", "栏目显示b"};

class ColumnHeaderMouse {
public:
    explicit ColumnHeaderMouse(EditingContext context);
    ~ColumnHeaderMouse();
    ColumnHeaderMouse(const ColumnHeaderMouse&) = delete;
    ColumnHeaderMouse& operator=(const ColumnHeaderMouse&) = delete;

    HoverFrame* Shape3;
    QTimer Timer4;
    QMenu* ColumnMenu;     // 栏目
    QMenu* ColumnShowMenu; // 栏目显示

    // 栏目.Tag and 栏目连续数值.Tag: the column the menu was opened for.
    const std::string& ColumnMenuTag() const { return menuState_.tag; }
    const std::string& BatchFillTag() const { return menuState_.batchFillTag; }
    void SetColumnMenuTag(const std::string& tag) { menuState_.tag = tag; }
    // The column of the 栏目显示 item chosen last.
    int ChosenShownColumn() const { return chosenShown_; }
    // What the 栏目 menu was prepared with (captions, checks, enabled by type).
    const ColumnMenuState& MenuState() const { return menuState_; }
    // A menu item by its command name (the 栏目名称显示 caption item is "栏目名称显示").
    QAction* Item(const std::string& name) const;
    // The items of 栏目显示b, one per column 2..N.
    std::vector<QAction*> ShownColumnItems() const { return shownItems_; }

    void HeaderPressed(QMouseEvent* event);
    void HeaderMoved(QMouseEvent* event);
    void HeaderReleased(QMouseEvent* event);
    void TotalsPressed(QMouseEvent* event);
    void TotalsMoved(QMouseEvent* event);
    void TotalsReleased(QMouseEvent* event);

    // The grid's hover marks are hidden while the mouse is over the totals strip.
    std::function<void()> hideGridHover;

private:
    QAction* AddItem(QMenu* menu, const std::string& name, const std::string& caption, bool checkable = false);
    bool Available(const std::string& name) const;
    void Enable(const std::string& name, bool allowed);
    void OpenColumnMenu(int column, const QPoint& global);
    void OpenColumnShowMenu(const QPoint& global);
    void DragSideways(QMouseEvent* event);
    void Tick();

    OwnedWidgets owned_;
    EditingContext context_;
    std::map<std::string, QAction*> items_;
    std::vector<QAction*> shownItems_;
    ColumnMenuState menuState_;
    int chosenShown_ = 0;
};

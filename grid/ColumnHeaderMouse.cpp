/*
 * Turns mouse events on the header and the totals strip into pop-up menus, hover marks and
 * sideways scrolling. A press on a column name finds the column under the mouse, prepares the menu
 * state from ColumnAttributes and copies it onto the long-lived menu items; a chosen item then
 * runs its window command by name, and that command can read the column back from the menu tag or
 * chosenShown_. Dragging needs a press first, because the press sets the shared DragPoint that
 * each move measures from and then replaces.
 */
#include "grid/ColumnHeaderMouse.h"

#include "core/ErrorReport.h"
#include "grid/GridGeometry.h"
#include "grid/HoverFrame.h"
#include "grid/PageView.h"
#include "pages/PageState.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Header pixels: a press above y 46 opens no menu and a move there hides the marks. An x of 0 to
// 36 counts as the row-number cell, 37 and up as the columns.
constexpr int kNameRowTop = 46;
constexpr int kRowNumberRight = 37;

} // namespace

ColumnHeaderMouse::ColumnHeaderMouse(EditingContext context) : context_(context)
{
    Shape3 = owned_.Keep(new HoverFrame("Shape3", context_.view.Picture3));
    ColumnMenu = owned_.Keep(new QMenu(context_.window));
    ColumnMenu->setObjectName("栏目");
    // The caption stays empty until OpenColumnMenu writes the column's name into it.
    AddItem(ColumnMenu, "栏目名称显示", "")->setEnabled(false);
    ColumnMenu->addSeparator();
    AddItem(ColumnMenu, "栏目隐藏", "隐藏(&H)");
    AddItem(ColumnMenu, "栏目允许打印", "允许打印", true);
    AddItem(ColumnMenu, "栏目显示总计", "显示总计", true);
    AddItem(ColumnMenu, "栏目显示宽度", "显示宽度：");
    AddItem(ColumnMenu, "栏目位置", "栏目位置：");
    AddItem(ColumnMenu, "栏目小数保留位数", "小数保留位数：");
    AddItem(ColumnMenu, "栏目对齐方式", "对齐方式：");
    AddItem(ColumnMenu, "栏目帐目抄袭", "帐目抄袭：");
    ColumnMenu->addSeparator();
    AddItem(ColumnMenu, "栏目连续数值", "选_批量填写(&L)");
    AddItem(ColumnMenu, "栏目排序(0)", "排序∧(&S)");
    AddItem(ColumnMenu, "栏目排序(1)", "排序∨(&S)");

    ColumnShowMenu = owned_.Keep(new QMenu(context_.window));
    ColumnShowMenu->setObjectName("栏目显示");
    AddItem(ColumnShowMenu, "序号允许打印", "允许打印", true);
    AddItem(ColumnShowMenu, "栏目显示a", "栏目显示或隐藏")->setEnabled(false);
    ColumnShowMenu->addSeparator();

    // Only the interval is set here; the timer starts from HeaderMoved, and only when the window
    // supplies no hover timer of its own.
    Timer4.setInterval(100);
    QObject::connect(&Timer4, &QTimer::timeout, [this] { Tick(); });
}

ColumnHeaderMouse::~ColumnHeaderMouse() = default;

// Registers the item in items_ under its command name, which is how Item and Enable find it later.
// The lambda copies the name because it outlives this call, and it tests runCommand at click time,
// so the hook may be installed after construction.
QAction* ColumnHeaderMouse::AddItem(QMenu* menu, const std::string& name, const std::string& caption, bool checkable)
{
    QAction* action = menu->addAction(QString::fromStdString(caption));
    action->setObjectName(QString::fromStdString(name));
    action->setCheckable(checkable);
    items_[name] = action;
    QObject::connect(action, &QAction::triggered, [this, name] {
        if (context_.host.runCommand)
            context_.host.runCommand(name);
    });
    return action;
}

// Gives null for an unregistered name. OpenColumnMenu uses the result unchecked, so each name it
// asks for must match one added in the constructor.
QAction* ColumnHeaderMouse::Item(const std::string& name) const
{
    const auto found = items_.find(name);
    return found == items_.end() ? nullptr : found->second;
}

bool ColumnHeaderMouse::Available(const std::string& name) const
{
    return context_.host.commandEnabled && context_.host.commandEnabled(name);
}

// Both the column's rule and the window's command table must agree. Without a commandEnabled hook
// the item is greyed whatever the column allows.
void ColumnHeaderMouse::Enable(const std::string& name, bool allowed)
{
    if (QAction* action = Item(name))
        action->setEnabled(allowed && Available(name));
}

void ColumnHeaderMouse::OpenColumnMenu(int column, const QPoint& global)
{
    const ColumnRecord& record = ColumnAttributes[static_cast<std::size_t>(column)];
    // Kept in a member, not a local: popup returns at once, and the command chosen later still
    // reads the tags from it.
    menuState_ = PrepareColumnMenu(record, column);
    const ColumnMenuState& m = menuState_;
    // This pass must come before the type-dependent calls below: it also enables 栏目小数保留位数, which
    // is then disabled again for a column that is not numeric.
    for (const char* name : {"栏目显示宽度", "栏目小数保留位数", "栏目位置", "栏目对齐方式", "栏目允许打印", "栏目隐藏"})
        Enable(name, true);
    Item("栏目名称显示")->setText(QString::fromStdString(m.nameCaption));
    Item("栏目允许打印")->setChecked(m.printChecked);
    Item("栏目显示总计")->setChecked(m.totalChecked);
    Enable("栏目排序(0)", m.sortEnabled);
    Enable("栏目排序(1)", m.sortEnabled);
    Enable("栏目帐目抄袭", m.copyEnabled);
    Enable("栏目连续数值", m.batchFillEnabled);
    Enable("栏目小数保留位数", m.decimalsEnabled);
    Enable("栏目显示总计", m.totalEnabled);
    Item("栏目显示宽度")->setText(QString::fromStdString(m.widthCaption));
    Item("栏目小数保留位数")->setText(QString::fromStdString(m.decimalsCaption));
    Item("栏目位置")->setText(QString::fromStdString(m.positionCaption));
    Item("栏目对齐方式")->setText(QString::fromStdString(m.alignCaption));
    Item("栏目帐目抄袭")->setText(QString::fromStdString(m.copyCaption));
    ColumnMenu->popup(global);
}

// Rebuilds the per-column items at each opening, so that they follow the present ColumnAttributes.
// They are kept in shownItems_ and not in items_, so deleting them leaves no stale pointer in the
// name map.
void ColumnHeaderMouse::OpenColumnShowMenu(const QPoint& global)
{
    for (QAction* item : shownItems_) {
        ColumnShowMenu->removeAction(item);
        delete item;
    }
    shownItems_.clear();
    const ColumnShowMenuState state = PrepareColumnShowMenu(ColumnAttributes);
    Item("序号允许打印")->setChecked(state.rowNumberPrintChecked);
    Enable("序号允许打印", true);
    for (const ShownColumnItem& column : state.items) {
        QAction* item = ColumnShowMenu->addAction(QString::fromStdString(column.caption));
        item->setCheckable(true);
        item->setChecked(column.checked);
        item->setEnabled(Available("栏目显示b"));
        const int number = column.column;
        QObject::connect(item, &QAction::triggered, [this, number] {
            // Set before the command runs, since all these items share the one command 栏目显示b and
            // it can tell them apart only by this number.
            chosenShown_ = number;
            if (context_.host.runCommand)
                context_.host.runCommand("栏目显示b");
        });
        shownItems_.push_back(item);
    }
    ColumnShowMenu->popup(global);
}

void ColumnHeaderMouse::HeaderPressed(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Tested before the row limit, so a right-button drag may start anywhere on the header.
    if (event->button() == Qt::RightButton) {
        DragPoint = event->position();
        context_.view.Picture3->setCursor(Qt::SizeHorCursor);
        return;
    }
    if (at.y() < kNameRowTop)
        return;
    // Qt does not support exceptions leaving an event handler, so a failure while preparing a menu
    // is reported here.
    try {
        const QPoint global = event->globalPosition().toPoint();
        if (at.x() < kRowNumberRight) {
            OpenColumnShowMenu(global);
            return;
        }
        // Uses the same strip start as the painting, so the column found is the one drawn under
        // the mouse at the current scroll position.
        const auto span = ColumnAtX(ColumnAttributes, at.x(), StripStartX(context_.HorizontalValue()));
        if (span)
            OpenColumnMenu(span->column, global);
    } catch (const std::exception& error) {
        出错报告::报告(ErrorContext{"480", "Picture3_MouseDown", "点栏目菜单"}, error.what());
    }
}

// Works in increments: going from x 200 to x 190 gives d = 10, which raises the scroll value by 5,
// and the next move is measured from 190. Setting an unchanged value is avoided because the setter
// redraws the strips.
void ColumnHeaderMouse::DragSideways(QMouseEvent* event)
{
    const QPointF at = event->position();
    const int d = static_cast<int>(std::lround(DragPoint.x() - at.x()));
    DragPoint = at;
    const int value = context_.HorizontalValue();
    const int dragged = DraggedScrollValue(value, context_.HorizontalMaximum(), d);
    if (dragged != value)
        context_.SetHorizontalValue(dragged);
}

void ColumnHeaderMouse::HeaderMoved(QMouseEvent* event)
{
    // Comes before the test for drawn rows, so the wheel is aimed at the grid even over an empty
    // page.
    context_.SetWheelTarget(2);
    if (context_.DrawnRows() < 1)
        return;
    if (event->buttons() & Qt::RightButton)
        DragSideways(event);
    const QPoint at = event->position().toPoint();
    FilterIcon* icon = context_.view.Image2;
    if (at.y() < kNameRowTop) {
        context_.ShowHint("");
        Shape3->hide();
        icon->hide();
        return;
    }
    // With the fallback timer each move restarts the 100 ms wait, so Tick first runs once the
    // mouse has rested or left.
    context_.StartHoverTimer(4, Timer4);
    if (at.x() >= kRowNumberRight) {
        const auto span = ColumnAtX(ColumnAttributes, at.x(), StripStartX(context_.HorizontalValue()));
        if (!span)
            return;
        context_.ShowHint(ColumnHeaderHint(ColumnAttributes[static_cast<std::size_t>(span->column)]));
        // A column partly scrolled under the row-number cell gets its box cut at that cell. A span
        // of 10 to 120 gives left 37, so the box starts at 39 with width 81 and still ends at 120.
        const int left = std::max(span->left, kRowNumberRight);
        Shape3->setGeometry(left + 2, 44, span->right - left - 2, 16);
    } else {
        context_.ShowHint(RowNumberHeaderHint);
        Shape3->setGeometry(0, 44, 36, 16);
    }
    // Right-aligned inside the box, so the box must have its new geometry first. Raising the icon
    // last keeps it above the box.
    icon->move(Shape3->x() + Shape3->width() - icon->width(), 44);
    Shape3->show();
    icon->show();
    Shape3->raise();
    icon->raise();
}

void ColumnHeaderMouse::HeaderReleased(QMouseEvent*) { context_.view.Picture3->unsetCursor(); }

void ColumnHeaderMouse::TotalsPressed(QMouseEvent* event)
{
    DragPoint = event->position();
    context_.view.Picture5->setCursor(Qt::SizeHorCursor);
}

void ColumnHeaderMouse::TotalsMoved(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        DragSideways(event);
    if (hideGridHover)
        hideGridHover();
}

void ColumnHeaderMouse::TotalsReleased(QMouseEvent*) { context_.view.Picture5->unsetCursor(); }

// Polls the global cursor position, because the header gets no more move events once the mouse is
// outside it.
void ColumnHeaderMouse::Tick()
{
    QWidget* header = context_.view.Picture3;
    const QPoint at = header->mapFromGlobal(QCursor::pos());
    if (at.x() >= 0 && at.x() <= header->width() && at.y() >= 44 && at.y() <= header->height() - 2)
        return;
    Timer4.stop();
    Shape3->hide();
    context_.view.Image2->hide();
}

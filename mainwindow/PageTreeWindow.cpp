/*
 * Serves the page engine as its tree port on top of the form's TreeView1, and passes the control's
 * mouse signals back to the engine. The constructor builds the menu, connects tree and search box
 * and registers the commands before it makes itself the active port; the destructor puts the
 * previous port back. A search runs from a text change through a one-shot timer to a node
 * selection. Clearing and selecting share a flag, because the control remembers its selected
 * position after being emptied.
 */
#include "mainwindow/PageTreeWindow.h"

#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/ValText.h"
#include "core/dialogs/InputBox.h"
#include "grid/GridHover.h"
#include "grid/PageEditing.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageEditingInstall.h"
#include "mainwindow/PageNarrowingCommands.h"
#include "pages/PageCommands.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/PageTree.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>

#include <exception>

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr int SearchDelayMs = 1000;

// An entry without a name stands for a separator; one with a name but no run function becomes an
// item that does nothing when chosen.
struct PageMenuEntry {
    const char* name;
    const char* caption;
    void (*run)();
};

constexpr PageMenuEntry PageMenuItems[] = {
    {"本页重新加载", "重新加载(刷新)", &本页重新加载}, {"修改本页名", "修改本页名", &修改本页名},
    {nullptr, nullptr, nullptr},                  {"关闭本页", "关闭本页", &关闭本页},
    {nullptr, nullptr, nullptr},                  {"新增所有帐目", "新增[所有帐目]", &新增所有帐目},
    {"新增添加帐目", "新增[添加帐目]", &新增添加帐目}, {nullptr, nullptr, nullptr},
    {"关闭本页b", "什么也不做", nullptr}};

// A command's failure is reported and ends it; the program carries on.
template <typename Work>
void Reporting(const char* name, Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        出错报告::报告("480", std::string(name) + "_Click", name, error.what());
    }
}

} // namespace

PageTreeWindow::PageTreeWindow(Form1& form) : QObject(&form), form_(form)
{
    timer7_.setSingleShot(true);
    timer7_.setInterval(SearchDelayMs);
    BuildPageMenu();
    ConnectTree();
    ConnectSearch();
    RegisterCommands();
    // Done after the menu and connections exist, since the engine can call this object through the
    // port from here on.
    previousPort_ = SetTreePort(this);
    form_.SetOpenPageShower([] { ShowTreeAfterOpening(); });
}

PageTreeWindow::~PageTreeWindow()
{
    // Restores the earlier port only while this object is still the active one; a port set later
    // by someone else is left in place.
    if (&TreePort() == static_cast<PageTreePort*>(this))
        SetTreePort(previousPort_);
}

void PageTreeWindow::BuildPageMenu()
{
    pageMenu_ = new QMenu(&form_);
    pageMenu_->setObjectName(QStringLiteral("关页a"));
    for (const PageMenuEntry& item : PageMenuItems) {
        if (!item.name) {
            pageMenu_->addSeparator();
            continue;
        }
        QAction* action = pageMenu_->addAction(QString::fromUtf8(item.caption));
        // PageMenuItem finds the action by this object name, so it has to equal the name in the
        // table, not the caption.
        action->setObjectName(QString::fromUtf8(item.name));
        // The lambda copies the table entry, and using this as context ends the connection when
        // this object is destroyed.
        if (item.run)
            connect(action, &QAction::triggered, this, [item] { Reporting(item.name, item.run); });
    }
}

QAction* PageTreeWindow::PageMenuItem(const std::string& name) const
{
    // Gives nullptr for a name that no item carries; separators have no name set.
    return pageMenu_->findChild<QAction*>(Q(name), Qt::FindDirectChildrenOnly);
}

void PageTreeWindow::ConnectTree()
{
    TreeView* tree = form_.TreeView1();
    // Of the signal's six values only the button and the node matter here.
    connect(tree, &TreeView::MouseUp, this,
            [](int button, int, float, float, int, int node) { PageTreeClick(button, node); });
    connect(tree, &TreeView::MouseMove, this, [](int, int, float, float, int node) { PageTreeHover(node); });
}

void PageTreeWindow::ConnectSearch()
{
    search_ = form_.Text3();
    QLineEdit* box = search_;
    // Set before textChanged is connected, so putting the hint in does not reach the search
    // handler.
    box->setText(QString::fromUtf8(TreeSearchPlaceholder));
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, &PageTreeWindow::SearchTextChanged);
    connect(&timer7_, &QTimer::timeout, this, &PageTreeWindow::SearchTick);
}

bool PageTreeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && event->type() == QEvent::FocusIn &&
        search_->text() == QString::fromUtf8(TreeSearchPlaceholder))
        search_->setText(QString()); // unlike clear(), leaves no undo step back to the hint
    // The base class returns false, so the box still receives the focus event after the hint was
    // removed.
    return QObject::eventFilter(watched, event);
}

void PageTreeWindow::SearchTextChanged()
{
    const QString text = search_->text();
    // Removing or showing the hint also changes the text, and neither is a search.
    if (text.isEmpty() || text == QString::fromUtf8(TreeSearchPlaceholder))
        return;
    // Each change restarts the full delay: with changes at 0, 300 and 700 ms the search runs once,
    // at 1700 ms.
    timer7_.stop();
    timer7_.start();
}

void PageTreeWindow::SearchTick()
{
    timer7_.stop();
    const int node = FindTreeNode(search_->text().toStdString());
    // Without a match the present selection stays; node 0 is a valid result.
    if (node < 0)
        return;
    SelectNode(node);
    RepaintTree();
}

// ---- commands -------------------------------------------------------------------

void PageTreeWindow::RegisterCommands()
{
    CommandTable& commands = form_.Commands();
    // The second function decides whether the command is enabled: it is so only while a chooser is
    // set.
    commands.SetHandler("客户管理", [this] { 客户管理(); }, [this] { return bool(customerChooser_); });
    for (int index : {0, 1}) {
        // Gives the names "栏目排序(0)" and "栏目排序(1)"; the same index is later handed to 栏目排序 as the
        // direction.
        const std::string name = "栏目排序(" + std::to_string(index) + ")";
        CommandInfo info;
        info.name = name;
        info.caption = index == 0 ? "排序∧(&S)" : "排序∨(&S)";
        commands.Add(info);
        commands.SetHandler(name, [this, index] { SortByColumn(index); });
    }
    InstallPageNarrowingCommands(form_);
}

void PageTreeWindow::SetCustomerChooser(std::function<std::string()> chooser)
{
    customerChooser_ = std::move(chooser);
    // The enabled state of 客户管理 depends on the chooser, so the table must be asked to evaluate it
    // again.
    form_.Commands().Refresh();
}

void PageTreeWindow::客户管理()
{
    // The page is about to change: the sync must not reload it meanwhile.
    form_.StopSyncTimer();
    SyncTickCount = 0;
    form_.ReleaseSyncSwitch();
    const std::string chosen = customerChooser_ ? customerChooser_() : std::string();
    // An empty answer means no customer was chosen, and no page is opened.
    if (chosen.empty())
        return;
    OpenCustomerAsPage(chosen);
}

void PageTreeWindow::SortByColumn(int index)
{
    // The column the 栏目 menu was opened for (its Tag).
    PageEditing* editing = PageEditingOf(form_);
    // Before the page editing is installed there is no column tag, and the command does nothing.
    // Otherwise the tag's number becomes the column, so "3" sorts by column 3.
    if (editing)
        Reporting("栏目排序", [&] { 栏目排序(index, static_cast<int>(Val(editing->ColumnHeader().ColumnMenuTag()))); });
}

// ---- PageTreePort -------------------------------------------------------------------

void PageTreeWindow::ClearTree()
{
    form_.TreeView1()->C_清空();
    // Tells the next SelectNode that the control's remembered position belongs to the old tree.
    selectionOutlivedClear_ = true;
}

bool PageTreeWindow::AddNode(int parentKey, const std::string& text, int key, const std::string& tag)
{
    return form_.TreeView1()->A_增加(parentKey, Q(text), key, Q(tag));
}

int PageTreeWindow::FindKey(int key) { return form_.TreeView1()->F_查Key(key); }
int PageTreeWindow::ParentOf(int index) { return form_.TreeView1()->F_查父级(index); }
int PageTreeWindow::ChildCount(int key) { return form_.TreeView1()->F_查子数(key); }
int PageTreeWindow::NodeCount() { return form_.TreeView1()->L_总数(); }
void PageTreeWindow::DeleteNode(int index) { form_.TreeView1()->D_删除(index); }
int PageTreeWindow::NodeKey(int index) { return form_.TreeView1()->Key(index); }
std::string PageTreeWindow::NodeText(int index) { return form_.TreeView1()->L_数据(index).toStdString(); }
void PageTreeWindow::SetNodeText(int index, const std::string& text) { form_.TreeView1()->SetL_数据(index, Q(text)); }
std::string PageTreeWindow::NodeTag(int index) { return form_.TreeView1()->Tag_数据(index).toStdString(); }
void PageTreeWindow::SelectNode(int index)
{
    TreeView* tree = form_.TreeView1();
    // The drawn tree keeps its selected position through C_清空 and ignores a
    // selection of that same position, which would leave the rebuilt tree's
    // branch collapsed with the node hidden: step onto the root first, which
    // needs no branch opened.
    if (selectionOutlivedClear_ && index > 0 && index == tree->X_选中())
        tree->SetX_选中(0);
    // Reset after every selection, detour or not, because from here on the control's position
    // belongs to the present tree.
    selectionOutlivedClear_ = false;
    tree->SetX_选中(index);
}
void PageTreeWindow::RepaintTree() { form_.TreeView1()->显示(); }
bool PageTreeWindow::TreeEnabled() { return form_.TreeView1()->Enabled(); }
void PageTreeWindow::SetTreeEnabled(bool enabled) { form_.TreeView1()->SetEnabled(enabled); }
void PageTreeWindow::SetTreeToolTip(const std::string& text) { form_.TreeView1()->setToolTip(Q(text)); }
void PageTreeWindow::TreeHovered()
{
    form_.WheelTarget = 1;
    if (PageEditing* editing = PageEditingOf(form_))
        editing->Hover().Hide(); // Shape1 and the add-entry hint Label1
}

std::string PageTreeWindow::CustomerRangeText()
{
    QComboBox* box = form_.Combo2();
    // Both no selection (-1) and the first entry (0) give an empty text; from index 1 on, the
    // entry's own text is returned.
    return box->currentIndex() <= 0 ? std::string() : box->currentText().toStdString();
}

// popup returns at once, without waiting for a choice; the chosen action then arrives through its
// triggered signal.
void PageTreeWindow::ShowPageMenu() { pageMenu_->popup(QCursor::pos()); }

std::string PageTreeWindow::AskText(const std::string& defaultText, const std::string& caption,
                                    const std::string& prompt)
{
    return InputBox::InputBX(defaultText, caption, prompt, &form_);
}

// The form becomes the QObject parent and deletes the object, so callers must not delete what the
// reference names.
PageTreeWindow& InstallPageTreeCommands(Form1& form) { return *new PageTreeWindow(form); }

PageTreeWindow* PageTreeWindowOf(Form1& form)
{
    // No name is given, so the type alone decides, and only direct children of the form are
    // searched.
    return form.findChild<PageTreeWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

/*
 * Builds the fixed list of commands, gives each a QAction on the window and decides on every click
 * whether its handler runs. Menu clicks and shortcuts arrive through the action's triggered signal
 * and Run, toolbar clicks through RunFromButton; both meet in RunChecked, which asks for a
 * handler, the enabled state, the role and the guard in that order. The book state, the menu
 * switch, the handlers and the check marks live in the table, and UpdateAction copies them to the
 * actions. A rule that reads outside state shows its new answer only after Refresh.
 */
#include "mainwindow/CommandTable.h"

#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "pages/PageSync.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

// Compared word for word with what RoleNameOfToken returns, so the spelling must match it.
const std::vector<std::string> AllButGuest = {"总裁", "经理", "员工"};
const std::vector<std::string> ManagersOnly = {"总裁", "经理"};

// Starts a command with the defaults of CommandInfo: no button, not checkable, book needed, every
// role. The helpers below take it by value and return the changed copy, so they can be nested in
// any order.
CommandInfo Item(const char* menu, const char* name, const char* caption, const char* shortcut = "")
{
    CommandInfo info;
    info.menu = menu;
    info.name = name;
    info.caption = caption;
    info.shortcut = shortcut;
    return info;
}

CommandInfo WithButton(CommandInfo info, int button, const char* tip)
{
    info.toolButton = button;
    info.toolTip = tip;
    return info;
}

CommandInfo Checkable(CommandInfo info)
{
    info.checkable = true;
    return info;
}

CommandInfo Always(CommandInfo info)
{
    info.needsBook = false;
    return info;
}

CommandInfo RoleRule(CommandInfo info, const std::vector<std::string>& roles, const char* label)
{
    info.allowedRoles = roles;
    info.refusalLabel = label;
    return info;
}

// The main window's commands in menu order.
std::vector<CommandInfo> StandardCommands()
{
    // The order here becomes order_, which Names hands out. Each button index from 0 to 23 stands
    // once; CommandOfButton takes the first match, so a second use of an index would never be
    // found. 帐本关闭 is not marked Always: its menu stays enabled without a book, but the item itself
    // does not.
    return {
        Always(WithButton(Item("帐本", "帐本管理", "帐本管理(&N)"), 0, "开启帐本管理器")),
        Item("帐本", "帐本关闭", "关闭帐本(&X)"),
        Always(WithButton(Item("帐本", "退出", "退出(&Q)"), 23, "关闭本软件")),
        Item("用户", "用户切换", "切换(&I)"),
        Item("用户", "参与", "当前类别我修改过的帐目"),
        Item("用户", "用户修改", "修改密码"),
        RoleRule(WithButton(Item("用户", "用户管理", "用户管理(&N)"), 2, "开启用户管理器"), AllButGuest,
                 "用户管理"),
        WithButton(Item("客户", "客户管理", "客户管理(&N)", "Ctrl+N"), 1, "开启客户管理器"),
        WithButton(Item("物品", "物品管理", "物品管理(&G)"), 3, "开启物品管理器"),
        WithButton(Item("提醒", "提醒管理", "提醒管理(&T)"), 4, "开启提醒管理器"),
        WithButton(Item("帐目", "帐目编辑", "编辑(&N)", "Ctrl+U"), 18, "用独立窗口方式编辑帐目"),
        WithButton(Item("帐目", "帐目上移", "上移(&U)", "Ctrl+K"), 15, "将当前或选取的帐目向上移一条"),
        WithButton(Item("帐目", "帐目下移", "下移(&D)", "Ctrl+L"), 16, "将当前或选取的帐目向下移一条"),
        WithButton(Item("帐目", "帐目插入", "插入(&I)", "Ctrl+I"), 17, "在当前帐目处插入一条空帐目"),
        WithButton(Item("帐目", "帐目删除", "选_删除(&L)"), 14, "删除所选取的帐目"),
        Item("帐目", "帐目正常", "选_正常(&Z)"),
        Item("帐目", "帐目注销", "选_注销(&G)"),
        Item("帐目", "帐目保护", "选_保护(&R)"),
        Item("帐目", "帐目全选", "全选(&A)", "Ctrl+A"),
        WithButton(Item("帐目", "帐目复制", "选_复制(&C)", "Ctrl+C"), 12, "将选取的帐目复制到粘贴板"),
        WithButton(Item("帐目", "帐目剪切", "选_剪切(&X)", "Ctrl+X"), 11, "将选取的帐目剪切到粘贴板"),
        WithButton(Item("帐目", "帐目粘贴", "粘贴(&V)", "Ctrl+V"), 13, "粘贴帐目"),
        Item("帐目", "帐目取消选取", "取消选取(&W)", "Ctrl+E"),
        Item("帐目", "帐目反向选取", "反向选取"),
        WithButton(Item("帐目", "帐目查找与替换", "查找与替换(&F)", "Ctrl+F"), 20, "查找或替换当前帐目的内容"),
        Item("帐目", "帐目输出到文件", "选_输出到 Microsoft Excel (&E)"),
        Item("帐目", "帐目输入", "从Microsoft Excel 文件输入(&I)"),
        Checkable(Item("帐目", "帐目抄写上一条", "抄写上一条(&O)")),
        WithButton(Item("工具", "工具恢复", "恢复(&Z)", "Ctrl+Z"), 9, "撤消上一次对帐目的修改(当前无撤消)"),
        WithButton(Item("工具", "工具重做", "重做(&S)", "Ctrl+W"), 10, "重做对帐目的修改(当前无重做)"),
        Checkable(WithButton(Item("工具", "帐目允许修改", "允许修改(&R)"), 8, "锁定帐本，禁止修改。")),
        RoleRule(WithButton(Item("工具", "工具选项", "选项(&O)"), 21, "选项"), AllButGuest, "选项"),
        RoleRule(Item("工具", "类别管理", "类别与栏目管理(&L)"), ManagersOnly, "类别管理"),
        Item("工具", "工具日志", "日志(&R)"),
        WithButton(Item("工具", "工具文本候选", "文本候选(&T)", "Ctrl+T"), 6, "开启文本管理器"),
        WithButton(Item("工具", "工具筛选", "筛选(&S)", "Ctrl+M"), 7, "开启筛选管理器"),
        WithButton(Item("工具", "统计", "统计(&R)"), 5, "开启统计窗口"),
        Item("工具", "编辑页清除选取", "编辑页清除选取(&X)"),
        Item("工具", "编辑页清除未选", "编辑页清除未选(&X)"),
        Item("工具", "清空编辑页", "清空编辑页(&K)", "Ctrl+Q"),
        WithButton(Item("工具", "工具打印", "打印(&P)", "Ctrl+P"), 19, "打印当前所有帐目"),
        Always(Item("帮助", "用户指南", "用户指南(&H)")),
        Always(Item("帮助", "帮助帮助", "帮助(&H)", "F1")),
        Always(Item("帮助", "帮助关于", "关于(&A)")),
        Always(WithButton(Item("", "计算器", ""), 22, "开启表达式计算器")),
    };
}

bool MenuNeedsBook(const std::string& menu)
{
    // Any other menu name, a new one included, counts as needing a book.
    return menu != "帐本" && menu != "帮助";
}

} // namespace

std::string MainMenuCaption(const std::string& menu)
{
    static const std::map<std::string, std::string> captions = {
        {"帐本", "帐本(&F)"}, {"用户", "用户(&Y)"}, {"客户", "客户(&K)"}, {"物品", "物品(&W)"},
        {"提醒", "提醒(&T)"}, {"帐目", "帐目(&Z)"}, {"工具", "工具(&T)"}, {"帮助", "帮助(&H)"},
    };
    auto found = captions.find(menu);
    return found == captions.end() ? std::string() : found->second;
}

std::string RoleRefusalText(const std::string& roleName, const std::string& label)
{
    return "抱歉，你是【" + roleName + "】身份的用户，不能使用《" + label + "》。";
}

// What the table holds for one command. An empty handler keeps it disabled, an empty rule or guard
// always passes. `checked` is the true check mark; the action only displays it.
struct CommandTable::Entry {
    CommandInfo info;
    Handler handler;
    EnableRule rule;
    std::function<bool()> guard;
    QAction* action = nullptr;
    bool checked = false;
};

CommandTable::CommandTable(QWidget* window) : QObject(window), window_(window)
{
    for (const CommandInfo& info : StandardCommands())
        Add(info);
}

// Defined here because the map's unique_ptr needs the complete Entry to delete it.
CommandTable::~CommandTable() = default;

bool CommandTable::Add(const CommandInfo& info)
{
    if (info.name.empty() || entries_.count(info.name))
        return false;
    auto entry = std::make_unique<Entry>();
    entry->info = info;
    auto* action = new QAction(QString::fromStdString(info.caption), window_);
    action->setObjectName(QString::fromStdString(info.name));
    if (!info.shortcut.empty())
        action->setShortcut(QKeySequence(QString::fromStdString(info.shortcut)));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(info.checkable);
    if (window_)
        window_->addAction(action);
    const std::string name = info.name;
    // Catches the name, not the entry, and looks it up at each click.
    connect(action, &QAction::triggered, this, [this, name] {
        Entry* e = Lookup(name);
        if (e && e->info.checkable) // the handler decides the check mark, not the click
            e->action->setChecked(e->checked);
        Run(name);
    });
    entry->action = action;
    // The reference stays good after the move, since only the pointer changes hands. UpdateAction
    // comes after the insertion because it finds the entry again by its name.
    Entry& stored = *entry;
    entries_.emplace(info.name, std::move(entry));
    order_.push_back(info.name);
    UpdateAction(stored);
    emit commandAdded(QString::fromStdString(info.name));
    return true;
}

CommandTable::Entry* CommandTable::Lookup(const std::string& name) const
{
    auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : found->second.get();
}

const CommandInfo* CommandTable::Find(const std::string& name) const
{
    Entry* entry = Lookup(name);
    return entry ? &entry->info : nullptr;
}

std::string CommandTable::CommandOfButton(int index) const
{
    for (const std::string& name : order_)
        if (Lookup(name)->info.toolButton == index)
            return name;
    return {};
}

// Replaces handler and rule together: leaving the rule out removes an earlier one. The guard stays
// as it was. An unknown name is ignored without a signal.
void CommandTable::SetHandler(const std::string& name, Handler handler, EnableRule rule)
{
    Entry* entry = Lookup(name);
    if (!entry)
        return;
    entry->handler = std::move(handler);
    entry->rule = std::move(rule);
    UpdateAction(*entry);
    emit statesChanged();
}

void CommandTable::ClearHandler(const std::string& name)
{
    SetHandler(name, {}, {});
}

void CommandTable::SetGuard(const std::string& name, std::function<bool()> guard)
{
    if (Entry* entry = Lookup(name))
        entry->guard = std::move(guard);
}

bool CommandTable::HasHandler(const std::string& name) const
{
    Entry* entry = Lookup(name);
    return entry && entry->handler;
}

// Not a pure question: a refusal also sends its text to the sink. For 类别管理 the role 员工 is not in
// the list, so the sink gets the text naming 员工 and 类别管理, and the answer is false.
bool CommandTable::RoleAllows(const Entry& entry)
{
    if (entry.info.allowedRoles.empty())
        return true;
    const std::string role = RoleNameOfToken(::RoleToken);
    if (role.empty())
        return false; // no known role: the command does nothing, silently
    const auto& allowed = entry.info.allowedRoles;
    if (std::find(allowed.begin(), allowed.end(), role) != allowed.end())
        return true;
    if (refusalSink_)
        refusalSink_(RoleRefusalText(role, entry.info.refusalLabel));
    return false;
}

bool CommandTable::Run(const std::string& name)
{
    Entry* entry = Lookup(name);
    // A command without a menu, such as 计算器, has no menu state to follow and is tested as its
    // button is.
    const bool enabled = entry && (entry->info.menu.empty() ? IsButtonEnabled(name) : IsEnabled(name));
    return RunChecked(entry, enabled);
}

bool CommandTable::RunFromButton(const std::string& name)
{
    // Passes over menusEnabled_, so a button still works while the menus are switched off.
    return RunChecked(Lookup(name), IsButtonEnabled(name));
}

void CommandTable::RunWhole(const Handler& handler)
{
    // A command picks its rows, may show a box (whose loop runs the timers)
    // and then writes: a sync reload in between would put other entries at
    // the rows it picked. The page stays as it is until the command ends.
    const PageSyncPause noSync;
    handler();
}

bool CommandTable::RunChecked(Entry* entry, bool enabled)
{
    // The role comes last because asking it may show a refusal; a command that is disabled or has
    // no handler must stay silent.
    if (!entry || !entry->handler || !enabled || !RoleAllows(*entry))
        return false;
    if (entry->guard && !entry->guard())
        return false;
    Handler handler = entry->handler; // the handler may replace itself
    RunWhole(handler);
    return true;
}

// Skips the enabled state, the role and the guard, but still holds off the sync while the handler
// runs.
bool CommandTable::RunHandler(const std::string& name)
{
    Entry* entry = Lookup(name);
    if (!entry || !entry->handler)
        return false;
    Handler handler = entry->handler;
    RunWhole(handler);
    return true;
}

bool CommandTable::MenuEnabled(const std::string& menu) const
{
    // With no book open and the menus on, 帮助 gives true and 帐目 false; with the menus off, every
    // menu gives false.
    return menusEnabled_ && (bookOpen_ || !MenuNeedsBook(menu));
}

bool CommandTable::IsEnabled(const std::string& name) const
{
    // A menu item is enabled as its button is, and only while its menu is.
    const Entry* entry = Lookup(name);
    if (entry && !entry->info.menu.empty() && !MenuEnabled(entry->info.menu))
        return false;
    return IsButtonEnabled(name);
}

bool CommandTable::IsButtonEnabled(const std::string& name) const
{
    Entry* entry = Lookup(name);
    if (!entry || !entry->handler)
        return false;
    if (entry->info.needsBook && !bookOpen_)
        return false;
    // The rule is asked afresh at each call, so a click is judged by the present state even when
    // the action's look is out of date.
    return !entry->rule || entry->rule();
}

bool CommandTable::IsChecked(const std::string& name) const
{
    Entry* entry = Lookup(name);
    return entry && entry->checked;
}

void CommandTable::SetChecked(const std::string& name, bool checked)
{
    Entry* entry = Lookup(name);
    // An unchanged mark ends here, so a listener that sets the same mark again starts no endless
    // round of signals. Setting a mark never runs the handler.
    if (!entry || entry->checked == checked)
        return;
    entry->checked = checked;
    UpdateAction(*entry);
    emit statesChanged();
}

void CommandTable::SetBookOpen(bool open)
{
    bookOpen_ = open;
    Refresh();
}

void CommandTable::SetMenusEnabled(bool enabled)
{
    menusEnabled_ = enabled;
    Refresh();
}

void CommandTable::Refresh()
{
    // All actions are brought up to date before the single signal, so listeners see no
    // half-changed table.
    for (auto& [name, entry] : entries_)
        UpdateAction(*entry);
    emit statesChanged();
}

void CommandTable::UpdateAction(Entry& entry)
{
    if (!entry.action)
        return;
    // Disabling the action stops its shortcut too. The role is left out here: a command the role
    // forbids stays enabled, so that clicking it can give the refusal text.
    entry.action->setEnabled(IsEnabled(entry.info.name));
    if (entry.info.checkable)
        entry.action->setChecked(entry.checked);
}

QAction* CommandTable::Action(const std::string& name) const
{
    Entry* entry = Lookup(name);
    return entry ? entry->action : nullptr;
}

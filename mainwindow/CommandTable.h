#pragma once
// Every command of the main window, in one table keyed by the name of its
// menu item ("帐目删除", "帐本管理", ...). The table knows each command's
// caption with its access key, shortcut, top menu, toolbar button and role
// rule; the code that does the work registers a handler (and, when it needs
// one, an enable rule) under the name. A command without a handler stays
// disabled: its window or action simply is not there yet.
//
// The menu bar and the toolbar are built from this table, the menu items'
// shortcuts act wherever the focus is in the window, and a toolbar button
// runs the same command as its menu item.
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QWidget;

// The top menus of the menu bar, in their order.
inline constexpr const char* MainMenuNames[] = {"帐本", "用户", "客户", "物品", "提醒", "帐目", "工具", "帮助"};
// The caption of a top menu ("帐本" -> "帐本(&F)"); empty for an unknown name.
std::string MainMenuCaption(const std::string& menu);

struct CommandInfo {
    std::string name;          // the menu item's name, the key of the table
    std::string menu;          // top menu (MainMenuNames), empty: toolbar only
    std::string caption;       // menu caption with its access key, e.g. "上移(&U)"
    std::string shortcut;      // e.g. "Ctrl+K", "F1"; empty: none
    int toolButton = -1;       // ToolTab index running it, -1: none
    std::string toolTip;       // the button's tooltip (its first value)
    bool checkable = false;    // a check-mark item
    bool needsBook = true;     // disabled while no book is open
    // Roles allowed to run it (role names "总裁", "经理", ...); empty: everyone.
    std::vector<std::string> allowedRoles;
    // The name in the refusal text "抱歉，你是【role】身份的用户，不能使用《label》。"
    std::string refusalLabel;
};

// The refusal text for a role that a command's rule turns away.
std::string RoleRefusalText(const std::string& roleName, const std::string& label);

class CommandTable : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using EnableRule = std::function<bool()>;

    // Builds the table with every command of the main window. The QActions are
    // children of the window so their shortcuts act anywhere inside it.
    explicit CommandTable(QWidget* window);
    ~CommandTable() override;

    // Adds a command of its own (e.g. from a pop-up menu owner); replaces
    // nothing: false when the name is already there.
    bool Add(const CommandInfo& info);

    const CommandInfo* Find(const std::string& name) const;
    // All names in table order (menu order within each menu).
    const std::vector<std::string>& Names() const { return order_; }
    // The command run by toolbar button `index`; empty when none.
    std::string CommandOfButton(int index) const;

    // Registers the code that runs the command, with an optional rule that
    // must also hold for it to be enabled (e.g. "an entry is selected").
    // A second registration replaces the first.
    void SetHandler(const std::string& name, Handler handler, EnableRule rule = {});
    void ClearHandler(const std::string& name);
    // A check of the window's own that runs after the role rule and before the
    // handler (e.g. the print guard); false stops the command there.
    void SetGuard(const std::string& name, std::function<bool()> guard);
    bool HasHandler(const std::string& name) const;

    // Runs the command as a click on its menu item would: nothing when it is
    // unknown, has no handler or is disabled; a role rule refuses through the
    // refusal sink, and a role that decodes to no known word does nothing.
    // True when the handler ran. While a handler runs (its boxes included)
    // the sync leaves the page alone (PageSyncPause).
    bool Run(const std::string& name);
    // The same for a click on its toolbar button, which follows the book
    // state but not 窗口状态.
    bool RunFromButton(const std::string& name);
    // Runs the handler with no check at all (start-up and shutdown steps).
    bool RunHandler(const std::string& name);

    // Enabled as the menu item (and its shortcut) is now.
    bool IsEnabled(const std::string& name) const;
    // Enabled as its toolbar button is now (the book state only; toolbar
    // buttons do not follow 窗口状态).
    bool IsButtonEnabled(const std::string& name) const;

    bool IsChecked(const std::string& name) const;
    void SetChecked(const std::string& name, bool checked);

    // The book state: with no book open, commands marked needsBook and every
    // top menu but 帐本 and 帮助 are disabled.
    void SetBookOpen(bool open);
    bool BookOpen() const { return bookOpen_; }
    // 窗口状态: every top menu on or off, kept apart from the book state.
    void SetMenusEnabled(bool enabled);
    bool MenusEnabled() const { return menusEnabled_; }
    // Whether a top menu is enabled now.
    bool MenuEnabled(const std::string& menu) const;

    // Re-evaluates every enable rule (call after a change the rules read).
    void Refresh();

    // The menu item's action (for menus and tests); nullptr for an unknown name.
    QAction* Action(const std::string& name) const;

    // Where role refusals go (the main window's deferred message timer).
    void SetRefusalSink(std::function<void(const std::string&)> sink) { refusalSink_ = std::move(sink); }

signals:
    // The enabled or checked state of some command may have changed.
    void statesChanged();
    // A command was added after construction.
    void commandAdded(const QString& name);

private:
    struct Entry;
    Entry* Lookup(const std::string& name) const;
    bool RoleAllows(const Entry& entry);
    bool RunChecked(Entry* entry, bool enabled);
    static void RunWhole(const Handler& handler);
    void UpdateAction(Entry& entry);

    QWidget* window_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;
    std::vector<std::string> order_;
    std::function<void(const std::string&)> refusalSink_;
    bool bookOpen_ = false;
    bool menusEnabled_ = true;
};

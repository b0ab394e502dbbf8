/*
 * Wires one PageEditing object to the main window in both directions. The editing reaches the
 * scroll bars, commands and timers through its host functions, and the window reaches the cell
 * editor and hover shapes through hooks. A QObject child of the window owns the editing, and later
 * calls find it again through that child's name. The lambdas hold references, so window and
 * editing must both stay in place while they can be called.
 */
#include "mainwindow/PageEditingInstall.h"

#include "controls/VScroll.h"
#include "grid/CellTextBox.h"
#include "grid/HoverFrame.h"
#include "grid/PageEditing.h"
#include "mainwindow/Form1.h"
#include "pages/ColumnMenuActions.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <memory>
#include <string>

namespace {

constexpr const char* kHolderName = "PageEditing";

// Keeps the editing as long as the window lives.
class EditingHolder : public QObject {
public:
    EditingHolder(Form1& window) : QObject(&window)
    {
        setObjectName(kHolderName);
        editing = std::make_unique<PageEditing>(window.PageView1(), window.ClientArea());
    }
    std::unique_ptr<PageEditing> editing;
};

// Reads the leading number of a menu tag: "5" gives 5. Text without a number, or a number too
// large for int, makes stoi throw and gives 0.
int ColumnOfTag(const std::string& tag)
{
    try {
        return std::stoi(tag);
    } catch (const std::exception&) {
        return 0;
    }
}

void ConnectHost(Form1& window, PageEditing& editing)
{
    EditingHost& host = editing.host;
    host.verticalMaximum = [&window] { return window.VScroll1()->Max(); };
    host.setVerticalValue = [&window](int value) { window.ScrollRows(value); };
    host.horizontalMaximum = [&window] { return window.HScroll1()->maximum(); };
    host.setHorizontalValue = [&window](int value) { window.HScroll1()->setValue(value); };
    host.pageArea = [&window] { return window.Picture1()->geometry(); };
    host.runCommand = [&window](const std::string& name) { window.Commands().Run(name); };
    host.commandEnabled = [&window](const std::string& name) { return window.Commands().IsEnabled(name); };
    host.setWheelTarget = [&window](int target) { window.WheelTarget = target; };
    host.startHoverTimer = [&window](int timer) {
        (timer == 2 ? window.Timer2() : timer == 3 ? window.Timer3() : window.Timer4()).start();
    };
}

void ConnectWindow(Form1& window, PageEditing& editing)
{
    CellEditor& editor = editing.Editor();
    // The wheel over the editor goes to the window's wheel handler, as over the grid.
    editor.Text1->wheelTurned = [&window](QWheelEvent* event) {
        const QPoint at = event->position().toPoint();
        // Only the sign of the vertical delta is passed on, so a small and a large turn look alike
        // here. The position is relative to the editor's text box.
        window.WheelTurned(0, event->angleDelta().y() > 0, at.x(), at.y());
    };
    // The hooks are matched by position, so they must stay in the field order of CellEditorHooks;
    // the first one is left null here.
    window.SetCellEditor(CellEditorHooks{
        nullptr,
        [&editing] { return editing.CellEditorText(); },
        [&editing] { return editing.CellEditorTag(); },
        [&editing] { editing.CloseCellEditor(); },
        [&editing](int) { editing.Editor().FollowHorizontalScroll(); },
        [&editing](int column, int row, const std::string& text) {
            editing.Editor().OfferText(column, row, QString::fromStdString(text));
        },
        [&editing] { return editing.Editor().StartCell(); },
        [&editing](int row) { editing.Editor().EntryRefreshed(row); },
        [&editing] { editing.Editor().BringIntoViewWithText(); },
    });
    window.SetHoverHooks(HoverHooks{
        [&editing] { editing.Hover().Hide(); },
        [&editing] { editing.RowStrip().Shape2->hide(); },
        [&editing] { editing.ColumnHeader().Shape3->hide(); },
    });
}

void AddColumnMenuCommands(Form1& window, PageEditing& editing)
{
    CommandTable& commands = window.Commands();
    // Each name doubles as its caption. Names that get no SetHandler call below have an entry but
    // no handler from this function.
    for (const char* name : ColumnMenuCommands) {
        CommandInfo info;
        info.name = name;
        info.caption = name;
        commands.Add(info);
    }
    ColumnHeaderMouse& header = editing.ColumnHeader();
    // The tag is read when the command runs, not at installation, so the handler acts on the
    // column the menu was last opened for.
    commands.SetHandler("栏目隐藏", [&header] { HideColumn(ColumnOfTag(header.ColumnMenuTag())); });
    commands.SetHandler("栏目显示b", [&header] { ShowColumn(header.ChosenShownColumn()); });
    commands.SetHandler("栏目允许打印", [&header] { ToggleColumnPrint(ColumnOfTag(header.ColumnMenuTag())); });
    // Works on column 1 whatever the menu's tag says, so it needs no header.
    commands.SetHandler("序号允许打印", [] { ToggleColumnPrint(1); });
    commands.SetHandler("栏目显示总计", [&header] { ToggleColumnTotal(ColumnOfTag(header.ColumnMenuTag())); });
}

} // namespace

void InstallPageEditing(Form1& window)
{
    // A second call leaves the first wiring untouched instead of adding another holder and the
    // menu commands again.
    if (PageEditingOf(window))
        return;
    auto* holder = new EditingHolder(window);
    PageEditing& editing = *holder->editing;
    ConnectHost(window, editing);
    ConnectWindow(window, editing);
    AddColumnMenuCommands(window, editing);
}

PageEditing* PageEditingOf(Form1& window)
{
    // EditingHolder declares no Q_OBJECT, so findChild cannot search for its type; the object name
    // finds it and dynamic_cast confirms the class.
    auto* holder = dynamic_cast<EditingHolder*>(window.findChild<QObject*>(kHolderName, Qt::FindDirectChildrenOnly));
    return holder ? holder->editing.get() : nullptr;
}

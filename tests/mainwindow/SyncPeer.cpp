#include "SyncPeer.h"

#include "EntryCommandsFixture.h"

#include "categories/ColumnChangeReload.h"
#include "categories/ColumnEditChecks.h"
#include "categories/ColumnStore.h"
#include "categories/ColumnTypes.h"
#include "categories/Form15.h"
#include "customers/Form4.h"
#include "controls/ListView.h"
#include "controls/VList.h"

#include "controls/Command.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/ValText.h"
#include "core/dialogs/InputBox.h"
#include "core/storage/BookDatabase.h"
#include "core_dialogs/DialogDriver.h"
#include "entryaids/EntryFormSave.h"
#include "filters/FilteredPage.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PictureBox.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/CellCommit.h"
#include "pages/ColumnReader.h"
#include "pages/CustomerPage.h"
#include "pages/DeletedCategory.h"
#include "pages/EntryLoader.h"
#include "pages/PageModel.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/PageTree.h"
#include "pages/PageTreePort.h"
#include "pages/RowWrite.h"
#include "pages/StatusCycle.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTextCursor>

#include <iostream>
#include <optional>
#include <sstream>

namespace {

constexpr const char* PeerBookVariable = "JIBU_SYNC_PEERS_BOOK";
constexpr const char* PeerUserVariable = "JIBU_SYNC_PEERS_USER";
constexpr const char* CopiedText =
    "复制完成...........。\r\n\r\n请在需要粘贴的地方按下［粘贴］按钮，\r\n\r\n会将这些帐目追加到后面。";

// ---------------------------------------------------------------------------
// The peer: one computer, answering the commands of the test.

class SyncPeerSide : public EntryCommandsTest {
protected:
    std::string Run(const std::string& command, std::istringstream& args);
    std::string RowText(int row);
    std::string PageText();
    std::string EditorText();
    std::string Told();
    std::string Check();
    void TypeInto(int column, int row, const std::string& text);
    void TypeKeys(const std::string& text);
    // The editor opened on the cell as a click there opens it: false when it did not.
    bool OpensOn(int column, int row);
    std::string NoEditor();
    // What happens inside every box shown from now on: "tick" (the sync
    // timer fires), "reload" (the page is read again), "none".
    void WhileBoxesAreUp(const std::string& what);

    // The operations of the randomized test, each answered as
    // "<outcome>#<told>#<undo steps>,<redo steps>".
    std::string Do(const std::string& operation, std::istringstream& args);
    std::string DoOperation(const std::string& operation, std::istringstream& args);
    std::string Trigger(const std::string& command);
    std::string ChangeColumn(std::istringstream& args);
    std::string DeleteCustomer(int customer);
    // Categories deleted and customers renamed elsewhere (nullopt: no such command).
    std::optional<std::string> RunCategoryOrCustomer(const std::string& command, std::istringstream& args);
    std::string DeleteCategoryInManager(const std::string& name);
    std::string RenameCustomerInManager(int customer, const std::string& name);
    void FreshTree();
    std::string ColumnsText();
    std::string CellsText(int row);
    // A box shown inside a command: the sync timer fires while it is up, as
    // a timer does inside an application-modal box.
    void TickInsideBox();
    bool insideBox = false;
    void ScrollTo(int row);
    void ClearSelection();

    // One clock for the whole run: the "clock" and "at" commands move it.
    QDateTime now = QDateTime::fromString(Now, "yyyy-MM-dd HH:mm:ss");
    std::unique_ptr<ScopedClock> clock;
};

// The page tree's node of the customer with this row ID, -1 when none.
int CustomerNode(int customerId)
{
    PageTreePort& tree = TreePort();
    for (int index = 0; index < tree.NodeCount(); ++index)
        if (tree.NodeKey(index) > FirstCountedKey && tree.NodeTag(index) == std::to_string(customerId) &&
            tree.ParentOf(tree.ParentOf(index)) < 0 && tree.ParentOf(index) >= 0)
            return index;
    return -1;
}

std::string Rest(std::istringstream& args)
{
    std::string text;
    std::getline(args >> std::ws, text);
    return text;
}

void SyncPeerSide::TypeInto(int column, int row, const std::string& text)
{
    OpenEditor(column, row);
    TypeKeys(text);
}

std::string SyncPeerSide::NoEditor()
{
    return "no editor (scrolled to " + std::to_string(window->VScroll1()->value()) + " of " +
           std::to_string(EntryCount()) + " entries)";
}

bool SyncPeerSide::OpensOn(int column, int row)
{
    int c = column;
    editing->模拟按下(c, row - window->VScroll1()->value());
    const std::optional<CellAddress> cell = ParseCellAddress(editing->Editor().Tag);
    return editing->Editor().IsOpen() && cell && cell->column == column && cell->row == row;
}

void SyncPeerSide::TypeKeys(const std::string& text)
{
    // Key by key; a Chinese character comes as the key event an input method
    // gives, with its text.
    for (const QChar ch : QString::fromStdString(text)) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(editing->Editor().Text1, ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editing->Editor().Text1, &press);
        }
    }
}

void SyncPeerSide::WhileBoxesAreUp(const std::string& what)
{
    if (what == "tick")
        messages->onShown = [](const MessageRequest&) {
            SyncTickCount = std::max(SyncTickCount, 4);
            SyncTick();
        };
    else if (what == "reload")
        messages->onShown = [](const MessageRequest&) { ReloadPageKeepingScroll(); };
    else
        messages->onShown = nullptr;
}

std::string SyncPeerSide::RowText(int row)
{
    if (row < 1 || row > EntryCount())
        return "none";
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    return std::to_string(entry.ID) + "|" + std::to_string(entry.状态) + "|" + entry.Cells[Summary] + "|" +
           entry.Cells[Income] + "|" + entry.Cells[Spending];
}

// Every entry of the page, "ID|状态|摘要|收入|支出" each, joined by ";".
std::string SyncPeerSide::PageText()
{
    std::string text;
    for (int row = 1; row <= EntryCount(); ++row)
        text += (row > 1 ? ";" : "") + RowText(row);
    return text;
}

std::string SyncPeerSide::EditorText()
{
    CellEditor& editor = editing->Editor();
    if (!editor.IsOpen())
        return "closed";
    return editor.Tag + "|" + (EditorDirty ? "typed" : "clean") + "|" + editor.Text1->toPlainText().toStdString();
}

std::string SyncPeerSide::Told()
{
    std::string texts;
    auto add = [&texts](const std::string& text) { texts += (texts.empty() ? "" : "|") + text; };
    for (const std::string& text : ShownTexts()) {
        if (text == ChangedElsewhereText)
            add("changed elsewhere");
        else if (text == DeletedElsewhereText)
            add("deleted elsewhere");
        else if (text == ColumnsChangedElsewhereText)
            add("columns changed elsewhere");
        else if (text == MovedElsewhereText)
            add("moved elsewhere");
        else if (text == CategoryDeletedWriteText)
            add("category deleted elsewhere, not saved");
        else if (text == CategoryDeletedElsewhereText)
            add("category deleted elsewhere");
        else if (text == CopiedText)
            add("copied");
        else if (text.rfind("警告！", 0) == 0) // the warning's first line says nothing
            add(QString::fromStdString(text).simplified().left(60).toStdString());
        else
            add(text.substr(0, text.find('\r')));
    }
    for (const ErrorReportRecord& report : RecordedErrorReports())
        add("error report: " + report.reason.substr(0, report.reason.find('\n')));
    ForgetShown();
    ClearRecordedErrorReports();
    return texts.empty() ? "nothing" : texts;
}

// What the screen must agree with: the drawn totals strip (with the entry
// count beside it) is the one the page's state draws now, the totals are the
// sums over the page, and every entry can be scrolled to.
std::string SyncPeerSide::Check()
{
    std::string faults;
    PageView& view = window->PageView1();
    const QImage drawn = view.Picture5->surface().copy();
    window->显示栏目();
    if (drawn != view.Picture5->surface())
        faults += "the totals strip was stale;";
    for (const int column : {Income, Spending}) {
        Currency sum;
        for (int row = 1; row <= EntryCount(); ++row)
            if (PageEntries[static_cast<std::size_t>(row)].状态 != EntryStatus::Voided)
                sum += CellNumber(PageEntries[static_cast<std::size_t>(row)].Cells[column]);
        if (sum != ColumnAttributes[static_cast<std::size_t>(column)].Total)
            faults += "column " + std::to_string(column) + " total " +
                      ColumnAttributes[static_cast<std::size_t>(column)].Total.toText() + " against " + sum.toText() + ";";
    }
    const int value = window->VScroll1()->value();
    if (value < 0 || value > std::max(EntryCount() - 1, 0) || (EntryCount() <= 5 && value != 0))
        faults += "scrolled to " + std::to_string(value) + " of " + std::to_string(EntryCount()) + " entries;";
    return faults.empty() ? "ok" : faults;
}

// The page's columns, "name:type" each, in grid order, joined by ";".
std::string SyncPeerSide::ColumnsText()
{
    std::string text;
    for (int column = 1; column <= ColumnCount(); ++column) {
        const ColumnRecord& record = ColumnAttributes[static_cast<std::size_t>(column)];
        text += (column > 1 ? ";" : "") + record.栏目名 + ":" + record.类型;
    }
    return text;
}

// Every cell of a page row as the page holds it, "name=text" each, joined by "|".
std::string SyncPeerSide::CellsText(int row)
{
    if (row < 1 || row > EntryCount())
        return "none";
    std::string text;
    for (int column = 1; column <= ColumnCount(); ++column)
        text += (column > 1 ? "|" : "") + ColumnAttributes[static_cast<std::size_t>(column)].栏目名 + "=" +
                PageEntries[static_cast<std::size_t>(row)].Cells[column];
    return text;
}

void SyncPeerSide::TickInsideBox()
{
    if (insideBox || !window->Timer6().isActive())
        return;
    insideBox = true;
    SyncTickCount = std::max(SyncTickCount, 4);
    // What the timer's timeout runs.
    emit window->Timer6().ticked(static_cast<int>(SyncTick()));
    insideBox = false;
}

// A column of the daily category changed as the category manager changes
// it (its checks and warnings first), and the page reloaded as the manager
// does when it closes: "add <name> <type>", "rename <name> <new name>",
// "retype <name> <type>", "delete <name>".
std::string SyncPeerSide::ChangeColumn(std::istringstream& args)
{
    constexpr int category = 1;
    std::string kind, name, value;
    args >> kind >> name >> value;
    bool changed = false;
    try {
        if (!ColumnRoleAllows())
            return "kept";
        if (kind == "add") {
            if (ColumnNameTaken(category, name)) {
                WarnDuplicateColumnName(name, "没有新增");
                return "kept";
            }
            ColumnRow column;
            column.name = name;
            column.width = 8;
            column.print = true;
            const ColumnTypeOnAdd type = TypeOnAdd(value);
            column.type = type.storedType;
            AddColumn(category, column, type.fieldType);
            changed = true;
        } else {
            std::optional<ColumnRow> stored;
            for (const ColumnRow& row : ReadColumnRows(category))
                if (row.name == name)
                    stored = row;
            if (!stored)
                return "no column " + name;
            if (kind == "delete") {
                if (IsSystemColumnType(stored->type))
                    return "kept";
                DeleteColumn(category, stored->id);
                changed = true;
            } else {
                ColumnEdit edit;
                if (kind == "rename")
                    edit.name = value;
                else
                    edit.type = value;
                RefuseColumnEdit(*stored, edit);
                changed = !edit.Empty();
                if (changed)
                    SaveColumn(category, stored->id, edit);
            }
        }
    } catch (const std::exception& error) {
        出错报告::报告("480", "SyncPeerSide::ChangeColumn", "修改栏目", error.what());
        return "failed";
    }
    if (changed)
        ReloadPageAfterColumnChange();
    return changed ? "done" : "kept";
}

// The customer deleted in the customer manager, as a user picks its row and
// presses 删除 (the box that asks is answered OK).
std::string SyncPeerSide::DeleteCustomer(int customer)
{
    Form4 manager(window.get());
    manager.show();
    WaitUntil([&] { return !manager.Timerok()->isActive(); });
    for (int i = 0; i < manager.VList1()->ListCount(); ++i)
        if (manager.VList1()->List(i).toStdString() == "日常收支")
            manager.VList1()->SetListIndex(i);
    ListView& list = *manager.ListView1();
    std::string outcome = "no customer";
    for (int row = 0; row < list.列表个数(); ++row)
        if (list.Key(row) == customer) {
            list.SetX_选中(row);
            const std::size_t before = messages->shown.size();
            manager.客户删除();
            // Only the question was shown: the customer went.
            outcome = messages->shown.size() == before + 1 ? "done" : "kept";
            if (messages->shown.size() > before)
                messages->shown.erase(messages->shown.begin() + static_cast<std::ptrdiff_t>(before));
            break;
        }
    manager.hide();
    return outcome;
}

// ---------------------------------------------------------------------------
// Categories deleted and customers renamed on this computer, and the page
// tree that shows them.

// The page tree built afresh from the book, as the window shows it.
void SyncPeerSide::FreshTree()
{
    if (PageTreeWindowOf(*window) == nullptr)
        InstallPageTreeCommands(*window);
    TreePort().SetTreeEnabled(true);
    window->Combo2()->setCurrentIndex(0); // every date
    加载类别();
}

// The category deleted in the category manager, as a user picks it in the
// list and presses 删除类别 (the three questions answered OK); closing the
// manager reloads this computer's page.
std::string SyncPeerSide::DeleteCategoryInManager(const std::string& name)
{
    Form15 manager(window.get());
    manager.SetUp();
    std::string outcome = "no category";
    for (int i = 0; i < manager.VList1()->ListCount(); ++i)
        if (manager.VList1()->List(i).toStdString() == name) {
            manager.VList1()->SetListIndex(i);
            manager.DeleteCategoryClicked();
            outcome = manager.StructureChanged ? "done" : "kept";
            break;
        }
    ForgetShown(); // the questions
    manager.accept();
    return outcome;
}

// The customer renamed in the customer manager, as a user picks its row,
// presses 更名 and types the new name.
std::string SyncPeerSide::RenameCustomerInManager(int customer, const std::string& name)
{
    Form4 manager(window.get());
    manager.show();
    WaitUntil([&] { return !manager.Timerok()->isActive(); });
    ListView& list = *manager.ListView1();
    std::string outcome = "no customer";
    for (int row = 0; row < list.列表个数(); ++row)
        if (list.Key(row) == customer) {
            list.SetX_选中(row);
            WhenShown<InputBox>([name](InputBox& box) {
                box.textBox()->setPlainText(QString::fromStdString(name));
                ClickOn(box.okButton());
            });
            manager.RenameCustomer();
            outcome = "done";
            break;
        }
    manager.hide();
    return outcome;
}

std::optional<std::string> SyncPeerSide::RunCategoryOrCustomer(const std::string& command, std::istringstream& args)
{
    if (command == "categorypage") { // the category's [全部的帐目] clicked in the page tree
        const std::string name = Rest(args);
        FreshTree();
        PageTreePort& tree = TreePort();
        int category = -1;
        for (int index = 0; index < tree.NodeCount(); ++index)
            if (tree.ParentOf(index) < 0 && tree.NodeText(index) == name)
                category = index;
            else if (category >= 0 && tree.ParentOf(index) == category && tree.NodeText(index) == "[全部的帐目]") {
                PageTreeClick(1, index);
                break;
            }
        return PageText();
    }
    if (command == "categories") { // the categories the page tree lists
        std::string names;
        PageTreePort& tree = TreePort();
        for (int index = 0; index < tree.NodeCount(); ++index)
            if (tree.ParentOf(index) < 0 && tree.NodeKey(index) > FirstCountedKey)
                names += (names.empty() ? "" : ",") + tree.NodeText(index);
        return names;
    }
    if (command == "pagereload") { // 重新加载(刷新) of the page tree's page menu
        for (QAction* action : window->findChild<QMenu*>(QStringLiteral("关页a"))->actions())
            if (action->text() == QStringLiteral("重新加载(刷新)"))
                action->trigger();
        return PageText();
    }
    if (command == "showing") // the page's category and filter
        return CurrentCategoryName + ":" + CurrentFilter;
    if (command == "deletecategory")
        return DeleteCategoryInManager(Rest(args));
    if (command == "renamecustomer") {
        int customer = 0;
        args >> customer;
        return RenameCustomerInManager(customer, Rest(args));
    }
    if (command == "filterpage") { // a filter applied to the page, as the filter windows apply it
        CurrentFilter = Rest(args);
        ShowFilteredPage(true);
        return PageText();
    }
    return std::nullopt;
}

std::string SyncPeerSide::Trigger(const std::string& command)
{
    QAction* action = window->Commands().Action(command);
    if (action == nullptr || !action->isEnabled())
        return "disabled";
    action->trigger();
    return "ran";
}

// The row at the top of the grid, so that a click can reach it (a page of
// five entries or fewer has no scroll bar: all are shown).
void SyncPeerSide::ScrollTo(int row)
{
    if (EntryCount() > 5)
        window->VScroll1()->SetValue(std::max(row - 1, 0));
}

void SyncPeerSide::ClearSelection()
{
    for (int row = 1; row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].Selected = FlagFalse;
}

std::string SyncPeerSide::DoOperation(const std::string& operation, std::istringstream& args)
{
    int column = 0, row = 0;
    if (operation == "edit") { // type into a cell and commit it
        args >> column >> row;
        ScrollTo(row);
        if (!OpensOn(column, row))
            return NoEditor();
        TypeKeys(Rest(args));
        return 保存帐条() ? "done" : "kept";
    }
    if (operation == "tick") {
        SyncTickCount = std::max(SyncTickCount, 4);
        return std::to_string(static_cast<int>(SyncTick()));
    }
    if (operation == "undo")
        return Trigger("工具恢复");
    if (operation == "redo")
        return Trigger("工具重做");
    if (operation == "column")
        return ChangeColumn(args);
    if (operation == "customerdelete") {
        args >> row;
        return DeleteCustomer(row);
    }
    ClearSelection();
    if (operation == "delete" || operation == "protect" || operation == "normal") { // the listed rows selected
        for (int selected = 0; args >> selected;)
            Select({selected});
        return Trigger(operation == "delete" ? "帐目删除" : operation == "protect" ? "帐目保护" : "帐目正常");
    }
    args >> row;
    if (operation == "paste") { // copy one row, paste it, put the sync switch down again
        Select({row});
        Trigger("帐目复制");
        ClearSelection();
        const std::string outcome = Trigger("帐目粘贴");
        if (!window->SyncSwitchDown())
            Button(Form1::SyncSwitchButton);
        return outcome;
    }
    // The editor on the row's 摘要, as a click there does.
    ScrollTo(row);
    if (!OpensOn(Summary, row))
        return NoEditor();
    if (operation == "insert")
        return Trigger("帐目插入");
    if (operation == "up")
        return Trigger("帐目上移");
    if (operation == "down")
        return Trigger("帐目下移");
    return "unknown " + operation;
}

std::string SyncPeerSide::Do(const std::string& operation, std::istringstream& args)
{
    // A text refused before is given up, as a user who retypes it later would.
    if (EditorDirty) {
        EditorDirty = false;
        editing->CloseCellEditor();
    }
    ForgetShown();
    ClearRecordedErrorReports();
    // The sync runs at the test's ticks only (every load starts its timer
    // again), and inside the boxes of the commands that may show one between
    // picking their rows and writing them.
    window->Timer6().stop();
    const bool boxes = operation == "delete" || operation == "protect" || operation == "normal";
    if (boxes && window->SyncSwitchDown())
        window->Timer6().start();
    const std::string outcome = DoOperation(operation, args);
    window->Timer6().stop();
    return outcome + "#" + Told() + "#" + std::to_string(UndoCount) + "," + std::to_string(RedoCount);
}

std::string SyncPeerSide::Run(const std::string& command, std::istringstream& args)
{
    int column = 0, row = 0;
    if (command == "type") {
        args >> column >> row;
        TypeInto(column, row, Rest(args));
        return EditorText();
    }
    if (command == "append") { // typed after the open editor's text (the caret put there, as a click does)
        editing->Editor().Text1->moveCursor(QTextCursor::End);
        TypeKeys(Rest(args));
        return EditorText();
    }
    if (command == "inbox") {
        WhileBoxesAreUp(Rest(args));
        return "set";
    }
    if (command == "open") { // the editor on a cell, as a click there does
        args >> column >> row;
        OpenEditor(column, row);
        return EditorText();
    }
    if (command == "commit")
        return 保存帐条() ? "done" : "kept";
    if (command == "tick") {
        // The checks begin at the fifth tick after a load; each step ticks once.
        SyncTickCount = std::max(SyncTickCount, 4);
        return std::to_string(static_cast<int>(SyncTick()));
    }
    if (command == "select") {
        args >> row;
        Select({row});
        return "selected";
    }
    if (command == "mark") { // a click on the row's status mark in the row strip
        args >> row;
        const StatusClickResult result = ClickStatusMark(row, true);
        window->显示();
        return std::to_string(static_cast<int>(result.kind));
    }
    if (command == "menu") {
        Menu(Rest(args));
        return "ran";
    }
    if (command == "syncswitch") {
        Button(Form1::SyncSwitchButton);
        return window->SyncSwitchDown() ? "down" : "up";
    }
    if (command == "scroll") {
        args >> row;
        window->VScroll1()->SetValue(row);
        return std::to_string(window->VScroll1()->value());
    }
    if (command == "clock") {
        now = QDateTime::fromString(QString::fromStdString(Rest(args)), "yyyy-MM-dd HH:mm:ss");
        return "set";
    }
    if (command == "at") { // the clock this many seconds after the fixture's time
        qint64 seconds = 0;
        args >> seconds;
        now = QDateTime::fromString(Now, "yyyy-MM-dd HH:mm:ss").addSecs(seconds);
        return "set";
    }
    if (command == "customer") { // the customer's node clicked in the page tree, built afresh
        args >> row;
        if (PageTreeWindowOf(*window) == nullptr)
            InstallPageTreeCommands(*window);
        TreePort().SetTreeEnabled(true);
        window->Combo2()->setCurrentIndex(0); // every date
        加载类别();
        PageTreeClick(1, CustomerNode(row));
        return PageText();
    }
    if (command == "listed") { // whether the page tree lists the customer
        args >> row;
        return CustomerNode(row) >= 0 ? "listed" : "gone";
    }
    if (command == "new") { // a click just below the last row
        int c = Summary;
        editing->模拟按下(c, EntryCount() + 1 - window->VScroll1()->value());
        return PageText();
    }
    if (command == "row") {
        args >> row;
        return RowText(row);
    }
    if (command == "columns") { // the page's column names, joined by ","
        std::string names;
        for (int k = 1; k <= ColumnCount(); ++k)
            names += (k > 1 ? "," : "") + ColumnAttributes[static_cast<std::size_t>(k)].栏目名;
        return names;
    }
    if (command == "cell") { // one cell of the page
        args >> column >> row;
        if (row < 1 || row > EntryCount() || column < 1 || column > ColumnCount())
            return "none";
        return PageEntries[static_cast<std::size_t>(row)].Cells[column];
    }
    if (command == "load") { // the page's entries read again, its columns kept
        ReloadPageKeepingScroll();
        window->显示();
        return std::to_string(EntryCount());
    }
    if (command == "filter") { // the page shows the filter's entries
        CurrentFilter = Rest(args);
        读取栏目属性();
        加载帐目();
        window->显示();
        return std::to_string(EntryCount());
    }
    if (command == "formsave") { // the entry editor saves one changed field
        args >> column >> row;
        if (row < 1 || row > EntryCount())
            return "none";
        std::vector<std::string> texts(static_cast<std::size_t>(ColumnCount()) + 1);
        for (int k = 1; k <= ColumnCount(); ++k)
            texts[static_cast<std::size_t>(k)] = PageEntries[static_cast<std::size_t>(row)].Cells[k];
        const std::vector<std::string> loaded = texts;
        texts[static_cast<std::size_t>(column)] = Rest(args);
        const EntryFormSaved saved = SaveEntryForm(row, texts, loaded, true);
        return saved == EntryFormSaved::Saved ? "saved" : saved == EntryFormSaved::NotSaved ? "not saved" : "replaced";
    }
    if (command == "page")
        return PageText();
    if (command == "columntypes") // the page's columns with their types
        return ColumnsText();
    if (command == "cells") {
        args >> row;
        return CellsText(row);
    }
    if (command == "count")
        return std::to_string(EntryCount());
    if (command == "editor")
        return EditorText();
    if (command == "told")
        return Told();
    if (command == "history") // the undo and redo steps held
        return std::to_string(UndoCount) + "," + std::to_string(RedoCount);
    if (command == "check")
        return Check();
    if (command == "do") {
        std::string operation;
        args >> operation;
        return Do(operation, args);
    }
    if (const std::optional<std::string> reply = RunCategoryOrCustomer(command, args))
        return *reply;
    return "unknown " + command;
}

TEST_F(SyncPeerSide, AnswersTheTest)
{
    const QByteArray path = qgetenv(PeerBookVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as a peer of the sync peers tests";
    clock = std::make_unique<ScopedClock>([this] { return now; });
    TheBookDatabase().Close();
    TheBookDatabase().Open(path.toStdString(), FixtureBook::password());
    Open();
    if (qgetenv(PeerUserVariable) != "A")
        LogIn(Fixture::Manager, "经理", "经理");
    SwitchOn();
    messages->onShown = [this](const MessageRequest&) { TickInsideBox(); };
    std::cout << "PEER ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream args(line);
        std::string command;
        args >> command;
        if (command == "quit")
            break;
        const std::string reply = Run(command, args);
        std::cout << "PEER " << reply << std::endl;
    }
    window->close();
}

} // namespace

// ---------------------------------------------------------------------------
// The test's side of the pipe.

Peer::Peer(const std::string& book, const char* name)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(PeerBookVariable, QString::fromStdString(book));
    environment.insert(PeerUserVariable, name);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SyncPeerSide.*"});
    ready_ = Reply() == "ready";
}

Peer::~Peer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.write("quit\n");
        process_.closeWriteChannel();
        if (!process_.waitForFinished(20000))
            process_.kill();
    }
}

std::string Peer::operator()(const std::string& command)
{
    process_.write((command + "\n").c_str());
    return Reply();
}

::testing::AssertionResult Peer::Finish()
{
    process_.write("quit\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(20000))
        return ::testing::AssertionFailure() << "the peer did not end";
    output_ += process_.readAll().toStdString();
    if (process_.exitCode() != 0 || output_.find("[  PASSED  ] 1 test") == std::string::npos)
        return ::testing::AssertionFailure() << output_;
    return ::testing::AssertionSuccess();
}

std::string Peer::Reply()
{
    for (;;) {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(30000))
                return "no answer: " + output_ + process_.readAll().toStdString();
        const std::string line = process_.readLine().toStdString();
        if (line.rfind("PEER ", 0) == 0)
            return line.substr(5, line.find_last_not_of("\r\n") - 4);
        output_ += line; // the peer's own test output, kept for a failure

    }
}

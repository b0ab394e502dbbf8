#include "SyncPeer.h"

#include "AtOnceOperations.h"
#include "EntryCommandsFixture.h"
#include "PageAgainstBook.h"
#include "ExcelPython.h"

#include "categories/ColumnChangeReload.h"
#include "categories/ColumnEditChecks.h"
#include "categories/ColumnStore.h"
#include "categories/ColumnTypes.h"
#include "categories/Form15.h"
#include "core_dialogs/DialogDriver.h"
#include "core/dialogs/FileDialogs.h"
#include "core/dialogs/InputBox.h"
#include "customers/Form4.h"
#include "mainwindow/BookSession.h"
#include "mainwindow/EntriesOnClipboard.h"
#include "mainwindow/EntryClipboardText.h"
#include "mainwindow/ExcelCommands.h"
#include "controls/ListView.h"
#include "controls/VList.h"

#include "controls/Command.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/EntryEditorInstall.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/EntryFormSave.h"
#include "entryaids/Form19.h"
#include "entryaids/Form20.h"
#include "entryaids/Form25.h"
#include "filters/FilteredPage.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/GridGeometry.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/CellCommit.h"
#include "pages/ColumnReader.h"
#include "pages/PageDisplay.h"
#include "pages/CustomerPage.h"
#include "pages/DeletedCategory.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/PageModel.h"
#include "pages/UndoHistory.h"
#include "pages/PageSave.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/PageTree.h"
#include "pages/PageTreePort.h"
#include "pages/RowWrite.h"
#include "pages/StatusCycle.h"
#include "windowsupport/WindowClicks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <utility>

namespace {

constexpr const char* PeerBookVariable = "JIBU_SYNC_PEERS_BOOK";
constexpr const char* PeerUserVariable = "JIBU_SYNC_PEERS_USER";
// A reply written already: the command loop writes nothing more for it.
constexpr const char* Answered = "\x01";
constexpr const char* PeerBusyVariable = "JIBU_SYNC_PEERS_BUSY_MS";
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
    // The row ID of the cell editor's entry; 0 when it is closed.
    int EditorEntryId();
    // The row IDs of the entries the cell editor stood on as the operation
    // began and as its step was taken (a command triggered, a commit, a
    // click under the last row): the test judges by them, and by the row
    // ID it stands on after a refusal, which entry it stands on ("editorstep"
    // answers "<row ID now, 0: closed>|<row IDs noted>").
    std::set<int> editorEntriesOfStep;
    void NoteEditorEntry();
    std::string EditorStep();
    std::string Told();
    std::string Check();
    void DrawLoadedPage();
    void TypeInto(int column, int row, const std::string& text);
    void TypeKeys(const std::string& text);
    void TypeKeys(QWidget* box, const std::string& text);
    // The editor opened on the cell as a click there opens it: false when it did not.
    bool OpensOn(int column, int row);
    std::string NoEditor();
    // What happens inside every box shown from now on: "tick" (the sync
    // timer fires), "reload" (the page is read again), "answer" (the box
    // is told and the test's commands answered while it is up, until
    // "close"), "none".
    void WhileBoxesAreUp(const std::string& what);

    // The operations of the randomized test, each answered as
    // "<outcome>#<told>#<undo steps>,<redo steps>".
    std::string Do(const std::string& operation, std::istringstream& args);
    // As Do, but a text typed and not committed stays in its cell for the
    // operation to meet ("keep <operation> ...").
    std::string DoKeepingTypedText(const std::string& operation, std::istringstream& args);
    void GiveUpTypedText();
    std::string DoOperation(const std::string& operation, std::istringstream& args);
    // The steps a user takes over a text typed and not committed, each as
    // the user takes it: "replaceall <find> <replacement>" (替换全部 in the
    // find window, whole cells, case counted), "fillopen <column name>"
    // (批量填写 from the column's menu: "open"), "fill <start> <row>..." (the rows
    // selected, 【开始】 given, 【增量】 0, 填写 pressed: "done" when the
    // window closed after filling), "stripmark <row>" (a click on the row's
    // status mark in the row strip), "allowswitch" (toolbar button 8: "on" or
    // "off") and "closebook" (帐本关闭); nothing for another command.
    std::optional<std::string> RunOverTypedText(const std::string& operation, std::istringstream& args);
    bool entryAidWindows = false;
    std::string Trigger(const std::string& command);
    std::string ChangeColumn(std::istringstream& args);
    std::string DeleteCustomer(int customer);
    // Rows added as the commands that add them do: see RunAdding.
    std::string RunAdding(const std::string& command, std::istringstream& args, bool& known);
    std::string PasteLike(int row, std::istringstream& summaries);
    std::string ImportCopies(int first, int last);
    std::string CopyCustomer(int customer, const std::string& name);
    bool excelCommands = false;
    // Categories deleted and customers renamed elsewhere (nullopt: no such command).
    std::optional<std::string> RunCategoryOrCustomer(const std::string& command, std::istringstream& args);
    // The entry editor (帐目编辑), open on the entry of the open cell:
    // "entryeditor" opens it and answers "open" from inside its modal wait,
    // where the commands go on being answered until it closes; "editorfield
    // <column> <text>" types into a field; "editorsave", "editornew",
    // "editornext" and "editorprev" click 修改, 新增, 下一条 and 上一条 (a
    // question answered with its first button); each answers with
    // "editorshown": "closed", or the entry shown and its 摘要 and 收入
    // fields; "editorid" answers the row ID of the entry shown ("closed");
    // "editorclose" closes it as its close button does.
    std::optional<std::string> RunEntryEditor(const std::string& command, std::istringstream& args);
    // The mouse and the keys as they reach the window, each answered with
    // the editor: "click <column> <row>" on the cell of page row `row` where
    // it is drawn now (the entry count + 1: the band under the last entry),
    // "key <name>" a key by its name ("Return", "Down", "PgDown", "End").
    std::optional<std::string> RunThroughWindow(const std::string& command, std::istringstream& args);
    std::string OpenEntryEditor();
    void AnswerWhileEntryEditorShows();
    std::string EntryEditorShown();
    // The peer was told to end while its entry editor was open.
    bool quitting = false;
    std::string DeleteCategoryInManager(const std::string& name);
    void FreshTree();
    std::string ClickRangeNode(const std::string& category, const std::string& range);
    std::string ColumnsText();
    std::string CellsText(int row);
    std::string BalancesText();
    // The operations that add entries, switch pages, rename customers and
    // delete categories (see their block below); nothing when the operation
    // is none of them.
    std::optional<std::string> DoBookOperation(const std::string& operation, std::istringstream& args);
    std::string Import(std::istringstream& args);
    // The selected rows copied and pasted; the paste's outcome. The sync
    // switch the paste puts up is put down again.
    std::string PasteSelected();
    std::string NewEntry();
    std::string RenameCustomer(int customer, const std::string& name);
    // The customer picked in the customer manager (the daily category
    // chosen), the button pressed and the name typed into the box it shows.
    std::string NameInCustomerManager(int customer, const std::string& name, void (Form4::*press)());
    std::string DeleteCategory(const std::string& name);
    // The row of the customer in the customer manager's list (the daily
    // category chosen), -1 when it lists no such customer.
    int CustomerRow(Form4& manager, int customer);
    std::unique_ptr<QTemporaryDir> workbooks;
    int imports = 0;
    // 帐目编辑 opened on a row as a user opens it; while it is up the peer
    // answers the commands that follow from inside it (a save typed into a
    // field, a sync tick, the page asked for) until "formclose" closes it.
    // The one the randomized test drives ("formopen <row>" opens it, "do
    // formclose" closes it as an operation, answered "done"; "formclose"
    // answers "closed") answers "formpress <button> [<column> <text>]" as
    // an operation: the text typed into the field over its old one, then
    // 修改 (save), 新增 (new), 上一条 (prev) or 下一条 (next) pressed; "gone"
    // where the editor is no longer up.
    std::string OpenEntryEditor(int row);
    std::string OpenEntryEditorHere();
    void AnswerInsideEntryEditor(Form20& editor);
    std::string SaveInEntryEditor(Form20& editor, std::istringstream& args);
    std::string PressInEntryEditor(std::istringstream& args);
    bool closedAsOperation = false;
    bool entryEditorInstalled = false;
    // A box shown inside a command: the sync timer fires while it is up, as
    // a timer does inside an application-modal box.
    void TickInsideBox();
    bool insideBox = false;
    void ScrollTo(int row);
    void ClearSelection();
    // "atonce <seed> <operations> <computer> <customer IDs>...": the
    // operations of AtOnceOperations.h run one after the other, as fast as
    // the book lets them, the page held against the book after each
    // (PageAgainstBook.h). Each operation is printed as it ends (the time in
    // ms, its command, its answer and the page's row IDs); the answer counts
    // them and, at the first page that differs, says how and ends the run.
    std::string RunAtOnce(std::istringstream& args);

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

void SyncPeerSide::TypeKeys(const std::string& text) { TypeKeys(editing->Editor().Text1, text); }

void SyncPeerSide::TypeKeys(QWidget* box, const std::string& text)
{
    // Key by key; a Chinese character comes as the key event an input method
    // gives, with its text.
    for (const QChar ch : QString::fromStdString(text)) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(box, ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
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
    else if (what == "answer") // "box <first line>", then the test's commands answered until "close"
        messages->onShown = [this](const MessageRequest& shown) {
            std::cout << "PEER box " << shown.text.substr(0, shown.text.find_first_of("\r\n")) << std::endl;
            for (std::string line; std::getline(std::cin, line) && line != "close";) {
                std::istringstream args(line);
                std::string command;
                args >> command;
                std::cout << "PEER " << Run(command, args) << std::endl;
            }
        };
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

int SyncPeerSide::EditorEntryId()
{
    CellEditor& editor = editing->Editor();
    const std::optional<CellAddress> cell = ParseCellAddress(editor.Tag);
    if (!editor.IsOpen() || !cell || cell->row < 1 || cell->row > EntryCount())
        return 0;
    return PageEntries[static_cast<std::size_t>(cell->row)].ID;
}

void SyncPeerSide::NoteEditorEntry()
{
    if (const int id = EditorEntryId(); id != 0)
        editorEntriesOfStep.insert(id);
}

std::string SyncPeerSide::EditorStep()
{
    std::string noted;
    for (const int id : editorEntriesOfStep)
        noted += (noted.empty() ? "" : ",") + std::to_string(id);
    return std::to_string(EditorEntryId()) + "|" + noted;
}

// "closed", or "<tag>|typed|<text>" ("clean" when nothing was typed); an
// editor open on a cell scrolled out of view, its text kept there, answers
// the same after "out of view|".
std::string SyncPeerSide::EditorText()
{
    CellEditor& editor = editing->Editor();
    if (!editor.IsOpen() && !editor.IsOutOfView())
        return "closed";
    return (editor.IsOutOfView() ? "out of view|" : "") + editor.Tag + "|" + (EditorDirty ? "typed" : "clean") + "|" +
           editor.Text1->toPlainText().toStdString();
}

std::string SyncPeerSide::Told()
{
    std::string texts;
    auto add = [&texts](const std::string& text) { texts += (texts.empty() ? "" : "|") + text; };
    for (std::string text : ShownTexts()) {
        // A refused text whose entry is gone is shown after the refusal.
        const std::string note = std::string("\r\n\r\n") + UnplacedTypedTextNote;
        const std::size_t noted = text.find(note);
        const std::string unplaced = noted == std::string::npos ? "" : text.substr(noted + note.size());
        text.resize(std::min(noted, text.size()));
        // What the book holds in a cell the typed text covers is named after the refusal.
        const std::string storedNote = std::string("\r\n\r\n") + StoredElsewhereNote;
        const std::size_t named = text.find(storedNote);
        const std::string stored = named == std::string::npos ? "" : text.substr(named + storedNote.size());
        text.resize(std::min(named, text.size()));
        static const std::map<std::string, std::string> refusals{
            {ChangedElsewhereText, "changed elsewhere"},
            {DeletedElsewhereText, "deleted elsewhere"},
            {ColumnsChangedElsewhereText, "columns changed elsewhere"},
            {MovedElsewhereText, "moved elsewhere"},
            {AddedElsewhereText, "added elsewhere"},
            {CategoryDeletedWriteText, "category deleted elsewhere, not saved"},
            {CategoryDeletedElsewhereText, "category deleted elsewhere"},
            {CopiedText, "copied"},
        };
        if (const auto refusal = refusals.find(text); refusal != refusals.end())
            add(refusal->second);
        else if (text.rfind("警告！", 0) == 0) // the warning's first line says nothing
            add(QString::fromStdString(text).simplified().left(60).toStdString());
        else
            add(text.substr(0, text.find('\r')));
        if (named != std::string::npos)
            texts += ", the book holds: " + stored;
        if (!unplaced.empty())
            texts += ", typed text shown: " + unplaced;
    }
    for (const ErrorReportRecord& report : RecordedErrorReports())
        add("error report: " + report.reason.substr(0, report.reason.find('\n')));
    ForgetShown();
    ClearRecordedErrorReports();
    return texts.empty() ? "nothing" : texts;
}

// A load draws nothing itself: its caller draws the totals strip (with the
// entry count beside it) and the rows, as every page the program loads is drawn.
void SyncPeerSide::DrawLoadedPage()
{
    window->显示栏目();
    window->显示();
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
    // A load leaves the bar on a page of four or five entries, scrolled to
    // its last three: the first entries are then one scroll up, as on a long
    // page. Without the bar the grid must show the page from its first entry.
    const VScroll* bar = window->VScroll1();
    const int value = bar->value();
    const int last = std::max(EntryCount() - 1, 0);
    const bool reachable = bar->isHidden() ? value == 0 : bar->Min() == 0 && bar->Max() >= last;
    if (value < 0 || value > last || !reachable)
        faults += "scrolled to " + std::to_string(value) + " of " + std::to_string(EntryCount()) + " entries" +
                  (bar->isHidden() ? " without a scroll bar;" : ";");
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

// The page's running balances, "<row ID>:<余额>" each, joined by ",", then
// the totals the strip shows: "|<name>=<total>" for each totalled number
// column and "|余额=<the last entry's balance>".
std::string SyncPeerSide::BalancesText()
{
    std::string text;
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        text += (row > 1 ? "," : "") + std::to_string(entry.ID) + ":" + entry.Balance.toText();
    }
    for (int column = 1; column <= ColumnCount(); ++column) {
        const ColumnRecord& record = ColumnAttributes[static_cast<std::size_t>(column)];
        if (record.类型 == "数字" && record.允许结总 != FlagFalse)
            text += "|" + record.栏目名 + "=" + record.Total.toText();
    }
    return text + "|余额=" + (EntryCount() > 0 ? PageEntries.back().Balance : Currency()).toText();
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
                if (auto users = ColumnsWhoseFormulasName(category, stored->id); !users.empty()) {
                    WarnColumnNamedByFormulas(ColumnNamedByFormulas(name, std::move(users)));
                    return "kept";
                }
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
    std::string outcome = "no customer";
    if (CustomerRow(manager, customer) >= 0) {
        const std::size_t before = messages->shown.size();
        manager.客户删除();
        // Only the question was shown: the customer went.
        outcome = messages->shown.size() == before + 1 ? "done" : "kept";
        if (messages->shown.size() > before)
            messages->shown.erase(messages->shown.begin() + static_cast<std::ptrdiff_t>(before));
    }
    manager.hide();
    return outcome;
}

// ---------------------------------------------------------------------------
// Categories deleted and customers renamed on this computer, and the page
// tree that shows them.

// A date range node ("[最近1月]") of the named category clicked in the page
// tree built afresh; the page it shows.
std::string SyncPeerSide::ClickRangeNode(const std::string& category, const std::string& range)
{
    FreshTree();
    PageTreePort& tree = TreePort();
    int parent = -1;
    for (int index = 0; index < tree.NodeCount(); ++index)
        if (tree.ParentOf(index) < 0 && tree.NodeText(index) == category)
            parent = index;
        else if (parent >= 0 && tree.ParentOf(index) == parent && tree.NodeText(index) == range) {
            PageTreeClick(1, index);
            break;
        }
    return PageText();
}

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

std::optional<std::string> SyncPeerSide::RunCategoryOrCustomer(const std::string& command, std::istringstream& args)
{
    if (command == "categorypage") // the category's [全部的帐目] clicked in the page tree
        return ClickRangeNode(Rest(args), "[全部的帐目]");
    if (command == "rangepage") { // "rangepage <range node> <category>": a date range of the category clicked
        std::string range;
        args >> range;
        return ClickRangeNode(Rest(args), range);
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
    if (command == "showingname") // the name of the page's category, and its filter
        return CurrentCategoryName + ":" + CurrentFilter;
    if (command == "pagename") // the name the page's tab shows
        return EditPort().PageNodeText(CurrentPage);
    if (command == "deletecategory")
        return DeleteCategoryInManager(Rest(args));
    if (command == "renamecustomer") {
        int customer = 0;
        args >> customer;
        return RenameCustomer(customer, Rest(args));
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
    NoteEditorEntry();
    action->trigger();
    return "ran";
}

// The row at the top of the grid, so that a click can reach it (a page of
// five entries or fewer without a scroll bar shows them all; a load leaves
// the bar on a page of four or five, scrolled to its last three).
void SyncPeerSide::ScrollTo(int row)
{
    if (EntryCount() > 5 || !window->VScroll1()->isHidden())
        window->VScroll1()->SetValue(std::max(row - 1, 0));
}

void SyncPeerSide::ClearSelection()
{
    for (int row = 1; row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].Selected = FlagFalse;
}

std::string SyncPeerSide::DoOperation(const std::string& operation, std::istringstream& args)
{
    if (const std::optional<std::string> outcome = DoBookOperation(operation, args))
        return *outcome;
    if (const std::optional<std::string> outcome = RunOverTypedText(operation, args))
        return *outcome;
    int column = 0, row = 0;
    if (operation == "edit") { // type into a cell and commit it
        args >> column >> row;
        ScrollTo(row);
        if (!OpensOn(column, row))
            return NoEditor();
        TypeKeys(Rest(args));
        NoteEditorEntry();
        return 保存帐条() ? "done" : "kept";
    }
    if (operation == "tick") {
        SyncTickCount = std::max(SyncTickCount, 4);
        return std::to_string(static_cast<int>(SyncTick()));
    }
    if (operation == "commit") // the text still typed in the open editor
        return !editing->Editor().IsOpen() || !EditorDirty ? "no typed text" : 保存帐条() ? "done" : "kept";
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
    if (operation == "delete" || operation == "protect" || operation == "normal" || operation == "void") {
        for (int selected = 0; args >> selected;) // the listed rows selected
            Select({selected});
        return Trigger(operation == "delete"    ? "帐目删除"
                       : operation == "protect" ? "帐目保护"
                       : operation == "void"    ? "帐目注销"
                                                : "帐目正常");
    }
    args >> row;
    if (operation == "paste") { // copy one row, paste it, put the sync switch down again
        Select({row});
        return PasteSelected();
    }
    // The editor on the row's 摘要, as a click there does; where it stands
    // there with a text typed, the command is pressed as it is (it begins
    // by committing the text).
    ScrollTo(row);
    const std::optional<CellAddress> cell = ParseCellAddress(editing->Editor().Tag);
    const bool typedThere = EditorDirty && editing->Editor().IsOpen() && cell && cell->row == row && cell->column == Summary;
    if (!typedThere && !OpensOn(Summary, row))
        return NoEditor();
    if (operation == "insert")
        return Trigger("帐目插入");
    if (operation == "up")
        return Trigger("帐目上移");
    if (operation == "down")
        return Trigger("帐目下移");
    return "unknown " + operation;
}

// ---------------------------------------------------------------------------
// Steps over a text typed and not committed: 替换全部, 批量填写, a status
// mark clicked and the allow-modification switch, each reached as the user
// reaches it (the windows stay open between steps, as modeless windows do).

std::optional<std::string> SyncPeerSide::RunOverTypedText(const std::string& operation, std::istringstream& args)
{
    if (operation == "allowswitch") {
        Button(Form1::LockButton);
        return window->AllowModificationChecked() ? "on" : "off";
    }
    if (operation == "closebook") { // the book's own commands, as the program installs them
        InstallBookSessionCommands(*window);
        return Trigger("帐本关闭");
    }
    if (operation == "stripmark") {
        int row = 0;
        args >> row;
        const auto& bottoms = window->PageView1().RowBottoms;
        const auto drawnRow = [&] { return row - window->VScroll1()->value(); };
        if (drawnRow() < 1 || drawnRow() >= static_cast<int>(bottoms.size()))
            ScrollTo(row); // the user scrolls the row into view first
        const int drawn = drawnRow();
        if (drawn < 1 || drawn >= static_cast<int>(bottoms.size()))
            return "not drawn";
        const int y = (bottoms[static_cast<std::size_t>(drawn - 1)] + bottoms[static_cast<std::size_t>(drawn)]) / 2;
        NoteEditorEntry();
        QTest::mouseClick(window->PageView1().Picture2, Qt::LeftButton, {}, QPoint(5, y));
        return "done";
    }
    if (operation != "replaceall" && operation != "fillopen" && operation != "fill")
        return std::nullopt;
    if (!entryAidWindows) {
        InstallEntryAidWindows(*window);
        entryAidWindows = true;
    }
    NoteEditorEntry();
    if (operation == "replaceall") {
        std::string find, replacement;
        args >> find >> replacement;
        Form19* form = FindReplaceWindowOf(*window);
        if (!form || !form->isVisible()) {
            Trigger("帐目查找与替换");
            form = FindReplaceWindowOf(*window);
        }
        if (!form)
            return "no window";
        form->Combo1->setEditText(QString::fromStdString(find));
        form->Combo2->setEditText(QString::fromStdString(replacement));
        form->Check1[0]->setChecked(true); // the whole cell
        form->Check1[1]->setChecked(true);
        form->ReplaceAll();
        return "done";
    }
    if (operation == "fillopen") { // "fillopen <column name>"
        const std::string name = Rest(args);
        int column = 0;
        for (int k = 2; k <= ColumnCount(); ++k)
            if (ColumnAttributes[static_cast<std::size_t>(k)].栏目名 == name)
                column = k;
        for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, StripStartX(window->HScroll1()->value())))
            if (span.column == column)
                QTest::mousePress(window->PageView1().Picture3, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(span.left + 3, 50));
        ColumnHeaderMouse& menu = editing->ColumnHeader();
        QAction* fill = menu.Item("栏目连续数值");
        if (!menu.ColumnMenu->isVisible() || !fill->isEnabled() || menu.BatchFillTag() != std::to_string(column)) {
            menu.ColumnMenu->hide();
            return "no menu";
        }
        fill->trigger();
        menu.ColumnMenu->hide();
        Form25* form = BatchFillWindowOf(*window);
        if (!form || !WaitUntil([form] { return !form->Timerok->isActive(); }))
            return "no window";
        return "open";
    }
    Form25* form = BatchFillWindowOf(*window);
    if (!form || !form->isVisible())
        return "no window";
    std::string start;
    args >> start;
    ClearSelection();
    for (int row = 0; args >> row;)
        if (row >= 1 && row <= EntryCount())
            Select({row});
    form->Text1[0]->setText(QString::fromStdString(start));
    form->Text1[1]->setText("0");
    form->Fill();
    return form->isVisible() ? "kept" : "done"; // the window closes once it filled
}

// ---------------------------------------------------------------------------
// Entries added (a new entry, a paste of several, an Excel import), pages
// switched and read again, a customer renamed and a category deleted, as
// the randomized test asks for them.

namespace {

// The column types a workbook exchanges with a page.
bool InWorkbook(const std::string& type)
{
    return type == "数字" || type == "文本" || type == "日期" || type == "客户" || type == "物品";
}

// A cell of the workbook in the description WriteWithXlwt takes.
std::string WorkbookCell(int column, const std::string& summary, const std::string& income)
{
    if (column == Summary)
        return R"({"s": ")" + summary + R"("})";
    if (column == Income)
        return R"({"n": )" + income + "}";
    return ColumnAttributes[static_cast<std::size_t>(column)].类型 == "日期" ? R"({"d": "2024-04-01"})" : "null";
}

// The rows of a workbook of the page's exchanged columns: a header, then
// one row per "<摘要>,<收入>" of `items`.
std::string WorkbookRows(std::istringstream& items)
{
    std::vector<int> columns;
    std::string header;
    for (int column = 1; column <= ColumnCount(); ++column)
        if (const ColumnRecord& record = ColumnAttributes[static_cast<std::size_t>(column)]; InWorkbook(record.类型)) {
            columns.push_back(column);
            header += (header.empty() ? "" : ", ") + std::string(R"({"s": ")") + record.栏目名 + R"("})";
        }
    std::string rows = "[" + header + "]";
    for (std::string item; items >> item;) {
        const std::size_t comma = item.find(',');
        std::string row;
        for (const int column : columns)
            row += (row.empty() ? "" : ", ") + WorkbookCell(column, item.substr(0, comma), item.substr(comma + 1));
        rows += ", [" + row + "]";
    }
    return rows;
}

} // namespace

std::optional<std::string> SyncPeerSide::DoBookOperation(const std::string& operation, std::istringstream& args)
{
    int number = 0;
    if (operation == "formopen") {
        args >> number;
        return OpenEntryEditor(number);
    }
    if (operation == "formpress")
        return PressInEntryEditor(args);
    if (operation == "newentry")
        return NewEntry();
    if (operation == "import")
        return Import(args);
    if (operation == "pasterows") { // the listed rows copied and pasted, the sync switch put down again
        ClearSelection();
        for (int row = 0; args >> row;)
            Select({row});
        return PasteSelected();
    }
    if (operation == "showpage") { // a page's tab clicked
        args >> number;
        return 显示页内容(number) ? "done" : "kept";
    }
    if (operation == "showdaily") { // page 0's tab clicked, and all its entries chosen when it shows fewer
        if (!显示页内容(0))
            return "kept";
        if (CurrentFilter != "全部的帐目") {
            std::istringstream all("全部的帐目");
            Run("filter", all);
        }
        return "done";
    }
    if (operation == "showcustomer") { // the customer's node clicked in the page tree
        args >> number;
        std::istringstream customer(std::to_string(number));
        Run("customer", customer);
        return CustomerNode(number) >= 0 ? "done" : "no customer";
    }
    if (operation == "reload") {
        std::istringstream none;
        Run("load", none);
        return "done";
    }
    if (operation == "pagereload") { // 重新加载(刷新) of the page tree's page menu
        本页重新加载();
        return "done";
    }
    if (operation == "formhere") // 帐目编辑 where the cell editor stands, closed at once
        return OpenEntryEditorHere();
    if (operation == "customerrename") {
        args >> number;
        return RenameCustomer(number, Rest(args));
    }
    if (operation == "customercopy") {
        args >> number;
        return CopyCustomer(number, Rest(args));
    }
    if (operation == "categorydelete")
        return DeleteCategory(Rest(args));
    if (operation == "filter") { // a filter applied to the page, as the filter windows apply it (the page stored first)
        if (!StoreCurrentPage())
            return "kept";
        CurrentFilter = Rest(args);
        ShowFilteredPage(true);
        return "done";
    }
    return std::nullopt;
}

// 帐目编辑 pressed with the cell editor where it stands (no click first):
// "opened" when the entry editor came up (it is closed at once), else "not
// opened".
std::string SyncPeerSide::OpenEntryEditorHere()
{
    if (!entryEditorInstalled) {
        InstallEntryEditor(*window);
        entryEditorInstalled = true;
    }
    bool opened = false;
    QTimer drive;
    drive.setSingleShot(true);
    QObject::connect(&drive, &QTimer::timeout, [&] {
        Form20* editor = nullptr;
        opened = WaitUntil([&] {
            editor = window->findChild<Form20*>();
            return editor && editor->isVisible() && !editor->Timer1->isActive();
        });
        if (opened)
            editor->reject();
    });
    drive.start(0);
    Trigger("帐目编辑");
    drive.stop();
    if (Form20* editor = window->findChild<Form20*>(); editor && editor->isVisible())
        editor->reject();
    return opened ? "opened" : "not opened";
}

// The answer to "formopen" is "open", given from inside the editor; the
// one to "formclose" is what the command that opened it answers once the
// editor is gone ("closed"; "no editor" when it never came up).
std::string SyncPeerSide::OpenEntryEditor(int row)
{
    if (!entryEditorInstalled) {
        InstallEntryEditor(*window);
        entryEditorInstalled = true;
    }
    ScrollTo(row);
    if (!OpensOn(Summary, row))
        return NoEditor();
    bool opened = false;
    QTimer drive;
    drive.setSingleShot(true);
    QObject::connect(&drive, &QTimer::timeout, [&] {
        Form20* editor = nullptr;
        if (!WaitUntil([&] {
                editor = window->findChild<Form20*>();
                return editor && editor->isVisible() && editor->FieldCount() == ColumnCount() &&
                       !editor->Timer1->isActive();
            }))
            return;
        opened = true;
        AnswerInsideEntryEditor(*editor);
    });
    drive.start(0);
    closedAsOperation = false;
    const std::string outcome = Trigger("帐目编辑");
    drive.stop();
    if (Form20* editor = window->findChild<Form20*>(); editor && editor->isVisible())
        editor->reject();
    return !opened ? "no editor: " + outcome : closedAsOperation ? "done" : "closed";
}

void SyncPeerSide::AnswerInsideEntryEditor(Form20& editor)
{
    std::cout << "PEER open#" << Told() << "#" << UndoCount << "," << RedoCount << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream args(line);
        std::string command;
        args >> command;
        if (command == "formclose" || line == "do formclose") {
            // Closed as the randomized test closes it: an operation, done.
            closedAsOperation = line == "do formclose";
            // A save refused as the editor asked to save its typed fields
            // keeps it up: the user closes it again and lets them go.
            if (editor.isVisible())
                editor.reject();
            if (editor.isVisible())
                editor.Discard();
            return;
        }
        std::cout << "PEER " << (command == "formsave" ? SaveInEntryEditor(editor, args) : Run(command, args))
                  << std::endl;
    }
}

// "formsave <column> <text>": the field's text replaced by the typed one and
// 修改 pressed; answered as an operation ("closed" when the editor is no
// longer up: nothing can be pressed there).
std::string SyncPeerSide::SaveInEntryEditor(Form20& editor, std::istringstream& args)
{
    ForgetShown();
    ClearRecordedErrorReports();
    int column = 0;
    args >> column;
    std::string outcome = "closed";
    if (editor.isVisible() && column >= 1 && column <= editor.FieldCount()) {
        EntryFieldBox* field = editor.Text1.at(static_cast<std::size_t>(column));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar ch : QString::fromStdString(Rest(args))) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
        }
        QTest::mouseClick(editor.Command3, Qt::LeftButton, {}, QPoint(editor.Command3->width() / 2, 5));
        outcome = "ran";
    }
    return outcome + "#" + Told() + "#" + std::to_string(UndoCount) + "," + std::to_string(RedoCount);
}

std::string SyncPeerSide::PasteSelected()
{
    Trigger("帐目复制");
    ClearSelection();
    const std::string outcome = Trigger("帐目粘贴");
    if (!window->SyncSwitchDown())
        Button(Form1::SyncSwitchButton);
    return outcome;
}

// A click on the blank row below the last adds the new entry there.
std::string SyncPeerSide::NewEntry()
{
    const int before = EntryCount();
    const std::uint32_t load = PageLoadCount;
    // Entries added elsewhere may come in before the new one: it is there
    // when its step was pushed onto the history.
    const auto history = std::make_pair(UndoCount, UndoCount > 0 ? UndoOperationList[UndoCount] : std::string());
    ScrollTo(before);
    int column = Summary;
    NoteEditorEntry();
    editing->模拟按下(column, before + 1 - window->VScroll1()->value());
    const auto now = std::make_pair(UndoCount, UndoCount > 0 ? UndoOperationList[UndoCount] : std::string());
    return PageLoadCount == load && EntryCount() > before && now != history ? "done" : "kept";
}

// 帐目输入 of a workbook of the page's columns, written as another program
// writes one: "<摘要>,<收入> ..." give its rows.
std::string SyncPeerSide::Import(std::istringstream& args)
{
    if (!workbooks) {
        workbooks = std::make_unique<QTemporaryDir>();
        InstallExcelCommands(*window);
    }
    const std::string path = workbooks->filePath(QString("输入%1.xls").arg(++imports)).toStdString();
    WriteWithXlwt(R"({"path": ")" + path + R"(", "sheet": "电脑记簿8", "rows": [)" + WorkbookRows(args) + "]}");
    ScopedFileDialogRecorder dialogs;
    dialogs->answers.push_back(FileDialogAnswer{{path}, 0});
    return Trigger("帐目输入");
}

int SyncPeerSide::CustomerRow(Form4& manager, int customer)
{
    manager.show();
    WaitUntil([&] { return !manager.Timerok()->isActive(); });
    for (int i = 0; i < manager.VList1()->ListCount(); ++i)
        if (manager.VList1()->List(i).toStdString() == "日常收支")
            manager.VList1()->SetListIndex(i);
    ListView& list = *manager.ListView1();
    for (int row = 0; row < list.列表个数(); ++row)
        if (list.Key(row) == customer) {
            list.SetX_选中(row);
            return row;
        }
    return -1;
}

// The customer renamed in the customer manager: its row picked, 更名
// pressed and the new name typed into the box that asks for it.
std::string SyncPeerSide::RenameCustomer(int customer, const std::string& name)
{
    return NameInCustomerManager(customer, name, &Form4::RenameCustomer);
}

std::string SyncPeerSide::NameInCustomerManager(int customer, const std::string& name, void (Form4::*press)())
{
    Form4 manager(window.get());
    std::string outcome = "no customer";
    if (CustomerRow(manager, customer) >= 0) {
        // A command refused before it asks for the name (a typed text whose
        // commit was refused, a busy book) shows no box: the waiting poll
        // is stopped then, or it would answer the next command's box.
        const QPointer<QTimer> poll = WhenShown<InputBox>([name](InputBox& box) {
            box.textBox()->setPlainText(QString::fromStdString(name));
            QTest::mouseClick(box.okButton(), Qt::LeftButton);
        });
        (manager.*press)();
        if (poll) {
            poll->stop();
            poll->deleteLater();
        }
        outcome = "done";
    }
    manager.hide();
    return outcome;
}

// The category deleted in the category manager: picked in its list, 删除类别
// pressed and the three questions answered OK.
std::string SyncPeerSide::DeleteCategory(const std::string& name)
{
    Form15 manager(window.get());
    manager.show();
    manager.SetUp();
    bool listed = false;
    for (int i = 0; i < manager.VList1()->ListCount(); ++i)
        if (manager.VList1()->List(i).toStdString() == name) {
            manager.VList1()->SetListIndex(i);
            listed = true;
        }
    if (!listed)
        return "no category";
    const std::size_t before = messages->shown.size();
    messages->answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok};
    QTest::mouseClick(manager.CommandN(3), Qt::LeftButton);
    messages->answers.clear();
    manager.hide();
    // The questions are no news to the user who answered them.
    const auto question = [](const MessageRequest& shown) { return shown.title.find("确定") != std::string::npos; };
    const auto from = messages->shown.begin() + static_cast<std::ptrdiff_t>(before);
    const auto asked = std::count_if(from, messages->shown.end(), question);
    messages->shown.erase(std::remove_if(from, messages->shown.end(), question), messages->shown.end());
    return asked == 3 ? "done" : "kept";
}

std::string SyncPeerSide::Do(const std::string& operation, std::istringstream& args)
{
    if (operation != "commit")
        GiveUpTypedText();
    return DoKeepingTypedText(operation, args);
}

// A text refused before is given up, as a user who retypes it later
// would, unless the user commits it again.
void SyncPeerSide::GiveUpTypedText()
{
    if (!EditorDirty)
        return;
    EditorDirty = false;
    editing->CloseCellEditor();
}

std::string SyncPeerSide::DoKeepingTypedText(const std::string& operation, std::istringstream& args)
{
    ForgetShown();
    ClearRecordedErrorReports();
    editorEntriesOfStep.clear();
    NoteEditorEntry();
    // The sync runs at the test's ticks only (every load starts its timer
    // again), and inside the boxes of the commands that may show one between
    // picking their rows and writing them.
    window->Timer6().stop();
    const bool boxes = operation == "delete" || operation == "protect" || operation == "normal" || operation == "void";
    if (boxes && window->SyncSwitchDown())
        window->Timer6().start();
    const std::string outcome = DoOperation(operation, args);
    window->Timer6().stop();
    return outcome + "#" + Told() + "#" + std::to_string(UndoCount) + "," + std::to_string(RedoCount);
}

namespace {

std::string PageIdsText()
{
    std::string text;
    for (const std::int32_t id : PageRowIds())
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

} // namespace

std::string SyncPeerSide::RunAtOnce(std::istringstream& args)
{
    unsigned seed = 0;
    int operations = 0, computer = 0;
    args >> seed >> operations >> computer;
    std::vector<int> customers;
    for (int customer = 0; args >> customer;)
        customers.push_back(customer);
    AtOnceOperations next(seed, computer, customers);
    // A box is up for a moment, as long as its user takes to read it; the
    // other computers write meanwhile.
    std::mt19937 reading(seed);
    const auto inBox = messages->onShown;
    messages->onShown = [&](const MessageRequest& shown) {
        QThread::msleep(std::uniform_int_distribution<unsigned>(0, 40)(reading));
        if (inBox)
            inBox(shown);
    };
    const QDateTime start = now;
    int checked = 0, unread = 0, operation = 0;
    std::string differs;
    std::deque<std::string> recent; // the last operations, told with a page that differs
    while (operation < operations && differs.empty()) {
        ++operation;
        now = start.addSecs(operation);
        const std::string command = next.Next(operation, EntryCount());
        std::istringstream line(command);
        std::string word;
        line >> word;
        const std::string answer = Run(word, line);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
        recent.push_back(std::to_string(ms % 10000000) + " #" + std::to_string(operation) + " " + command + " -> " +
                         answer.substr(0, std::min<std::size_t>(answer.find('#', answer.find('#') + 1), 80)) + " | " +
                         PageIdsText());
        std::cout << "[ at once  ] " << recent.back() << std::endl;
        if (recent.size() > 6)
            recent.pop_front();
        const std::string found = PageAgainstBook();
        if (found == BookNotReadText)
            ++unread;
        else if (found.empty())
            ++checked;
        else
            differs = found;
    }
    messages->onShown = inBox;
    std::string reply = std::to_string(operation) + " operations, " + std::to_string(checked) + " checked, " +
                        std::to_string(unread) + " unread";
    if (!differs.empty()) {
        reply += "; after #" + std::to_string(operation) + ": " + differs + "; the last operations:";
        for (const std::string& done : recent)
            reply += " [" + done + "]";
    }
    return reply;
}

// ---------------------------------------------------------------------------
// Rows added, as the commands that add rows add them.

// Entries like page row `row`, each with one of the given 摘要, put on the
// clipboard and pasted after the page's last entry (帐目粘贴).
std::string SyncPeerSide::PasteLike(int row, std::istringstream& summaries)
{
    if (row < 1 || row > EntryCount())
        return "none";
    std::vector<EntryRecord> copied(1);
    for (std::string summary; summaries >> summary;) {
        EntryRecord entry = PageEntries[static_cast<std::size_t>(row)];
        entry.Cells[Summary] = summary;
        entry.Selected = FlagTrue;
        copied.push_back(std::move(entry));
    }
    PutEntriesOnClipboard({WriteEntryClipboardText(copied, ColumnAttributes),
                           WriteEntryClipboardSource(DescribeCopiedEntries(copied, ColumnAttributes, CurrentCategoryId))});
    const bool switchDown = window->SyncSwitchDown();
    Trigger("帐目粘贴");
    // The paste lets the sync switch up; it goes back as it was.
    if (window->SyncSwitchDown() != switchDown)
        Button(Form1::SyncSwitchButton);
    return PageText();
}

// Page rows first..last selected and put out to a workbook (帐目输出到文件),
// then that workbook taken in after the page's last entry (帐目输入).
std::string SyncPeerSide::ImportCopies(int first, int last)
{
    if (!excelCommands) {
        InstallExcelCommands(*window);
        excelCommands = true;
    }
    QTemporaryDir dir;
    const std::string path = dir.filePath("帐目.XLS").toStdString();
    ScopedFileDialogRecorder dialogs;
    ClearSelection();
    for (int row = first; row <= last; ++row)
        Select({row});
    dialogs->answers.push_back(FileDialogAnswer{{path}, 0});
    Menu("帐目输出到文件");
    ClearSelection();
    dialogs->answers.push_back(FileDialogAnswer{{path}, 0});
    Menu("帐目输入");
    ForgetShown();
    return PageText();
}

// The customer copied in the customer manager under a new name, as a user
// picks its row, presses 复制 and types the name.
std::string SyncPeerSide::CopyCustomer(int customer, const std::string& name)
{
    return NameInCustomerManager(customer, name, &Form4::CopyCustomer);
}

std::string SyncPeerSide::RunAdding(const std::string& command, std::istringstream& args, bool& known)
{
    known = true;
    int row = 0, last = 0;
    if (command == "pasteas") { // "pasteas <row> <摘要>..."
        args >> row;
        return PasteLike(row, args);
    }
    if (command == "import") { // "import <first row> <last row>"
        args >> row >> last;
        return ImportCopies(row, last);
    }
    if (command == "customercopy") { // "customercopy <customer ID> <new name>"
        args >> row;
        return CopyCustomer(row, Rest(args));
    }
    if (command == "repeat") { // "repeat <times> <command>": the last answer
        args >> row;
        const std::string repeated = Rest(args);
        std::string reply;
        for (int i = 0; i < row; ++i) {
            std::istringstream again(repeated);
            std::string name;
            again >> name;
            reply = Run(name, again);
        }
        return reply;
    }
    known = false;
    return {};
}

std::string SyncPeerSide::Run(const std::string& command, std::istringstream& args)
{
    int column = 0, row = 0;
    bool adding = false;
    if (std::string reply = RunAdding(command, args, adding); adding)
        return reply;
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
        return Select({row}) ? "selected" : "no such row";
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
    if (command == "syncstop") { // the sync timer stopped, until a load starts it again
        window->Timer6().stop();
        return "stopped";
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
        DrawLoadedPage();
        return std::to_string(EntryCount());
    }
    if (command == "filter") { // the page shows the filter's entries
        CurrentFilter = Rest(args);
        读取栏目属性();
        加载帐目();
        DrawLoadedPage();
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
        std::vector<bool> typed(texts.size(), false);
        typed[static_cast<std::size_t>(column)] = true;
        const EntryFormSaved saved = SaveEntryForm(row, texts, loaded, typed, true);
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
    if (command == "balances")
        return BalancesText();
    if (command == "count")
        return std::to_string(EntryCount());
    if (command == "editor")
        return EditorText();
    if (command == "editorlock") // whether the open cell editor takes keys
        return !editing->Editor().IsOpen() ? "closed" : editing->Editor().IsLocked() ? "locked" : "unlocked";
    if (command == "editorentry") // the row ID of the cell editor's entry
        return editing->Editor().IsOpen() ? std::to_string(EditorEntryId()) : "closed";
    if (command == "editorstep")
        return EditorStep();
    if (command == "told")
        return Told();
    if (command == "history") // the undo and redo steps held
        return std::to_string(UndoCount) + "," + std::to_string(RedoCount);
    if (command == "check")
        return Check();
    if (command == "atonce")
        return RunAtOnce(args);
    if (command == "showing") // the category the page shows, and its filter
        return std::to_string(CurrentCategoryId) + "|" + CurrentFilter;
    if (command == "do") {
        std::string operation;
        args >> operation;
        return Do(operation, args);
    }
    if (command == "keep") {
        std::string operation;
        args >> operation;
        return DoKeepingTypedText(operation, args);
    }
    if (command == "loads") // how many times the page's entries were loaded (or taken from the page cache)
        return std::to_string(PageLoadCount);
    if (command == "giveup") { // a text typed and not committed given up, the editor closed
        GiveUpTypedText();
        return EditorText();
    }
    if (command == "typed") { // typed into a cell as a click there and keys do, not committed
        args >> column >> row;
        ScrollTo(row);
        if (!OpensOn(column, row))
            return NoEditor();
        TypeKeys(Rest(args));
        return EditorText();
    }
    if (const std::optional<std::string> reply = RunCategoryOrCustomer(command, args))
        return *reply;
    if (const std::optional<std::string> reply = RunEntryEditor(command, args))
        return *reply;
    if (const std::optional<std::string> reply = RunThroughWindow(command, args))
        return *reply;
    return "unknown " + command;
}

std::optional<std::string> SyncPeerSide::RunThroughWindow(const std::string& command, std::istringstream& args)
{
    if (command != "click" && command != "key")
        return std::nullopt;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return "the window is not active";
    if (command == "click") {
        int column = 0, row = 0;
        args >> column >> row;
        ClickThroughWindow(window->PageView1().Picture6,
                           CellPoint(*window, column, row - window->VScroll1()->value()));
    } else {
        const QKeyCombination key = QKeySequence::fromString(QString::fromStdString(Rest(args)))[0];
        QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers());
    }
    return EditorText();
}

Form20* ShownEntryEditor(Form1& window)
{
    Form20* editor = window.findChild<Form20*>();
    return editor && editor->isVisible() ? editor : nullptr;
}

std::string SyncPeerSide::EntryEditorShown()
{
    Form20* editor = ShownEntryEditor(*window);
    if (!editor)
        return "closed";
    return std::to_string(editor->ShownEntryRow) + "|" + editor->Text1[Summary]->text().toStdString() + "|" +
           editor->Text1[Income]->text().toStdString();
}

std::string SyncPeerSide::OpenEntryEditor()
{
    InstallEntryEditor(*window);
    bool answered = false;
    QTimer inside;
    inside.setSingleShot(true);
    QObject::connect(&inside, &QTimer::timeout, [&] {
        const bool built = WaitUntil([this] {
            Form20* editor = ShownEntryEditor(*window);
            return editor && editor->FieldCount() == ColumnCount() && !editor->Timer1->isActive();
        });
        if (!built)
            return;
        answered = true;
        std::cout << "PEER open" << std::endl;
        AnswerWhileEntryEditorShows();
    });
    inside.start(0);
    Trigger("帐目编辑");
    inside.stop();
    return answered ? Answered : "not opened";
}

void SyncPeerSide::AnswerWhileEntryEditorShows()
{
    for (std::string line; ShownEntryEditor(*window) && std::getline(std::cin, line);) {
        std::istringstream args(line);
        std::string command;
        args >> command;
        if (command == "quit") {
            quitting = true;
            ShownEntryEditor(*window)->Discard();
            return;
        }
        std::cout << "PEER " << Run(command, args) << std::endl;
    }
}

std::optional<std::string> SyncPeerSide::RunEntryEditor(const std::string& command, std::istringstream& args)
{
    if (command == "entryeditor")
        return OpenEntryEditor();
    if (command == "editorshown")
        return EntryEditorShown();
    Form20* editor = ShownEntryEditor(*window);
    if (command == "editorid") {
        if (!editor)
            return "closed";
        const int row = editor->ShownEntryRow;
        return row >= 1 && row <= EntryCount() ? std::to_string(PageEntries[static_cast<std::size_t>(row)].ID) : "none";
    }
    if (command == "editorfield" && editor) {
        int column = 0;
        args >> column;
        if (column < 1 || column > editor->FieldCount())
            return "none";
        EntryFieldBox* field = editor->Text1[static_cast<std::size_t>(column)];
        field->setFocus();
        field->selectAll();
        TypeKeys(field, Rest(args));
        return EntryEditorShown();
    }
    if (command == "editorclose") { // the window's close button (a question answered with its first button)
        if (!editor)
            return "closed";
        editor->close();
        return EntryEditorShown();
    }
    const std::map<std::string, Command* Form20::*> buttons{
        {"editorsave", &Form20::Command3}, {"editornew", &Form20::Command4}, {"editornext", &Form20::Command2},
        {"editorprev", &Form20::Command1}};
    if (const auto button = buttons.find(command); button != buttons.end()) {
        if (!editor)
            return "closed";
        Command* pressed = editor->*(button->second);
        QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
        return EntryEditorShown();
    }
    return std::nullopt;
}

// Typed and pressed through "editorfield" and "editor<button>".
std::string SyncPeerSide::PressInEntryEditor(std::istringstream& args)
{
    std::string button;
    int column = 0;
    args >> button >> column;
    if (!ShownEntryEditor(*window))
        return "gone";
    if (column != 0) {
        std::istringstream typed(std::to_string(column) + " " + Rest(args));
        RunEntryEditor("editorfield", typed);
    }
    std::istringstream none;
    return RunEntryEditor("editor" + button, none) ? "ran" : "unknown button " + button;
}

TEST_F(SyncPeerSide, AnswersTheTest)
{
    const QByteArray path = qgetenv(PeerBookVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as a peer of the sync peers tests";
    clock = std::make_unique<ScopedClock>([this] { return now; });
    if (const int busyMs = qEnvironmentVariableIntValue(PeerBusyVariable); busyMs > 0)
        BookDatabase::SetBusyTimeout(busyMs);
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
        if (reply != Answered)
            std::cout << "PEER " << reply << std::endl;
        if (quitting)
            break;
    }
    window->close();
}

} // namespace

// ---------------------------------------------------------------------------
// The test's side of the pipe.

Peer::Peer(const std::string& book, const char* name, int busyTimeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(PeerBookVariable, QString::fromStdString(book));
    environment.insert(PeerUserVariable, name);
    environment.insert(PeerBusyVariable, QString::number(busyTimeoutMs));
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
    Post(command);
    return Reply();
}

void Peer::Post(const std::string& command)
{
    process_.write((command + "\n").c_str());
    // Sent now, not when the answer is waited for: the peers run at once.
    process_.waitForBytesWritten();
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

std::string Peer::Reply(int waitMs)
{
    for (;;) {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(waitMs))
                return "no answer: " + output_ + process_.readAll().toStdString();
        const std::string line = process_.readLine().toStdString();
        if (line.rfind("PEER ", 0) == 0)
            return line.substr(5, line.find_last_not_of("\r\n") - 4);
        output_ += line; // the peer's own test output, kept for a failure

    }
}

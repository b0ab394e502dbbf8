#pragma once
// The main window: toolbar, menu bar, page tree on the left, the page view on
// the right with its scroll bars, the splitter between them and the status
// line. It lives from start to end of the program. It is the page engine's
// window (EditingPort, installed while it lives), parents the grid's page
// view, and runs every command through its CommandTable.
#include "books/ProgramStop.h"
#include "grid/PageView.h"
#include "mainwindow/CommandTable.h"
#include "pages/EditingPort.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class Command;
class MessageHook;
class PageSyncTimer;
class ProgressBar;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollBar;
class TreeView;
class VScroll;

// What the window needs of the cell editor Text1, which the editing code
// owns; every hook is optional (an absent editor is empty and closed).
struct CellEditorHooks {
    QWidget* widget = nullptr;               // Text1: its wheel turns scroll the grid
    std::function<std::string()> text;       // Text1.Text
    std::function<std::string()> tag;        // Text1.Tag: the cell address, "" = none
    std::function<void()> close;             // hide Text1, Label3, Shape4, List1; clear the tag
    std::function<void(int)> followHorizontalScroll; // List1 after HScroll1 moved (value)
    std::function<void(int, int, const std::string&)> offer; // column, page row, a text typed again
    std::function<std::optional<std::string>()> startCell;   // the cell Text1's text started from
    std::function<void(int)> entryRefreshed;                 // page row that took in the book's row
    std::function<void()> bringIntoView;                     // Text1 scrolled into view on its cell
};

// The grid's hover marks, which the hover code owns: the window's hover
// timers call these once the pointer has left the area.
struct HoverHooks {
    std::function<void()> hideGrid;     // Shape1 and the add-entry hint Label1
    std::function<void()> hideRowStrip; // Shape2
    std::function<void()> hideHeader;   // Shape3 (the window hides Image2 itself)
};

class Form1 : public QWidget, public EditingPort, public ProgramStopPort {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    CommandTable& Commands() { return *commands_; }

    // The closed state: book menus, 帐本关闭 and toolbar buttons 1–21 off,
    // the page view and the tree disabled, nothing of the closed book left on
    // screen (tree emptied, strips and header texts cleared, scroll bars at
    // 0), the welcome text in the grid. It does not close the book (the close
    // command does, then calls this).
    void EnterClosedState();
    // The open state for a book already open with a logged-in user: menus,
    // buttons 1–21, the tree and the page view on, and the page stored under
    // "页号" shown (CurrentPage starts at −1, so nothing is saved first).
    void EnterOpenState();
    bool BookIsOpen() const { return commands_->BookOpen(); }
    // What the open state shows, once set (the page tree builds itself and
    // clicks the stored page's node) in place of the page "页号".
    void SetOpenPageShower(std::function<void()> shower) { openPageShower_ = std::move(shower); }

    // 窗口状态: the page view and every top menu on or off.
    void 窗口状态(bool enabled);

    // The log and the messages of the open book, for every window that
    // writes them (Form1Books.cpp; the books library does the work).
    void 创建日志(const std::string& text);
    void 创建提醒(const std::string& sender, const std::string& receiveDate, const std::string& receiver,
                  const std::string& title, const std::string& content);
    bool 自动升级提醒数据库();
    void 查看提醒();

    // The layout (the Resize handler), also run by the splitter and start-up.
    void FormResize();
    int SplitterLeft() const;

    // The cell editor's window side, filled in by the editing code.
    void SetCellEditor(CellEditorHooks hooks);
    void SetHoverHooks(HoverHooks hooks) { hover_ = std::move(hooks); }

    // Controls.
    Command* ToolTab(int index) const { return toolTab_.at(static_cast<std::size_t>(index)); }
    // The toolbar buttons that stay pressed: the lock (down while entries may
    // not be changed) and the sync switch.
    static constexpr int LockButton = 8;
    static constexpr int SyncSwitchButton = 24;
    // Lets the sync switch up: the page is about to change, and the sync must
    // not reload it for its row count meanwhile.
    void ReleaseSyncSwitch();
    TreeView* TreeView1() const { return tree_; }
    QLineEdit* Text2() const { return text2_; }
    QLineEdit* Text3() const { return text3_; }
    QComboBox* Combo2() const { return combo2_; }
    Command* Command1() const { return command1_; }
    QWidget* Picture1() const { return picture1_; }
    QWidget* Picture4() const { return picture4_; }
    QFrame* Line1() const { return line1_; }
    VScroll* VScroll1() const { return vscroll_; }
    // Scrolls the rows to `value` entries past the first and draws them. While
    // the bar is hidden (a page short enough to fit) the rows stay where they
    // are drawn and the value stays 0: nothing moves them under the cell
    // editor unseen.
    void ScrollRows(int value);
    QScrollBar* HScroll1() const { return hscroll_; }
    ProgressBar* 进度条1() const { return progress_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    QMenu* Menu(const std::string& name) const;
    // The client area under the menu bar, in which the layout places controls.
    QWidget* ClientArea() const { return client_; }
    PageView& PageView1() { return *pageView_; }
    // The page view's drawing members, as other windows call them on the main window.
    void 显示() { pageView_->显示(); }
    void 显示栏目() { pageView_->显示栏目(); }
    void 显示帐头() { pageView_->显示帐头(); }
    void 显示序号() { pageView_->显示序号(); }
    void 帐目总宽设置() { pageView_->帐目总宽设置(); }
    // The tooltip a toolbar button shows (and echoes into Text2).
    std::string ToolTipOf(int index) const { return toolTips_.at(static_cast<std::size_t>(index)); }

    QTimer& Timer1() { return timer1_; }
    QTimer& Timer2() { return timer2_; }
    QTimer& Timer3() { return timer3_; }
    QTimer& Timer4() { return timer4_; }
    QTimer& Timer5() { return timer5_; }
    PageSyncTimer& Timer6() { return *syncTimer_; }
    const std::string& Timer5Tag() const { return timer5Tag_; }

    // What the mouse wheel scrolls: 0 nothing, 1 the page tree, 2 the page view.
    int WheelTarget = 0;
    int LastClickedNode = -1;
    // A wheel notch as the message hooks report it.
    void WheelTurned(int keyState, bool forward, int x, int y);

    // The deferred message (Timer5): shown 100 ms later in a box titled "出错".
    void ShowDeferredRefusal(const std::string& text) override;

    // The eighth wrong password: the program ends through the normal close
    // path, queued so that the dialog that counted the miss closes first.
    void StopProgram() override;

    // --- the page engine's window (EditingPort) ---------------------------
    void SetWindowEnabled(bool enabled) override { 窗口状态(enabled); }
    void StopSyncTimer() override;
    void StartSyncTimer() override;
    void CloseCellEditor() override;
    void ClearGrid() override;
    void HideVerticalScroll() override;
    void SetVerticalScroll(bool visible, int maximum, int value) override;
    void ShowProgress(const std::string& caption, int minimum, int maximum) override;
    void SetProgress(int value) override;
    void HideProgress() override;
    void ShowNormalPointer() override;
    void ShowBusyPointer() override;
    void ProcessPendingEvents() override;
    void SetUndoRedoTips(const std::string& undoTip, const std::string& redoTip) override;
    void RecomputeTotalWidth() override;
    void CloseBookAfterFatalError() override;
    void CloseCategoryWindows() override;
    std::string CellEditorText() override;
    std::string CellEditorTag() override;
    void OfferCellText(int column, int row, const std::string& text) override;
    std::optional<std::string> CellEditorStartCell() override;
    void CellEditorEntryRefreshed(int row) override;
    void BringCellEditorIntoView() override;
    bool AllowModificationChecked() override;
    void LockModification() override;
    bool CopyPreviousEntryChecked() override;
    int VerticalScrollValue() override;
    int VisibleRowCount() override;
    void RedrawColumnStrip() override;
    void RedrawRows() override;
    bool SyncSwitchDown() override;
    void MarkPageNode(int page, bool marked) override;
    void RepaintPageTree() override;
    int PageNodeCount() override;
    std::string PageNodeText(int page) override;
    void RedrawHeader() override;
    int VerticalScrollMaximum() override;
    int HorizontalScrollValue() override;
    int HorizontalScrollMaximum() override;
    void SetHorizontalScroll(int maximum, int value) override;
    void SetRedrawSuppressed(bool suppressed) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildToolbar();
    void BuildMenus();
    void BuildTimers();
    void ConnectPageView();
    void Load();
    void ApplyStoredGeometry();
    // The window, frame included, inside the screen's available area, centred.
    void FitToScreen();
    void StartupTick();
    void ReadStartupOptions();
    void Unload();
    void SaveGeometry();
    void PlacePageView();
    void ClearPageView();
    void SyncToolbarStates();
    void ClickToolTab(int index);
    void EchoToolTip(int index);
    void ClickPin();
    void ChooseDateRange();
    void HorizontalChange();
    void VerticalChange();
    void SplitterPress(QMouseEvent* event);
    void SplitterMove(QMouseEvent* event);
    void SplitterRelease();
    void HoverTick2();
    void HoverTick3();
    void HoverTick4();
    void ShowDeferredMessage();
    void HideGridHover();
    bool PageHoldsFocus() const;
    bool IsShortcutOfEnabledCommand(const QKeyEvent& key) const;
    bool TextBoxKeepsKey(const QWidget& widget, const QKeyEvent& key) const;

    CommandTable* commands_ = nullptr; // a child of the window
    QMenuBar* menuBar_ = nullptr;
    std::map<std::string, QMenu*> menus_;
    QWidget* client_ = nullptr;
    std::array<Command*, 25> toolTab_{};
    std::array<std::string, 25> toolTips_;
    QFrame* line1_ = nullptr;
    QLineEdit* text3_ = nullptr;
    TreeView* tree_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QWidget* picture4_ = nullptr;
    QWidget* picture1_ = nullptr;
    Command* command1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    VScroll* vscroll_ = nullptr;
    QScrollBar* hscroll_ = nullptr;
    ProgressBar* progress_ = nullptr;
    std::unique_ptr<PageView> pageView_;
    MessageHook* hook1_ = nullptr;
    MessageHook* hook2_ = nullptr;
    CellEditorHooks editor_;
    HoverHooks hover_;
    std::function<void()> openPageShower_;

    QTimer timer1_, timer2_, timer3_, timer4_, timer5_;
    PageSyncTimer* syncTimer_ = nullptr;
    std::string timer5Tag_;

    int splitterLeft_ = 0;
    double splitterGrabX_ = 0;
    bool splitterHeld_ = false;
    bool unloaded_ = false;
    // The page view held the keyboard focus when 窗口状态 disabled it.
    bool pageLostFocus_ = false;
    EditingPort* previousPort_ = nullptr;
    ProgramStopPort* previousStopPort_ = nullptr;
};

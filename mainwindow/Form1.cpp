/*
 * Builds the main window and connects its menus, toolbar, keys, mouse and scroll bars to the
 * command table and the page view. Construction creates the command table and controls first, then
 * Load sets the designed size, the closed state and the stored geometry, and a short timer
 * finishes the start once the event loop runs. From then on the window moves between a closed and
 * an open state, which decide what is enabled and whether a layout also redraws the page.
 * FormResize is the one place that lays out the client area, driven by the window size and
 * splitterLeft_. Closing passes through Unload, which runs its work once.
 */
#include "mainwindow/Form1.h"

#include "controls/Command.h"
#include "controls/ProgressBar.h"
#include "controls/TreeView.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/SettingsFile.h"
#include "core/dialogs/MessageHook.h"
#include "core/dialogs/UpdaterLaunch.h"
#include "mainwindow/BookSession.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/ShellCommands.h"
#include "mainwindow/TextBoxKeys.h"
#include "mainwindow/ToolPictures.h"
#include "core/storage/BookSettings.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

#include <exception>
#include <utility>

namespace {

// Left edges of the toolbar buttons, by index.
constexpr std::array<int, ToolButtonCount> ToolLefts = {14,  38,  60,  84,  106, 138, 160, 184, 214,
                                                        236, 260, 290, 314, 336, 368, 392, 414, 436,
                                                        460, 488, 516, 540, 596, 618, 572};

// Shown in this order in Combo2, and DefaultDateRange is an index into it: counted from 0, entry 4
// is "最近1月".
const char* const DateRanges[] = {"显示全部", "今天", "最近3天", "最近7天", "最近1月",
                                  "最近2月", "最近3月", "最近6月", "最近1年"};
constexpr int DefaultDateRange = 4;

const char* const WindowSection = "窗口";

QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent)
{
    // Comes first because the toolbar and the menus are built from its commands.
    commands_ = new CommandTable(this);
    BuildControls();
    BuildToolbar();
    BuildMenus();
    BuildTimers();
    ConnectPageView();
    // Runs after BuildMenus has connected commandAdded, so a command added from here on still gets
    // its menu entry.
    InstallShellCommands(*this);
    // The port that was active before is remembered, so the destructor can put it back.
    previousPort_ = SetEditPort(this);
    previousStopPort_ = SetProgramStopPort(this);
    // Must be last: it uses the controls, the timers and the page view made above.
    Load();
}

Form1::~Form1()
{
    // The former port is restored only if this window is still the active one; a port installed
    // later by someone else stays in place.
    if (&EditPort() == static_cast<EditingPort*>(this))
        SetEditPort(previousPort_);
    if (&StopPort() == static_cast<ProgramStopPort*>(this))
        SetProgramStopPort(previousStopPort_);
    timer1_.stop();
    timer5_.stop();
}

// ---- construction ------------------------------------------------------------

void Form1::BuildControls()
{
    menuBar_ = new QMenuBar(this);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Form1Client"));
    // Without mouse tracking, moves arrive only while a button is held, and the hover and wheel
    // target handling in eventFilter would miss the rest.
    client_->setMouseTracking(true);
    client_->installEventFilter(this);

    line1_ = new QFrame(client_);
    line1_->setFrameShape(QFrame::HLine);
    line1_->setFrameShadow(QFrame::Sunken);

    text3_ = new QLineEdit(client_);
    text3_->setObjectName(QStringLiteral("Text3"));
    tree_ = new TreeView(client_);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setMouseTracking(true);
    tree_->installEventFilter(this);

    combo2_ = new QComboBox(client_);
    combo2_->setObjectName(QStringLiteral("Combo2"));

    picture4_ = new QWidget(client_);
    picture4_->setObjectName(QStringLiteral("Picture4"));
    picture4_->setCursor(Qt::SizeHorCursor);
    picture4_->setAutoFillBackground(true);
    picture4_->setMouseTracking(true);
    picture4_->installEventFilter(this);

    picture1_ = new QWidget(client_);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setMouseTracking(true);
    picture1_->installEventFilter(this);

    command1_ = new Command(client_, QStringLiteral("Command1"));
    command1_->model().SetCaption("");
    command1_->model().Set复选(true);
    command1_->model().Set按钮类型(8);
    command1_->model().Set正常图(ControlPicture::fromImage(PinPicture()));
    command1_->setToolTip(QStringLiteral("将窗体设置为“总在最前面”的窗体"));
    connect(command1_, &Command::Click, this, &Form1::ClickPin);

    text2_ = new QLineEdit(client_);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setFrame(false);
    // A status line in the shape of a text box: it shows hints, cannot be edited and never takes
    // the keyboard focus from the page.
    text2_->setReadOnly(true);
    text2_->setFocusPolicy(Qt::NoFocus);
    QPalette status = text2_->palette();
    status.setColor(QPalette::Text, status.color(QPalette::Highlight));
    status.setColor(QPalette::Base, status.color(QPalette::HighlightedText));
    text2_->setPalette(status);

    pageView_ = std::make_unique<PageView>(picture1_);
    vscroll_ = new VScroll(picture1_);
    vscroll_->setObjectName(QStringLiteral("VScroll1"));
    vscroll_->SetMin(0);
    vscroll_->SetLargeChange(10);
    vscroll_->hide();
    connect(vscroll_, &VScroll::Change, this, &Form1::VerticalChange);
    hscroll_ = new QScrollBar(Qt::Horizontal, picture1_);
    hscroll_->setObjectName(QStringLiteral("HScroll1"));
    hscroll_->setPageStep(10);
    // A placeholder range; PlacePageView sets the real maximum once the width of the entries and
    // of the bar is known.
    hscroll_->setRange(0, 1);
    connect(hscroll_, &QScrollBar::valueChanged, this, &Form1::HorizontalChange);

    progress_ = new ProgressBar(client_);
    progress_->hide();
}

void Form1::BuildToolbar()
{
    for (int i = 0; i < ToolButtonCount; ++i) {
        auto* button = new Command(client_, QStringLiteral("ToolTab(%1)").arg(i));
        // A click runs the command and leaves the keyboard focus where the
        // user works; the keys reach the button only when tabbed to.
        button->setFocusPolicy(Qt::TabFocus);
        CommandModel& model = button->model();
        model.SetCaption(""); // a picture each, no caption
        model.Set按钮类型(8);
        model.Set背景色(Rgb(244, 244, 244));
        model.Set手形指针(true);
        model.Set正常图(ControlPicture::fromImage(ToolPicture(i)));
        // Only these two buttons keep a pressed state; the others just run their command.
        if (i == LockButton || i == SyncSwitchButton)
            model.Set复选(true);
        // The lock button starts pressed; SyncToolbarStates later derives its state from the
        // command table.
        if (i == LockButton)
            model.Set复选值(true);
        // Index order is not screen order: button 24 stands at 572, left of buttons 22 and 23 at
        // 596 and 618.
        button->setGeometry(ToolLefts[static_cast<std::size_t>(i)], 4, 19, 19);
        const std::string command = commands_->CommandOfButton(i);
        // May be null for a button without a known command, which then gets an empty tool tip. The
        // sync switch has its own fixed text.
        const CommandInfo* info = commands_->Find(command);
        toolTips_[static_cast<std::size_t>(i)] =
            i == SyncSwitchButton ? "同步：自动加载帐目（用于多台电脑同时开启1个帐本时,当帐条数量发生改变时）"
                                  : (info ? info->toolTip : std::string());
        button->setToolTip(Q(toolTips_[static_cast<std::size_t>(i)]));
        // The index is captured by value, because the loop variable is gone when the click comes.
        connect(button, &Command::Click, this, [this, i] { ClickToolTab(i); });
        connect(button, &Command::MouseMove, this, [this, i](int&, int&, float&, float&) { EchoToolTip(i); });
        toolTab_[static_cast<std::size_t>(i)] = button;
    }
    // Connected after the loop, when each button that SyncToolbarStates touches exists.
    connect(commands_, &CommandTable::statesChanged, this, &Form1::SyncToolbarStates);
}

void Form1::BuildMenus()
{
    for (const char* name : MainMenuNames) {
        QMenu* menu = menuBar_->addMenu(Q(MainMenuCaption(name)));
        menu->setObjectName(Q(name));
        menus_[name] = menu;
    }
    for (const std::string& name : commands_->Names()) {
        const CommandInfo* info = commands_->Find(name);
        // A command that names none of the main menus gets no entry but stays in the command
        // table.
        if (auto found = menus_.find(info->menu); found != menus_.end())
            found->second->addAction(commands_->Action(name));
    }
    // Commands registered after this point join their menus the same way, at the end.
    connect(commands_, &CommandTable::commandAdded, this, [this](const QString& name) {
        const CommandInfo* info = commands_->Find(name.toStdString());
        if (auto found = menus_.find(info->menu); found != menus_.end())
            found->second->addAction(commands_->Action(info->name));
    });
    // Keeps the menu titles in step: whenever command states change, each title is enabled or
    // greyed by what MenuEnabled says of it.
    connect(commands_, &CommandTable::statesChanged, this, [this] {
        for (auto& [name, menu] : menus_)
            menu->menuAction()->setEnabled(commands_->MenuEnabled(name));
    });
    // Menu shortcuts act wherever the focus is inside the window, also where
    // a text box would otherwise take the key for itself, except the keys a
    // text box keeps for its own text.
    qApp->installEventFilter(this);
}

void Form1::BuildTimers()
{
    // Fires once, shortly after the constructor returns, so the rest of the start runs from the
    // event loop.
    timer1_.setSingleShot(true);
    timer1_.setInterval(10);
    connect(&timer1_, &QTimer::timeout, this, &Form1::StartupTick);
    // These timers poll the cursor position. That also notices a cursor that has left for another
    // window, from which no move event arrives here.
    for (QTimer* hover : {&timer2_, &timer3_, &timer4_})
        hover->setInterval(100);
    connect(&timer2_, &QTimer::timeout, this, &Form1::HoverTick2);
    connect(&timer3_, &QTimer::timeout, this, &Form1::HoverTick3);
    connect(&timer4_, &QTimer::timeout, this, &Form1::HoverTick4);
    timer5_.setInterval(100);
    connect(&timer5_, &QTimer::timeout, this, &Form1::ShowDeferredMessage);
    syncTimer_ = new PageSyncTimer(this);
    // A refused command hands its text to timer5_ instead of opening a message box in the middle
    // of the command.
    commands_->SetRefusalSink([this](const std::string& text) { ShowDeferredRefusal(text); });
}

// Gives the page view access to the window through callbacks. They read the controls when called,
// so the page view sees current values and needs no knowledge of Form1.
void Form1::ConnectPageView()
{
    PageViewHost& host = pageView_->host;
    host.verticalValue = [this] { return vscroll_->value(); };
    host.horizontalValue = [this] { return hscroll_->value(); };
    host.horizontalBarWidth = [this] { return hscroll_->width(); };
    host.setHorizontalMaximum = [this](int maximum) { hscroll_->setMaximum(maximum); };
    host.clientSize = [this] { return client_->size(); };
    host.outerWidthTwips = [this] { return width() * TwipsPerPixel; };
    host.showHint = [this](const std::string& hint) { text2_->setText(Q(hint)); };
    // The page view's boxes hand wheel turns on to the window's hook, and a
    // mouse move over them makes the page view the wheel's target.
    for (PictureBox* box : {pageView_->Picture3, pageView_->Picture2, pageView_->Picture6, pageView_->Picture5}) {
        // An ignored wheel event travels on to the parent widget, which lets it get past these
        // boxes.
        connect(box, &PictureBox::wheelTurned, this, [](QWheelEvent* event) { event->ignore(); });
        connect(box, &PictureBox::mouseMoved, this, [this](QMouseEvent*) { WheelTarget = 2; });
    }
}

// ---- Load and the start-up timer -----------------------------------------------

void Form1::Load()
{
    setWindowTitle(Q(BookSession::ProgramTitle()));
    RecreateArray(PageEntries, 0);
    hook1_ = new MessageHook(this);
    hook1_->限制窗口大小(0, 0, MinimumWindowWidth, MinimumWindowHeight);
    hook1_->被拦截ID(this);
    hook1_->开始拦截消息();
    connect(hook1_, &MessageHook::wheelTurned, this, &Form1::WheelTurned);
    // Only created here; SetCellEditor attaches it to the editor's widget. Both hooks lead to
    // WheelTurned, so the wheel also works over an open cell editor.
    hook2_ = new MessageHook(this);
    connect(hook2_, &MessageHook::wheelTurned, this, &Form1::WheelTurned);
    setMinimumSize(MinimumWindowWidth, MinimumWindowHeight);

    // Set before the resize, since a resize may run the layout, which reads it.
    splitterLeft_ = DesignedSplitter;
    resize(RoundEven(DesignedWidthTwips / double(TwipsPerPixel)), RoundEven(DesignedHeightTwips / double(TwipsPerPixel)));
    EnterClosedState();
    for (const char* range : DateRanges)
        combo2_->addItem(QString::fromUtf8(range));
    connect(combo2_, &QComboBox::activated, this, &Form1::ChooseDateRange);
    combo2_->setCurrentIndex(DefaultDateRange);
    // Called by hand because QComboBox emits `activated` only for a choice by the user. Each start
    // therefore stores the default range.
    ChooseDateRange();
    LastClickedNode = -1;
    // Needs the designed size already in place, because a stored value that is not accepted leaves
    // that size as it is.
    ApplyStoredGeometry();
    CustomerDateRange = "最近1月";
    pageView_->RowBottoms.assign(1, 0);
    timer3_.start();
    timer4_.start();
    timer1_.start();
}

void Form1::ApplyStoredGeometry()
{
    const std::string file = SettingsFilePath();
    const QSize screen = this->screen() ? this->screen()->size() : QSize(1024, 768);
    // Width and height are judged separately, so one bad record does not discard the other.
    if (auto w = AcceptedWidthTwips(IniRead(file, WindowSection, "宽度", IniNoRecord), screen.width() * TwipsPerPixel))
        resize(RoundEven(*w / double(TwipsPerPixel)), height());
    if (auto h = AcceptedHeightTwips(IniRead(file, WindowSection, "高度", IniNoRecord), screen.height() * TwipsPerPixel))
        resize(width(), RoundEven(*h / double(TwipsPerPixel)));
    FitToScreen();
    // Read after FitToScreen, because the splitter is checked against the width the window finally
    // has.
    if (auto s = AcceptedSplitter(IniRead(file, WindowSection, "中间", IniNoRecord), width()))
        splitterLeft_ = *s;
    // A changed splitter position causes no resize event, so the layout is run explicitly.
    FormResize();
}

// Moves and, if needed, shrinks the window so that it fits the screen's available area together
// with its frame.
void Form1::FitToScreen()
{
    QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect frame = frameGeometry(), client = geometry();
    // The frame widths follow from the difference between outer and inner rectangle. Before the
    // window system has framed the window both can be equal, which gives margins of 0.
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
    // Takes the larger value on each side, so a frame not known yet is covered by the assumed one,
    // while a thicker real frame still counts in full.
    const QMargins margins(std::max(known.left(), AssumedWindowFrame.left()),
                           std::max(known.top(), AssumedWindowFrame.top()),
                           std::max(known.right(), AssumedWindowFrame.right()),
                           std::max(known.bottom(), AssumedWindowFrame.bottom()));
    // setGeometry places the area inside the frame, which is why the margins have to be passed
    // along.
    setGeometry(PlaceMainWindow(size(), margins, screen->availableGeometry()));
}

void Form1::StartupTick()
{
    timer1_.stop();
    try {
        ReadStartupOptions();
        // Any result other than 0 closes the window here, before the book management command can
        // run.
        if (LaunchUpdater(98, static_cast<std::uint64_t>(winId()), true) != 0) {
            close();
            return;
        }
        FormResize();
        commands_->RunHandler("帐本管理");
    } catch (const std::exception& error) {
        // An exception must not leave a slot called by Qt's event loop, so it is reported here and
        // the window stays open.
        出错报告::报告("480", "Timer1_Timer", "刚开启软件", error.what());
    }
}

void Form1::ReadStartupOptions()
{
    const std::string file = SettingsFilePath();
    // Anything stored other than "0" counts as on; a missing record counts as off.
    AlwaysOnTop = IniRead(file, WindowSection, "窗口在最前", "0") != "0";
    command1_->Set复选值(AlwaysOnTop);
    if (AlwaysOnTop)
        SetTopmost(this, true);
    const char* mirrorKeys[] = {"镜像文件夹1", "镜像文件夹2"};
    for (int i = 0; i < 2; ++i) {
        const std::string folder = IniRead(file, "保存", mirrorKeys[i], IniNoRecord);
        // Without a record the folder keeps its present value, whereas a stored value always
        // replaces it.
        if (folder != IniNoRecord)
            MirrorFolders[static_cast<std::size_t>(i)] = folder;
    }
    // Text that is not a number is treated like 0, so a damaged setting switches the option off.
    auto option = [&](const char* key) { return StoredNumber(IniRead(file, "显示", key, "0")).value_or(0) != 0; };
    ShowCustomerNumbers = option("显示客户编号");
    ShowGoodsNumbers = option("显示物品编号");
    ShowColumnNumbers = option("显示栏目编号");
    CachePagesOption = option("缓存页内容");
}

// ---- closed and open states ------------------------------------------------------

void Form1::EnterClosedState()
{
    // Comes first, because the toolbar states set further down are derived from the command table.
    commands_->SetBookOpen(false);
    picture1_->setEnabled(false);
    tree_->C_清空();
    tree_->SetEnabled(false);
    // The old page is wiped before the welcome display is drawn, otherwise the wipe would remove
    // that as well.
    ClearPageView();
    pageView_->ShowWelcome();
    SyncToolbarStates();
    // Without a page the window holds the keyboard focus itself: a window
    // without a focus box would give it to the first box of its tab order,
    // the page tree's search box, once it is active.
    if (!focusWidget())
        setFocus();
}

void Form1::ClearPageView()
{
    PageView& view = *pageView_;
    for (PictureBox* strip : {view.Picture3, view.Picture2, view.Picture5}) {
        strip->Cls();
        strip->Refresh();
    }
    for (HeaderItemLabel* label : {view.Label2[1], view.Label2[2]}) {
        label->clear();
        label->hide();
    }
    // Both bars go back to 0 without running their change handlers: no
    // redraw of a book that is gone.
    {
        const QSignalBlocker quietVertical(vscroll_);
        const QSignalBlocker quietHorizontal(hscroll_);
        vscroll_->SetValue(0);
        hscroll_->setValue(0);
    }
    vscroll_->hide();
    // Normally HorizontalChange moves this box with the scroll bar. Its signal was blocked above,
    // so the box is put back by hand.
    view.Picture6->move(GridLeft(0), view.Picture6->y());
}

void Form1::EnterOpenState()
{
    commands_->SetBookOpen(true);
    picture1_->setEnabled(true);
    tree_->SetEnabled(true);
    SyncToolbarStates();
    // Reset before the page is shown, so that no page index of an earlier book carries over into
    // the new one.
    CurrentPage = -1;
    if (openPageShower_)
        openPageShower_();
    // With the book now marked open, the layout also draws the page and sets the horizontal scroll
    // range.
    FormResize();
    pageView_->TakeFocus();
}

// Asks for the window's own focus widget, which is known even while another window is active.
bool Form1::PageHoldsFocus() const
{
    const QWidget* focus = focusWidget();
    return focus && picture1_->isAncestorOf(focus);
}

void Form1::窗口状态(bool enabled)
{
    // The page view, disabled, drops the keyboard focus it holds: the page
    // takes it back once enabled, unless the user has put it elsewhere
    // meanwhile.
    if (!enabled && PageHoldsFocus())
        pageLostFocus_ = true;
    // Enabling the window does not enable the page without a book: the page view needs both.
    picture1_->setEnabled(enabled && commands_->BookOpen());
    commands_->SetMenusEnabled(enabled);
    // std::exchange clears the note as it is read, and only in an enabling call. Several disabling
    // calls in a row therefore keep it, and the focus is given back at most once.
    if (enabled && std::exchange(pageLostFocus_, false) && !focusWidget() && picture1_->isEnabled())
        pageView_->TakeFocus();
}

void Form1::SyncToolbarStates()
{
    for (int i = 0; i < ToolButtonCount; ++i) {
        // The sync switch belongs to no command, so the command table has no state for it.
        if (i == SyncSwitchButton)
            continue;
        const std::string command = commands_->CommandOfButton(i);
        ToolTab(i)->SetEnabled(commands_->IsButtonEnabled(command));
    }
    // The lock is the opposite of the command: with "帐目允许修改" unchecked the button is pressed.
    ToolTab(LockButton)->Set复选值(!commands_->IsChecked("帐目允许修改"));
}

// ---- toolbar, pin and date range ------------------------------------------------

void Form1::ClickToolTab(int index)
{
    if (index == SyncSwitchButton)
        return; // its pressed state is the sync switch
    const std::string command = commands_->CommandOfButton(index);
    commands_->RunFromButton(command);
    // Run also when the command changed nothing, so the lock button shows the command's state and
    // not merely that it was clicked.
    SyncToolbarStates();
}

void Form1::EchoToolTip(int index)
{
    text2_->setText(Q(toolTips_[static_cast<std::size_t>(index)]));
}

void Form1::ClickPin()
{
    // The flag is the master: it is flipped here, then imposed on the button, the settings and the
    // window, so the three cannot drift apart.
    AlwaysOnTop = !AlwaysOnTop;
    command1_->Set复选值(AlwaysOnTop);
    IniWrite(SettingsFilePath(), WindowSection, "窗口在最前", AlwaysOnTop ? "1" : "0");
    SetTopmost(this, AlwaysOnTop);
}

void Form1::ChooseDateRange()
{
    // Stores the visible caption and not the index, so the record depends on the wording in
    // DateRanges.
    IniWrite(SettingsFilePath(), WindowSection, "客户管理项", combo2_->currentText().toStdString());
}

// ---- layout ---------------------------------------------------------------------

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Menu bar and client area are plain children without a layout object, so the client area is
    // fitted below the menu bar by hand.
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    client_->setGeometry(0, menuHeight, width(), height() - menuHeight);
    FormResize();
}

int Form1::SplitterLeft() const { return splitterLeft_; }

void Form1::FormResize()
{
    // A minimized window has no useful size; the controls keep their places until it is restored.
    if (isMinimized())
        return;
    const std::optional<MainLayoutRects> layout = LayoutMainWindow(client_->width(), client_->height(), splitterLeft_);
    // No layout for this size means that everything stays where it was.
    if (!layout)
        return;
    picture4_->setGeometry(layout->Picture4);
    text3_->setGeometry(layout->Text3);
    tree_->setGeometry(layout->TreeView1);
    combo2_->setGeometry(layout->Combo2);
    // The page area can be missing from an otherwise valid layout; it then keeps its former
    // rectangle.
    if (layout->Picture1)
        picture1_->setGeometry(*layout->Picture1);
    command1_->setGeometry(layout->Command1);
    text2_->setGeometry(layout->Text2);
    line1_->setGeometry(0, 0, layout->Line1Right, 2);
    // Must come before the drawing below, which relies on the page view's new size.
    PlacePageView();
    if (commands_->BookOpen()) {
        pageView_->显示();
        // Called directly because a resize need not change the scroll value, and then no signal
        // would redraw the columns.
        HorizontalChange();
    }
}

void Form1::PlacePageView()
{
    const int P = picture1_->width();
    const int Q = picture1_->height();
    const PageViewRects rects = LayoutPageView(P, Q, hscroll_->value());
    pageView_->Place(P, Q);
    vscroll_->setGeometry(rects.VScroll1);
    hscroll_->setGeometry(rects.HScroll1);
    vscroll_->raise();
    hscroll_->raise();
    // Done after the bar has its new geometry, since its width enters the calculation. If the
    // maximum drops below the current value, Qt lowers the value too, and HorizontalChange runs
    // through the signal.
    hscroll_->setMaximum(HorizontalMaximumForLayout(pageView_->TotalEntryWidth, hscroll_->width()));
}

// ---- splitter -------------------------------------------------------------------

void Form1::SplitterPress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    splitterHeld_ = true;
    // Raised and highlighted so that the bar stays visible above its neighbours during the drag;
    // SplitterRelease undoes both.
    picture4_->raise();
    QPalette palette = picture4_->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
    picture4_->setPalette(palette);
    // Remembers where inside the bar it was gripped, so it does not jump to the pointer on the
    // first move.
    splitterGrabX_ = RoundEven(event->position().x());
}

void Form1::SplitterMove(QMouseEvent* event)
{
    HideGridHover();
    // The button state is tested besides the flag, so a release that never arrived here does not
    // leave the bar stuck to the pointer.
    if (!splitterHeld_ || !(event->buttons() & Qt::LeftButton))
        return;
    // The event position is relative to the bar, which itself moves, so the present left edge and
    // the grip point are needed to find the new edge.
    splitterLeft_ = DraggedSplitterLeft(splitterLeft_, event->position().x(), splitterGrabX_, client_->width());
    FormResize();
}

void Form1::SplitterRelease()
{
    splitterHeld_ = false;
    picture4_->setPalette(QPalette());
    picture4_->lower();
}

// ---- scroll bars and the wheel --------------------------------------------------

void Form1::HorizontalChange()
{
    // isVisibleTo ignores hidden parents, so the handler still works before the window is shown;
    // it stops only when the bar itself is hidden.
    if (!hscroll_->isVisible() && !hscroll_->isVisibleTo(picture1_))
        return;
    const int value = hscroll_->value();
    pageView_->显示栏目();
    pageView_->Picture6->move(GridLeft(value), pageView_->Picture6->y());
    // An open cell editor is a widget of its own and has to be moved along with the grid.
    if (editor_.followHorizontalScroll)
        editor_.followHorizontalScroll(value);
    pageView_->Picture6->update();
}

void Form1::VerticalChange()
{
    // RedrawSuppressed lets other code move the bar without a drawing for each step.
    if (vscroll_->isVisibleTo(picture1_) && !pageView_->RedrawSuppressed)
        pageView_->显示();
}

// Goes through the scroll bar, so the redraw follows from its Change signal; with the bar hidden
// the call does nothing.
void Form1::ScrollRows(int value)
{
    if (vscroll_->isVisibleTo(picture1_))
        vscroll_->SetValue(value);
}

void Form1::WheelTurned(int keyState, bool forward, int x, int y)
{
    (void)keyState, (void)x, (void)y;
    try {
        // WheelTarget is set by the latest mouse move: 2 for the page view, 1 for the tree. Any
        // other value drops the wheel turn.
        if (WheelTarget == 2) {
            const int value = vscroll_->value();
            // One notch moves one row, and the ends hold: from 5 a forward turn gives 4, at 0 it
            // does nothing, and a backward turn stops at Max().
            if (forward && value > 0)
                ScrollRows(value - 1);
            else if (!forward && value < vscroll_->Max())
                ScrollRows(value + 1);
        } else if (WheelTarget == 1) {
            tree_->SetV_滚动条(tree_->V_滚动条() + (forward ? -1 : 1));
        }
    } catch (...) {
        // a scroll bar that is not available: the notch is lost
    }
}

// ---- hover timers and the deferred message ---------------------------------------

void Form1::HideGridHover()
{
    // Stops its own poll as well, so nothing is checked while there is no grid hover to hide.
    timer2_.stop();
    if (hover_.hideGrid)
        hover_.hideGrid();
}

void Form1::HoverTick2()
{
    const QPoint p = client_->mapFromGlobal(QCursor::pos());
    const int top = picture1_->y() + pageView_->Picture6->y();
    // The area is smaller than the client: at 800 by 600 pixels the hover ends left of 39, right
    // of 780, below 537 or above the top of Picture6.
    if (p.x() < 39 || p.y() < top || p.x() > client_->width() - 20 || p.y() > client_->height() - 63)
        HideGridHover();
}

void Form1::HoverTick3()
{
    const QPoint p = pageView_->Picture2->mapFromGlobal(QCursor::pos());
    const QWidget* box = pageView_->Picture2;
    // The lowest 40 pixels count as outside: in a box 500 high the strip is hidden once the cursor
    // is below 460.
    if (p.x() < 0 || p.y() < 0 || p.x() > box->width() || p.y() > box->height() - 40) {
        timer3_.stop();
        if (hover_.hideRowStrip)
            hover_.hideRowStrip();
    }
}

void Form1::HoverTick4()
{
    const QPoint p = pageView_->Picture3->mapFromGlobal(QCursor::pos());
    const QWidget* box = pageView_->Picture3;
    // Only the band from 44 to 2 pixels above the lower edge counts as inside, so in a box 100
    // high that is 44 to 98.
    if (p.x() < 0 || p.y() < 44 || p.x() > box->width() || p.y() > box->height() - 2) {
        timer4_.stop();
        pageView_->Image2->hide();
        if (hover_.hideHeader)
            hover_.hideHeader();
    }
}

void Form1::ShowDeferredRefusal(const std::string& text)
{
    // Starting a running timer restarts it, so a second refusal within 100 ms replaces the first
    // text and a single message appears.
    timer5Tag_ = text;
    timer5_.start();
}

void Form1::ShowDeferredMessage()
{
    // The timer repeats, so it is stopped before the message: a box running its own event loop
    // would otherwise let it fire again and open another.
    timer5_.stop();
    ShowMessage(timer5Tag_, "出错", MessageIcon::Error);
}

// ---- events ---------------------------------------------------------------------

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    HideGridHover();
    QWidget::mouseMoveEvent(event);
}

bool Form1::IsShortcutOfEnabledCommand(const QKeyEvent& key) const
{
    const QKeySequence pressed(key.keyCombination());
    for (const std::string& name : commands_->Names()) {
        // Disabled commands do not count, so their keys stay available to the text box. The
        // modifiers must match exactly.
        QAction* action = commands_->Action(name);
        if (action && action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed)
            return true;
    }
    return false;
}

bool Form1::TextBoxKeepsKey(const QWidget& widget, const QKeyEvent& key) const
{
    // The grid's cell editor is a text box too: select all selects its text
    // (also in a locked cell, whose text may still be selected and copied);
    // its copy, cut, paste and undo keys stay the entry commands.
    if (picture1_->isAncestorOf(&widget))
        return IsTextBox(widget) && key.matches(QKeySequence::SelectAll);
    // Outside the page, for instance in the search box above the tree, a box that accepts typing
    // keeps all its editing keys.
    return TakesTyping(widget) && IsTextEditingKey(key);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends this event before it tries shortcuts. Accepting it delivers the key as ordinary
    // typing; ignoring it lets the shortcut run.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto& key = *static_cast<QKeyEvent*>(event);
        // The filter sits on the whole application, so events of other windows and keys that are
        // no shortcut here are let through untouched.
        if (!widget || widget == this || !isAncestorOf(widget) || !IsShortcutOfEnabledCommand(key))
            return false;
        // A key the box keeps goes to the box (a read-only box would let the
        // command have it); any other goes to the command.
        if (TextBoxKeepsKey(*widget, key))
            event->accept();
        else
            event->ignore();
        // Ends the handling here, so the text box cannot accept the key on its own and overrule
        // the decision.
        return true;
    }
    // The application-wide filter sees these events first, and returning true ends them, so the
    // filter installed on the bar itself does not handle them a second time.
    if (watched == picture4_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: SplitterPress(static_cast<QMouseEvent*>(event)); return true;
        case QEvent::MouseMove: SplitterMove(static_cast<QMouseEvent*>(event)); return true;
        case QEvent::MouseButtonRelease: SplitterRelease(); return true;
        default: break;
        }
    } else if (event->type() == QEvent::MouseMove) {
        if (watched == picture1_)
            WheelTarget = 2;
        else if (watched == tree_)
            WheelTarget = 1;
        else if (watched == client_)
            HideGridHover();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Unload ---------------------------------------------------------------------

void Form1::closeEvent(QCloseEvent* event)
{
    Unload();
    QWidget::closeEvent(event);
}

void Form1::Unload()
{
    if (unloaded_)
        return;
    // Set before the work starts, so a close triggered by the command below returns at once
    // instead of running everything twice.
    unloaded_ = true;
    hook1_->停止拦截消息();
    // Also without a book: the close command clears what a failed open left.
    commands_->RunHandler("帐本关闭");
    // Comes after the book is closed and stores the size and splitter position the window has at
    // the end.
    SaveGeometry();
}

void Form1::StopProgram()
{
    // Waits for the event loop, so the caller can finish before the window goes. With `this` as
    // context, nothing runs if the window has been destroyed by then.
    QTimer::singleShot(0, this, [this] {
        // close() comes before the exit because it leads through Unload, which closes the book and
        // saves the geometry.
        close();
        QCoreApplication::exit(0);
    });
}

void Form1::SaveGeometry()
{
    const std::string file = SettingsFilePath();
    // Width and height are stored in twips, the splitter in pixels. ApplyStoredGeometry reads them
    // in the same units, so both must change together.
    IniWrite(file, WindowSection, "宽度", std::to_string(width() * TwipsPerPixel));
    IniWrite(file, WindowSection, "高度", std::to_string(height() * TwipsPerPixel));
    IniWrite(file, WindowSection, "中间", std::to_string(splitterLeft_));
}

// Returns null for a name that is none of the main menus.
QMenu* Form1::Menu(const std::string& name) const
{
    auto found = menus_.find(name);
    return found == menus_.end() ? nullptr : found->second;
}

void Form1::SetCellEditor(CellEditorHooks hooks)
{
    editor_ = std::move(hooks);
    // The hook is released from the former editor before it is set on the new one. Hooks without a
    // widget leave it released, which is how an editor is signed off.
    hook2_->停止拦截消息();
    if (editor_.widget) {
        hook2_->被拦截ID(editor_.widget);
        hook2_->开始拦截消息();
    }
}

// The window's geometry from the settings file, its closed and open states,
// start-up, deferred refusals, the print guard and the toolbar's echo.
#include "MainWindowFixture.h"

#include "controls/Command.h"
#include "controls/TreeView.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/ShellCommands.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

namespace {

// The event is delivered before this returns, so a test can check its effect on the next line. A
// move names no button of its own; whether one is held is told by buttons alone, which is how a
// drag differs from a hover. The point is in the target's own coordinates and may lie outside it.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// One colour all over: nothing drawn on the box.
bool IsPlain(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    // An image without pixels also ends here and counts as plain.
    return true;
}

// Only red, green and blue are compared: the mask drops the alpha byte, so a pixel matches
// whatever its opacity.
bool HasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

// The three values are taken or refused one by one, so a bad width leaves a good height standing:
// 9599 gives the designed 706, while 7500 / 15 still gives 500. The splitter is judged against the
// client width that results: 760 − 260 is 500, so 500 is taken and 501 is not.
TEST_F(MainWindowTest, StoredGeometryIsAppliedWithinItsBoundsAndWrittenBackOnClose)
{
    struct Case {
        const char* width;
        const char* height;
        const char* splitter;
        QSize size;
        int splitterLeft;
    } cases[] = {
        {"9600", "6000", "200", QSize(640, 420), 200},      // 6000 twips is 400 px, below the 420 minimum
        {"9599", "7500", "80", QSize(706, 500), 80},        // width ignored, designed width kept
        {"99999", "abc", "79", QSize(706, 420), DesignedSplitter}, // beyond the screen, not a number, too far left
        // As large as the screen (800 x 800 offscreen): cut so that the frame fits too.
        {"12000", "12000", "160", QSize(800 - 8, 800 - 34), DesignedSplitter},
        {"11400", "", "501", QSize(760, 420), DesignedSplitter},   // splitter beyond client width − 260
        {"11400", "", "500", QSize(760, 420), 500},
    };
    for (const Case& c : cases) {
        WriteIni("窗口", "宽度", c.width);
        WriteIni("窗口", "高度", c.height);
        WriteIni("窗口", "中间", c.splitter);
        Form1& form = MakeWindow();
        EXPECT_EQ(form.size(), c.size) << c.width << " " << c.height;
        EXPECT_EQ(form.SplitterLeft(), c.splitterLeft) << c.splitter;
        EXPECT_TRUE(form.screen()->availableGeometry().contains(form.geometry().marginsAdded(AssumedWindowFrame)));
        // The old window is gone before the next is built; the assignment in MakeWindow alone
        // would build the new Form1 while the old one still stood.
        window.reset();
    }

    // This window still reads the last case's settings: 760 x 420 with the splitter at 500.
    Form1& form = MakeWindow();
    const QRect page = form.Picture1()->geometry();
    form.resize(300, 200); // below the minimum: the window stops there
    EXPECT_EQ(form.size(), QSize(MinimumWindowWidth, MinimumWindowHeight));
    EXPECT_EQ(form.Picture1()->geometry(), page); // too narrow now: the page view stays where it was
    form.resize(720, 480);
    form.close();
    // 720 and 480 pixels times 15; the splitter comes back as the 500 that was read, untouched by
    // the resizing.
    EXPECT_EQ(ReadIni("窗口", "宽度"), "10800");
    EXPECT_EQ(ReadIni("窗口", "高度"), "7200");
    EXPECT_EQ(ReadIni("窗口", "中间"), "500");
}

// The strip is gripped at x = 4, and each move is relative to where the strip then lies. The first
// asks for 404 pixels to the left, far beyond the limit of 80; the second starts from 80 and asks
// for 80 + 900 − 4 = 976, beyond the client width less 260.
TEST_F(MainWindowTest, SplitterDragStopsAtBothLimitsAndLaysOutThePageView)
{
    Form1& form = MakeWindow();
    form.resize(700, 450);
    QWidget* splitter = form.Picture4();
    const int clientWidth = form.ClientArea()->width();

    SendMouse(splitter, QEvent::MouseButtonPress, QPoint(4, 10), Qt::LeftButton);
    SendMouse(splitter, QEvent::MouseMove, QPoint(-400, 10), Qt::LeftButton);
    EXPECT_EQ(form.SplitterLeft(), 80);
    EXPECT_EQ(form.TreeView1()->width(), 80);
    SendMouse(splitter, QEvent::MouseMove, QPoint(900, 10), Qt::LeftButton);
    EXPECT_EQ(form.SplitterLeft(), clientWidth - 260);
    // W is the client width less 8 and S the client width less 260, so 252 − 5 = 247 is left
    // whatever the client width.
    EXPECT_EQ(form.Picture1()->width(), 247); // W − S − 5
    EXPECT_EQ(form.Picture1()->x(), clientWidth - 252);
    SendMouse(splitter, QEvent::MouseButtonRelease, QPoint(4, 10), Qt::NoButton);
    // Moving without the button held moves nothing.
    SendMouse(splitter, QEvent::MouseMove, QPoint(-400, 10), Qt::NoButton);
    EXPECT_EQ(form.SplitterLeft(), clientWidth - 260);
}

TEST_F(MainWindowTest, ClosedStateDisablesBookCommandsAndShowsTheWelcomeText)
{
    Form1& form = MakeWindow();
    // Handlers are set because a command without one is disabled anyway; only with them does a
    // disabled button or menu entry show the closed state at work.
    form.Commands().SetHandler("帐本管理", [] {});
    form.Commands().SetHandler("退出", [] {});
    form.Commands().SetHandler("帐目删除", [] {});
    for (int i = 1; i <= 21; ++i)
        EXPECT_FALSE(form.ToolTab(i)->Enabled()) << i;
    for (int i : {0, 22, 23, 24})
        EXPECT_TRUE(form.ToolTab(i)->Enabled()) << i;
    for (int i = 0; i < 25; ++i) { // a drawn picture each, no caption
        EXPECT_EQ(form.ToolTab(i)->Caption(), "") << i;
        EXPECT_FALSE(form.ToolTab(i)->model().正常图().image.isNull()) << i;
    }
    for (const char* menu : {"用户", "客户", "物品", "提醒", "帐目", "工具"})
        EXPECT_FALSE(form.Menu(menu)->menuAction()->isEnabled()) << menu;
    EXPECT_TRUE(form.Menu("帐本")->menuAction()->isEnabled());
    EXPECT_TRUE(form.Menu("帮助")->menuAction()->isEnabled());
    EXPECT_FALSE(form.Commands().Action("帐本关闭")->isEnabled());
    EXPECT_TRUE(form.Commands().Action("帐本管理")->isEnabled());
    EXPECT_FALSE(form.Picture1()->isEnabled());
    EXPECT_TRUE(HasColour(form.PageView1().Picture6->surface(), qRgb(0, 0, 250)));
}

TEST_F(MainWindowTest, OpenStateEnablesTheBookAndShowsTheStoredPage)
{
    Form1& form = OpenWindow();
    form.Commands().SetHandler("帐目删除", [] {});
    for (const char* menu : MainMenuNames)
        EXPECT_TRUE(form.Menu(menu)->menuAction()->isEnabled()) << menu;
    EXPECT_TRUE(form.Commands().Action("帐本关闭")->isEnabled() == form.Commands().HasHandler("帐本关闭"));
    EXPECT_TRUE(form.ToolTab(14)->Enabled());
    EXPECT_TRUE(form.ToolTab(9)->Enabled());
    EXPECT_FALSE(form.ToolTab(5)->Enabled()); // its window comes later: no stand-in
    EXPECT_FALSE(form.ToolTab(19)->Enabled()); // 打印 too, until the print window is there
    EXPECT_FALSE(form.Commands().Action("工具打印")->isEnabled());
    EXPECT_TRUE(form.Picture1()->isEnabled());

    EXPECT_EQ(CurrentPage, 0);
    EXPECT_EQ(CurrentCategoryId, Fixture::DailyCategory);
    // PageEntries counts from 1, so the seven entries are 1 to 7. The scroll bar's value is the
    // number of entries passed over, which makes its maximum 7 − 1 = 6.
    ASSERT_EQ(EntryCount(), 7);
    EXPECT_TRUE(form.TreeView1()->X_选则(form.TreeView1()->F_查Key(100)));
    // The rows were drawn: each shown entry has its display text.
    EXPECT_EQ(PageEntries[7].RowText.substr(0, std::string("√0007").size()), "√0007");
    EXPECT_TRUE(form.VScroll1()->isVisibleTo(form.Picture1()));
    EXPECT_EQ(form.VScroll1()->Max(), 6);

    // The window's grid shows each row's fill by its flags and parity.
    PageEntries[2].Selected = FlagTrue;
    PageEntries[2].RowText.clear(); // as the selection commands leave it
    form.VScroll1()->SetValue(0);
    // Redrawn outright, since the scroll bar may already be at 0 and a changed flag alone draws
    // nothing.
    form.RedrawRows();
    const PageView& view = form.PageView1();
    for (int row = 1; row <= 3; ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        // RowBottoms starts with the top edge of the first row, so the element at row − 1 is where
        // this row begins. The sample lies 4 pixels below that edge and 2 to the right of the
        // columns, so it meets the row's fill and not a cell's text.
        const QRgb fill = view.Picture6->surface().pixel(view.TotalEntryWidth + 2,
                                                         view.RowBottoms.at(static_cast<std::size_t>(row - 1)) + 4);
        EXPECT_EQ(QColor(fill), ToQColor(RowFillColour(entry.EditableFlag != 0, entry.Selected != 0, row))) << row;
    }

    // Both bars are moved off 0 first; otherwise the checks that closing returns them to 0 would
    // pass without any reset. The min covers a window wide enough to leave less than 3 to scroll.
    form.VScroll1()->SetValue(2);
    form.HScroll1()->setValue(std::min(3, form.HScroll1()->maximum()));
    form.EnterClosedState();
    EXPECT_FALSE(form.ToolTab(14)->Enabled());
    EXPECT_TRUE(HasColour(form.PageView1().Picture6->surface(), qRgb(0, 0, 250)));
    // Nothing of the closed book stays on screen.
    EXPECT_EQ(form.TreeView1()->L_总数(), 0);
    for (const PictureBox* strip : {view.Picture3, view.Picture2, view.Picture5})
        EXPECT_TRUE(IsPlain(strip->surface())) << strip->objectName().toStdString();
    for (const HeaderItemLabel* label : {view.Label2[1], view.Label2[2]}) {
        EXPECT_TRUE(label->text().isEmpty());
        EXPECT_FALSE(label->isVisibleTo(form.Picture1()));
    }
    EXPECT_EQ(form.HScroll1()->value(), 0);
    EXPECT_EQ(form.VScroll1()->value(), 0);
    EXPECT_EQ(view.Picture6->x(), GridLeft(0));
}

TEST_F(MainWindowTest, StartupTimerReadsOptionsOnceAndRunsTheOpenBookCommand)
{
    WriteIni("窗口", "窗口在最前", "yes");
    WriteIni("显示", "缓存页内容", "1");
    WriteIni("保存", "镜像文件夹1", "/mnt/mirror");
    int opened = 0;
    window = std::make_unique<Form1>();
    // The handler goes in before the window is shown and before WaitUntil runs the event loop, so
    // the timer cannot fire without it.
    window->Commands().SetHandler("帐本管理", [&opened] { ++opened; });
    window->show();
    ASSERT_TRUE(WaitUntil([&] { return opened > 0; }));
    QTest::qWait(20);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(window->Timer1().isActive());
    EXPECT_TRUE(AlwaysOnTop);
    EXPECT_TRUE(window->Command1()->复选值());
    EXPECT_TRUE(CachePagesOption);
    EXPECT_EQ(MirrorFolders[0], "/mnt/mirror");

    // The pin switches it off again and remembers that.
    QTest::mouseClick(window->Command1(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(AlwaysOnTop);
    EXPECT_EQ(ReadIni("窗口", "窗口在最前"), "0");
    // MainWindowTest's TearDown leaves MirrorFolders alone, so the test clears it itself.
    MirrorFolders = {};
}

TEST_F(MainWindowTest, RefusalsAppearOneHundredMillisecondsLaterAndTheLastOneWins)
{
    Form1& form = OpenWindow();
    int managerOpened = 0, usersOpened = 0;
    form.Commands().SetHandler("类别管理", [&] { ++managerOpened; });
    form.Commands().SetHandler("用户管理", [&] { ++usersOpened; });

    LogIn(Fixture::Staff, "小李", "员工");
    form.Commands().Action("类别管理")->trigger();
    EXPECT_TRUE(messages->shown.empty()); // not at once
    ASSERT_TRUE(WaitUntil([&] { return !messages->shown.empty(); }));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "出错");
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages->shown[0].text, "抱歉，你是【员工】身份的用户，不能使用《类别管理》。");
    EXPECT_EQ(managerOpened, 0);
    form.Commands().Action("用户管理")->trigger();
    // A permitted command runs inside trigger(), so no waiting is needed; only the refusal is
    // deferred.
    EXPECT_EQ(usersOpened, 1);

    messages->shown.clear();
    // No event loop runs between these two refusals, so both fall within one delay and the second
    // replaces the first before its box can show.
    form.Commands().Action("类别管理")->trigger();
    LogIn(Fixture::Guest, "访客", "客人");
    form.Commands().Action("用户管理")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !messages->shown.empty(); }));
    // 150 ms is longer than the 100 ms delay, so a box still pending would have appeared by now.
    QTest::qWait(150); // no second box follows
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "抱歉，你是【客人】身份的用户，不能使用《用户管理》。");
    EXPECT_EQ(usersOpened, 1);
}

TEST_F(MainWindowTest, PrintingAnEmptyPageGivesTheGuardMessageAndOpensNothing)
{
    Form1& form = OpenWindow();
    int printOpened = 0;
    form.Commands().SetHandler("工具打印", [&] { ++printOpened; });
    form.Commands().Action("工具打印")->trigger();
    EXPECT_EQ(printOpened, 1);
    EXPECT_TRUE(messages->shown.empty());

    // Emptied under the open window, the page now stops the command. The button meets the same
    // guard as the menu, and its message is there at once, without the delay of a refusal.
    RecreateArray(PageEntries, 0);
    QTest::mouseClick(form.ToolTab(19), Qt::LeftButton, {}, QPoint(9, 9));
    EXPECT_EQ(printOpened, 1);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, NothingToPrintText);
    EXPECT_EQ(messages->shown[0].title, NothingToPrintTitle);
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages->shown[0].buttons, MessageButtons::Ok);
}

TEST_F(MainWindowTest, ToolbarEchoesTooltipsIncludingTheCurrentUndoStep)
{
    Form1& form = OpenWindow();
    SendMouse(form.ToolTab(22), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(form.Text2()->text(), QStringLiteral("开启表达式计算器"));

    // Records an undo step for entry 2; that number and the count of steps left make up the tip
    // below.
    创建为撤消修改操作(2);
    SendMouse(form.ToolTab(9), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(form.Text2()->text().toStdString(), UndoTipText());
    EXPECT_EQ(form.Text2()->text(), QStringLiteral("{撤消}修改：第2条帐目,还有1次"));

    // The undo button undoes it; the sync switch only toggles.
    QTest::mouseClick(form.ToolTab(9), Qt::LeftButton, {}, QPoint(9, 9));
    EXPECT_EQ(UndoCount, 0);
    EXPECT_EQ(form.ToolTipOf(9), std::string(NoUndoTip));
    EXPECT_FALSE(form.SyncSwitchDown());
    QTest::mouseClick(form.ToolTab(24), Qt::LeftButton, {}, QPoint(9, 9));
    EXPECT_TRUE(form.SyncSwitchDown());
}

TEST_F(MainWindowTest, MenuShortcutsActInATextBoxExceptTheKeysForItsOwnText)
{
    Form1& form = OpenWindow();
    int moveUp = 0, selectAll = 0;
    form.Commands().SetHandler("帐目上移", [&] { ++moveUp; });
    form.Commands().SetHandler("帐目全选", [&] { ++selectAll; });
    form.activateWindow();
    // Qt delivers shortcuts only in an active window, so the keys must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Text3()->setFocus();
    form.Text3()->setText(QStringLiteral("abc"));
    // Ctrl+K is left to the command even while the box has the focus. Ctrl+A is the box's own
    // select all as long as it can be typed in, so the command's count stays 0.
    QTest::keyClick(form.Text3(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(moveUp, 1);
    QTest::keyClick(form.Text3(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectAll, 0);
    EXPECT_EQ(form.Text3()->selectedText(), QStringLiteral("abc"));
    // A box that takes no typing leaves every shortcut to the commands.
    form.Text3()->setReadOnly(true);
    form.Text3()->deselect();
    QTest::keyClick(form.Text3(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectAll, 1);
}

TEST_F(MainWindowTest, WheelScrollsOnlyTheAreaTheMouseLastMovedOver)
{
    Form1& form = OpenWindow();
    form.VScroll1()->SetValue(0);
    form.WheelTurned(0, false, 0, 0);
    EXPECT_EQ(form.VScroll1()->value(), 0); // nothing moved over yet

    // 2 is the grid, the value a mouse move over Picture6 leaves in WheelTarget; here it is set by
    // hand.
    form.WheelTarget = 2;
    // The second argument is true for a turn upwards; each call counts as one notch and moves one
    // entry.
    form.WheelTurned(0, true, 0, 0);
    EXPECT_EQ(form.VScroll1()->value(), 0); // already at the first entry
    form.WheelTurned(0, false, 0, 0);
    form.WheelTurned(0, false, 0, 0);
    EXPECT_EQ(form.VScroll1()->value(), 2);
    // The grid follows: the first drawn row is entry 3.
    EXPECT_FALSE(PageEntries[3].RowText.empty());
    for (int i = 0; i < 10; ++i)
        form.WheelTurned(0, false, 0, 0);
    EXPECT_EQ(form.VScroll1()->value(), form.VScroll1()->Max());
}

TEST_F(MainWindowTest, ScrollBarAndResizingDrawTheRowsThatFit)
{
    Form1& form = OpenWindow();
    PageView& view = form.PageView1();
    // A row strip of whole 20-pixel rows: the count of rows that fit is then no
    // rounding of a half row (which the menu bar's font could tip either way),
    // and 100 pixels more are exactly five rows more.
    form.resize(form.width(), form.height() + (20 - view.Picture2->height() % 20) % 20);
    ASSERT_EQ(view.Picture2->height() % 20, 0);
    form.VScroll1()->SetValue(4);
    EXPECT_EQ(static_cast<int>(view.RowBottoms.size()) - 1, 3); // entries 5..7 drawn
    form.VScroll1()->SetValue(0);
    const int rowsBefore = view.VisibleRowCount;
    // A row cut off at the bottom is drawn as well, hence one more than fit, up to the 7 entries
    // there are.
    EXPECT_EQ(static_cast<int>(view.RowBottoms.size()) - 1, std::min(7, rowsBefore + 1));

    form.resize(form.width(), form.height() + 100);
    EXPECT_EQ(view.VisibleRowCount, rowsBefore + 5);
    EXPECT_EQ(view.Picture2->height(), form.Picture1()->height() - 60);
    const QRect bar = LayoutPageView(form.Picture1()->width(), form.Picture1()->height(), 0).VScroll1;
    EXPECT_EQ(form.VScroll1()->geometry().topLeft(), bar.topLeft());
    EXPECT_EQ(form.VScroll1()->height(), bar.height());
}

TEST_F(MainWindowTest, AWheelTurnOverTheGridReachesTheWindowsHook)
{
    Form1& form = OpenWindow();
    form.VScroll1()->SetValue(0);
    QWidget* grid = form.PageView1().Picture6;
    // This move must come first: it sets WheelTarget, without which a turn scrolls nothing.
    SendMouse(grid, QEvent::MouseMove, QPoint(50, 30), Qt::NoButton);
    EXPECT_EQ(form.WheelTarget, 2);
    // 120 is one notch in Qt's angle units, and the minus sign turns it towards the user, which
    // scrolls down.
    QWheelEvent wheel(QPointF(50, 30), grid->mapToGlobal(QPointF(50, 30)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid, &wheel);
    EXPECT_FALSE(wheel.isAccepted()); // the grid hands it on to the window
    // Qt carries a real turn up to the window; a sent one it does not.
    QWheelEvent atWindow(QPointF(200, 200), grid->mapToGlobal(QPointF(50, 30)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent straight to the window, the turn still scrolls the grid because WheelTarget keeps the 2
    // from the move above; one notch gives the value 1.
    QApplication::sendEvent(&form, &atWindow);
    // The hook raises its notches from its own timer.
    EXPECT_TRUE(WaitUntil([&] { return form.VScroll1()->value() == 1; }));
}

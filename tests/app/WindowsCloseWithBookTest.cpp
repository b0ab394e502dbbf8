// Every window that works on the open book closes with it, so that none of
// its commands can run on a closed book. Each kind of window is opened as a
// user opens it, through the window the program starts; then the book is
// closed through the main window: by 帐本 → 关闭帐本 for the windows that
// leave the main window usable, and by the main window's own closing (what a
// book that cannot be read any more makes it do) for the modal ones, which
// keep the menu out of reach. Nothing may report an error or say anything.
#include "SessionFixture.h"
#include "WindowClicks.h"

#include "app/ProgramWindow.h"
#include "books/Form11.h"
#include "books/Form22.h"
#include "books/Form7.h"
#include "books/Form8.h"
#include "categories/Form15.h"
#include "controls/Command.h"
#include "core/ScopedWindows.h"
#include "core/storage/BookDatabase.h"
#include "customers/Form4.h"
#include "customers/Form9.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/Form10.h"
#include "entryaids/Form19.h"
#include "entryaids/Form20.h"
#include "entryaids/Form25.h"
#include "filters/DetailedFilterWindow.h"
#include "filters/Form13.h"
#include "grid/ColumnHeaderMouse.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/PageState.h"
#include "reporting/Form18.h"
#include "reporting/Form21.h"
#include "reporting/Form24.h"
#include "windowsupport/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Summary = 3;

class WindowsCloseWithBookTest;

// A window the user can leave open beside the main window.
struct ModelessWindow {
    const char* name;
    // Opens the window as a user does and returns it.
    QWidget* (*open)(WindowsCloseWithBookTest&);
    bool closesWithBook; // false: it serves no book and stays
};

// A modal window: the book closes while it is up.
struct ModalWindow {
    const char* name;
    const char* menu;
    const char* command;
    // Closes the book from inside the window once it is up; the flag tells
    // that it came up.
    std::shared_ptr<bool> (*closeBookInside)(WindowsCloseWithBookTest&);
};

class WindowsCloseWithBookTest : public SessionFixture {
protected:
    void SetUp() override
    {
        PrepareFolders();
        ClearLoggedInUser();
        savedSink = SetErrorReportSink([this](const ErrorReportRecord& report) {
            reports.push_back(report.context.place);
        });
        form.reset(MakeProgramWindow());
        form->Timer1().stop();
        form->resize(1000, 700);
        form->show();
        Open();
        ASSERT_TRUE(form->BookIsOpen());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // What must be true once the book closed, whatever window was open.
    void ExpectClosedQuietly()
    {
        EXPECT_FALSE(form->BookIsOpen());
        EXPECT_FALSE(TheBookDatabase().IsOpen());
        EXPECT_EQ(ScopedWindowCount(), 0);
        EXPECT_TRUE(reports.empty()) << reports.front();
        EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().text;
    }

public:
    void MenuItem(const char* menuName, const char* command)
    {
        QMenu* menu = form->Menu(menuName);
        ClickThroughWindow(form->MenuBar(), form->MenuBar()->actionGeometry(menu->menuAction()).center());
        ClickMenuItem(menu, form->Commands().Action(command));
    }

    // The one shown top-level window of the kind, or nullptr.
    template <typename Window>
    static Window* Shown()
    {
        Window* found = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<Window*>(top); window && window->isVisible()) {
                if (found)
                    return nullptr;
                found = window;
            }
        return found;
    }

    template <typename Window>
    static QWidget* FromMenu(WindowsCloseWithBookTest& test, const char* menu, const char* command)
    {
        test.MenuItem(menu, command);
        Window* window = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (window = Shown<Window>()) != nullptr; })) << command;
        return window;
    }

    // The column menu of 摘要 with the first entry selected: 选_批量填写.
    static QWidget* BatchFill(WindowsCloseWithBookTest& test)
    {
        Form1& window = *test.form;
        const PageView& view = window.PageView1();
        if (!PageEntries[1].Selected)
            ClickThroughWindow(view.Picture2, QPoint(20, view.RowBottoms.at(0) + 5));
        ClickThroughWindow(view.Picture3, ColumnNamePoint(window, Summary));
        ColumnHeaderMouse& columnMenu = PageEditingOf(window)->ColumnHeader();
        ClickMenuItem(columnMenu.ColumnMenu, columnMenu.Item("栏目连续数值"));
        return BatchFillWindowOf(window);
    }

    // 统计, then 显示统计 once the dialog has filled its lists.
    static QWidget* StatisticResult(WindowsCloseWithBookTest& test)
    {
        auto* dialog = static_cast<Form21*>(FromMenu<Form21>(test, "工具", "统计"));
        if (!dialog || !WaitUntil([dialog] { return !dialog->Timer1()->isActive(); }))
            return nullptr;
        ClickThroughWindow(dialog->Command1());
        Form24* result = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (result = Shown<Form24>()) != nullptr; }));
        return result;
    }

    // Closes the book from inside the modal window `Dialog` once it is up.
    template <typename Dialog>
    static std::shared_ptr<bool> CloseBookInside(WindowsCloseWithBookTest& test)
    {
        auto shown = std::make_shared<bool>(false);
        WhenShown<Dialog>([&test, shown](Dialog& dialog) {
            *shown = true;
            test.form->CloseBookAfterFatalError();
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the window stays up over the closed book";
                dialog.reject();
            }
        });
        return shown;
    }

    std::vector<std::string> reports;
};

const ModelessWindow ModelessWindows[] = {
    {"FindAndReplace", [](WindowsCloseWithBookTest& t) { return t.FromMenu<Form19>(t, "帐目", "帐目查找与替换"); }, true},
    {"BatchFill", WindowsCloseWithBookTest::BatchFill, true},
    {"CandidateTexts", [](WindowsCloseWithBookTest& t) { return t.FromMenu<Form10>(t, "工具", "工具文本候选"); }, true},
    {"DetailedFilter", [](WindowsCloseWithBookTest& t) { return t.FromMenu<Form12>(t, "工具", "工具筛选"); }, true},
    {"Statistics", [](WindowsCloseWithBookTest& t) { return t.FromMenu<Form21>(t, "工具", "统计"); }, true},
    {"StatisticResult", WindowsCloseWithBookTest::StatisticResult, true},
    {"Log", [](WindowsCloseWithBookTest& t) { return t.FromMenu<Form22>(t, "工具", "工具日志"); }, true},
    {"MessageManager", [](WindowsCloseWithBookTest& t) { return t.FromMenu<Form11>(t, "提醒", "提醒管理"); }, true},
    // The options are the program's, not the book's: the window stays, and
    // closing it later touches no page.
    {"Options", [](WindowsCloseWithBookTest& t) { return t.FromMenu<Form13>(t, "工具", "工具选项"); }, false},
};

class ModelessWindowTest : public WindowsCloseWithBookTest, public ::testing::WithParamInterface<ModelessWindow> {};

TEST_P(ModelessWindowTest, ClosesWithTheBookClosedFromTheMenu)
{
    QPointer<QWidget> window = GetParam().open(*this);
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(window->isVisible());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    MenuItem("帐本", "帐本关闭");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (GetParam().closesWithBook) {
        EXPECT_TRUE(window.isNull() || !window->isVisible());
    } else {
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
        window->close();
    }
    // Whatever the window had waiting (a first tick, a statistic) finds no book.
    QTest::qWait(150);
    ExpectClosedQuietly();
}

INSTANTIATE_TEST_SUITE_P(Windows, ModelessWindowTest, ::testing::ValuesIn(ModelessWindows),
                         [](const ::testing::TestParamInfo<ModelessWindow>& info) { return std::string(info.param.name); });

const ModalWindow ModalWindows[] = {
    {"CustomerManager", "客户", "客户管理", WindowsCloseWithBookTest::CloseBookInside<Form4>},
    {"GoodsManager", "物品", "物品管理", WindowsCloseWithBookTest::CloseBookInside<Form9>},
    {"UserManager", "用户", "用户管理", WindowsCloseWithBookTest::CloseBookInside<Form8>},
    {"PasswordChange", "用户", "用户修改", WindowsCloseWithBookTest::CloseBookInside<Form7>},
    {"CategoryManager", "工具", "类别管理", WindowsCloseWithBookTest::CloseBookInside<Form15>},
    {"EntryEditor", "帐目", "帐目编辑", WindowsCloseWithBookTest::CloseBookInside<Form20>},
    {"Print", "工具", "工具打印", WindowsCloseWithBookTest::CloseBookInside<Form18>},
};

class ModalWindowTest : public WindowsCloseWithBookTest, public ::testing::WithParamInterface<ModalWindow> {};

TEST_P(ModalWindowTest, ClosesWithTheBookClosedWhileItIsUp)
{
    const std::shared_ptr<bool> shown = GetParam().closeBookInside(*this);
    MenuItem(GetParam().menu, GetParam().command);
    ASSERT_TRUE(WaitUntil([&shown] { return *shown; }));
    EXPECT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    QTest::qWait(150);
    ExpectClosedQuietly();
}

INSTANTIATE_TEST_SUITE_P(Windows, ModalWindowTest, ::testing::ValuesIn(ModalWindows),
                         [](const ::testing::TestParamInfo<ModalWindow>& info) { return std::string(info.param.name); });

} // namespace

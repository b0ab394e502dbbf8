// Opens every registered window offscreen at the program's font and checks
// that its texts are drawn whole and its controls do not overlap.
#include "WindowTextCases.h"
#include "WindowTextCheck.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/ProgramStart.h"
#include "core/RoleToken.h"
#include "core/ScopedWindows.h"
#include "core/dialogs/FileDialogs.h"
#include "support/FixtureBook.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

std::string Joined(const std::vector<std::string>& problems)
{
    std::string all;
    for (const std::string& problem : problems)
        all += "\n  " + problem;
    return all;
}

// What every case starts from (see WindowTextCases.h).
class WindowTextEnvironment {
public:
    WindowTextEnvironment()
    {
        Current() = this;
        savedAppDir_ = AppDir;
        AppDir = folder_;
        savedSink_ = SetErrorReportSink([](const ErrorReportRecord&) {});
        CurrentBookPath = book_.path();
        book_.Open();
        CurrentUserId = Fixture::President;
        CurrentUserName = "老板";
        RoleToken = MakeRoleToken("总裁", NewRoleKey());
    }
    ~WindowTextEnvironment()
    {
        CloseScopedWindows(WindowScope::Book);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseWindowTextBook();
        SetErrorReportSink(savedSink_);
        AppDir = savedAppDir_;
        Current() = nullptr;
    }
    static WindowTextEnvironment*& Current()
    {
        static WindowTextEnvironment* current = nullptr;
        return current;
    }

    FixtureBook book_;
    std::string folder_ = book_.folder() + "/";

private:
    ScopedMessageRecorder messages_;
    ScopedFileDialogRecorder fileDialogs_;
    ErrorReportSink savedSink_;
    std::string savedAppDir_;
};

// Opens a case's window and lets its first ticks run (lists filled, focus
// set: the windows' first timers fire after 100 ms).
QPointer<QWidget> Open(const WindowTextCase& windowCase)
{
    QPointer<QWidget> window = windowCase.open();
    if (window) {
        if (!window->isVisible())
            window->show();
        QTest::qWait(150);
    }
    return window;
}

void Dispose(QPointer<QWidget>& window)
{
    delete window.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const WindowTextCase* CaseNamed(const std::string& name)
{
    for (const WindowTextCase& windowCase : RegisteredWindowTextCases())
        if (windowCase.name == name)
            return &windowCase;
    return nullptr;
}

class WindowTextTest : public ::testing::TestWithParam<WindowTextCase> {
protected:
    static void SetUpTestSuite()
    {
        UseChineseLocale();
        ASSERT_TRUE(EnableVisualStyles()) << "the program's font is not installed";
    }
    WindowTextEnvironment environment;
};

TEST_P(WindowTextTest, EveryTextIsWholeAndNoControlsOverlap)
{
    QPointer<QWidget> window = Open(GetParam());
    ASSERT_TRUE(window) << GetParam().name << " opened no window";
    const std::vector<std::string> problems = WindowTextProblems(window);
    EXPECT_TRUE(problems.empty()) << GetParam().name << ":" << Joined(problems);
    // To look at the windows as the test sees them: JIBU_WINDOW_SHOTS=<folder>.
    if (const QString shots = qEnvironmentVariable("JIBU_WINDOW_SHOTS"); !shots.isEmpty())
        window->grab().save(shots + "/" + QString::fromStdString(GetParam().name) + ".png");
    Dispose(window);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTextTest, ::testing::ValuesIn(RegisteredWindowTextCases()),
                         [](const ::testing::TestParamInfo<WindowTextCase>& info) { return info.param.name; });

class WindowTextCheckTest : public WindowTextTest {};

// The check itself: a caption widened beyond its label, and a control moved
// onto its neighbour, are found on a window that passes as it is.
TEST_F(WindowTextCheckTest, FindsACaptionWiderThanItsLabelAndControlsMovedOntoEachOther)
{
    const WindowTextCase* popUp = CaseNamed("MessagePopUp");
    ASSERT_NE(popUp, nullptr);
    QPointer<QWidget> window = Open(*popUp);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WindowTextProblems(window).empty());

    QLabel* label = nullptr;
    for (QLabel* candidate : window->findChildren<QLabel*>())
        if (candidate->isVisibleTo(window) && !candidate->text().isEmpty())
            label = candidate;
    ASSERT_NE(label, nullptr);
    const QString before = label->text();
    QString wider = before;
    while (label->fontMetrics().horizontalAdvance(wider) <= 4 * label->width())
        wider += before;
    label->setText(wider);
    const std::vector<std::string> widened = WindowTextProblems(window);
    ASSERT_EQ(widened.size(), 1u) << Joined(widened);
    EXPECT_NE(widened[0].find(label->text().toStdString()), std::string::npos) << widened[0];
    label->setText(before);

    QWidget* neighbour = nullptr;
    for (QWidget* sibling : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (sibling != label && sibling->isVisibleTo(window))
            neighbour = sibling;
    ASSERT_NE(neighbour, nullptr);
    neighbour->move(label->pos());
    const std::vector<std::string> moved = WindowTextProblems(window);
    EXPECT_FALSE(moved.empty());
    for (const std::string& problem : moved)
        EXPECT_NE(problem.find(" overlaps "), std::string::npos) << problem;
    Dispose(window);
}

} // namespace

const std::string& WindowTextBookPath() { return WindowTextEnvironment::Current()->book_.path(); }
const std::string& WindowTextBookFolder() { return WindowTextEnvironment::Current()->folder_; }

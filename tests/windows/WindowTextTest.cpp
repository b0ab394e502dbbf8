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
#include "controls/TreeView.h"
#include "entryaids/Form10.h"
#include "filters/DetailedFilterWindow.h"
#include "support/FixtureBook.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Puts each problem on its own indented line, so "a" and "b" give "\n  a\n  b"; an empty list
// gives an empty string.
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
    // AppDir and the error sink are saved before they are replaced, so the destructor can put them
    // back. CurrentBookPath is set before the book is opened.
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
    // Windows close first, while the book, the globals and Current() still stand, since closing
    // code may read them. The members go only after this body, book_ last of all.
    ~WindowTextEnvironment()
    {
        CloseScopedWindows(WindowScope::Book);
        // Qt holds deleteLater() requests until control returns to an event loop; none is running
        // here, so they are carried out by hand before the globals are restored.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseWindowTextBook();
        SetErrorReportSink(savedSink_);
        AppDir = savedAppDir_;
        Current() = nullptr;
    }
    // Returns the pointer by reference, so the constructor and destructor assign through it. It is
    // null whenever no environment is alive.
    static WindowTextEnvironment*& Current()
    {
        static WindowTextEnvironment* current = nullptr;
        return current;
    }

    FixtureBook book_;
    // Must stay declared after book_: members are initialised in declaration order, and this one
    // reads book_.folder().
    std::string folder_ = book_.folder() + "/";

private:
    // As members, the recorders are in place before the constructor's body runs and stay until the
    // destructor's body has finished.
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
        LetFirstTicksRun(window);
    }
    // May be null even if the case opened a window, because the QPointer clears itself when a
    // window is deleted during its ticks. Callers test it before use.
    return window;
}

// A null pointer is harmless here. Deletions that the window's own destruction posted are flushed
// too, so none reach a later check.
void Dispose(QPointer<QWidget>& window)
{
    delete window.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns a pointer to the registered case itself, the first whose name matches, or null if there
// is none.
const WindowTextCase* CaseNamed(const std::string& name)
{
    for (const WindowTextCase& windowCase : RegisteredWindowTextCases())
        if (windowCase.name == name)
            return &windowCase;
    return nullptr;
}

// Each test gets a fresh environment, built before its body and destroyed after it. The locale and
// font are set once per suite, before any window is measured.
class WindowTextTest : public ::testing::TestWithParam<WindowTextCase> {
protected:
    static void SetUpTestSuite()
    {
        UseChineseLocale();
        ASSERT_TRUE(EnableVisualStyles()) << "the program's font is not installed";
    }
    WindowTextEnvironment environment;
};

void ExpectEveryTextWhole(QWidget* window, const std::string& caseName)
{
    const std::vector<std::string> problems = WindowTextProblems(window);
    // EXPECT rather than ASSERT: a failing window still gets its picture taken, and the caller
    // still goes on to close or dispose of it.
    EXPECT_TRUE(problems.empty()) << caseName << ":" << Joined(problems);
    // To look at the windows as the test sees them: JIBU_WINDOW_SHOTS=<folder>.
    if (const QString shots = qEnvironmentVariable("JIBU_WINDOW_SHOTS"); !shots.isEmpty())
        window->grab().save(shots + "/" + QString::fromStdString(caseName) + ".png");
}

// Runs a modal case; the window it shows is checked once its first ticks
// have run, then closed.
void CheckModalCase(const WindowTextCase& windowCase)
{
    bool checked = false;
    // Queued before runModally(), which blocks until the window closes; the timer then fires
    // inside the modal window's own event loop.
    QTimer::singleShot(0, [&] {
        QPointer<QWidget> window = QApplication::activeModalWidget();
        if (!window)
            return;
        LetFirstTicksRun(window);
        // The ticks may have closed and deleted the window, so the pointer is tested again.
        if (!window)
            return;
        checked = true;
        ExpectEveryTextWhole(window, windowCase.name);
        // Ends the modal loop, which lets runModally() return.
        window->close();
    });
    windowCase.runModally();
    EXPECT_TRUE(checked) << windowCase.name << " showed no modal window";
}

TEST_P(WindowTextTest, EveryTextIsWholeAndNoControlsOverlap)
{
    if (GetParam().runModally) {
        CheckModalCase(GetParam());
        return;
    }
    QPointer<QWidget> window = Open(GetParam());
    ASSERT_TRUE(window) << GetParam().name << " opened no window";
    ExpectEveryTextWhole(window, GetParam().name);
    Dispose(window);
}

// The name becomes part of the test's name, so each must be unique and hold only what gtest
// accepts there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, WindowTextTest, ::testing::ValuesIn(RegisteredWindowTextCases()),
                         [](const ::testing::TestParamInfo<WindowTextCase>& info) { return info.param.name; });

// Tests here are TEST_F and get no parameter, so they must not call GetParam().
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
    // There is no break, so the last visible label with text is taken.
    for (QLabel* candidate : window->findChildren<QLabel*>())
        if (candidate->isVisibleTo(window) && !candidate->text().isEmpty())
            label = candidate;
    ASSERT_NE(label, nullptr);
    const QString before = label->text();
    QString wider = before;
    // Ends because the text is not empty. For a 100-pixel label whose text is 30 pixels wide, 13
    // copies (390) are not enough and 14 (420) stop the loop.
    while (label->fontMetrics().horizontalAdvance(wider) <= 4 * label->width())
        wider += before;
    label->setText(wider);
    const std::vector<std::string> widened = WindowTextProblems(window);
    ASSERT_EQ(widened.size(), 1u) << Joined(widened);
    EXPECT_NE(widened[0].find(label->text().toStdString()), std::string::npos) << widened[0];
    // Restored so that the next step finds only what the move causes.
    label->setText(before);

    QWidget* neighbour = nullptr;
    for (QWidget* sibling : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (sibling != label && sibling->isVisibleTo(window))
            neighbour = sibling;
    ASSERT_NE(neighbour, nullptr);
    // Both now share a top-left corner, and CheckSiblings must report it. The move may cause no
    // other kind of problem, as every message has to contain " overlaps ".
    neighbour->move(label->pos());
    const std::vector<std::string> moved = WindowTextProblems(window);
    EXPECT_FALSE(moved.empty());
    for (const std::string& problem : moved)
        EXPECT_NE(problem.find(" overlaps "), std::string::npos) << problem;
    Dispose(window);
}

// Looks for a fragment, because the full messages also carry positions and pixel counts.
bool AnyMentions(const std::vector<std::string>& problems, const std::string& part)
{
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& problem) { return problem.find(part) != std::string::npos; });
}

// The checks of shown texts: a drop-down list narrowed below its longest
// item, a list moved up to its label's text, and a tree narrowed below a
// row's text are each found on windows that pass as they are.
TEST_F(WindowTextCheckTest, FindsCutListItemsLabelsAgainstTheirListsAndCutTreeRows)
{
    QPointer<QWidget> filter = Open(*CaseNamed("DetailedFilter"));
    ASSERT_TRUE(filter);
    ASSERT_TRUE(WindowTextProblems(filter).empty()) << Joined(WindowTextProblems(filter));
    auto* form = static_cast<Form12*>(filter.data());
    QComboBox* order = form->Combo1[3];
    const QRect orderPlace = order->geometry();
    order->resize(orderPlace.width() - 16, orderPlace.height());
    // "item" also matches the end of "chosen item", so it does not matter whether this entry is
    // the current one.
    EXPECT_TRUE(AnyMentions(WindowTextProblems(filter), "item \"∨从大到小排序\"")) << Joined(WindowTextProblems(filter));
    order->setGeometry(orderPlace);
    QComboBox* column = form->Combo1[6];
    // Labels must end at least 3 pixels before a control on their right, so a gap of 4, say, drops
    // to 1 and is reported.
    column->move(column->x() - 3, column->y());
    EXPECT_TRUE(AnyMentions(WindowTextProblems(filter), "\"排序栏目\" at")) << Joined(WindowTextProblems(filter));
    Dispose(filter);

    QPointer<QWidget> candidates = Open(*CaseNamed("CandidateTexts"));
    ASSERT_TRUE(candidates);
    ASSERT_TRUE(WindowTextProblems(candidates).empty()) << Joined(WindowTextProblems(candidates));
    TreeView* tree = static_cast<Form10*>(candidates.data())->TreeView2;
    // CheckTreeTexts reads the model's frame width and drawing plan rather than the widget's size,
    // hence the call to show the tree again after resizing.
    tree->resize(tree->width() - 40, tree->height());
    tree->显示();
    // The quote is left open because the row's text may go on after these words.
    EXPECT_TRUE(AnyMentions(WindowTextProblems(candidates), "row \"在【日常收支】类别中使用"))
        << Joined(WindowTextProblems(candidates));
    Dispose(candidates);
}

} // namespace

// Usable only while a test's environment is alive, as Current() is dereferenced without a test for
// null.
const std::string& WindowTextBookPath() { return WindowTextEnvironment::Current()->book_.path(); }
const std::string& WindowTextBookFolder() { return WindowTextEnvironment::Current()->folder_; }

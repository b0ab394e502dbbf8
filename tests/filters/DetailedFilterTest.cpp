// The detailed filter driven as a user would, on the fixture book.
#include "FilterWindowFixture.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/BookScopedWindows.h"
#include "filters/DetailedFilterWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

namespace {

std::vector<std::string> ListLines(const Form12& window)
{
    std::vector<std::string> lines;
    for (int i = 0; i < window.List1->count(); ++i)
        lines.push_back(window.List1->item(i)->text().toStdString());
    return lines;
}

class DetailedFilterTest : public FilterWindowTest {
protected:
    // Ctrl+M in the main window; the filter once its set-up ran.
    Form12* PressCtrlM()
    {
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(focus, Qt::Key_M, Qt::ControlModifier);
        Form12* window = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            window = Form12::Loaded();
            return window && window->isVisible() && !window->Timerok->isActive();
        }));
        return window;
    }
};

TEST_F(DetailedFilterTest, CtrlMAndToolbarSevenAreEnabledWithABookOpen)
{
    EXPECT_FALSE(form->Commands().IsEnabled("工具筛选"));
    OpenBook();
    EXPECT_TRUE(form->Commands().IsEnabled("工具筛选"));
    EXPECT_TRUE(form->Commands().IsButtonEnabled("工具筛选"));
    EXPECT_EQ(form->Commands().CommandOfButton(7), "工具筛选");
}

TEST_F(DetailedFilterTest, CtrlMOnPageOneListsItsFilter)
{
    OpenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ListLines(*window), (std::vector<std::string>{"{与}", "摘要：≈工资"}));
    EXPECT_EQ(window->Combo1[0]->currentText().toStdString(), "日常收支");
    EXPECT_EQ(window->Combo1[1]->currentText().toStdString(), "摘要");
    EXPECT_EQ(window->Combo1[2]->currentText().toStdString().substr(0, 3), "≈");
    EXPECT_EQ(window->Combo1[4]->currentText().toStdString(), "工资");
}

TEST_F(DetailedFilterTest, ClosingTheBookUnloadsIt)
{
    OpenBook();
    QPointer<Form12> window = PressCtrlM();
    ASSERT_TRUE(window);
    CloseBook();
    EXPECT_TRUE(WaitUntil([&] { return window.isNull(); }));
    EXPECT_EQ(Form12::Loaded(), nullptr);
}

} // namespace

// The detailed filter driven as a user would, on the fixture book.
#include "FilterWindowFixture.h"

#include "controls/Command.h"
#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/storage/BookSettings.h"
#include "filters/DetailedFilterWindow.h"
#include "pages/PageFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

namespace {

std::vector<std::string> ListLines(const Form12& window)
{
    std::vector<std::string> lines;
    for (int i = 0; i < window.List1->count(); ++i)
        lines.push_back(window.List1->item(i)->text().toStdString());
    return lines;
}

void Choose(QComboBox* combo, const std::string& text)
{
    const int index = combo->findText(QString::fromStdString(text));
    ASSERT_GE(index, 0) << text;
    combo->setFocus();
    while (combo->currentIndex() != index)
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// Types into a box as a user who tabbed into it (its whole text selected).
void TypeInto(QLineEdit* box, const QString& keys)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, keys);
}

class DetailedFilterTest : public FilterWindowTest {
protected:
    // Ctrl+M in the main window; the filter once its set-up ran.
    Form12* PressCtrlM()
    {
        form->activateWindow();
        QTest::qWaitForWindowActive(form.get());
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(focus, Qt::Key_M, Qt::ControlModifier);
        Form12* window = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            window = Form12::Loaded();
            return window && window->isVisible() && !window->Timerok->isActive();
        }));
        return window;
    }
    static void Click(Command* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(9, 9)); }

    // Adds "日期：start～end" behind "{或}": start typed then stepped with "+",
    // end typed then moved one day on by its spinner's arrow.
    void AddDateRange(Form12& window, const QString& start, const QString& end)
    {
        Click(window.Command4[0]);
        ASSERT_TRUE(window.Picture1->isVisible());
        Choose(window.Combo1[5], "{或} 只要一个条件成立");
        Choose(window.Combo1[1], "日期");
        ASSERT_TRUE(window.Boxes.Frame3->isVisible());
        TypeInto(window.Boxes.Text2[0], start);
        window.Boxes.Text2[0]->selectAll();
        QTest::keyClick(window.Boxes.Text2[0], '+');
        TypeInto(window.Boxes.Text2[1], end);
        QScrollBar* spinner = window.Boxes.HScroll3[1];
        QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(spinner->width() - 4, spinner->height() / 2));
        Click(window.Command3);
    }
    int PageNode(int page) { return form->TreeView1()->F_查Key(100 + page); }
};

TEST_F(DetailedFilterTest, CtrlMAndToolbarSevenAreEnabledWithABookOpen)
{
    EXPECT_FALSE(form->Commands().IsEnabled("工具筛选"));
    OpenBook();
    EXPECT_TRUE(form->Commands().IsEnabled("工具筛选"));
    EXPECT_TRUE(form->Commands().IsButtonEnabled("工具筛选"));
    EXPECT_EQ(form->Commands().CommandOfButton(7), "工具筛选");
}

TEST_F(DetailedFilterTest, ADateRangeSortedDescendingGoesOnANewPage)
{
    OpenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ListLines(*window), (std::vector<std::string>{"{与}", "摘要：≈工资"}));
    EXPECT_EQ(window->Combo1[0]->currentText().toStdString(), "日常收支");
    EXPECT_EQ(window->Combo1[4]->currentText().toStdString(), "工资");

    AddDateRange(*window, "2024-01-06", "2024-01-08");
    EXPECT_FALSE(window->Picture1->isVisible());
    EXPECT_EQ(ListLines(*window),
              (std::vector<std::string>{"{与}", "摘要：≈工资", "{或}", "日期：2024-01-07～2024-01-09"}));
    Choose(window->Combo1[3], "∨从大到小排序");
    Choose(window->Combo1[6], "收入");
    Click(window->Command1);

    const std::string text = "摘要：≈工资{或}日期：2024-01-07～2024-01-09，排序∨：收入";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(CurrentFilter, text);
    ASSERT_EQ(CurrentPage, 3);
    ASSERT_GE(PageNode(3), 0);
    EXPECT_EQ(form->TreeView1()->L_数据(PageNode(3)).toStdString(), FilterLabel(text));
    EXPECT_TRUE(form->TreeView1()->X_选则(PageNode(3)));
    EXPECT_FALSE(form->TreeView1()->X_选则(PageNode(1)));
    // Entries 4 (3000), 3 (50, voided but live) and 5 (no 收入), by 收入 descending.
    EXPECT_EQ(PageColumn("摘要"), (std::vector<std::string>{"工资", "作废", "房租"}));
    EXPECT_EQ(form->PageView1().Label2[1]->text().toStdString(), FilterLabel(text));

    ReopenBook();
    EXPECT_EQ(Setting("页3筛选"), text);
    EXPECT_EQ(Setting("页3类别ID"), "1");
    EXPECT_EQ(Setting("页3页名"), FilterLabel(text));
    EXPECT_EQ(Setting("页号"), "3");
    EXPECT_EQ(Setting("页1筛选"), "摘要：≈工资");
    EXPECT_EQ(PageColumn("摘要"), (std::vector<std::string>{"工资", "作废", "房租"}));
}

TEST_F(DetailedFilterTest, OnlyChangingRelabelsTheCurrentPage)
{
    OpenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    window->Check1->setChecked(true);
    Click(window->Command4[2]); // the selected first line: its pair goes
    EXPECT_TRUE(ListLines(*window).empty());
    Click(window->Command1);
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(CurrentFilter, "全部的帐目");
    EXPECT_EQ(form->TreeView1()->L_数据(PageNode(1)).toStdString(), "全部的帐目");
    EXPECT_EQ(PageNode(3), -1);
    EXPECT_EQ(Setting("页1筛选"), "全部的帐目");
}

TEST_F(DetailedFilterTest, NinetyNinePagesAddTheLastAndAHundredRelabel)
{
    OpenBook();
    for (int page = 3; page < 99; ++page) {
        WriteBookSetting("页" + std::to_string(page) + "筛选", "全部的帐目");
        WriteBookSetting("页" + std::to_string(page) + "类别ID", "1");
        WriteBookSetting("页" + std::to_string(page) + "页名", "全部的帐目");
    }
    ReopenBook();
    ShowPage(1);
    Form12* window = PressCtrlM();
    ASSERT_NE(window, nullptr);
    Click(window->Command1);
    EXPECT_EQ(CurrentPage, 99);
    EXPECT_GE(PageNode(99), 0);

    window = PressCtrlM(); // shown again as it was left
    ASSERT_NE(window, nullptr);
    Choose(window->Combo1[3], "∧从小到排序大");
    Click(window->Command1);
    EXPECT_EQ(CurrentPage, 99);
    EXPECT_EQ(PageNode(100), -1);
    EXPECT_EQ(form->TreeView1()->L_数据(PageNode(99)).toStdString(), "摘要：≈工资，排序∧：日期");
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

// The customer manager opened from the main window as a user would, on the
// fixture book: listing, the details form, choosing a customer, the roles.
#include "CustomerManagerFixture.h"

#include "controls/Command.h"
#include "controls/VList.h"
#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "core/dialogs/InputBox.h"
#include "core/storage/BookDatabase.h"
#include "core_dialogs/DialogDriver.h"
#include "customers/Form5.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/PageState.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Finds the text anywhere in a node, and answers false when the form has no tree.
bool TreeShows(Form1& form, const std::string& text)
{
    PageTreeWindow* tree = PageTreeWindowOf(form);
    for (int i = 0; tree && i < tree->NodeCount(); ++i)
        if (tree->NodeText(i).find(text) != std::string::npos)
            return true;
    return false;
}

// Follows one customer from registering to choosing, then opens the manager again and leaves
// without a choice. The filter text is compared around both visits.
TEST_F(CustomerManagerTest, ANewUserListsRegistersAndOpensACustomer)
{
    ASSERT_TRUE(form->Commands().IsEnabled("客户管理"));
    const std::string filterBefore = CurrentFilter;
    WithManager([&](Form4& manager) {
        ListView& list = *manager.ListView1();
        EXPECT_EQ(ListedNames(list), (std::vector<std::string>{"张三公司", "李四商行"}));
        EXPECT_EQ(list.L_列表(0, 2), "日常收支");
        // Under "所有类别" the list grows from the two customers of 日常收支 to all four.
        QTest::mouseClick(manager.VList1(), Qt::LeftButton, {}, QPoint(30, 8)); // "所有类别"
        ASSERT_EQ(manager.VList1()->ListIndex(), 0);
        EXPECT_EQ(list.列表个数(), 4);
        EXPECT_EQ(list.L_列表(RowNamed(list, "通用客户"), 2), "所有类别");
        EXPECT_EQ(list.L_列表(RowNamed(list, "王五"), 2), "销售记录");

        // Has to be arranged before the click on 新建, which returns only after the details form has
        // closed.
        WhenShown<Form5>([](Form5& details) {
            EXPECT_TRUE(WaitUntil([&] { return !details.Timerok()->isActive(); }));
            // No customer holds the number 0 yet, so it is the one proposed.
            EXPECT_EQ(details.Text1(1)->text(), QStringLiteral("0"));
            EXPECT_EQ(details.Combo1()->currentText(), QStringLiteral("日常收支")); // "所有类别" names none
            TypeText(details.Text1(0), QStringLiteral("赵六"));
            QTest::keyClick(details.Text1(0), Qt::Key_Return);
            EXPECT_TRUE(details.Text1(1)->hasFocus());
            QTest::keyClick(details.Text1(1), Qt::Key_Return);
            EXPECT_TRUE(details.Text1(2)->hasFocus());
            TypeText(details.Text1(2), QStringLiteral("小赵"));
            ClickOn(details.Command1()); // 完成
        });
        ClickOn(manager.Command5(0)); // 新建
        const int added = RowNamed(list, "赵六");
        ASSERT_GE(added, 0);
        EXPECT_EQ(list.L_列表(added, 1), "0");
        EXPECT_EQ(list.L_列表(added, 6), "小赵");
        EXPECT_TRUE(TreeShows(*form, "赵六"));

        // The choice reaches CustomerDateRange at once. It becomes part of the page filter only
        // when the double click picks the customer and closes the manager.
        manager.Combo2()->setCurrentIndex(manager.Combo2()->findText(QStringLiteral("最近7天")));
        EXPECT_EQ(CustomerDateRange, "最近7天");
        DoubleClickRow(list, added);
        EXPECT_FALSE(manager.isVisible());
    });
    EXPECT_EQ(CurrentCustomerName, "赵六");
    EXPECT_NE(CurrentFilter.find("最近7天"), std::string::npos) << CurrentFilter;

    const std::string filterAfter = CurrentFilter;
    WithManager([&](Form4& manager) {
        // A selected row alone chooses nobody: after the close box the ID is empty and the filter
        // is as before.
        ClickRow(*manager.ListView1(), 0);
        EXPECT_EQ(manager.ListView1()->X_选中(), 0);
        manager.close(); // the close box
        EXPECT_EQ(manager.ChosenCustomerId(), "");
    });
    EXPECT_EQ(CurrentFilter, filterAfter);
    // Shows that the first visit did change the filter, so its staying the same on the second one
    // means something.
    EXPECT_NE(filterBefore, filterAfter);

    ReopenBook();
    EXPECT_EQ(BookTexts("select 联系人 from 客户 where 名称='赵六' and 编号=0 and 类别ID=1", "联系人"),
              (std::vector<std::string>{"小赵"}));
}

} // namespace

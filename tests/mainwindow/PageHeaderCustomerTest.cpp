// The page header's customer variables on the pages a user moves through:
// every one of them from the one customer the header names.
#include "FilterWindowFixture.h"
#include "WindowClicks.h"

#include "controls/Command.h"
#include "controls/TreeView.h"
#include "core/storage/BookDatabase.h"
#include "filters/DetailedFilterWindow.h"
#include "grid/PageView.h"
#include "pages/PageState.h"

#include <QTest>

#include <functional>

namespace {

class PageHeaderCustomerTest : public FilterWindowTest {
protected:
    std::string Header() { return form->PageView1().Label2[2]->text().toStdString(); }
    void ClickNodeOfKey(int key) { ClickTreeNode(*form, form->TreeView1()->F_查Key(key)); }

    // The detailed filter (toolbar button 7) applied as it opens: the page's
    // own filter, in the page's category.
    void ApplyTheDetailedFilter()
    {
        QTest::mouseClick(form->ToolTab(7), Qt::LeftButton, {}, QPoint(9, 9));
        Form12* window = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            window = Form12::Loaded();
            return window && window->isVisible() && !window->Timerok->isActive();
        }));
        QTest::mouseClick(window->Command1, Qt::LeftButton, {}, QPoint(9, 9));
        ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    }
};

// The fixture's customers 张三公司 and 李四商行 (日常收支, alternating in its
// entries), 王五 (销售记录) each get a phone of their own; both categories
// show "[客户名]：[客户电话]". Each step goes on from the one before.
TEST_F(PageHeaderCustomerTest, EveryCustomerFieldOfTheHeaderComesFromTheCustomerItNames)
{
    {
        // Set in the file: a page left writes its category's header back.
        BookDatabase db;
        db.Open(folder + "甲.kx8", FixtureBook::password());
        db.Execute("UPDATE 客户 SET 电话='020-' || ID || ID || ID || ID");
        db.Execute("UPDATE 类别 SET 文本2='[客户名]：[客户电话]'");
        db.Close();
    }
    OpenBook();
    constexpr int PageNode = 100, 张三公司Node = 307, 王五Node = 315;
    const struct {
        const char* step;
        std::function<void()> act;
        const char* header;
    } steps[] = {
        {"日常收支's page of all entries, no customer opened", [&] { ClickNodeOfKey(PageNode + 0); }, "："},
        {"张三公司's page", [&] { ClickNodeOfKey(张三公司Node); }, "张三公司：020-1111"},
        {"销售记录's page of all entries", [&] { ClickNodeOfKey(PageNode + 2); }, "："},
        {"日常收支's filter page 工资", [&] { ClickNodeOfKey(PageNode + 1); }, "张三公司：020-1111"},
        {"王五's page", [&] { ClickNodeOfKey(王五Node); }, "王五：020-3333"},
        {"日常收支's filter page 工资 again", [&] { ClickNodeOfKey(PageNode + 1); }, "："},
        {"the detailed filter on 日常收支 (its first customer)", [&] { ApplyTheDetailedFilter(); },
         "张三公司：020-1111"},
        {"the book closed and opened again", [&] { ReopenBook(); }, "："},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(Header(), s.header) << s.step;
    }
    EXPECT_TRUE(messages->shown.empty());
}

} // namespace

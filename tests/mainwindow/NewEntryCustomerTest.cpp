// The first entry of an empty page, added by a click on the band under the
// page's rows, takes the current customer only when the page's category may
// name it (its own customer or one kept for every category). The current
// customer is whatever customer cell was read last, on whichever page.
#include "PageTreeFixture.h"
#include "WindowClicks.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/EntryCommandsInstall.h"
#include "pages/PageModel.h"
#include "pages/PageState.h"
#include "support/BookTexts.h"

#include <QTest>

#include <functional>

namespace {

constexpr int SalesPage = 2;
constexpr int SalesCustomerColumn = 3; // 客户 of 销售记录

TEST_F(PageTreeTest, TheFirstEntryOfAnEmptyPageTakesOnlyACustomerItsCategoryMayName)
{
    // An empty page of 销售记录 for each case.
    constexpr int FirstEmptyPage = 3;
    for (int page = FirstEmptyPage; page < FirstEmptyPage + 3; ++page)
        StorePage(page, "备注：＝没有这样的备注", Fixture::SalesCategory, "空页" + std::to_string(page));
    Form1& form = OpenWithTree();
    InstallEntryCommands(form);
    treeWindow->SetCustomerChooser([] { return std::string("4"); }); // 通用客户, 类别ID 0
    QTest::mouseClick(form.ToolTab(8), Qt::LeftButton, {}, QPoint(9, 9));
    ASSERT_TRUE(form.AllowModificationChecked());

    const auto showPage = [&](int page) {
        ClickKey(PageNodeKeyBase + page);
        ASSERT_TRUE(WaitUntil([&] { return CurrentPage == page; }));
    };
    const struct {
        const char* before;
        std::function<void()> show;
        int current;          // the current customer it leaves
        std::string customer; // the new entry's customer, in the page and the book
    } cases[] = {
        // First, as the new entries show on 销售记录's page of all entries.
        {"销售记录's page: 王五, category 2", [&] { showPage(SalesPage); }, 3, "3"},
        {"日常收支's page: 李四商行, category 1", [&] { showPage(1); }, 2, "0"},
        {"通用客户's page in 销售记录: 类别ID 0", [&] { form.Commands().Run("客户管理"); }, 4, "4"},
    };
    int emptyPage = FirstEmptyPage;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        c.show();
        ASSERT_EQ(CurrentCustomerId, c.current);
        showPage(emptyPage);
        ASSERT_EQ(EntryCount(), 0);

        const QPoint band = CellPoint(form, SalesCustomerColumn, 1);
        MoveThroughWindow(form.PageView1().Picture6, band);
        ClickThroughWindow(form.PageView1().Picture6, band);
        ASSERT_TRUE(WaitUntil([] { return EntryCount() == 1; }));

        EXPECT_EQ(PageEntries[1].Cells[SalesCustomerColumn], c.customer);
        EXPECT_EQ(BookTexts("select 客户 from 2 where ID=" + std::to_string(PageEntries[1].ID), "客户"),
                  std::vector<std::string>{c.customer});
        ++emptyPage;
    }
    EXPECT_TRUE(messages->shown.empty());
}

} // namespace

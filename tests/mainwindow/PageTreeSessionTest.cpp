// The page tree in the program's real opening of a book: chosen in the book
// manager, logged in, the tree built and the stored page clicked; closing
// the book keeps the page shown last for the next opening.
#include "SessionFixture.h"

#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSettings.h"
#include "mainwindow/BookSession.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/PageState.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PageTreeSessionTest : public SessionFixture {
protected:
    void SetUp() override
    {
        PrepareFolders();
        StartWindow();
        InstallPageTreeCommands(*form);
        form->resize(900, 700);
        form->show();
    }
    void TearDown() override
    {
        SessionFixture::TearDown();
        CurrentPage = -1;
    }
    void Click(int key)
    {
        TreeView* tree = form->TreeView1();
        const int index = tree->F_查Key(key);
        tree->SetX_选中(index);
        tree->显示();
        const std::vector<int>& rows = tree->model().plan().drawnRows;
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), index) - rows.begin());
        QTest::mouseClick(tree, Qt::LeftButton, Qt::NoModifier, QPoint(tree->width() - 40, 5 + 15 * row + 7));
    }
};

// What the tree shows after an opening: the selected node, the rows drawn
// and the scroll position.
struct TreeOnScreen {
    int selected = -1;
    std::vector<int> drawnRows;
    int scroll = 0;
    bool operator==(const TreeOnScreen&) const = default;
};

TreeOnScreen Shown(TreeView& tree)
{
    return {tree.X_选中(), tree.model().plan().drawnRows, tree.V_滚动条()};
}

bool SelectedIsDrawn(TreeView& tree)
{
    const std::vector<int>& rows = tree.model().plan().drawnRows;
    return tree.X_选中() >= 0 && std::find(rows.begin(), rows.end(), tree.X_选中()) != rows.end();
}

} // namespace

TEST_F(PageTreeSessionTest, OpeningABookBuildsTheTreeAndClosingKeepsThePageShownLast)
{
    Open();
    ASSERT_TRUE(form->BookIsOpen());
    TreeView* tree = form->TreeView1();
    EXPECT_EQ(tree->F_查子数(1), 3);
    EXPECT_EQ(tree->Key(4), 301);
    EXPECT_EQ(CurrentPage, 0);
    EXPECT_TRUE(tree->X_选则(tree->F_查Key(100)));
    EXPECT_GT(EntryCount(), 0);

    Click(102);
    ASSERT_EQ(CurrentPage, 2);
    form->Commands().RunHandler("帐本关闭");
    EXPECT_FALSE(form->BookIsOpen());

    Open();
    EXPECT_EQ(CurrentPage, 2);
    EXPECT_EQ(tree->X_选中(), tree->F_查Key(102));
    EXPECT_EQ(CurrentCategoryId, Fixture::SalesCategory);
}

// The tree control keeps its selected position when it is emptied; every
// later opening must still open the stored page's branch and select it, in
// the same book or another, after 帐本关闭 or straight from 帐本管理.
TEST_F(PageTreeSessionTest, EveryOpeningShowsTheStoredPageLikeTheFirst)
{
    CopyFixtureAs("乙.kx8");
    TreeView& tree = *form->TreeView1();
    Open();
    ASSERT_TRUE(form->BookIsOpen());
    const TreeOnScreen first = Shown(tree);
    ASSERT_EQ(first.selected, tree.F_查Key(100));
    ASSERT_TRUE(SelectedIsDrawn(tree));

    const struct {
        const char* how;
        const char* book;
        bool closeFirst;
    } reopenings[] = {{"after 帐本关闭", "甲.kx8", true}, {"from 帐本管理, same book", "甲.kx8", false},
                      {"from 帐本管理, another book", "乙.kx8", false}};
    for (const auto& reopening : reopenings) {
        SCOPED_TRACE(reopening.how);
        if (reopening.closeFirst)
            form->Commands().RunHandler("帐本关闭");
        Open(reopening.book);
        ASSERT_TRUE(form->BookIsOpen());
        EXPECT_EQ(CurrentPage, 0);
        EXPECT_TRUE(tree.model().node(0).Expanded);
        EXPECT_TRUE(SelectedIsDrawn(tree));
        EXPECT_EQ(Shown(tree), first);
    }

    // A stored page further down (set in 乙, open last): its node is selected and drawn too.
    Click(102);
    ASSERT_EQ(CurrentPage, 2);
    form->Commands().RunHandler("帐本关闭");
    Open("乙.kx8");
    EXPECT_EQ(CurrentPage, 2);
    EXPECT_EQ(tree.X_选中(), tree.F_查Key(102));
    EXPECT_TRUE(SelectedIsDrawn(tree));
}

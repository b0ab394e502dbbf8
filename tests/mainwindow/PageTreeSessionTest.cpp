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

#include <filesystem>
#include <memory>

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

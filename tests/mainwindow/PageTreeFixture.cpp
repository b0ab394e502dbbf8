/*
 * Opens the fixture book's window with the page tree installed and drives that tree by mouse.
 * Tests name nodes by key, and each key is looked up again as an index for every click or text
 * read. StorePage and StorePages write settings straight to the book, so pages stored before
 * OpenWithTree are there when the tree is built.
 */
#include "PageTreeFixture.h"
#include "WindowClicks.h"

#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/storage/BookSettings.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/PageModel.h"
#include "pages/PageState.h"
#include "pages/PageTree.h"

#include <QTest>

void PageTreeTest::TearDown()
{
    // A global, so a range chosen in one test would otherwise carry over into the next.
    CustomerDateRange.clear();
    treeWindow = nullptr;
    MainWindowTest::TearDown();
}

Form1& PageTreeTest::OpenWithTree()
{
    MakeWindow();
    window->resize(900, 700); // room for ten rows and the tree
    // Both installs precede EnterOpenState, which builds the tree.
    treeWindow = &InstallPageTreeCommands(*window);
    InstallPageEditing(*window);
    LogIn(Fixture::President, "老板", "总裁");
    window->EnterOpenState();
    return *window;
}

void PageTreeTest::ClickNode(int index, Qt::MouseButton button) { ClickTreeNode(*window, index, button); }

void PageTreeTest::ClickKey(int key, Qt::MouseButton button) { ClickNode(window->TreeView1()->F_查Key(key), button); }

std::string PageTreeTest::TextOfKey(int key) const
{
    TreeView* tree = window->TreeView1();
    return tree->L_数据(tree->F_查Key(key)).toStdString();
}

// The lowest index wins: 日常收支 names both page node 100 and category node 301, and 100 is returned.
// 0 means no match.
int PageTreeTest::KeyOfText(const std::string& text) const
{
    TreeView* tree = window->TreeView1();
    for (int i = 0; i < tree->L_总数(); ++i)
        if (tree->L_数据(i).toStdString() == text)
            return tree->Key(i);
    return 0;
}

void PageTreeTest::StorePage(int page, const std::string& filter, int category, const std::string& name)
{
    WriteBookSetting(PageFilterKey(page), filter);
    WriteBookSetting(PageCategoryKey(page), std::to_string(category));
    WriteBookSetting(PageNameKey(page), name);
}

void PageTreeTest::StorePages(int from, int to)
{
    for (int page = from; page < to; ++page)
        StorePage(page, "全部的帐目", Fixture::DailyCategory, "页" + std::to_string(page));
}

void PageTreeTest::Reopen()
{
    book.Close();
    book.Open();
}

std::vector<int> PageTreeTest::PageIds()
{
    std::vector<int> ids;
    // Entries start at 1; element 0 is not one.
    for (int r = 1; r <= EntryCount(); ++r)
        ids.push_back(PageEntries[static_cast<std::size_t>(r)].ID);
    return ids;
}

#pragma once
// The main window on the fixture book with its page tree: the tree built by
// the opening of the book, and helpers to click nodes with the mouse and to
// read the book's page settings.
#include "MainWindowFixture.h"

#include "mainwindow/PageTreeWindow.h"

#include <string>
#include <vector>

class PageTreeTest : public MainWindowTest {
protected:
    void TearDown() override;

    // The window opened for the president, the tree built by the open state.
    Form1& OpenWithTree();
    // A click with the mouse on the tree node with that key.
    void ClickKey(int key, Qt::MouseButton button = Qt::LeftButton);
    void ClickNode(int index, Qt::MouseButton button = Qt::LeftButton);
    // The node's text / the index of the node with that text under a key.
    std::string TextOfKey(int key) const;
    int KeyOfText(const std::string& text) const;
    // Stored pages 0..n−1 (filter, category, name), besides the fixture's.
    static void StorePage(int page, const std::string& filter, int category, const std::string& name);
    static void StorePages(int from, int to);
    // The book closed and opened again, so settings are read from disk.
    void Reopen();
    // Live entry IDs of the page, in page order.
    static std::vector<int> PageIds();

    PageTreeWindow* treeWindow = nullptr;
};

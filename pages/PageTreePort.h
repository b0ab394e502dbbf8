#pragma once
// What the page tree asks of the main window besides the engine's ports: the
// drawn tree TreeView1 (nodes in pre-order, indexes from 0, each with a key,
// a text and a tag), the customer date-range box Combo2, the page pop-up menu
// and the input box. The main window implements it and installs it; without
// one the tree is empty and every question is answered "cancelled".
#include <string>

class PageTreePort {
public:
    virtual ~PageTreePort() = default;

    // TreeView1. parentKey 0 adds a top-level node at the end; another key
    // adds the node as the last child of that parent. False when refused.
    virtual void ClearTree() {}
    virtual bool AddNode(int parentKey, const std::string& text, int key, const std::string& tag)
    {
        (void)parentKey, (void)text, (void)key, (void)tag;
        return false;
    }
    virtual int FindKey(int key) { (void)key; return -1; }
    virtual int ParentOf(int index) { (void)index; return -1; }
    virtual int ChildCount(int key) { (void)key; return 0; }
    virtual int NodeCount() { return 0; }
    virtual void DeleteNode(int index) { (void)index; }
    virtual int NodeKey(int index) { (void)index; return 0; }
    virtual std::string NodeText(int index) { (void)index; return {}; }
    virtual void SetNodeText(int index, const std::string& text) { (void)index, (void)text; }
    virtual std::string NodeTag(int index) { (void)index; return {}; }
    // Selects the node: its ancestors expand and it scrolls into view; no click.
    virtual void SelectNode(int index) { (void)index; }
    virtual void RepaintTree() {}
    virtual bool TreeEnabled() { return false; }
    virtual void SetTreeEnabled(bool enabled) { (void)enabled; }
    virtual void SetTreeToolTip(const std::string& text) { (void)text; }
    // The mouse is over the tree: the wheel scrolls it and the grid's hover
    // marks go.
    virtual void TreeHovered() {}

    // Combo2: the chosen relative date word, "" for its first entry (显示全部).
    virtual std::string CustomerRangeText() { return {}; }
    // The page pop-up menu 关页a at the mouse pointer.
    virtual void ShowPageMenu() {}
    // The shared input box; "" when cancelled.
    virtual std::string AskText(const std::string& defaultText, const std::string& caption, const std::string& prompt)
    {
        (void)defaultText, (void)caption, (void)prompt;
        return {};
    }
};

// The installed port (a do-nothing one when none is installed).
PageTreePort& TreePort();
// Installs a port; nullptr restores the do-nothing one. Returns the previous one.
PageTreePort* SetTreePort(PageTreePort* port);

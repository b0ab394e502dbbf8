#pragma once
// Printing a list window (user manager, log window, message manager) through
// the page print window: the list's columns and rows stand in for the page's
// ColumnAttributes and PageEntries while the print window is open, the main
// window's header caption (Label2(1)) shows the list's title, and all three
// are put back afterwards.
#include <functional>
#include <string>

class ListView;
class QWidget;

// What the adapter needs of the windows that come later in the build: the main
// window's header caption and the print window. The main window (caption) and
// the reporting code (print window) implement it; tests fake it. The headless
// port keeps the caption itself and prints nothing.
class ListPrintPort {
public:
    virtual ~ListPrintPort() = default;
    virtual std::string HeaderCaption() const { return caption_; }
    virtual void SetHeaderCaption(const std::string& caption) { caption_ = caption; }
    // Whether a print window is there to show; the list windows enable their
    // 打印 button from it when they open.
    virtual bool CanPrint() const { return false; }
    // Shows the print window modally, owned by `owner`, over PageEntries and
    // ColumnAttributes; returns when the user closed it.
    virtual void ShowPrintWindow(QWidget* owner) { (void)owner; }

private:
    std::string caption_;
};

ListPrintPort& PrintPort();
// Installs a port; nullptr restores the headless one. Returns the previous one.
ListPrintPort* SetListPrintPort(ListPrintPort* port);

struct ListPrintTexts {
    std::string title;      // "日志列表", header caption while printing
    std::string emptyText;  // "一个日志都没有，你要打印什么啊？"; empty: an empty list prints nothing, silently
    std::string emptyTitle; // "没有日志"
    // The printed column (1-based, list column numberColumn - 1) that is a
    // number column ("数字", numberDecimals decimals, read by its amount:
    // "1,234.50" prints as 1,234.50); 0: every column is text.
    int numberColumn = 0;
    int numberDecimals = 0;
    // How many columns to print; 0: the list's own. Columns beyond the list's
    // are handed over with an empty name and width 0 (so nothing prints of
    // them) and their cells empty.
    int columnCount = 0;
    // The number column's cell of list row `row` (from 0); empty: the amount
    // the list's own text shows, without its thousands separators ("1,234.50"
    // is handed over as "1234.50").
    std::function<std::string(int row)> numberText{};
};

// Prints `list`, owned by `window` (whose font measures "A" for the column
// widths): column j (1-based) is list column j - 1 with its header name and
// its width in pixels / the width of "A", left-aligned, printed, no totals;
// row r is list row r - 1 with its CR LF pairs removed, status 0. An empty
// list shows the empty-list box and prints nothing; with no print window
// installed nothing happens at all. PageEntries, ColumnAttributes and the
// header caption are as before when it returns.
//
// For example, a list whose last of nine columns is a balance with two decimals:
//   PrintList(this, *listView1_, {"客户列表", "一个客户都没有，你要打印什么啊？", "没有客户", 9, 2});
void PrintList(QWidget* window, ListView& list, const ListPrintTexts& texts);

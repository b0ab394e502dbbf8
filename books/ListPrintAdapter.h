#pragma once
// Printing a list window (user manager, log window, message manager) through
// the page print window: the list's columns and rows stand in for the page's
// ColumnAttributes and PageEntries while the print window is open, the main
// window's header caption (Label2(1)) shows the list's title, and all three
// are put back afterwards.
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
    std::string emptyText;  // "一个日志都没有，你要打印什么啊？"
    std::string emptyTitle; // "没有日志"
};

// Prints `list`, owned by `window` (whose font measures "A" for the column
// widths). An empty list shows the empty-list box and prints nothing; with no
// print window installed nothing happens at all.
void PrintList(QWidget* window, ListView& list, const ListPrintTexts& texts);

/*
 * Prints a list view by turning it into the column and entry tables of the page code. PrintList
 * saves the global tables and the header caption, replaces them with the list's contents, shows
 * the print window through the installed port and puts the old values back. Both tables keep index
 * 0 as a filler, so printed columns and rows count from 1 while the list counts from 0.
 */
#include "books/ListPrintAdapter.h"

#include "controls/ListView.h"
#include "core/AmountText.h"
#include "core/MessageBoxes.h"
#include "pages/InstalledPort.h"
#include "pages/PageState.h"

#include <QFontMetrics>
#include <QWidget>

namespace {

InstalledPort<ListPrintPort>& Installed()
{
    // A local static is built on first use, so the port is ready even for code that runs during
    // the start-up of other statics.
    static InstalledPort<ListPrintPort> port;
    return port;
}

// The pixel width of "A" in the window's font. Texts are set in character
// cells half as wide as the font is high (6 px at 9 points), whatever the
// face's own advance, so the cell is what a list column's width holds.
int CharacterWidth(const QWidget* window)
{
    // pixelSize() is -1 for a font set in points, and then the metrics decide. The result is at
    // least 1 on each path, which matters because ListColumns divides by it.
    const int pixels = window->font().pixelSize();
    if (pixels > 1)
        return pixels / 2;
    const int width = QFontMetrics(window->font()).horizontalAdvance(QLatin1Char('A'));
    return width > 0 ? width : 6;
}

std::string WithoutLineBreaks(std::string text)
{
    // The search resumes where the pair was cut out, so breaks in a row all go: "a\r\n\r\nb"
    // becomes "ab". A lone "\r" or "\n" stays.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 2);
    return text;
}

int PrintedColumnCount(const ListView& list, const ListPrintTexts& texts)
{
    return texts.columnCount > 0 ? texts.columnCount : list.列表头个数();
}

// Beyond the list's columns the list reads "" and width 0: such a column prints nothing.
std::vector<ColumnRecord> ListColumns(const ListView& list, const ListPrintTexts& texts, int characterWidth)
{
    std::vector<ColumnRecord> columns(1);
    const int count = PrintedColumnCount(list, texts);
    for (int j = 1; j <= count; ++j) {
        // numberColumn counts from 1, so 0 marks no column as a number.
        const bool number = j == texts.numberColumn;
        ColumnRecord column;
        column.栏目名 = list.I_列表头名称(j - 1);
        column.栏目位置 = j;
        column.类型 = number ? "数字" : "文本";
        // Whole characters only: with cells of 6 pixels a width of 120 gives 20, and 35 gives 5.
        column.显示字数 = list.I_列表头宽度(j - 1) / characterWidth;
        column.对齐方式 = 0;
        column.打印 = FlagTrue;
        column.小数点 = number ? texts.numberDecimals : 0;
        column.允许结总 = FlagFalse;
        columns.push_back(column);
    }
    return columns;
}

// List row r lands at index r + 1, but numberText is called with the list's own r. Without that
// callback the number is taken from the shown text, with its grouping removed.
std::vector<EntryRecord> ListRows(const ListView& list, const ListPrintTexts& texts, int columnCount)
{
    std::vector<EntryRecord> rows(1);
    for (int r = 0; r < list.列表个数(); ++r) {
        EntryRecord row;
        row.状态 = 0;
        row.Cells[0] = std::string();
        for (int j = 1; j <= columnCount; ++j)
            row.Cells[j] = WithoutLineBreaks(list.L_列表(r, j - 1));
        // The amount the list shows, as a plain number.
        if (texts.numberColumn >= 1 && texts.numberColumn <= columnCount)
            row.Cells[texts.numberColumn] = texts.numberText ? texts.numberText(r)
                                                             : UngroupedAmountText(row.Cells[texts.numberColumn]);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

ListPrintPort& PrintPort() { return Installed().get(); }

ListPrintPort* SetListPrintPort(ListPrintPort* port) { return Installed().install(port); }

void PrintList(QWidget* window, ListView& list, const ListPrintTexts& texts)
{
    if (!PrintPort().CanPrint()) return;
    if (list.列表个数() == 0) {
        if (!texts.emptyText.empty())
            ShowMessage(texts.emptyText, texts.emptyTitle, MessageIcon::Question, MessageButtons::Ok);
        return;
    }
    // Held for the whole run, so the caption is restored on the same port it was read from.
    ListPrintPort& port = PrintPort();
    const std::string keptCaption = port.HeaderCaption();
    std::vector<EntryRecord> keptEntries = PageEntries;
    std::vector<ColumnRecord> keptColumns = ColumnAttributes;
    // Put back whatever the print window does.
    struct Restore {
        // The references point to locals declared before this object, which therefore outlive it.
        // Its destructor runs on an exception as well.
        ListPrintPort& port;
        const std::string& caption;
        std::vector<EntryRecord>& entries;
        std::vector<ColumnRecord>& columns;
        ~Restore()
        {
            port.SetHeaderCaption(caption);
            PageEntries = std::move(entries);
            ColumnAttributes = std::move(columns);
        }
    } restore{port, keptCaption, keptEntries, keptColumns};
    ColumnAttributes = ListColumns(list, texts, CharacterWidth(window));
    PageEntries = ListRows(list, texts, PrintedColumnCount(list, texts));
    port.SetHeaderCaption(texts.title);
    // The old tables return as soon as this call does, so the port must have finished with them by
    // then.
    port.ShowPrintWindow(window);
}

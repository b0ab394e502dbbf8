#pragma once
// The main window on the fixture book with the entry commands installed, a
// fixed clock, and three more categories for the clipboard and stamp cases:
//   3 "示例": 序号, 日期, 金额 (数字), 操作员, 修改时间 — one entry
//     2013-08-06, 12.5, operator 3, changed 2013-08-06 09:30:00 (page 3);
//   4 "换序": the same names, 金额 before 日期 (page 4, no entries);
//   5 "无戳": 序号, 日期, 金额 — no operator or time column (page 5, two entries).
#include "MainWindowFixture.h"

#include "core/DateText.h"
#include "pages/PageModel.h"
#include "support/RowTexts.h"

#include <QDateTime>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class BookDatabase;
class PageEditing;

// Adds the three categories above and their pages to an open fixture book.
void AddEntryCommandCategories(BookDatabase& db);

// What a failed or refused command must leave as it was: the page's entries
// (without their display caches), the column totals, an entry table's rows
// and the undo history.
struct PageAndBook {
    std::vector<EntryRecord> page;
    std::vector<Currency> totals;
    std::vector<std::string> book;
    int undoCount = 0;
    std::vector<std::string> steps;
    bool operator==(const PageAndBook&) const = default;
};

class EntryCommandsTest : public MainWindowTest {
public:
    // Every row of an entry table as text, in ID order.
    static std::vector<std::string> BookRows(const std::string& table);
    static std::string BookField(const std::string& table, int id, const std::string& field);
    static PageAndBook TakePageAndBook(const std::string& table = "1");
    // The number columns whose total is not what a reload of the page would
    // sum from its cells, each as "name total (summed)"; empty when every
    // total follows its cells.
    static std::vector<std::string> StaleTotals();
    // The numbers of the page as it shows them: a line "a|b|…|=balance" per
    // entry for the cells of `columns` and the entry's balance, and a last line
    // "总计|…" of the columns' totals.
    static std::vector<std::string> PageNumbers(const std::vector<int>& columns);
    // The same lines read from the book's live rows of `table` in ID order
    // (`fields` the columns' fields), the balance summed here, row after row,
    // from the stored field `balanceField` (a balance formula naming one column).
    static std::vector<std::string> BookNumbers(const std::string& table, const std::vector<std::string>& fields,
                                                const std::string& balanceField);

protected:
    static constexpr const char* Now = "2030-01-02 03:04:05";
    void SetUp() override;
    void TearDown() override;

    // The window open for the president on `page`, with the editing and the
    // entry commands installed.
    Form1& Open(int page = 0);

    // The daily category's entry table holds only live rows with these IDs
    // (contents: "第<ID>条", 收入 = ID, customer 1 or 2 alternately).
    void ReplaceDailyEntries(const std::vector<int>& ids, std::initializer_list<int> statuses = {});

    static std::vector<int> PageIds();
    static std::vector<std::string> PageTexts(int column);
    // Selects the rows; false when one of them is not on the page (it is skipped).
    static bool Select(std::initializer_list<int> rows);

    // Driving the window as a user does.
    void Menu(const std::string& command);
    void Button(int index);
    void Shortcut(Qt::Key key);
    void SwitchOn(); // toolbar button 8 as a president
    void OpenEditor(int column, int row); // row of the page, not of the screen

    std::vector<std::string> ShownTexts();
    void ForgetShown() { messages->shown.clear(); }

    PageEditing* editing = nullptr;

private:
    std::unique_ptr<ScopedClock> clock_;
};

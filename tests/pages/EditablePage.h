#pragma once
// The fixture book open with page "全部的帐目" of category 1 (日常收支) loaded,
// the president logged in, a fixed clock and a fake main window; plus reads
// of the book on disk, so tests check the page and the book side by side.
//
// Columns of category 1: [2]日期 [3]摘要 [4]客户 [5]物品 [6]收入 [7]支出
// [8]差额 = [6]-[7] [9]余额 = [6]-[7] [10]操作员 [11]修改时间.
// Rows 1..7 of the page are the live entries with IDs 1, 2, 3 (voided), 4, 5, 6, 9.
#include "CurrencyPrinting.h"
#include "FakeEditingPort.h"
#include "core/Currency.h"
#include "core/DateText.h"
#include "core/storage/FieldValue.h"
#include "core/MessageBoxes.h"
#include "pages/PageModel.h"
#include "support/FixtureBook.h"

#include <QDateTime>

#include "core/storage/BookDatabase.h"
#include "core/storage/BookReadLock.h"
#include "core/storage/Transaction.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DailyColumn {
inline constexpr int 日期 = 2, 摘要 = 3, 客户 = 4, 物品 = 5, 收入 = 6, 支出 = 7, 差额 = 8, 余额 = 9;
}

Currency MoneyOf(const char* text);

// One row of an entry table as stored: field name (as the table has it) to value.
using BookRow = std::map<std::string, FieldValue>;
// The row with that ID in the category's entry table of the open book; empty
// when there is none.
BookRow ReadBookRow(int categoryId, int id);
// The live row IDs of the category's entry table in ID order.
std::vector<int> LiveBookIds(int categoryId);
int RowCount(int categoryId);

// The running balance over the page's entries, worked out here: income minus
// spending, voided entries carrying the balance before them.
std::vector<Currency> ExpectedBalances();
// The sum of a number column over the page's entries that are not voided.
Currency ExpectedTotal(int column);

// Another computer holds the book's write lock (or, `Hold::Reading`, a read
// of it, so our writes cannot commit); our writes give up at once instead of
// waiting the usual few seconds for it.
class LockedBook {
public:
    enum class Hold { Writing, Reading };
    explicit LockedBook(const std::string& path, Hold hold = Hold::Writing);
    ~LockedBook();
    LockedBook(const LockedBook&) = delete;
    LockedBook& operator=(const LockedBook&) = delete;

private:
    std::unique_ptr<BookDatabase> other_;
    std::unique_ptr<Transaction> transaction_;
    std::unique_ptr<BookReadLock> read_;
};

class EditablePageTest : public FixtureBookTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the page of the category again from the book.
    void Reload(const std::string& filter = "全部的帐目");
    // The fixture's protected entries (IDs 4, 5, 6) made normal in the book
    // and the page read again: a protected entry takes no cell, and a test
    // that writes cells there is about something else. (Protected entries
    // count in totals and balances as normal ones do: no figure moves.)
    void UnprotectEntries();
    // Types text into a cell and commits it, as a click elsewhere does.
    void Commit(int column, int row, const std::string& text);
    // Every balance and number total of the page agrees with its entries.
    void ExpectDerivedNumbersConsistent();

    ScopedClock clock{QDateTime(QDate(2024, 1, 13), QTime(12, 0, 0))};
    ScopedMessageRecorder messages;
    FakeEditingPort port;
};

/*
 * Prepares a book with extra categories and entries, opens the main window on it, works the window
 * with clicks and keys, and turns page and book into values a test can compare. SetUp fills the
 * book before Open shows a page, and Open must run before the helpers that use the window or
 * `editing`. The page helpers read the global page state (PageEntries, ColumnAttributes), while
 * the book helpers query the tables afresh. PageNumbers and BookNumbers write the same line
 * format, so their results can be compared directly.
 */
#include "EntryCommandsFixture.h"

#include "controls/Command.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/Currency.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "mainwindow/EntryCommandsInstall.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/Balances.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "support/SimpleCategory.h"

#include <QAction>
#include <QDate>
#include <QTest>

namespace {

int AddCategory(BookDatabase& db, const char* name, const std::vector<BookSchema::EntryColumn>& columns)
{
    return AddSimpleCategory(db, name, columns, 10);
}

// A page is three rows in 配置: its filter, its category id as text, and its name. The page number
// appears only inside the setting keys, so it must not be used for two pages.
void AddPage(BookDatabase& db, int page, int category, const char* name)
{
    db.Execute("INSERT INTO 配置 (名称,内容) VALUES (?,?)", {BookSchema::SettingKey::PageFilter(page), "全部的帐目"});
    db.Execute("INSERT INTO 配置 (名称,内容) VALUES (?,?)",
               {BookSchema::SettingKey::PageCategoryId(page), std::to_string(category)});
    db.Execute("INSERT INTO 配置 (名称,内容) VALUES (?,?)", {BookSchema::SettingKey::PageName(page), name});
}

// The text must parse as a number, since the result is dereferenced directly; the callers pass
// literals.
FieldValue Money(const char* text) { return FieldValue(*Currency::parse(text)); }

} // namespace

// The id AddCategory returns is also the name of the category's entry table, which is why it is
// written into the INSERT statements below.
void AddEntryCommandCategories(BookDatabase& db)
{
    const int example = AddCategory(
        db, "示例", {{"序号", "序号"}, {"日期", "日期"}, {"金额", "数字"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}});
    AddCategory(db, "换序", {{"序号", "序号"}, {"金额", "数字"}, {"日期", "日期"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}});
    const int bare = AddCategory(db, "无戳", {{"序号", "序号"}, {"日期", "日期"}, {"金额", "数字"}});
    db.Execute("INSERT INTO " + std::to_string(example) + " ([状态],[日期],[金额],[操作员],[修改时间]) VALUES (?,?,?,?,?)",
               {0, FieldValue::DateTimeFromText("2013-08-06"), Money("12.5"), 3,
                FieldValue::StoredDateTime("2013-08-06 09:30:00")});
    for (const char* amount : {"5", "7"})
        db.Execute("INSERT INTO " + std::to_string(bare) + " ([状态],[日期],[金额]) VALUES (?,?,?)",
                   {0, FieldValue::DateTimeFromText("2020-01-01"), Money(amount)});
    AddPage(db, 3, example, "示例");
    // The id of 换序 is not kept: example + 1 holds because that category is added directly after
    // 示例. One added between the two would put page 4 on the wrong category.
    AddPage(db, 4, example + 1, "换序");
    AddPage(db, 5, bare, "无戳");
}

// The base comes first because it provides the open book the categories go into. The recorded
// error reports are cleared last, so a test starts with none left from this preparation.
void EntryCommandsTest::SetUp()
{
    MainWindowTest::SetUp();
    clock_ = std::make_unique<ScopedClock>(QDateTime::fromString(Now, "yyyy-MM-dd HH:mm:ss"));
    AddEntryCommandCategories(TheBookDatabase());
    ClearRecordedErrorReports();
}

// The base destroys the window, so whatever the window does while closing still sees the fixed
// time; the clock is released only afterwards.
void EntryCommandsTest::TearDown()
{
    MainWindowTest::TearDown();
    clock_.reset();
}

// Page 0 shows nothing further and leaves what OpenWindow put on screen. Six page nodes (0 to 5)
// are needed to include pages 3 to 5 of the added categories. `editing` is fetched after
// InstallPageEditing, which has to come first.
Form1& EntryCommandsTest::Open(int page)
{
    Form1& form = OpenWindow(6);
    InstallPageEditing(form);
    InstallEntryCommands(form);
    editing = PageEditingOf(form);
    if (page != 0)
        显示页内容(page);
    // OpenEditor subtracts this value, so from here page row 1 is also screen row 1.
    form.VScroll1()->SetValue(0);
    return form;
}

// Statuses are matched to ids by position and default to 0 when they run out: ids {1, 2, 3} with
// statuses {0, 200} store 0, 200, 0. Entry 32 is dated 31 days after 1 March, which is 2024-04-01.
// Only the table changes; a page already loaded keeps its old entries until it is read again.
void EntryCommandsTest::ReplaceDailyEntries(const std::vector<int>& ids, std::initializer_list<int> statuses)
{
    BookDatabase& db = TheBookDatabase();
    db.Execute("DELETE FROM 1");
    auto status = statuses.begin();
    for (const int id : ids) {
        const int s = status != statuses.end() ? *status++ : 0;
        // Entry n is dated March n, and beyond 31 the days after March.
        const std::string date = id <= 31 ? "2024-03-" + std::to_string(id)
                                          : QDate(2024, 3, 1).addDays(id - 1).toString(Qt::ISODate).toStdString();
        // 收入 and 差额 both equal the id and 支出 is zero, so expected sums follow from the ids:
        // entries 1, 2 and 3 add up to 6.
        db.Execute("INSERT INTO 1 ([ID],[状态],[日期],[摘要],[客户],[物品],[收入],[支出],[差额],[操作员],[修改时间]) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                   {id, s, FieldValue::DateTimeFromText(date), "第" + std::to_string(id) + "条",
                    id % 2 ? 1 : 2, 1, FieldValue(Currency::fromInteger(id)), FieldValue(Currency()),
                    FieldValue(Currency::fromInteger(id)), 1, FieldValue::StoredDateTime("2024-03-01 10:00:00")});
    }
}

std::vector<std::string> EntryCommandsTest::BookRows(const std::string& table)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from " + table + " order by ID");
    return RowTexts(rs);
}

std::string EntryCommandsTest::BookField(const std::string& table, int id, const std::string& field)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select * from " + table + " where ID=?", {FieldValue(id)});
    return rs.Eof() ? "<none>" : rs.Text(field);
}

// The snapshot holds copies, so later commands do not alter it. RowText is cleared in the copy
// only; left in, a mere redraw between two snapshots could make them differ.
PageAndBook EntryCommandsTest::TakePageAndBook(const std::string& table)
{
    PageAndBook state{PageEntries, {}, BookRows(table), UndoCount, UndoOperationList};
    for (EntryRecord& entry : state.page)
        entry.RowText.clear();
    for (const ColumnRecord& column : ColumnAttributes)
        state.totals.push_back(column.Total);
    return state;
}

// RecomputeTotals works on a copy of the columns, so the check leaves the totals it examines
// untouched. A column holding 7 whose cells add up to 12 is listed with its name, then 7, then 12
// in brackets.
std::vector<std::string> EntryCommandsTest::StaleTotals()
{
    std::vector<ColumnRecord> summed = ColumnAttributes;
    RecomputeTotals(PageEntries, summed);
    std::vector<std::string> stale;
    for (std::size_t k = 0; k < summed.size(); ++k)
        if (summed[k].Total != ColumnAttributes[k].Total)
            stale.push_back(ColumnAttributes[k].栏目名 + " " + ColumnAttributes[k].Total.toText() + " (" +
                            summed[k].Total.toText() + ")");
    return stale;
}

namespace {

// Parsing and writing the number again removes differences of notation between a cell and a
// Currency value. Text that does not parse counts as zero.
std::string NumberText(std::string_view text)
{
    return Currency::parse(text).value_or(Currency()).toText();
}

} // namespace

// Rows start at 1 because element 0 of PageEntries is not an entry. Balances and totals are taken
// as the page holds them, not summed here, so a wrong one shows up against BookNumbers.
std::vector<std::string> EntryCommandsTest::PageNumbers(const std::vector<int>& columns)
{
    std::vector<std::string> lines;
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        std::string line;
        for (const int k : columns)
            line += NumberText(entry.Cells[k]) + "|";
        lines.push_back(line + "=" + entry.Balance.toText());
    }
    std::string totals = "总计";
    for (const int k : columns)
        totals += "|" + ColumnAttributes[static_cast<std::size_t>(k)].Total.toText();
    lines.push_back(totals);
    return lines;
}

// Balance and totals are built from the rows alone, without the page state. Amounts 5 and 7, with
// the same field as balance, give balances 5 and 12 and a total of 12. The result can match
// PageNumbers only if the page lists the same entries in ID order.
std::vector<std::string> EntryCommandsTest::BookNumbers(const std::string& table, const std::vector<std::string>& fields,
                                                        const std::string& balanceField)
{
    std::vector<std::string> lines;
    std::vector<Currency> totals(fields.size());
    Currency balance;
    // Rows with 状态 200 or more are left out, so they add to neither the totals nor the balance.
    Recordset rs = TheBookDatabase().OpenRecordset("select * from " + table + " where 状态<200 order by ID");
    for (; !rs.Eof(); rs.MoveNext()) {
        std::string line;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const Currency value = Currency::parse(rs.Text(fields[k])).value_or(Currency());
            line += value.toText() + "|";
            totals[k] = totals[k] + value;
        }
        balance = balance + Currency::parse(rs.Text(balanceField)).value_or(Currency());
        lines.push_back(line + "=" + balance.toText());
    }
    std::string total = "总计";
    for (const Currency& value : totals)
        total += "|" + value.toText();
    lines.push_back(total);
    return lines;
}

// The IDs come in page order, unsorted, so a test can check the order as well as the content.
std::vector<int> EntryCommandsTest::PageIds()
{
    std::vector<int> ids;
    for (int row = 1; row <= EntryCount(); ++row)
        ids.push_back(PageEntries[static_cast<std::size_t>(row)].ID);
    return ids;
}

// Cells are returned as they stand, without the number conversion PageNumbers applies.
std::vector<std::string> EntryCommandsTest::PageTexts(int column)
{
    std::vector<std::string> texts;
    for (int row = 1; row <= EntryCount(); ++row)
        texts.push_back(PageEntries[static_cast<std::size_t>(row)].Cells[column]);
    return texts;
}

// Flags are set here but not cleared, so rows selected earlier stay selected. Valid rows that
// follow a missing one are still selected.
bool EntryCommandsTest::Select(std::initializer_list<int> rows)
{
    // A peer names rows of the page it saw last; the page it has now may be
    // shorter: a row it does not hold is left alone and reported.
    bool all = true;
    for (const int row : rows) {
        if (row < 1 || row > EntryCount()) {
            all = false;
            continue;
        }
        PageEntries[static_cast<std::size_t>(row)].Selected = FlagTrue;
    }
    return all;
}

// A user cannot choose a disabled item, so that case fails here instead of being triggered. A
// failed assertion ends this helper only; the calling test goes on unless it checks for fatal
// failures.
void EntryCommandsTest::Menu(const std::string& command)
{
    QAction* action = window->Commands().Action(command);
    ASSERT_NE(action, nullptr) << command;
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
}

void EntryCommandsTest::Button(int index)
{
    QTest::mouseClick(window->ToolTab(index), Qt::LeftButton, {}, QPoint(9, 9));
}

// The window must be active before the focus widget is read, because without an active window
// there may be none.
void EntryCommandsTest::Shortcut(Qt::Key key)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The keys for entries are pressed in the grid or its open cell editor:
    // the search box the window starts in keeps some of them for its text.
    QWidget* grid = window->PageView1().Picture6;
    // Focus below the grid's parent is kept, so an open cell editor receives the key itself;
    // otherwise the grid takes the focus.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !grid->parentWidget()->isAncestorOf(focus))
        grid->setFocus();
    // The focus widget is asked for again because setFocus may just have changed it.
    QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
}

// The first check ensures the click switches the option on and not off; the second catches a click
// that had no effect.
void EntryCommandsTest::SwitchOn()
{
    ASSERT_FALSE(window->AllowModificationChecked());
    Button(8);
    ASSERT_TRUE(window->AllowModificationChecked());
}

// Turns the page row into a screen row: row 12 at scroll value 10 is pressed as row 2.
void EntryCommandsTest::OpenEditor(int column, int row)
{
    int c = column;
    editing->模拟按下(c, row - window->VScroll1()->value());
    ASSERT_TRUE(editing->Editor().IsOpen());
}

// Holds what was recorded since the last ForgetShown; call that first to leave out messages of
// earlier steps.
std::vector<std::string> EntryCommandsTest::ShownTexts()
{
    std::vector<std::string> texts;
    for (const MessageRequest& request : messages->shown)
        texts.push_back(request.text);
    return texts;
}

#include "pages/EntryLoader.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/DateText.h"
#include "core/storage/JetSql.h"
#include "core/MessageBoxes.h"
#include "core/storage/Recordset.h"
#include "core/ValText.h"
#include "pages/Balances.h"
#include "pages/CellCommit.h"
#include "pages/CustomerPage.h"
#include "pages/DeletedCategory.h"
#include "pages/FilterQuery.h"
#include "pages/LoadMemory.h"
#include "pages/MainWindowPort.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/UndoHistory.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <iterator>
#include <utility>

namespace {

constexpr int kProgressStep = 20;
constexpr int kEditableRowLimit = 9999;
constexpr int kDaoLong = 4;
constexpr int kDaoCurrency = 5;

enum class CellKind { None, Number, Text, Customer, Goods, Date, Operator, ChangeTime };

CellKind KindOf(std::string_view type)
{
    if (type == ColumnType::数字) return CellKind::Number;
    if (type == ColumnType::文本) return CellKind::Text;
    if (type == ColumnType::客户) return CellKind::Customer;
    if (type == ColumnType::物品) return CellKind::Goods;
    if (type == ColumnType::日期) return CellKind::Date;
    if (type == ColumnType::操作员) return CellKind::Operator;
    if (type == ColumnType::修改时间) return CellKind::ChangeTime;
    return CellKind::None;
}

// Where each column of the category comes from in the query's result.
struct ColumnSource {
    int column;
    CellKind kind;
    int field; // result column index
};

// The entries of the page last emptied by a load: the next load writes into
// their memory instead of asking the heap for all of it again. Those a
// smaller page leaves over wait as spares for a larger one, so going back to
// a large page reuses its memory too (no more entries are kept than the
// largest page loaded had).
std::vector<EntryRecord> recycledEntries;
std::vector<EntryRecord> spareEntries;

void RecreateEntriesReusingMemory(int count)
{
    const std::size_t wanted = static_cast<std::size_t>(count) + 1;
    std::vector<EntryRecord> entries = std::move(recycledEntries);
    recycledEntries = {};
    if (entries.size() > wanted) {
        spareEntries.insert(spareEntries.end(), std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(wanted)),
                            std::make_move_iterator(entries.end()));
        entries.resize(wanted);
    }
    const EntryRecord* kept = entries.data();
    entries.reserve(wanted);
    // Fresh memory about to be filled: large pages take far fewer faults.
    if (entries.data() != kept)
        LoadMemory::AdviseLargePages(entries.data(), wanted * sizeof(EntryRecord));
    while (entries.size() < wanted && !spareEntries.empty()) {
        entries.push_back(std::move(spareEntries.back()));
        spareEntries.pop_back();
    }
    entries.resize(wanted);
    for (EntryRecord& entry : entries)
        entry.ResetKeepingMemory();
    PageEntries = std::move(entries);
}

int ResultIndex(sqlite3_stmt* stmt, std::string_view name)
{
    for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i)
        if (const char* columnName = sqlite3_column_name(stmt, i); columnName && SameColumnName(columnName, name))
            return i;
    return -1;
}

// Columns without a field in the result (or without one at all) stay empty,
// as a field read that fails leaves its cell empty.
std::vector<ColumnSource> MapColumns(sqlite3_stmt* stmt)
{
    std::vector<ColumnSource> sources;
    // Column numbers stop at 100, the last cell an entry holds.
    for (int k = 2; k <= std::min(ColumnCount(), CellTexts::Count - 1); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        const CellKind kind = KindOf(column.类型);
        const std::optional<std::string> field = StoredFieldName(column);
        if (kind == CellKind::None || !field)
            continue;
        if (const int index = ResultIndex(stmt, *field); index >= 0)
            sources.push_back({k, kind, index});
    }
    return sources;
}

std::string_view ColumnText(sqlite3_stmt* stmt, int index)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index))) : std::string_view();
}

// "yyyy-mm-dd hh:mm:ss", the form the book stores every date in.
bool HasStoredDateTimeShape(std::string_view text)
{
    static constexpr std::string_view shape = "0000-00-00 00:00:00";
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            return false;
    return true;
}

std::string DateCellText(std::string_view stored)
{
    if (HasStoredDateTimeShape(stored))
        return std::string(stored.substr(0, 10));
    return FormatIfDate(stored);
}

// Into the entry's own string, whose memory a load into a recycled entry
// keeps.
void AssignChangeTime(std::string& time, std::string_view stored)
{
    if (HasStoredDateTimeShape(stored))
        time.assign(stored);
    else
        time = FormatIfDateTime(stored);
}

// A whole number field ("" when empty): its decimal text, and its value.
std::optional<std::int64_t> LongValue(const SqlStatement& stmt, int index)
{
    sqlite3_stmt* handle = stmt.handle();
    switch (sqlite3_column_type(handle, index)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return sqlite3_column_int64(handle, index);
    default: return stmt.Column(index, kDaoLong).ToInteger();
    }
}

std::string LongText(const SqlStatement& stmt, int index)
{
    const std::optional<std::int64_t> value = LongValue(stmt, index);
    return value ? std::to_string(*value) : std::string();
}

std::optional<Currency> MoneyValue(const SqlStatement& stmt, int index)
{
    sqlite3_stmt* handle = stmt.handle();
    switch (sqlite3_column_type(handle, index)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return Currency::fromRaw(sqlite3_column_int64(handle, index));
    default: return stmt.Column(index, kDaoCurrency).ToCurrency();
    }
}

struct LoadContext {
    std::vector<ColumnSource> sources;
    int lastSourceColumn = 0;
    int idIndex = -1;
    int statusIndex = -1;
    std::int64_t now = 0; // WrittenSeconds of the present
    std::string balanceFormula;
    std::optional<PreparedFormula> preparedBalance;
    std::vector<int> balanceColumns;      // the columns the balance formula reads
    std::vector<Currency> balanceValues;  // this entry's balance table, reused
    std::vector<bool> readAsMoney;        // number columns: their value is taken as read
    std::vector<std::string> texts;       // this entry's cells as read, reused
};

void PrepareBalance(LoadContext& context)
{
    context.balanceFormula = BalanceFormula(ColumnAttributes);
    context.preparedBalance.emplace(context.balanceFormula);
    context.balanceValues.assign(static_cast<std::size_t>(ColumnCount()) + 1, Currency());
    context.readAsMoney.assign(static_cast<std::size_t>(ColumnCount()) + 1, false);
    context.balanceColumns = BalanceTableColumns(context.balanceFormula, ColumnAttributes);
}

// The balance table of the entry just read: a number column gives the value
// read from the book (the same number its cell text reads as), any other
// column the number its cell text begins with.
void FillBalanceValues(LoadContext& context)
{
    for (int k : context.balanceColumns)
        if (!context.readAsMoney[static_cast<std::size_t>(k)])
            context.balanceValues[static_cast<std::size_t>(k)] =
                k < static_cast<int>(context.texts.size()) ? CellNumber(context.texts[static_cast<std::size_t>(k)]) : Currency();
}

// Seconds since an epoch of a date and time of day as written, without any
// time-zone conversion (the times of change are local times as written).
std::int64_t WrittenSeconds(const QDate& date, const QTime& time)
{
    return date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
}

std::int64_t WrittenNow()
{
    const QDateTime now = CurrentDateTime();
    return WrittenSeconds(now.date(), now.time());
}

std::optional<std::int64_t> WrittenSeconds(std::string_view text)
{
    if (HasStoredDateTimeShape(text)) {
        auto number = [&](std::size_t at, std::size_t length) {
            int value = 0;
            for (std::size_t i = at; i < at + length; ++i)
                value = value * 10 + (text[i] - '0');
            return value;
        };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        if (date.isValid() && time.isValid())
            return WrittenSeconds(date, time);
    }
    const std::optional<DateAndTime> read = ReadDateAndTime(text);
    if (!read)
        return std::nullopt;
    return WrittenSeconds(read->date, read->time);
}

// An entry may be edited without the switch when the current user changed it
// less than eight hours ago (a time in the future counts), or when its time of
// change is no date at all.
bool IsEditable(const EntryRecord& entry, std::int64_t now)
{
    const std::optional<std::int64_t> changed = WrittenSeconds(entry.修改时间);
    if (!changed)
        return true;
    return entry.操作员 == CurrentUserId && now - *changed < EditableSeconds;
}

void ReadCells(const SqlStatement& stmt, LoadContext& context, EntryRecord& entry)
{
    sqlite3_stmt* handle = stmt.handle();
    std::vector<std::string>& texts = context.texts;
    texts.resize(static_cast<std::size_t>(context.lastSourceColumn) + 1);
    for (std::string& text : texts)
        text.clear();
    auto cell = [&](int column) -> std::string& { return texts[static_cast<std::size_t>(column)]; };
    for (const ColumnSource& source : context.sources) {
        ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(source.column)];
        switch (source.kind) {
        case CellKind::Number: {
            const std::optional<Currency> value = MoneyValue(stmt, source.field);
            context.balanceValues[static_cast<std::size_t>(source.column)] = value.value_or(Currency());
            context.readAsMoney[static_cast<std::size_t>(source.column)] = true;
            if (value) {
                cell(source.column) = value->toText();
                if (entry.状态 != EntryStatus::Voided)
                    column.Total = column.Total.checkedAdd(*value).value_or(column.Total);
            }
            break;
        }
        case CellKind::Text:
            cell(source.column) = ColumnText(handle, source.field);
            break;
        case CellKind::Goods:
            cell(source.column) = LongText(stmt, source.field);
            break;
        case CellKind::Customer:
            if (const std::optional<std::int64_t> customer = LongValue(stmt, source.field)) {
                cell(source.column) = std::to_string(*customer);
                CurrentCustomerId = static_cast<std::int32_t>(*customer);
            }
            break;
        case CellKind::Date:
            cell(source.column) = DateCellText(ColumnText(handle, source.field));
            break;
        case CellKind::Operator:
            entry.操作员 = static_cast<std::int32_t>(LongValue(stmt, source.field).value_or(0));
            break;
        case CellKind::ChangeTime:
            AssignChangeTime(entry.修改时间, ColumnText(handle, source.field));
            break;
        case CellKind::None:
            break;
        }
    }
    entry.Cells.Assign(texts);
}

// Where the statement holds each field, taken once it has run: a statement
// prepared (or kept from an earlier load) before another program rebuilt the
// table is prepared again at its first step, and "*" then stands for the
// columns in their new places.
void MapResultColumns(sqlite3_stmt* stmt, LoadContext& context)
{
    context.sources = MapColumns(stmt);
    for (const ColumnSource& source : context.sources)
        if (source.kind != CellKind::Operator && source.kind != CellKind::ChangeTime)
            context.lastSourceColumn = std::max(context.lastSourceColumn, source.column);
    context.idIndex = ResultIndex(stmt, "ID");
    context.statusIndex = ResultIndex(stmt, "状态");
}

// The statement's current row into entry `row` of the page, with its balance.
void ReadEntry(const SqlStatement& stmt, LoadContext& context, int row)
{
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    if (context.idIndex >= 0)
        entry.ID = static_cast<std::int32_t>(sqlite3_column_int64(stmt.handle(), context.idIndex));
    if (context.statusIndex >= 0)
        entry.状态 = static_cast<std::uint8_t>(sqlite3_column_int64(stmt.handle(), context.statusIndex));
    ReadCells(stmt, context, entry);
    entry.EditableFlag = ToFlag(IsEditable(entry, context.now));
    FillBalanceValues(context);
    SettleBalanceWith(PageEntries, row, *context.preparedBalance, context.balanceValues);
}

std::vector<std::int32_t> RowIdsOfLookup(const SqlFragment& lookup)
{
    std::vector<std::int32_t> ids;
    for (Recordset rows = TheBookDatabase().OpenRecordset(lookup.text, lookup.values); !rows.Eof(); rows.MoveNext())
        ids.push_back(static_cast<std::int32_t>(rows.Field("ID").ToInteger()));
    return ids;
}

int CountRows(const PageQuery& query)
{
    const SqlFragment count = PageCountOf(query, CurrentCategoryId);
    SqlStatement stmt = TheBookDatabase().Prepare(TranslateJetSql(count.text));
    stmt.BindAll(count.values);
    return stmt.Step() ? static_cast<int>(stmt.ColumnInteger(0)) : 0;
}

void ReadEntries(const PageQuery& query, int count)
{
    SqlParams values = PageSql.values;
    std::string sql = TranslateJetSql(PageSql.text);
    int skip = 0;
    if (query.kind == PageQuery::Kind::LastThree && count > 3) {
        skip = count - 3;
        count = 3;
    }
    if (skip > 0) {
        sql += " LIMIT -1 OFFSET ?";
        values.emplace_back(skip);
    }
    SqlStatement stmt = TheBookDatabase().Prepare(sql);
    stmt.BindAll(values);

    LoadContext context;
    PrepareBalance(context);
    context.now = WrittenNow();

    RecreateEntriesReusingMemory(count);
    MainWindowPort& port = PagePort();
    port.ShowProgress("加载编辑页的客户帐目中............共" + std::to_string(count) + "条帐目", 1, count);
    port.SetWindowEnabled(false);
    port.ProcessPendingEvents();

    int row = 0;
    const LoadMemory::Scope loadMemory;
    try {
        if (stmt.Step()) {
            MapResultColumns(stmt.handle(), context);
            do {
                ++row;
                if (row % kProgressStep == 0)
                    port.SetProgress(row);
                ReadEntry(stmt, context, row);
            } while (row < count && stmt.Step());
        }
    } catch (const std::exception&) {
        // Rows another computer removed meanwhile, or a read the book refused:
        // the page keeps the entries read so far.
    }
    PageEntries.resize(static_cast<std::size_t>(row) + 1);
}

void ResetPage()
{
    ++PageLoadCount;
    MainWindowPort& port = PagePort();
    port.StopSyncTimer();
    SyncTickCount = 0;
    recycledEntries = std::exchange(PageEntries, std::vector<EntryRecord>(1));
    for (ColumnRecord& column : ColumnAttributes)
        column.Total = Currency();
    CellEditorClosed(EditorClosing::PageChanged);
    port.ClearGrid();
    port.HideVerticalScroll();
}

// A filter stored before its column was renamed or deleted no longer
// selects what it says: the page shows what is left of it, and says so.
void TellMissingFilterColumn(const std::string& column)
{
    ShowMessage("这一页的筛选条件用到的【" + column + "】栏目，在【" + CurrentCategoryName +
                    "】类别中已经没有了（可能已被改名或删除）。\r\n\r\n这一页没有按原来的筛选条件显示帐目，请修改筛选条件。",
                "提示", MessageIcon::Warning);
}

void QueryAndRead()
{
    // Read before the entries: a content move in between makes the writes
    // to the rows it touched refused, never one into the wrong entry.
    PageOrderMark = PageOrderState::At(ReadPageOrderMark());
    FollowRenamedCustomer();
    SetPageWhere({});
    PageSql = {};
    PageShape = {};
    FilterQueryContext context{CurrentCategoryId, &ColumnAttributes, Today(), RowIdsOfLookup};
    const PageQuery query = BuildPageQuery(CurrentFilter, context);
    if (!query.missingColumn.empty())
        TellMissingFilterColumn(query.missingColumn);
    if (query.kind == PageQuery::Kind::NoQuery)
        return;
    if (query.kind == PageQuery::Kind::Conditions) {
        SetPageWhere(PageWhereOf(query));
    }
    PageSql = PageSelectOf(query, CurrentCategoryId);
    PageShape = {true, query.kind == PageQuery::Kind::LastThree, query.orderBy != RowIdOrder};
    const int count = CountRows(query);
    if (count > 0)
        ReadEntries(query, count);
    TakePagesOwnCustomer();
}

void FinishLoad()
{
    MainWindowPort& port = PagePort();
    const int u = EntryCount();
    if (u > 3)
        port.SetVerticalScroll(true, u - 1, u - 3);
    else
        port.SetVerticalScroll(false, u - 1, 0);
    CellEditorClosed(EditorClosing::PageChanged);
    port.HideProgress();
    if (u > kEditableRowLimit)
        ShowMessage("帐目条数大于9999条，电脑记簿只对少于9999条帐目编辑\r\n\r\n请用筛选功能减少帐目条数", "提示",
                    MessageIcon::Warning);
    port.ShowNormalPointer();
    port.SetWindowEnabled(true);
    ClearUndoHistory();
    port.StartSyncTimer();
}

} // namespace

void ReleaseRecycledEntries()
{
    recycledEntries = {};
    spareEntries = {};
}

void 加载帐目()
{
    ResetPage();
    if (CurrentFilter.empty() || CurrentCategoryId == 0)
        return;
    bool failed = false;
    try {
        QueryAndRead();
    } catch (const std::exception&) {
        // A query the book refuses leaves the page without entries.
        RecreateArray(PageEntries, 0);
        for (ColumnRecord& column : ColumnAttributes)
            column.Total = Currency();
        failed = true;
    }
    FinishLoad();
    // Its table went with the category, deleted on another computer.
    if (failed && CategoryGone(CurrentCategoryId))
        LeaveDeletedCategory(CategoryDeletedElsewhereText);
}

void ReapplyEditableFlags()
{
    const std::int64_t now = WrittenNow();
    for (int row = 1; row <= EntryCount(); ++row) {
        EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        entry.EditableFlag = ToFlag(IsEditable(entry, now));
    }
}

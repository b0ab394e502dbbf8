#include "pages/PageSync.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "core/storage/SqlStatement.h"
#include "core/storage/TableDef.h"
#include "pages/ColumnMark.h"
#include "pages/DeletedCategory.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/EntryRefresh.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"

#include <QByteArray>

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <vector>

namespace {

constexpr int TicksBeforeFirstCheck = 5;

std::size_t FindIgnoringCase(const std::string& text, std::string_view word)
{
    const QByteArray haystack = QByteArray::fromStdString(text).toLower();
    const qsizetype at = haystack.indexOf(QByteArray(word.data(), static_cast<qsizetype>(word.size())));
    return at < 0 ? std::string::npos : static_cast<std::size_t>(at);
}

// The page's query without its order, counting instead of selecting.
int CountPageQuery()
{
    std::string base = PageSql.text.substr(0, FindIgnoringCase(PageSql.text, "order by"));
    const std::size_t select = FindIgnoringCase(base, "select *");
    if (select == std::string::npos)
        return EntryCount();
    base.replace(select, 8, "select COUNT (*) AS 总帐条数");
    const Recordset count = TheBookDatabase().OpenRecordset(base, PageSql.values);
    return count.Eof() ? 0 : static_cast<int>(count.Field("总帐条数").ToInteger());
}

// The row under a cell editor that holds a typed, uncommitted text: the sync
// leaves it alone until the text is committed. 0 when there is none.
int RowUnderTypedText()
{
    if (!EditorDirty)
        return 0;
    const auto address = ParseCellAddress(EditPort().CellEditorTag());
    return address ? address->row : 0;
}

// The visible rows by their row ID; rows without one are not in the book yet,
// and the row under a typed text waits.
std::unordered_map<std::int32_t, int> VisibleRowsById()
{
    std::unordered_map<std::int32_t, int> rows;
    const int first = std::max(EditPort().VerticalScrollValue(), 0);
    const int last = std::min(first + EditPort().VisibleRowCount(), EntryCount());
    const int typed = RowUnderTypedText();
    for (int row = first + 1; row <= last; ++row) {
        const std::int32_t id = PageEntries[static_cast<std::size_t>(row)].ID;
        if (id != 0 && row != typed)
            rows.emplace(id, row);
    }
    return rows;
}

// The rows of the entry table with these IDs that are live (状态 below 200:
// like a load, the page never takes in entries deleted elsewhere), as SQL
// with its bound values; `more` adds columns before the row's own (with their
// values first), where a field added or dropped elsewhere never moves them.
struct LiveRowsQuery {
    std::string sql;
    SqlParams values;
};
LiveRowsQuery LiveRows(const std::vector<std::int32_t>& ids, const std::string& more = {}, SqlParams moreValues = {})
{
    LiveRowsQuery query{"SELECT " + more + "* FROM " + QuoteSqlName(BookSchema::EntryTableName(CurrentCategoryId)) +
                            " WHERE \"ID\" IN (",
                        std::move(moreValues)};
    const std::size_t first = query.values.size();
    for (const std::int32_t id : ids) {
        query.sql += query.values.size() == first ? "?" : ",?";
        query.values.emplace_back(id);
    }
    query.sql += ") AND \"状态\"<200";
    return query;
}

// What one read of the visible rows tells: the book's counts of content
// moves and of column changes, whether the category is still there, and the
// rows whose book row differs from the page, compared where the statement
// holds the values. An idle page costs this one small read.
struct VisibleRowsState {
    std::int64_t orderMark = 0;
    std::vector<std::int32_t> changed;
    std::int64_t columnMark = 0;
    bool categoryThere = true;
};
// The counts and the category's presence as the first columns of a
// statement, with their values.
std::string MarksSql() { return PageOrderValueSql() + "," + ColumnMarkValueSql() + "," + CategoryThereSql(); }
SqlParams MarksValues()
{
    return {FieldValue(PageOrderKey()), FieldValue(ColumnMarkKey(CurrentCategoryId)), FieldValue(CurrentCategoryId)};
}
void ReadMarks(const SqlStatement& statement, VisibleRowsState& state)
{
    state.orderMark = statement.ColumnInteger(0);
    state.columnMark = statement.ColumnInteger(1);
    state.categoryThere = statement.ColumnInteger(2) != 0;
}
VisibleRowsState MarksOnly()
{
    SqlStatement statement = TheBookDatabase().Prepare("SELECT " + MarksSql());
    statement.BindAll(MarksValues());
    VisibleRowsState state;
    if (statement.Step())
        ReadMarks(statement, state);
    statement.Reset();
    return state;
}
VisibleRowsState ReadVisibleRows(const std::unordered_map<std::int32_t, int>& rows)
{
    VisibleRowsState state;
    std::vector<std::int32_t> ids;
    for (const auto& [id, row] : rows)
        ids.push_back(id);
    // The counts come first: a statement prepared before another program
    // changed the fields is prepared again at its first step, and what "*"
    // stands for changes with it. For the same reason the fields are found
    // by name only once the statement has run; the comparison is kept from
    // tick to tick and finds them again only when they may have moved.
    static BookRowComparison comparison;
    const LiveRowsQuery query = LiveRows(ids, MarksSql() + ",", MarksValues());
    SqlStatement statement = TheBookDatabase().Prepare(query.sql);
    statement.BindAll(query.values);
    bool read = false;
    while (statement.Step()) {
        if (!read) {
            comparison.FindFields(statement);
            ReadMarks(statement, state);
            read = true;
        }
        // Each record goes to the row with its own ID, whatever order the
        // result comes in.
        const auto found = rows.find(static_cast<std::int32_t>(statement.ColumnInteger(comparison.IdIndex())));
        if (found != rows.end() && comparison.Differs(statement, PageEntries[static_cast<std::size_t>(found->second)]))
            state.changed.push_back(found->first);
    }
    statement.Reset();
    if (!read)
        return MarksOnly();
    return state;
}

bool RefreshRows(const std::unordered_map<std::int32_t, int>& rows, const std::vector<std::int32_t>& changedIds)
{
    if (changedIds.empty())
        return false;
    // Read only while the book's count of content moves is still the one
    // the tick found with the rows: entries moved through them since would
    // bring another entry into a row, maybe one the page shows on another
    // row already. Then nothing is refreshed, and the next tick reads the
    // page again.
    LiveRowsQuery query = LiveRows(changedIds);
    query.sql += " AND " + PageOrderConditionSql();
    const SqlParams held = PageOrderValues();
    query.values.insert(query.values.end(), held.begin(), held.end());
    bool changed = false;
    for (Recordset records = Recordset::Open(TheBookDatabase(), query.sql, query.values); !records.Eof(); records.MoveNext()) {
        try {
            ApplyBookRecord(rows.at(static_cast<std::int32_t>(records.Field("ID").ToInteger())), records);
            changed = true;
        } catch (const std::exception&) {
            // A row that cannot be applied is skipped; the others still are.
        }
    }
    return changed;
}

std::int32_t GreatestPageId()
{
    std::int32_t greatest = 0;
    for (int row = 1; row <= EntryCount(); ++row)
        greatest = std::max(greatest, PageEntries[static_cast<std::size_t>(row)].ID);
    return greatest;
}

// The rows, the totals strip and the entry count beside it.
void RedrawPage()
{
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

// The columns changed elsewhere: the page reads its columns and entries
// again, as a change of page and back would. A typed text waits for its
// commit (refused, it is offered again where its column still is).
SyncOutcome ReadColumnsAgain()
{
    if (RowUnderTypedText() != 0)
        return SyncOutcome::Unchanged;
    ReadPageColumnsAgain();
    return SyncOutcome::Reloaded;
}

// The category was deleted elsewhere: the page leaves it, as a change of
// page would show it. A typed text waits for its commit, which is refused
// and says so.
SyncOutcome LeaveCategory()
{
    if (RowUnderTypedText() != 0)
        return SyncOutcome::Unchanged;
    LeaveDeletedCategory(CategoryDeletedElsewhereText);
    return SyncOutcome::Reloaded;
}

// A check that failed may have named a field the book no longer has (the
// page's query names its columns), or a table gone with its category: then
// the columns are read again, or the page leaves the category.
SyncOutcome AfterFailedCheck()
{
    try {
        if (!CategoryThere(CurrentCategoryId))
            return LeaveCategory();
        if (ReadColumnMark(CurrentCategoryId) != PageColumnMark)
            return ReadColumnsAgain();
    } catch (const std::exception&) {
        // The book stays out of reach this tick; the next one tries again.
    }
    return SyncOutcome::Unchanged;
}

} // namespace

void ReloadPageKeepingScroll()
{
    const int scrollValue = EditPort().VerticalScrollValue();
    加载帐目();
    FitVerticalScrollToEntries(EntryCount(), scrollValue);
}

namespace {
int& PauseCount()
{
    static int count = 0;
    return count;
}
} // namespace

PageSyncPause::PageSyncPause() { ++PauseCount(); }
PageSyncPause::~PageSyncPause() { --PauseCount(); }
bool PageSyncPaused() { return PauseCount() > 0; }

SyncOutcome SyncTick()
{
    if (PageSyncPaused())
        return SyncOutcome::Unchanged;
    SyncTickCount += 1;
    if (SyncTickCount < TicksBeforeFirstCheck)
        return SyncOutcome::Waiting;
    try {
        // A typed text waits for its commit: a reload would drop it.
        if (EditPort().SyncSwitchDown() && RowUnderTypedText() == 0 && CountPageQuery() != EntryCount()) {
            ReloadPageKeepingScroll();
            RedrawPage();
            return SyncOutcome::Reloaded;
        }
        const auto rows = VisibleRowsById();
        const VisibleRowsState state = rows.empty() ? MarksOnly() : ReadVisibleRows(rows);
        if (!state.categoryThere)
            return LeaveCategory();
        if (state.columnMark != PageColumnMark)
            return ReadColumnsAgain();
        // Entries moved through rows elsewhere: those rows may stand for
        // other entries now, so the page is read again. A typed text waits
        // for its commit (refused and offered again on its entry if its row
        // moved); meanwhile no row is taken in. Entries added elsewhere
        // after the page's rows show with the switch down (the count
        // differs); with it up they stay away, and a change that would move
        // contents past them is refused.
        CatchUpWithBookOrder(state.orderMark);
        if (PageBehindBookOrder() && PageBehindBookOrder(GreatestPageId())) {
            if (RowUnderTypedText() != 0)
                return SyncOutcome::Unchanged;
            ReloadPageKeepingScroll();
            RedrawPage();
            return SyncOutcome::Reloaded;
        }
        if (!RefreshRows(rows, state.changed))
            return SyncOutcome::Unchanged;
        RedrawPage();
        return SyncOutcome::Refreshed;
    } catch (const std::exception&) {
        return AfterFailedCheck();
    }
}

PageSyncTimer::PageSyncTimer(QObject* parent) : QObject(parent)
{
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { emit ticked(static_cast<int>(SyncTick())); });
}

void PageSyncTimer::start() { timer_.start(); }

void PageSyncTimer::stop() { timer_.stop(); }

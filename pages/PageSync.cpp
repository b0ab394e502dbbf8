#include "pages/PageSync.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/DateText.h"
#include "core/storage/Recordset.h"
#include "pages/EditingPort.h"
#include "pages/EntryLoader.h"
#include "pages/EntryRefresh.h"
#include "pages/PageState.h"

#include <QByteArray>

#include <algorithm>
#include <exception>
#include <unordered_map>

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

void ReloadKeepingScroll(int scrollValue)
{
    加载帐目();
    const int entries = EntryCount();
    PagePort().SetVerticalScroll(entries > 3, entries - 1, std::clamp(scrollValue, 0, std::max(entries - 1, 0)));
    EditPort().RedrawRows();
}

// Whether the book's time of change differs from the page's. Times that read
// as dates are compared as date-times; any other (an empty one, say) as text.
bool ChangedElsewhere(const std::string& pageTime, const std::string& bookTime)
{
    const auto page = ReadDateTime(pageTime);
    const auto book = ReadDateTime(bookTime);
    if (page && book)
        return *page != *book;
    return pageTime != bookTime;
}

std::string BookTimeText(const Recordset& record)
{
    if (record.FieldIndex("修改时间") < 0)
        return {};
    const FieldValue& value = record.Field("修改时间");
    return value.kind() == FieldValue::Kind::DateTime ? value.StoredText() : value.ToText();
}

// The visible rows by their row ID; rows without one are not in the book yet.
std::unordered_map<std::int32_t, int> VisibleRowsById()
{
    std::unordered_map<std::int32_t, int> rows;
    const int first = std::max(EditPort().VerticalScrollValue(), 0);
    const int last = std::min(first + EditPort().VisibleRowCount(), EntryCount());
    for (int row = first + 1; row <= last; ++row) {
        const std::int32_t id = PageEntries[static_cast<std::size_t>(row)].ID;
        if (id != 0)
            rows.emplace(id, row);
    }
    return rows;
}

bool RefreshVisibleRows()
{
    const auto rows = VisibleRowsById();
    if (rows.empty())
        return false;
    std::string marks;
    SqlParams ids;
    for (const auto& [id, row] : rows) {
        marks += marks.empty() ? "?" : ",?";
        ids.emplace_back(id);
    }
    // A row deleted elsewhere (状态 200 and above) is not refreshed: like a
    // load, the page never takes in deleted entries.
    Recordset records = TheBookDatabase().OpenRecordset(
        "select * from " + BookSchema::EntryTableName(CurrentCategoryId) + " where ID in (" + marks + ") and 状态<200",
        ids);
    bool changed = false;
    for (; !records.Eof(); records.MoveNext()) {
        // Each record goes to the row with its own ID, whatever order the
        // result comes in.
        const auto found = rows.find(static_cast<std::int32_t>(records.Field("ID").ToInteger()));
        if (found == rows.end())
            continue;
        const int row = found->second;
        if (!ChangedElsewhere(PageEntries[static_cast<std::size_t>(row)].修改时间, BookTimeText(records)))
            continue;
        try {
            ApplyBookRecord(row, records);
            changed = true;
        } catch (const std::exception&) {
            // A row that cannot be applied is skipped; the others still are.
        }
    }
    return changed;
}

} // namespace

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
        if (EditPort().SyncSwitchDown()) {
            const int scrollValue = EditPort().VerticalScrollValue();
            if (CountPageQuery() != EntryCount()) {
                ReloadKeepingScroll(scrollValue);
                return SyncOutcome::Reloaded;
            }
        }
        if (!RefreshVisibleRows())
            return SyncOutcome::Unchanged;
        EditPort().RedrawRows();
        return SyncOutcome::Refreshed;
    } catch (const std::exception&) {
        return SyncOutcome::Unchanged;
    }
}

PageSyncTimer::PageSyncTimer(QObject* parent) : QObject(parent)
{
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { emit ticked(static_cast<int>(SyncTick())); });
}

void PageSyncTimer::start() { timer_.start(); }

void PageSyncTimer::stop() { timer_.stop(); }

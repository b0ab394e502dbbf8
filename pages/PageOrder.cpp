#include "pages/PageOrder.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/JetTypes.h"
#include "core/storage/SqlStatement.h"
#include "pages/RowWrite.h"
#include "pages/StoredCount.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

PageOrderState PageOrderMark;

namespace {


// How many recent raises the book's record keeps: a page that falls further
// behind than this takes every row as moved (its sync reads it again every
// few seconds, so it seldom does).
constexpr std::size_t RecordedRaises = 100;
// A raise records at most this many ranges of row IDs.
constexpr std::size_t RangesPerRaise = 16;

// The setting that records the recent raises, oldest first:
// "count:first-last,first-last;count:...".
std::string RaiseRecordKey(int categoryId) { return "帐目次序记录" + std::to_string(categoryId); }

std::string OrderKey(int categoryId) { return "帐目次序" + std::to_string(categoryId); }

struct RecordedRaise {
    std::int64_t count = 0;
    std::vector<RowIdRange> ranges;
};

template <typename Number>
bool ReadNumber(std::string_view& text, Number& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool Skip(std::string_view& text, char mark)
{
    if (text.empty() || text.front() != mark)
        return false;
    text.remove_prefix(1);
    return true;
}

// The record as stored; an entry that cannot be read ends it (what follows is
// then unknown, and pages behind it take every row as moved).
std::vector<RecordedRaise> ParseRecord(std::string_view text)
{
    std::vector<RecordedRaise> raises;
    while (!text.empty()) {
        RecordedRaise raise;
        if (!ReadNumber(text, raise.count) || !Skip(text, ':'))
            break;
        bool whole = true;
        do {
            RowIdRange range;
            whole = ReadNumber(text, range.first) && Skip(text, '-') && ReadNumber(text, range.last);
            if (whole)
                raise.ranges.push_back(range);
        } while (whole && Skip(text, ','));
        if (!whole)
            break;
        raises.push_back(std::move(raise));
        if (!Skip(text, ';'))
            break;
    }
    return raises;
}

std::string FormatRecord(const std::vector<RecordedRaise>& raises)
{
    std::string text;
    for (const RecordedRaise& raise : raises) {
        text.append(std::to_string(raise.count)).append(1, ':');
        for (std::size_t i = 0; i < raise.ranges.size(); ++i)
            text.append(i ? "," : "")
                .append(std::to_string(raise.ranges[i].first))
                .append(1, '-')
                .append(std::to_string(raise.ranges[i].last));
        text.append(1, ';');
    }
    return text;
}

std::optional<std::string> ReadSetting(const std::string& key)
{
    SqlStatement read = TheBookDatabase().Prepare("SELECT \"内容\" FROM \"配置\" WHERE \"名称\"=?");
    read.Bind(1, FieldValue(key));
    std::optional<std::string> text;
    if (read.Step())
        text = read.Column(0, DaoType::Memo).ToText();
    read.Reset();
    return text;
}

void WriteSetting(const std::string& key, const std::string& text)
{
    BookDatabase& db = TheBookDatabase();
    db.RunSql("UPDATE \"配置\" SET \"内容\"=? WHERE \"名称\"=?", {FieldValue(text), FieldValue(key)});
    if (db.Changes() != 1)
        db.RunSql("INSERT INTO \"配置\" (\"名称\",\"内容\") VALUES (?,?)", {FieldValue(key), FieldValue(text)});
}

std::vector<RecordedRaise> ReadRecord(int categoryId = CurrentCategoryId)
{
    return ParseRecord(ReadSetting(RaiseRecordKey(categoryId)).value_or(""));
}

void AppendToRecord(std::int64_t count, const std::vector<RowIdRange>& touched, int categoryId = CurrentCategoryId)
{
    std::vector<RecordedRaise> raises = ReadRecord(categoryId);
    raises.push_back({count, touched});
    if (raises.size() > RecordedRaises)
        raises.erase(raises.begin(), raises.end() - static_cast<std::ptrdiff_t>(RecordedRaises));
    WriteSetting(RaiseRecordKey(categoryId), FormatRecord(raises));
}

// Once no other computer's raise lies between, the page follows the book's
// count itself.
void SettleIfCurrent(PageOrderState& state)
{
    if (state.moved.empty() && !state.unknown) {
        state.readAt = state.checkedTo;
        state.own.clear();
    }
}

} // namespace

std::vector<RowIdRange> RowIdRangesOf(std::vector<std::int32_t> ids)
{
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<RowIdRange> ranges;
    for (const std::int32_t id : ids) {
        if (!ranges.empty() && ranges.back().last + 1 == id)
            ranges.back().last = id;
        else
            ranges.push_back({id, id});
    }
    if (ranges.size() > RangesPerRaise)
        ranges = {{ranges.front().first, ranges.back().last}};
    return ranges;
}

std::string PageOrderKey() { return OrderKey(CurrentCategoryId); }

std::int64_t ReadPageOrderMark() { return ReadStoredCount(PageOrderKey()); }

std::string PageOrderValueSql() { return StoredCountSql(); }

std::string PageOrderConditionSql() { return std::string(StoredCountSql()) + "=?"; }

SqlParams PageOrderValues()
{
    return {FieldValue(PageOrderKey()), FieldValue(std::to_string(PageOrderMark.checkedTo))};
}

void CatchUpWithBookOrder(std::int64_t bookCount)
{
    PageOrderState& state = PageOrderMark;
    if (bookCount == state.checkedTo)
        return;
    if (bookCount < state.checkedTo) {
        // The count went back (the book was put back from a copy): nothing
        // the page holds can be trusted to stand where it was.
        state.unknown = true;
        state.checkedTo = bookCount;
        return;
    }
    std::int64_t expected = state.checkedTo + 1;
    for (const RecordedRaise& raise : ReadRecord()) {
        if (raise.count < expected || raise.count > bookCount)
            continue;
        if (raise.count != expected)
            break;
        if (std::find(state.own.begin(), state.own.end(), raise.count) == state.own.end())
            state.moved.push_back(raise.ranges);
        ++expected;
    }
    if (expected <= bookCount)
        state.unknown = true;
    state.checkedTo = bookCount;
    SettleIfCurrent(state);
}

bool CatchUpWithBookOrder()
{
    const std::int64_t bookCount = ReadPageOrderMark();
    if (bookCount == PageOrderMark.checkedTo)
        return false;
    CatchUpWithBookOrder(bookCount);
    return true;
}

namespace {

// Whether some raise of another computer since the page was read touched a
// range of rows that meets the condition.
template <typename Condition>
bool AnyMovedRange(Condition&& condition)
{
    const PageOrderState& state = PageOrderMark;
    return std::any_of(state.moved.begin(), state.moved.end(), [&condition](const std::vector<RowIdRange>& raise) {
        return std::any_of(raise.begin(), raise.end(), condition);
    });
}

bool RaiseCrosses(const std::vector<RowIdRange>& touched, const RowIdRange& range)
{
    bool inside = false, below = false, above = false;
    for (const RowIdRange& rows : touched) {
        inside = inside || rows.Meets(range);
        below = below || rows.first < range.first;
        above = above || rows.last > range.last;
    }
    return (inside && (below || above)) || (below && above);
}

// Whether the raise touched rows on both sides of one of the rows (sorted),
// or the row and others: one of those lies between the least and the
// greatest row the raise touched, when these differ.
bool RaisePasses(const std::vector<RowIdRange>& touched, const std::vector<std::int32_t>& sortedIds)
{
    if (touched.empty())
        return false;
    RowIdRange span = touched.front();
    for (const RowIdRange& rows : touched) {
        span.first = std::min(span.first, rows.first);
        span.last = std::max(span.last, rows.last);
    }
    const auto first = std::lower_bound(sortedIds.begin(), sortedIds.end(), span.first);
    return span.first < span.last && first != sortedIds.end() && *first <= span.last;
}

} // namespace

bool PageRowMovedElsewhere(std::int32_t id)
{
    return PageOrderMark.unknown || AnyMovedRange([id](const RowIdRange& range) { return range.Holds(id); });
}

bool PageOrderMovedAcross(const RowIdRange& range)
{
    const PageOrderState& state = PageOrderMark;
    const auto crosses = [&range](const std::vector<RowIdRange>& raise) { return RaiseCrosses(raise, range); };
    return state.unknown || std::any_of(state.moved.begin(), state.moved.end(), crosses);
}

bool PageOrderMovedPast(const std::vector<std::int32_t>& sortedIds)
{
    const PageOrderState& state = PageOrderMark;
    if (sortedIds.empty())
        return false;
    const auto passes = [&sortedIds](const std::vector<RowIdRange>& raise) { return RaisePasses(raise, sortedIds); };
    return state.unknown || std::any_of(state.moved.begin(), state.moved.end(), passes);
}

bool PageBehindBookOrder() { return PageOrderMark.unknown || !PageOrderMark.moved.empty(); }

bool PageBehindBookOrder(std::int32_t greatestPageId)
{
    return PageOrderMark.unknown ||
           AnyMovedRange([greatestPageId](const RowIdRange& range) { return range.first <= greatestPageId; });
}

void RecordOwnRaise(const std::vector<RowIdRange>& touched)
{
    BookDatabase& db = TheBookDatabase();
    PageOrderState& state = PageOrderMark;
    for (;;) {
        db.RunSql("UPDATE \"配置\" SET \"内容\"=? WHERE \"名称\"=? AND \"内容\"=?",
                  {FieldValue(std::to_string(state.checkedTo + 1)), FieldValue(PageOrderKey()),
                   FieldValue(std::to_string(state.checkedTo))});
        if (db.Changes() == 1)
            break;
        if (!CatchUpWithBookOrder()) {
            // Never raised before: the setting's first row.
            db.RunSql("INSERT INTO \"配置\" (\"名称\",\"内容\") VALUES (?,?)",
                      {FieldValue(PageOrderKey()), FieldValue(std::to_string(state.checkedTo + 1))});
            break;
        }
    }
    // The book's count is the one the page checked: every raise before this
    // one is taken in.
    AppendToRecord(state.checkedTo + 1, touched);
    state.checkedTo += 1;
    state.own.push_back(state.checkedTo);
    SettleIfCurrent(state);
}

void RecordRowsAddedTo(int categoryId, const std::vector<RowIdRange>& added)
{
    const std::int64_t count = ReadStoredCount(OrderKey(categoryId)) + 1;
    WriteSetting(OrderKey(categoryId), std::to_string(count));
    AppendToRecord(count, added, categoryId);
}

#include "pages/PageOrder.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/JetTypes.h"
#include "core/storage/SqlStatement.h"
#include "pages/RowWrite.h"
#include "pages/StoredCount.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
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

// The setting that records, for the same raises, the spans each carried
// entries within, in the same form. Kept apart so that older programs,
// which read and rewrite the record above, go on reading it as they wrote it.
std::string CarriedRecordKey(int categoryId) { return "帐目次序跨越记录" + std::to_string(categoryId); }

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
// then unknown, and pages behind it take every row as moved). A raise of the
// record of spans may hold none ("count:;").
std::vector<RecordedRaise> ParseRecord(std::string_view text)
{
    std::vector<RecordedRaise> raises;
    while (!text.empty()) {
        RecordedRaise raise;
        if (!ReadNumber(text, raise.count) || !Skip(text, ':'))
            break;
        bool whole = true;
        if (text.empty() || text.front() != ';')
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

std::vector<RecordedRaise> ReadRecord(const std::string& key) { return ParseRecord(ReadSetting(key).value_or("")); }

// `replacesLater`: records of a count not below this one came with a copy
// of the book put back meanwhile and belong to no raise; they go.
void AppendTo(const std::string& key, RecordedRaise raise, bool replacesLater)
{
    std::vector<RecordedRaise> raises = ReadRecord(key);
    if (replacesLater)
        std::erase_if(raises, [&raise](const RecordedRaise& recorded) { return recorded.count >= raise.count; });
    raises.push_back(std::move(raise));
    if (raises.size() > RecordedRaises)
        raises.erase(raises.begin(), raises.end() - static_cast<std::ptrdiff_t>(RecordedRaises));
    WriteSetting(key, FormatRecord(raises));
}

void AppendToRecord(std::int64_t count, const std::vector<RowIdRange>& touched,
                    const std::optional<std::vector<RowIdRange>>& carried, int categoryId = CurrentCategoryId)
{
    AppendTo(RaiseRecordKey(categoryId), {count, touched}, false);
    if (carried)
        AppendTo(CarriedRecordKey(categoryId), {count, *carried}, true);
}

// The least and the greatest row the raise touched, as one span: where a
// raise that recorded no spans may have carried entries.
std::vector<RowIdRange> Hull(const std::vector<RowIdRange>& touched)
{
    if (touched.empty())
        return {};
    RowIdRange span = touched.front();
    for (const RowIdRange& rows : touched) {
        span.first = std::min(span.first, rows.first);
        span.last = std::max(span.last, rows.last);
    }
    return {span};
}

// The spans of the raise of this count, from the record of spans (sorted by
// count); where it holds none for the count, the hull of the rows touched.
std::vector<RowIdRange> CarriedBy(const RecordedRaise& raise, const std::vector<RecordedRaise>& carried)
{
    const auto found = std::lower_bound(carried.begin(), carried.end(), raise.count,
                                        [](const RecordedRaise& entry, std::int64_t count) { return entry.count < count; });
    if (found != carried.end() && found->count == raise.count)
        return found->ranges;
    return Hull(raise.ranges);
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
        state.unknownThrough = std::numeric_limits<std::int64_t>::max();
        state.checkedTo = bookCount;
        return;
    }
    const std::vector<RecordedRaise> carried = ReadRecord(CarriedRecordKey(CurrentCategoryId));
    std::int64_t expected = state.checkedTo + 1;
    for (const RecordedRaise& raise : ReadRecord(RaiseRecordKey(CurrentCategoryId))) {
        if (raise.count < expected || raise.count > bookCount)
            continue;
        if (raise.count != expected) {
            // The raises between are no longer recorded.
            state.unknown = true;
            state.unknownThrough = std::max(state.unknownThrough, raise.count - 1);
        }
        if (std::find(state.own.begin(), state.own.end(), raise.count) == state.own.end())
            state.moved.push_back({raise.count, raise.ranges, CarriedBy(raise, carried)});
        expected = raise.count + 1;
    }
    if (expected <= bookCount) {
        state.unknown = true;
        state.unknownThrough = std::max(state.unknownThrough, bookCount);
    }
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
    return std::any_of(state.moved.begin(), state.moved.end(), [&condition](const MovedRaise& raise) {
        return std::any_of(raise.touched.begin(), raise.touched.end(), condition);
    });
}

// A span carries entries only when it holds more than one row.
bool Carries(const RowIdRange& span) { return span.first < span.last; }

// Whether the raise carried an entry into the range, out of it or across
// it: one of its spans meets the range and reaches beyond it.
bool RaiseCrosses(const MovedRaise& raise, const RowIdRange& range)
{
    return std::any_of(raise.carried.begin(), raise.carried.end(), [&range](const RowIdRange& span) {
        return Carries(span) && span.Meets(range) && (span.first < range.first || span.last > range.last);
    });
}

// The first of the rows (sorted) that the span holds; end when none.
std::vector<std::int32_t>::const_iterator FirstHeld(const RowIdRange& span, const std::vector<std::int32_t>& sortedIds)
{
    const auto first = std::lower_bound(sortedIds.begin(), sortedIds.end(), span.first);
    return first != sortedIds.end() && *first <= span.last ? first : sortedIds.end();
}

// Whether one of the raise's spans holds one of the rows (sorted).
bool RaisePasses(const MovedRaise& raise, const std::vector<std::int32_t>& sortedIds)
{
    return std::any_of(raise.carried.begin(), raise.carried.end(), [&sortedIds](const RowIdRange& span) {
        return Carries(span) && FirstHeld(span, sortedIds) != sortedIds.end();
    });
}

} // namespace

bool PageRowMovedElsewhere(std::int32_t id)
{
    return PageOrderMark.unknown || AnyMovedRange([id](const RowIdRange& range) { return range.Holds(id); });
}

bool RowTouchedSince(std::int32_t id, std::int64_t after, const std::vector<std::int64_t>& held)
{
    const std::int64_t through = PageOrderMark.readAt;
    if (through < after)
        return true;
    std::int64_t expected = after + 1;
    for (const RecordedRaise& raise : ReadRecord(RaiseRecordKey(CurrentCategoryId))) {
        if (raise.count < expected || raise.count > through)
            continue;
        const bool holds = std::any_of(raise.ranges.begin(), raise.ranges.end(),
                                       [id](const RowIdRange& range) { return range.Holds(id); });
        if (raise.count != expected)
            return true;
        if (holds && std::find(held.begin(), held.end(), raise.count) == held.end())
            return true;
        expected = raise.count + 1;
    }
    return expected <= through;
}

bool PageOrderMovedAcross(const RowIdRange& range)
{
    const PageOrderState& state = PageOrderMark;
    const auto crosses = [&range](const MovedRaise& raise) { return RaiseCrosses(raise, range); };
    return state.unknown || std::any_of(state.moved.begin(), state.moved.end(), crosses);
}

bool PageOrderMovedPast(const std::vector<std::int32_t>& sortedIds, std::optional<std::int64_t> since)
{
    const PageOrderState& state = PageOrderMark;
    if (sortedIds.empty())
        return false;
    if (state.unknown && (!since || state.unknownThrough > *since))
        return true;
    const auto passes = [&](const MovedRaise& raise) {
        return (!since || raise.count > *since) && RaisePasses(raise, sortedIds);
    };
    return std::any_of(state.moved.begin(), state.moved.end(), passes) ||
           std::any_of(state.settledPastRevivable.begin(), state.settledPastRevivable.end(), passes);
}

bool PageRowMovedAloneAmong(std::int32_t id, const std::vector<std::int32_t>& sortedPageIds)
{
    const PageOrderState& state = PageOrderMark;
    const auto holdsOtherPageRow = [&](const RowIdRange& span) {
        if (!span.Holds(id))
            return false;
        for (auto row = FirstHeld(span, sortedPageIds); row != sortedPageIds.end() && *row <= span.last; ++row)
            if (*row != id)
                return true;
        return false;
    };
    return !state.unknown && std::none_of(state.moved.begin(), state.moved.end(), [&](const MovedRaise& raise) {
        return std::any_of(raise.carried.begin(), raise.carried.end(), holdsOtherPageRow);
    });
}

std::optional<std::vector<RowIdRange>> RowsTouchedElsewhere()
{
    const PageOrderState& state = PageOrderMark;
    if (state.unknown)
        return std::nullopt;
    std::vector<RowIdRange> touched;
    for (const MovedRaise& raise : state.moved)
        touched.insert(touched.end(), raise.touched.begin(), raise.touched.end());
    std::sort(touched.begin(), touched.end(),
              [](const RowIdRange& a, const RowIdRange& b) { return a.first < b.first; });
    std::vector<RowIdRange> joined;
    for (const RowIdRange& range : touched) {
        if (!joined.empty() && std::int64_t(range.first) <= std::int64_t(joined.back().last) + 1)
            joined.back().last = std::max(joined.back().last, range.last);
        else
            joined.push_back(range);
    }
    return joined;
}

void SettleRaisesAfter(std::int32_t greatestPageId, const std::vector<std::int32_t>& revivable)
{
    PageOrderState& state = PageOrderMark;
    if (state.unknown)
        return;
    const auto touchesPage = [greatestPageId](const MovedRaise& raise) {
        return std::any_of(raise.touched.begin(), raise.touched.end(),
                           [greatestPageId](const RowIdRange& rows) { return rows.first <= greatestPageId; });
    };
    const auto settled = std::stable_partition(state.moved.begin(), state.moved.end(), touchesPage);
    std::copy_if(settled, state.moved.end(), std::back_inserter(state.settledPastRevivable),
                 [&revivable](const MovedRaise& raise) { return RaisePasses(raise, revivable); });
    state.moved.erase(settled, state.moved.end());
    SettleIfCurrent(state);
}

bool PageBehindBookOrder() { return PageOrderMark.unknown || !PageOrderMark.moved.empty(); }

bool PageBehindBookOrder(std::int32_t greatestPageId)
{
    return PageOrderMark.unknown ||
           AnyMovedRange([greatestPageId](const RowIdRange& range) { return range.first <= greatestPageId; });
}

void RecordOwnRaise(const std::vector<RowIdRange>& touched, const std::optional<std::vector<RowIdRange>>& carried)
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
    AppendToRecord(state.checkedTo + 1, touched, carried);
    state.checkedTo += 1;
    state.own.push_back(state.checkedTo);
    SettleIfCurrent(state);
}

void RecordRowsChangedIn(int categoryId, const std::vector<RowIdRange>& rows)
{
    const std::int64_t count = ReadStoredCount(OrderKey(categoryId)) + 1;
    WriteSetting(OrderKey(categoryId), std::to_string(count));
    AppendToRecord(count, rows, std::vector<RowIdRange>{}, categoryId);
}

bool RowIdsAscend(const std::vector<std::int32_t>& ids)
{
    std::int32_t previous = 0;
    for (const std::int32_t id : ids) {
        if (id == 0)
            continue;
        if (id <= previous)
            return false;
        previous = id;
    }
    return true;
}


std::vector<RowIdRange> CarriedSpans(std::vector<std::int32_t> moved, const std::vector<std::int32_t>& pageIds)
{
    if (!std::is_sorted(moved.begin(), moved.end()))
        std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    if (moved.size() < 2)
        return {};
    // A row of the page that took no part lies between two groups: contents
    // passed only between neighbouring rows of the page, so none passed it.
    // Out of row ID order, such a row tells nothing.
    if (!RowIdsAscend(pageIds))
        return {{moved.front(), moved.back()}};
    std::vector<RowIdRange> spans{{moved.front(), moved.front()}};
    std::size_t page = 0;
    for (std::size_t k = 0; k + 1 < moved.size(); ++k) {
        while (page < pageIds.size() && (pageIds[page] == 0 || pageIds[page] <= moved[k]))
            ++page;
        if (page < pageIds.size() && pageIds[page] < moved[k + 1])
            spans.push_back({moved[k + 1], moved[k + 1]});
        else
            spans.back().last = moved[k + 1];
    }
    std::erase_if(spans, [](const RowIdRange& span) { return !Carries(span); });
    if (spans.size() > RangesPerRaise)
        spans = Hull(spans);
    return spans;
}

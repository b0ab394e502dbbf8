#include "entryaids/BatchFill.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/ArrivingCellValues.h"
#include "pages/Balances.h"
#include "pages/EntryStamp.h"
#include "pages/PageState.h"
#include "pages/ReferenceLookup.h"
#include "pages/RowWrite.h"
#include "pages/StoredNumbers.h"
#include "pages/UndoHistory.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int kMaxIncrement = 10000;

const char* const kIncrementRefusal = "【增量】的数值不能大于1万，\r\n\r\n注：【增量】的负值为减少，\r\n\r\n请重新填写";
const char* const kDateRefusal = "当前为【日期】类型的栏目，\r\n\r\n所以【开始】值必需是日期，\r\n\r\n请重新填写";
const char* const kCustomerRefusal = "当前为【客户】栏，所以【开始】的值必需，\r\n\r\n是已有的一个客户名称，\r\n\r\n请重新填写";
const char* const kGoodsRefusal = "当前为【物品】栏，所以【开始】的值必需，\r\n\r\n是已有的一个物品名称，\r\n\r\n请重新填写";
const char* const kColumnGone = "这个栏目已经不在当前页中，或者不能批量填写，\r\n\r\n请重新在栏目上点【批量填写】";
const char* const kNotANumberEnd = "】不是数字，\r\n\r\n请重新填写";
const char* const kNotAWholeNumberEnd = "】不是整数，\r\n\r\n批量填写只填整数，请重新填写";
const char* const kStartTooLarge = "【开始】的数值超出了范围，\r\n\r\n请重新填写";
const char* const kIncrementTooLarge = "【增量】的数值超出了范围，\r\n\r\n请重新填写";
const char* const kSeriesTooLarge = "按【开始】与【增量】算出的数值超出了范围，\r\n\r\n请重新填写";
const char* const kDatesOutOfRange
    = "按【开始】与【增量】算出的日期超出了范围，\r\n\r\n日期只能在0100-01-01到9999-12-31之间，\r\n\r\n请重新填写";

// The rows a fill reaches, in page order; `protectedMet` when a selected
// entry was protected.
std::vector<int> RowsToFill(bool skipVoided, bool& protectedMet)
{
    std::vector<int> rows;
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        if (!entry.Selected)
            continue;
        if (entry.状态 >= EntryStatus::ProtectedStaff) {
            protectedMet = true;
            continue;
        }
        if (entry.状态 == EntryStatus::Voided && skipVoided)
            continue;
        rows.push_back(row);
    }
    return rows;
}

// The values s + k × d for k = 0..count-1; nullopt when one leaves 32 bits.
std::optional<std::vector<std::int64_t>> NumberSeries(int s, int d, std::size_t count)
{
    std::vector<std::int64_t> values;
    for (std::size_t k = 0; k < count; ++k) {
        const std::int64_t value = s + static_cast<std::int64_t>(k) * d;
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        values.push_back(value);
    }
    return values;
}

// Whether a plain number (as a number cell takes it) has no digit but 0
// after its point: "10", "10.00", "１０。０".
bool IsWholeNumberText(const std::string& text)
{
    std::size_t point = text.find('.');
    if (point == std::string::npos)
        point = text.find("。");
    if (point == std::string::npos)
        return true;
    const std::string_view fraction = TrimWhiteSpace(std::string_view(text).substr(point));
    for (std::size_t pos = 0; pos < fraction.size();) {
        const char32_t c = Utf8Next(fraction, pos);
        if (c != U'.' && c != U'。' && c != U'0' && c != U'０')
            return false;
    }
    return true;
}

// A box that must hold a number (【开始】 of a number or text column,
// 【增量】) holds a plain whole number, as a number cell takes a number: "1,234",
// "一千" or "1.5.2" would otherwise be read as another number, and "0.5" or
// "10.5" as the whole number beside it, for the fill writes whole numbers
// only. Empty is 0.
// `value` becomes the number as a number cell takes it ("１０" gives "10").
std::optional<BatchFillRefusal> RefuseNoWholeNumber(const std::string& text, const char* box, int focusBox,
                                                    std::string& value)
{
    value = text;
    const CellRefusal why = TakeArrivingValue(value, ColumnType::数字);
    if (why == CellRefusal::NotANumber)
        return BatchFillRefusal{std::string(box) + "的值【" + text + kNotANumberEnd, "提示", focusBox};
    if (why == CellRefusal::None && !IsWholeNumberText(text))
        return BatchFillRefusal{std::string(box) + "的值【" + text + kNotAWholeNumberEnd, "提示", focusBox};
    return std::nullopt;
}

// Each value as the column's cells take it (TakeArrivingValue): a numbered
// text cut to what its field keeps, so the page shows what the book holds.
void TakeAsCells(std::vector<std::string>& values, const std::string& type)
{
    for (std::string& value : values)
        TakeArrivingValue(value, type);
}

} // namespace

bool IsBatchFillable(const std::string& type)
{
    return type == ColumnType::数字 || type == ColumnType::文本 || type == ColumnType::日期 || type == ColumnType::客户
        || type == ColumnType::物品;
}

std::optional<int> WholeNumberOf(const std::string& text)
{
    const double rounded = std::nearbyint(Val(text)); // the default rounding: halves to even
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<int>(rounded);
}

std::variant<BatchFillPlan, BatchFillRefusal> PlanBatchFill(const BatchFillInput& input)
{
    BatchFillPlan plan;
    plan.column = static_cast<int>(Val(input.columnTag));
    if (plan.column < 2 || plan.column > ColumnCount()
        || !IsBatchFillable(ColumnAttributes[static_cast<std::size_t>(plan.column)].类型)
        || (!input.columnName.empty() && ColumnAttributes[static_cast<std::size_t>(plan.column)].栏目名 != input.columnName))
        return BatchFillRefusal{kColumnGone};
    const std::string& type = ColumnAttributes[static_cast<std::size_t>(plan.column)].类型;
    const std::optional<QDate> startDate = ReadDate(input.start);
    if (type == ColumnType::日期 && !startDate)
        return BatchFillRefusal{kDateRefusal, "提示", 0};
    std::string increment;
    if (auto refusal = RefuseNoWholeNumber(input.increment, "【增量】", 1, increment))
        return *refusal;
    const std::optional<int> d = WholeNumberOf(increment);
    if (!d)
        return BatchFillRefusal{kIncrementTooLarge, "提示", 1};
    if (*d < -kMaxIncrement || *d > kMaxIncrement)
        return BatchFillRefusal{kIncrementRefusal, "提示", 1};

    const std::vector<int> rows = RowsToFill(input.skipVoided, plan.protectedMet);
    std::vector<std::string> values;
    if (type == ColumnType::数字 || type == ColumnType::文本) {
        std::string start;
        if (auto refusal = RefuseNoWholeNumber(input.start, "【开始】", 0, start))
            return *refusal;
        const std::optional<int> s = WholeNumberOf(start);
        if (!s)
            return BatchFillRefusal{kStartTooLarge, "提示", 0};
        const auto series = NumberSeries(*s, *d, rows.size());
        if (!series)
            return BatchFillRefusal{kSeriesTooLarge, "提示", 0};
        for (const std::int64_t value : *series)
            values.push_back(type == ColumnType::文本 ? input.prefix + std::to_string(value) + input.suffix
                                                       : std::to_string(value));
    } else if (type == ColumnType::日期) {
        // A date the book cannot hold would be stored as today: one such
        // date refuses the whole fill.
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const std::string date = DateText(startDate->addDays(static_cast<qint64>(k) * *d));
            if (!ReadsAsDate(date))
                return BatchFillRefusal{kDatesOutOfRange, "提示", 0};
            values.push_back(date);
        }
    } else {
        const std::optional<int> id = LookupReferenceRow(ReferenceTable(type), input.start, CurrentCategoryId);
        if (!id)
            return type == ColumnType::客户 ? BatchFillRefusal{kCustomerRefusal, "提示，没找到客户", 0}
                                             : BatchFillRefusal{kGoodsRefusal, "提示，没找到物品", 0};
        values.assign(rows.size(), std::to_string(*id));
    }
    TakeAsCells(values, type);
    for (std::size_t k = 0; k < rows.size(); ++k)
        plan.values.emplace_back(rows[k], values[k]);
    return plan;
}

bool RunBatchFill(const BatchFillPlan& plan)
{
    if (plan.values.empty())
        return true;
    const int firstRow = plan.values.front().first;
    const ErrorContext failure{"480", "Form25.Command1_Click", "批量填写"};
    std::vector<int> copies; // the undo copies: what the page showed before the fill
    // Should the fill fail, its rows take back their copies and the
    // balances follow them: the page is not copied aside whole.
    const auto putBack = [&] {
        for (std::size_t k = 0; k < copies.size(); ++k)
            PageEntries[static_cast<std::size_t>(plan.values[k].first)] =
                std::move(UndoStore[static_cast<std::size_t>(copies[k])]);
        SettleBalancesFrom(PageEntries, ColumnAttributes, firstRow);
    };
    return RunAsOneEntryChange(failure, EntryCount() + 1, [&] {
        std::string payload;
        const std::string now = LocalDateTimeText(); // one fill, one time of change
        // The undo copies stay where they are while the rows are written.
        UndoStore.reserve(std::max<std::size_t>(UndoStore.size(), 1) + plan.values.size());
        RowWriter writer;
        StoredRows write{firstRow, {}, {}, false};
        const ColumnSet filled = ColumnsOf({plan.column});
        // Each entry is copied, filled and written in one go, while its cells
        // are at hand. The row writer computes the formula cells that follow
        // the filled column, once, into the entries it stores.
        for (const auto& [row, value] : plan.values) {
            EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
            copies.push_back(AppendUndoCopy(entry));
            payload += std::to_string(row) + "," + std::to_string(copies.back()) + "|";
            entry.Cells[plan.column] = value;
            StampChange(entry, now);
            entry.EditableFlag = FlagTrue;
            const EntryRecord& shown = UndoStore[static_cast<std::size_t>(copies.back())];
            writer.WriteWhole(entry, shown, filled);
            write.stored.push_back({row, &shown});
        }
        // The balances are carried once over the page, from the first filled
        // entry on, and the totals follow the cells as stored.
        FollowStoredRows(write);
        PushUndoStep("修改：批量填写" + std::to_string(plan.values.size()) + "条," + payload);
    }, putBack);
}

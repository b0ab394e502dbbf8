/*
 * Keeps a linear history in which UndoCount is both the number of steps that can be undone and the
 * index of the latest one, with redoable steps stored above it. An entry copy goes into UndoStore
 * first, its slot number is written into the step text, and the text is then pushed. Each push
 * also marks the step with the current change counts; marks made inside a transaction wait for
 * SettleUndoStepOrderMarks.
 */
#include "pages/UndoHistory.h"

#include "pages/MainWindowPort.h"
#include "pages/PageState.h"
#include "core/storage/BookDatabase.h"

#include <algorithm>
#include <stdexcept>

namespace {

const EntryRecord& EntryAt(int row)
{
    if (row < 1 || row > EntryCount())
        throw std::out_of_range("no entry " + std::to_string(row) + " on the page");
    return PageEntries[static_cast<std::size_t>(row)];
}

void RecordOneEntryStep(int row, const EntryRecord& copy, const std::string& description)
{
    // The slot must exist before the text can name it: row 7 copied to slot 3 gives
    // "修改：第7条帐目,7,3|".
    const int slot = AppendUndoCopy(copy);
    PushUndoStep(description + std::to_string(row) + "," + std::to_string(slot) + "|");
    更新撤消与重做提示();
}

} // namespace

void ClearUndoHistory()
{
    RecreateArray(UndoStore, 0);
    RecreateArray(UndoOperationList, 0);
    UndoCount = 0;
    RedoCount = 0;
    UndoStepMarks.clear();
    PagePort().SetUndoRedoTips(std::string(NoUndoTip), std::string(NoRedoTip));
}

// The explicit temporary selects the moving overload; passing the reference itself would call this
// function again without end.
int AppendUndoCopy(const EntryRecord& entry) { return AppendUndoCopy(EntryRecord(entry)); }

int AppendUndoCopy(EntryRecord&& entry)
{
    // Slot 0 is a filler, so the first real copy gets number 1.
    if (UndoStore.empty())
        UndoStore.resize(1);
    UndoStore.push_back(std::move(entry));
    return static_cast<int>(UndoStore.size()) - 1;
}

std::vector<std::int32_t> UndoHistoryRowIds()
{
    std::vector<std::int32_t> ids;
    for (const EntryRecord& copy : UndoStore)
        if (copy.ID != 0)
            ids.push_back(copy.ID);
    // An entry changed twice has two copies; sorting first puts equal IDs side by side, as unique
    // needs.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void PushUndoStep(const std::string& stepText)
{
    UndoCount += 1;
    RedoCount = 0;
    // After three undos of five steps UndoCount is 2; a push makes it 3 and the size 4, cutting
    // off old steps 4 and 5 while step 3 is overwritten below.
    UndoOperationList.resize(static_cast<std::size_t>(UndoCount) + 1);
    UndoOperationList[static_cast<std::size_t>(UndoCount)] = stepText;
    MarkUndoStepApplied(UndoCount);
}

namespace {

StepAppliedMark MarkOf(int step)
{
    return step >= 1 && step < static_cast<int>(UndoStepMarks.size()) ? UndoStepMarks[static_cast<std::size_t>(step)]
                                                                       : StepAppliedMark{};
}

} // namespace

std::uint32_t UndoStepMark(int step) { return MarkOf(step).outsideChanges; }

std::optional<std::int64_t> UndoStepOrderMark(int step)
{
    const std::int64_t order = MarkOf(step).order;
    return order >= 0 ? std::optional<std::int64_t>(order) : std::nullopt;
}

void MarkUndoStepApplied(int step)
{
    if (step < 1)
        return;
    if (static_cast<int>(UndoStepMarks.size()) <= step)
        UndoStepMarks.resize(static_cast<std::size_t>(step) + 1);
    const BookDatabase& db = TheBookDatabase();
    // IsOpen is tested first, so a closed book is not asked for its transaction depth.
    const bool inTransaction = db.IsOpen() && db.transactionDepth() > 0;
    UndoStepMarks[static_cast<std::size_t>(step)] = {
        OutsideChangeCount, inTransaction ? StepAppliedMark::PendingOrder : PageOrderMark.checkedTo};
}

// Copies PageOrderMark.checkedTo as it stands at the call, so on a commit it must be up to date by
// then. Marks that are not pending keep their order.
void SettleUndoStepOrderMarks(bool committed)
{
    for (StepAppliedMark& mark : UndoStepMarks)
        if (mark.order == StepAppliedMark::PendingOrder)
            mark.order = committed ? PageOrderMark.checkedTo : StepAppliedMark::UnknownOrder;
}

void 创建为撤消修改操作(int row)
{
    创建为撤消修改操作(row, EntryAt(row));
}

void 创建为撤消修改操作(int row, const EntryRecord& unchanged)
{
    RecordOneEntryStep(row, unchanged, "修改：第" + std::to_string(row) + "条帐目,");
}

void 创建为撤消插入操作(int row)
{
    RecordOneEntryStep(row, EntryAt(row), "插入：在" + std::to_string(row) + "处插入一条,");
}

std::string UndoStepHead(std::string_view stepText)
{
    // Cuts "修改：第7条帐目,7,3|" to "修改：第7条帐目,"; a text without a comma is returned whole.
    const std::size_t comma = stepText.find(',');
    return std::string(comma == std::string_view::npos ? stepText : stepText.substr(0, comma + 1));
}

std::string UndoTipText()
{
    if (UndoCount <= 0 || UndoCount >= static_cast<int>(UndoOperationList.size()))
        return std::string(NoUndoTip);
    return "{撤消}" + UndoStepHead(UndoOperationList[static_cast<std::size_t>(UndoCount)]) + "还有"
           + std::to_string(UndoCount) + "次";
}

std::string RedoTipText()
{
    // With UndoCount 2 and RedoCount 3 the next redo is step 3, directly above the latest applied
    // one.
    const std::size_t next = static_cast<std::size_t>(UndoCount) + 1;
    if (RedoCount <= 0 || next >= UndoOperationList.size())
        return std::string(NoRedoTip);
    return "{重做}" + UndoStepHead(UndoOperationList[next]) + "还有" + std::to_string(RedoCount) + "次";
}

void 更新撤消与重做提示()
{
    PagePort().SetUndoRedoTips(UndoTipText(), RedoTipText());
}

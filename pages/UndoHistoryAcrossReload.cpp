#include "pages/UndoHistoryAcrossReload.h"

#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/UndoHistory.h"
#include "pages/UndoPayload.h"

#include <algorithm>
#include <set>

namespace {

// The rows a step acts on: a move exchanges each listed row with the one
// above it.
std::set<int> RowsNamedBy(const std::string& step)
{
    std::set<int> rows;
    const std::string_view kind = UndoStepKind(step);
    if (kind == "上移" || kind == "下移") {
        for (const int row : MovedRows(step)) {
            rows.insert(row);
            rows.insert(row - 1);
        }
    } else {
        for (const UndoItem& item : ParseUndoItems(step))
            rows.insert(item.row);
    }
    return rows;
}

EntryRecord EntryAtRow(int row)
{
    return row >= 1 && row <= EntryCount() ? PageEntries[static_cast<std::size_t>(row)] : EntryRecord();
}

} // namespace

UndoHistoryAcrossReload::UndoHistoryAcrossReload()
{
    if (UndoCount + RedoCount == 0)
        return;
    // A command that was refused has put back the page's state from before
    // it: the rows moved are learnt again.
    CatchUpWithBookOrder();
    if (PageOrderMark.unknown)
        return;
    for (std::size_t slot = 1; slot < UndoStore.size(); ++slot)
        if (UndoStore[slot].ID != 0 && PageRowMovedElsewhere(UndoStore[slot].ID))
            return;
    for (std::size_t step = 1; step < UndoOperationList.size(); ++step)
        for (const int row : RowsNamedBy(UndoOperationList[step])) {
            EntryRecord entry = EntryAtRow(row);
            if (entry.ID != 0 && PageRowMovedElsewhere(entry.ID))
                return;
            named_.emplace(row, std::move(entry));
        }
    keepable_ = true;
    store_ = UndoStore;
    steps_ = UndoOperationList;
    undoCount_ = UndoCount;
    redoCount_ = RedoCount;
    marks_ = UndoStepMarks;
}

void UndoHistoryAcrossReload::PutBack()
{
    if (!keepable_)
        return;
    for (const auto& [row, before] : named_)
        if (EntryAtRow(row).ID != before.ID)
            return;
    for (const auto& [row, before] : named_) {
        if (before.ID == 0)
            continue;
        EntryRecord& now = PageEntries[static_cast<std::size_t>(row)];
        now.RefreshedAt = SameStoredEntry(now, before) ? before.RefreshedAt : ++OutsideChangeCount;
    }
    UndoStore = std::move(store_);
    UndoOperationList = std::move(steps_);
    UndoCount = undoCount_;
    RedoCount = redoCount_;
    UndoStepMarks = std::move(marks_);
    keepable_ = false;
    更新撤消与重做提示();
}

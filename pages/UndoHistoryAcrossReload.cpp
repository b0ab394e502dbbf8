#include "pages/UndoHistoryAcrossReload.h"

#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/UndoHistory.h"
#include "pages/UndoPayload.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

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
    std::unordered_set<std::int32_t> copied;
    for (const EntryRecord& copy : UndoStore)
        if (copy.ID != 0)
            copied.insert(copy.ID);
    for (int row = 1; row <= EntryCount(); ++row)
        if (copied.count(PageEntries[static_cast<std::size_t>(row)].ID))
            entries_.push_back(PageEntries[static_cast<std::size_t>(row)]);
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
    // A step that changed an entry keeps its copy, and its undo writes that
    // copy back wherever the entry stands by then: the entry is looked at
    // by its ID too, as a later step may have shifted it off the row named.
    std::unordered_map<std::int32_t, const EntryRecord*> kept;
    for (const EntryRecord& entry : entries_)
        kept.emplace(entry.ID, &entry);
    for (int row = 1; row <= EntryCount(); ++row) {
        EntryRecord& now = PageEntries[static_cast<std::size_t>(row)];
        const auto found = now.ID != 0 && !named_.count(row) ? kept.find(now.ID) : kept.end();
        if (found == kept.end())
            continue;
        const EntryRecord& before = *found->second;
        now.RefreshedAt = SameStoredEntry(now, before) ? before.RefreshedAt : ++OutsideChangeCount;
    }
    entries_.clear();
    UndoStore = std::move(store_);
    UndoOperationList = std::move(steps_);
    UndoCount = undoCount_;
    RedoCount = redoCount_;
    UndoStepMarks = std::move(marks_);
    keepable_ = false;
    更新撤消与重做提示();
}

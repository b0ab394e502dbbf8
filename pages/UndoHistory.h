#pragma once
// The undo history of the page on screen: step texts in UndoOperationList and
// the entry copies they refer to in UndoStore (see PageState.h).
//
// A step text is its kind ("修改", "插入", "删除", "上移", "下移", "清除"), "：",
// a description without "," or "|", ",", then the payload: for each entry
// "row,slot|" (moves: "row," each).
#include "pages/PageModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view NoUndoTip = "撤消上一次对帐目的修改(当前无撤消)";
inline constexpr std::string_view NoRedoTip = "重做对帐目的修改(当前无重做)";

// Empties the history (what every load of a page does) and resets the tips.
void ClearUndoHistory();

// Appends a copy of the entry as a new slot of UndoStore; returns its number.
int AppendUndoCopy(const EntryRecord& entry);
int AppendUndoCopy(EntryRecord&& entry);

// The row IDs of the entries the history's copies hold, ascending: every
// row an undo or redo may make live again is among them.
std::vector<std::int32_t> UndoHistoryRowIds();

// Records a new step: UndoCount + 1, RedoCount 0, the steps that could have been
// redone dropped, the text stored at UndoCount. Commands that write their own
// step text append their copies first, then call this and 更新撤消与重做提示.
void PushUndoStep(const std::string& stepText);

// When step `step` was last done, undone or redone, as OutsideChangeCount then
// (0 when not known); and marking it applied now.
std::uint32_t UndoStepMark(int step);
void MarkUndoStepApplied(int step);
// The book's count of content moves once step `step` was last applied
// (nullopt when not known). A step marked inside a transaction takes the
// count once that transaction has ended (committed: the count the page has
// checked then, its own raise included; rolled back: not known).
std::optional<std::int64_t> UndoStepOrderMark(int step);
void SettleUndoStepOrderMarks(bool committed);

// A 修改 step for one entry, taken before it changes.
void 创建为撤消修改操作(int row);
// The same step taken once the change has been stored: `unchanged` is the
// entry as it was before.
void 创建为撤消修改操作(int row, const EntryRecord& unchanged);
// An 插入 step for one entry, taken after it was written (the copy carries its ID).
void 创建为撤消插入操作(int row);

// The tool-tips of the undo and redo buttons, from the lists.
std::string UndoTipText();
std::string RedoTipText();
void 更新撤消与重做提示();

// A step text up to and including its first ",".
std::string UndoStepHead(std::string_view stepText);

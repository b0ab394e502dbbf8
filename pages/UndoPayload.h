#pragma once
// Reading the payload of an undo step (the text after its first ","): entry
// steps list "row,slot|" items, move steps list "row," items.
#include <map>
#include <string_view>
#include <vector>

struct UndoItem {
    int row = 0;
    int slot = 0;
};

// The "row,slot" items of the payload in their order; empty and unreadable
// items are skipped.
std::vector<UndoItem> ParseUndoItems(std::string_view stepText);

// The listed rows with their slots. A row listed twice keeps its first slot,
// as a search for "|row," in the payload finds the first item.
std::map<int, int> ListedRowSlots(std::string_view stepText);

// The number of "|" in the whole step text: how many entries the step lists.
int ListedItemCount(std::string_view stepText);

// The rows of a move step: the items between the first and the last "," of
// the whole text, in their order; unreadable ones are skipped.
std::vector<int> MovedRows(std::string_view stepText);

// The step's kind: its first two characters ("修改", "插入", ...).
std::string_view UndoStepKind(std::string_view stepText);

// Whether the step is one entry inserted at a row (the insert command, a new
// entry at the end): every entry from that row on moved down one row through
// the rows' fixed IDs, and the last row was new.
bool InsertsAtARow(std::string_view stepText);

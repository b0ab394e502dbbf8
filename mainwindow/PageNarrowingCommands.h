#pragma once
// Commands that narrow what the open page shows without touching the book:
// 编辑页清除选取, 编辑页清除未选 and 清空编辑页 take entries off the page as one
// 清除 undo step; 参与 turns the page into the current category's entries the
// logged-in user changed last.
#include "pages/PageModel.h"

#include <string>
#include <vector>

class Form1;

void InstallPageNarrowingCommands(Form1& form);

enum class PageClearKind { Selected, Unselected, All };

// The undo step's description for each kind, up to and including its ",".
const char* PageClearDescription(PageClearKind kind);
// Whether the command takes the entry off the page.
bool TakesOff(PageClearKind kind, const EntryRecord& entry);

// Takes the entries off the page (their copies kept for undo); false when
// there were none to take.
bool ClearEntriesFromPage(PageClearKind kind);
// 参与. False (the page unchanged, the user told) in a category without an
// operator column.
bool ShowMyEntries();

inline constexpr const char* NoOperatorColumnText =
    "本类别没有操作员栏目，不能列出你修改过的帐目。";

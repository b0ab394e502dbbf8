#pragma once
// 帐目全选, 帐目取消选取, 帐目反向选取: only the Selected flags of the page's
// entries change (no status, no row, no undo step); the window redraws.

void SelectAllEntries();
void DeselectAllEntries();
void InvertEntrySelection();

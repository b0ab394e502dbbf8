#pragma once
// The main window's commands that open the data-entry aid windows:
// 工具文本候选 (the candidate texts, Form10), 帐目查找与替换 (find and replace,
// Form19) and the column menu's 栏目连续数值 (batch fill, Form25). Each window
// is modeless over the main window. The find window, once shown, lives as
// long as the main window (it reads the page anew at each command); batch
// fill closes with its book or a change of user; the candidate texts also
// close when the category's columns change.
class Form1;
class Form10;
class Form19;
class Form25;

void InstallEntryAidWindows(Form1& window);

// The candidate-text window of the main window while it is loaded (tests).
Form10* CandidateTextWindowOf(Form1& window);
// The find-and-replace window while it is loaded (tests).
Form19* FindReplaceWindowOf(Form1& window);
// The batch-fill window while it is open (tests).
Form25* BatchFillWindowOf(Form1& window);

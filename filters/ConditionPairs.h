#pragma once
// The detailed filter's condition list as pairs of lines: a relation line
// ("{与}" or "{或}") at an even index, then its condition line. The list
// commands keep the pairing; the keyword box keeps a history of keywords.
#include <string>
#include <vector>

using ConditionLines = std::vector<std::string>;

// "新增一个" opens the editor while the list holds at most this many lines,
// so the list can reach 102 lines (51 conditions).
inline constexpr int MaxLinesBeforeAdding = 100;
// The keyword box holds at most this many characters.
inline constexpr int MaxKeywordCharacters = 30;

// The index of the relation line of the pair that holds line `index`.
int PairStartOf(int index);

// Adds the pair at the end; false (nothing added) when any line of the list
// already equals the condition.
bool AddConditionPair(ConditionLines& lines, const std::string& relation, const std::string& condition);
// Rewrites the pair of line `selected`; false (nothing changed) when some
// condition line equals the condition behind that same relation, the pair
// being modified included.
bool ModifyConditionPair(ConditionLines& lines, int selected, const std::string& relation,
                         const std::string& condition);
// Removes the pair of line `selected`.
void DeleteConditionPair(ConditionLines& lines, int selected);

// The keyword moves to the top of the history; an item equal to it, letter
// case ignored, goes.
void RememberKeyword(std::vector<std::string>& history, const std::string& keyword);

// A keyword of more than 30 characters cut to its first 30 (`cut` tells the
// caller to show the warning below).
struct KeywordCut {
    bool cut = false;
    std::string text;
};
KeywordCut CutKeyword(const std::string& keyword);
inline constexpr const char* KeywordTooLongText = "！关键词！最多为30个字。\r\n\r\n   现以自动改成30个字了";

// The warnings of the list commands.
inline constexpr const char* TooManyConditionsText = "筛选的项目太多了，\r\n\r\n   拒绝再加入筛选项目。";
inline constexpr const char* NothingToModifyText =
    "你还没有选则一个筛选项目，\r\n\r\n 没办法给你修改。\r\n\r\n请先选则一个筛选项目";
inline constexpr const char* NothingToDeleteText =
    "你还没有选则一个筛选项目，\r\n\r\n 没办法知道你要删除那个。\r\n\r\n请先选则一个筛选项目";
inline constexpr const char* DuplicateAddText =
    "警告！\r\n\r\n    　　已有这个筛选项目了，重复增加是无\r\n\r\n意义的，只会化费更多的筛选时间。";
inline constexpr const char* DuplicateModifyText =
    "警告！\r\n\r\n    已有这个筛选项目了，重复项目是无\r\n\r\n意义的，只会化费更多的筛选时间。";

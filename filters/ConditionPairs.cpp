/*
 * Edits a flat list in which conditions follow their relations: any line's index is first reduced
 * to its pair's start, then both lines are written or erased together. The keyword functions keep
 * a newest-first history and limit a keyword's length. Containers are changed in place, and no
 * state is held here.
 */
#include "filters/ConditionPairs.h"

#include "core/Utf8Text.h"

#include <QString>

#include <algorithm>

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

bool Within(const ConditionLines& lines, int index) { return index >= 0 && index < static_cast<int>(lines.size()); }

} // namespace

// Index 5 gives 4 and 4 stays 4. An index of -1 gives 0, the first pair, because -1 % 2 is -1, so
// callers must rule out "nothing selected" beforehand.
int PairStartOf(int index) { return index - index % 2; }

bool AddConditionPair(ConditionLines& lines, const std::string& relation, const std::string& condition)
{
    if (std::find(lines.begin(), lines.end(), condition) != lines.end())
        return false;
    lines.push_back(relation);
    lines.push_back(condition);
    return true;
}

bool ModifyConditionPair(ConditionLines& lines, int selected, const std::string& relation,
                         const std::string& condition)
{
    for (std::size_t i = 1; i < lines.size(); i += 2)
        if (lines[i] == condition && lines[i - 1] == relation)
            return false;
    const int start = PairStartOf(selected);
    if (!Within(lines, start))
        return false;
    lines[static_cast<std::size_t>(start)] = relation;
    if (Within(lines, start + 1))
        lines[static_cast<std::size_t>(start) + 1] = condition;
    return true;
}

void DeleteConditionPair(ConditionLines& lines, int selected)
{
    const int start = PairStartOf(selected);
    if (!Within(lines, start))
        return;
    const auto first = lines.begin() + start;
    // A last relation line without its condition is erased alone, as first + 2 would pass the end.
    lines.erase(first, Within(lines, start + 1) ? first + 2 : first + 1);
}

void RememberKeyword(std::vector<std::string>& history, const std::string& keyword)
{
    // Erasing before inserting keeps the keyword once, in its newest spelling.
    std::erase_if(history, [&](const std::string& item) { return SameIgnoringCase(item, keyword); });
    history.insert(history.begin(), keyword);
}

KeywordCut CutKeyword(const std::string& keyword)
{
    if (CharCount(keyword) <= MaxKeywordCharacters)
        return {false, keyword};
    return {true, CharLeft(keyword, MaxKeywordCharacters)};
}

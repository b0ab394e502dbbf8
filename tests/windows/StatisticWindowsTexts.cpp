// The statistics dialog and a result window with its chart drawn.
#include "WindowTextCases.h"

#include "reporting/Form21.h"
#include "reporting/Form24.h"

#include <QComboBox>

WINDOW_TEXT_CASE(Statistics)
{
    auto* window = new Form21;
    window->show();
    window->StartUp();
    return window;
}

WINDOW_TEXT_CASE(StatisticResult)
{
    // Each pair is a column's name and type: entries are grouped by the text column 摘要, with the
    // number column 收入 as the value.
    StatisticChoices choices;
    choices.categoryId = 1;
    choices.group = {"摘要", "文本"};
    choices.value = {"收入", "数字"};
    auto* window = new Form24(choices);
    window->show();
    window->RunStatistic();
    return window;
}

WINDOW_TEXT_CASE(StatisticsLongestRelation)
{
    auto* window = new Form21;
    window->show();
    window->StartUp();
    // Chosen after StartUp, so this is the relation on show when the test checks the window.
    window->Combo1(4)->setCurrentIndex(0); // "＜ 比“关键词”小的帐目"
    return window;
}

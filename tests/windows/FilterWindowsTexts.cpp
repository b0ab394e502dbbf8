// The detailed filter (its list, and its condition editor over a date and a
// keyword column) and the quick filter over each kind of column.
#include "WindowTextCases.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "filters/DetailedFilterWindow.h"
#include "filters/QuickFilterWindow.h"
#include "mainwindow/Form1.h"
#include "pages/ColumnReader.h"

#include <QComboBox>
#include <QTest>

namespace {

Form1& OwnerWindow()
{
    static Form1* window = new Form1;
    window->Timer1().stop();
    return *window;
}

// The detailed filter set up on 日常收支 with its filter "摘要：≈工资".
Form12* DetailedFilter()
{
    CurrentCategoryId = 1;
    CurrentCategoryName = "日常收支";
    CurrentFilter = "摘要：≈工资";
    auto* window = new Form12(&OwnerWindow());
    window->show();
    LetFirstTicksRun(window); // its first tick sets it up
    return window;
}

// The detailed filter with its condition editor opened by a click on
// "新增一个", on the window where the button stands.
Form12* DetailedFilterEditor()
{
    Form12* window = DetailedFilter();
    const QWidget* add = window->Command4[0];
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, add->mapTo(window, add->rect().center()));
    return window;
}

Form17* QuickFilter(const char* columnTag)
{
    CurrentCategoryId = 1;
    读取栏目属性();
    auto* window = new Form17(&OwnerWindow(), columnTag);
    window->show(); // its first tick sets it up
    return window;
}

} // namespace

WINDOW_TEXT_CASE(DetailedFilter) { return DetailedFilter(); }

WINDOW_TEXT_CASE(DetailedFilterEditor) { return DetailedFilterEditor(); }

WINDOW_TEXT_CASE(DetailedFilterDateEditor)
{
    Form12* window = DetailedFilterEditor();
    window->Combo1[1]->setCurrentIndex(window->Combo1[1]->findText("日期"));
    return window;
}

WINDOW_TEXT_CASE(DetailedFilterNumberEditor)
{
    Form12* window = DetailedFilterEditor();
    window->Combo1[1]->setCurrentIndex(window->Combo1[1]->findText("收入"));
    return window;
}

WINDOW_TEXT_CASE(QuickFilterKeyword) { return QuickFilter("3"); }
WINDOW_TEXT_CASE(QuickFilterNumbers) { return QuickFilter("6"); }
WINDOW_TEXT_CASE(QuickFilterDates) { return QuickFilter("2"); }
WINDOW_TEXT_CASE(QuickFilterRowNumbers) { return QuickFilter("1"); }

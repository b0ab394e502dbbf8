// The category and column manager on a category with its column editor
// shown, and the simple column settings of a column.
#include "WindowTextCases.h"

#include "categories/Form15.h"
#include "categories/Form16.h"
#include "controls/VList.h"
#include "core/AppGlobals.h"
#include "pages/ColumnReader.h"

WINDOW_TEXT_CASE(CategoryAndColumnManager)
{
    CurrentCategoryId = 1;
    auto* window = new Form15;
    window->show();
    window->SetUp();
    window->VList2()->SetListIndex(2);
    return window;
}

WINDOW_TEXT_CASE(SimpleColumnSettings)
{
    CurrentCategoryId = 1;
    读取栏目属性();
    auto* window = new Form16(nullptr, 3);
    window->show();
    return window;
}

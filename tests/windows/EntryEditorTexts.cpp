// The entry editor on an entry of 日常收支, its fields built.
#include "WindowTextCases.h"

#include "core/AppGlobals.h"
#include "entryaids/Form20.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"

#include <QTest>

WINDOW_TEXT_CASE(EntryEditor)
{
    CurrentCategoryId = 1;
    CurrentCategoryName = "日常收支";
    CurrentFilter = "全部的帐目";
    读取栏目属性();
    加载帐目();
    auto* window = new Form20(nullptr, EntryEditorAccess{});
    window->show();
    // The set-up tick builds the fields and shows the first entry.
    QTest::qWait(150);
    return window;
}

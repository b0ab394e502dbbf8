// The entry editor on an entry of 日常收支, its fields built, and with the
// hint of its date field shown.
#include "WindowTextCases.h"
#include "WindowTextCheck.h"

#include "core/AppGlobals.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form20.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"

#include <QTest>

namespace {

Form20* OpenEntryEditor()
{
    CurrentCategoryId = 1;
    CurrentCategoryName = "日常收支";
    CurrentFilter = "全部的帐目";
    读取栏目属性();
    加载帐目();
    auto* window = new Form20(nullptr, EntryEditorAccess{});
    window->show();
    // The set-up tick builds the fields and shows the first entry.
    LetFirstTicksRun(window);
    return window;
}

} // namespace

WINDOW_TEXT_CASE(EntryEditor) { return OpenEntryEditor(); }

// The hint line under a date field the mouse rests on.
WINDOW_TEXT_CASE(EntryEditorDateHint)
{
    Form20* window = OpenEntryEditor();
    const QWidget* date = window->Text1[2];
    QTest::mouseMove(window, date->mapTo(window, date->rect().center()));
    // The editor's one hint line is laid out narrower than a date's hint.
    AllowLongHints(window->Text2);
    return window;
}

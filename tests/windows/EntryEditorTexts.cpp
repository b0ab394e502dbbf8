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

namespace {

// The editor with the mouse resting on the field of `column`, whose hint the
// bottom of the window shows.
Form20* EntryEditorHinting(int column)
{
    Form20* window = OpenEntryEditor();
    const QWidget* field = window->Text1[static_cast<std::size_t>(column)];
    QTest::mouseMove(window, field->mapTo(window, field->rect().center()));
    return window;
}

} // namespace

// A date's hint (lunar date, weekday, age and the keys) and a text's (the
// longest), each shown whole at the window's first width.
WINDOW_TEXT_CASE(EntryEditorDateHint) { return EntryEditorHinting(2); }
WINDOW_TEXT_CASE(EntryEditorTextHint) { return EntryEditorHinting(3); }

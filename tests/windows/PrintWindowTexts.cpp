// The print window over the fixture book's daily entries, folded and with
// its options panel open.
#include "WindowTextCases.h"
#include "WindowTextCheck.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "reporting/Form18.h"

#include <QScrollBar>

namespace {

Form18* OpenPrintWindow()
{
    CurrentCategoryId = 1;
    CurrentFilter = "全部的帐目";
    读取栏目属性();
    加载帐目();
    auto* window = new Form18;
    window->show();
    window->TimerokTick();
    return window;
}

} // namespace

WINDOW_TEXT_CASE(PrintWindow)
{
    return OpenPrintWindow();
}

WINDOW_TEXT_CASE(PrintWindowOptions)
{
    Form18* window = OpenPrintWindow();
    window->FoldClicked();
    // The unfolded panel drops over the top of the preview.
    AllowOverlapsByDesign(window, {"Frame2", "Picture2"});
    return window;
}

// The options panel at a scale of two decimals, its longest value.
WINDOW_TEXT_CASE(PrintWindowOptionsScaled)
{
    Form18* window = OpenPrintWindow();
    window->FoldClicked();
    window->HScroll4->setValue(85);
    AllowOverlapsByDesign(window, {"Frame2", "Picture2"});
    return window;
}

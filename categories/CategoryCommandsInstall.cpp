/*
 * Ties the category commands of a Form1 to their dialogs. The handlers keep a reference to the
 * window, so it must outlive them.
 */
#include "categories/CategoryCommandsInstall.h"

#include "categories/Form15.h"
#include "categories/Form16.h"
#include "grid/ColumnHeaderMouse.h"
#include "grid/PageEditing.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageEditingInstall.h"

#include <charconv>

namespace {

int ColumnOfMenuTag(Form1& window)
{
    PageEditing* editing = PageEditingOf(window);
    if (!editing)
        return 0;
    const std::string& tag = editing->ColumnHeader().ColumnMenuTag();
    // A tag that does not begin with a number leaves this 0, the same answer as without a page
    // editor; "3" gives 3.
    int column = 0;
    std::from_chars(tag.data(), tag.data() + tag.size(), column);
    return column;
}

} // namespace

void InstallCategoryCommands(Form1& window)
{
    CommandTable& commands = window.Commands();
    commands.SetHandler("类别管理", [&window] { Form15::ShowManager(&window); });
    for (const char* name : ColumnSettingsCommands)
        commands.SetHandler(name, [&window] { Form16::ShowSettings(&window, ColumnOfMenuTag(window)); });
}

#include "entryaids/EntryEditorInstall.h"

#include "entryaids/Form20.h"
#include "mainwindow/EntryCommandsInstall.h"
#include "mainwindow/Form1.h"

void InstallEntryEditor(Form1& window)
{
    // The command's guard has committed the grid's open edit already.
    window.Commands().SetHandler("帐目编辑", [&window] { Form20::Edit(&window, EntryEditorOf(window)); });
}

/*
 * Ties the names in the window's command table to the functions that select, change, move and copy
 * entries. Each handler holds the form by reference and runs after installation has returned, so
 * the form must still exist whenever a command fires. Whether modification is allowed is read at
 * that moment and handed to the command, which shows its own refusal. Insert and the two moves
 * also get a newly built view of the cell editor on each run, so they follow the window's present
 * editing state.
 */
#include "mainwindow/EntryCommandsInstall.h"

#include "core/RoleToken.h"
#include "grid/PageEditing.h"
#include "mainwindow/EntriesOnClipboard.h"
#include "mainwindow/EntryClipboardCommands.h"
#include "mainwindow/EntryCommandSupport.h"
#include "mainwindow/EntryInsertDeleteMove.h"
#include "mainwindow/EntrySelectionCommands.h"
#include "mainwindow/EntryStatusCommands.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageEditingInstall.h"


namespace {

void InstallStatusCommands(Form1& form)
{
    CommandTable& commands = form.Commands();
    const std::pair<const char*, StatusCommand> status[] = {
        {"帐目正常", StatusCommand::Normal}, {"帐目注销", StatusCommand::Void}, {"帐目保护", StatusCommand::Protect}};
    // The name `command` here is a structured binding, so the lambda takes its own copy through an
    // initializer; that copy also outlives the loop and the local array.
    for (const auto& [name, command] : status)
        commands.SetHandler(name, [&form, command = command] {
            ChangeSelectedStatus(command, form.AllowModificationChecked());
        });

    const std::pair<const char*, void (*)()> selection[] = {
        {"帐目全选", SelectAllEntries}, {"帐目取消选取", DeselectAllEntries}, {"帐目反向选取", InvertEntrySelection}};
    for (const auto& [name, change] : selection)
        commands.SetHandler(name, [&form, change = change] {
            // The selection functions only set flags on the page's entries, so the redraw has to
            // be asked for here.
            change();
            form.RedrawRows();
        });

    commands.SetHandler("帐目抄写上一条", [&commands] {
        commands.SetChecked("帐目抄写上一条", !commands.IsChecked("帐目抄写上一条"));
    });
    commands.SetHandler("帐目允许修改", [&form] {
        const AllowModificationToggle toggle =
            ToggleAllowModification(CurrentRoleName(), form.Commands().IsChecked("帐目允许修改"));
        // A refusal text means the role may not switch modification on: the lock is then applied
        // instead of the check mark being set from the result.
        if (!toggle.refusal.empty()) {
            form.ShowDeferredRefusal(toggle.refusal);
            form.LockModification();
        } else {
            form.Commands().SetChecked("帐目允许修改", toggle.checked);
        }
        // The open editor takes the lock the switch now gives it.
        if (PageEditing* editing = PageEditingOf(form))
            editing->AllowModificationChanged();
    });
}

void InstallRowCommands(Form1& form)
{
    CommandTable& commands = form.Commands();
    commands.SetHandler("帐目插入", [&form] { InsertEntryAtEditor(EntryEditorOf(form), form.AllowModificationChecked()); });
    commands.SetHandler("帐目删除", [&form] { DeleteSelectedEntries(form.AllowModificationChecked()); });
    commands.SetHandler("帐目上移", [&form] { MoveEntriesUp(EntryEditorOf(form), form.AllowModificationChecked()); });
    commands.SetHandler("帐目下移", [&form] { MoveEntriesDown(EntryEditorOf(form), form.AllowModificationChecked()); });
}

void InstallClipboardCommands(Form1& form)
{
    CommandTable& commands = form.Commands();
    commands.SetHandler("帐目复制", [] { CopySelectedEntries(PutEntriesOnClipboard); });
    commands.SetHandler("帐目剪切", [&form] {
        // The copy has to come first, because the delete takes the selected entries off the page.
        CopySelectedEntries(PutEntriesOnClipboard);
        DeleteSelectedEntries(form.AllowModificationChecked());
    });
    commands.SetHandler("帐目粘贴", [&form] {
        PasteEntries(form.AllowModificationChecked(), EntriesOnClipboard(),
                     [&form] { form.ReleaseSyncSwitch(); });
    });
}

} // namespace

EntryEditorAccess EntryEditorOf(Form1& form)
{
    EntryEditorAccess access;
    PageEditing* editing = PageEditingOf(form);
    // With all hooks empty the editor reads as closed and unlocked, so an insert ends at its hint
    // that there is no edit box.
    if (!editing)
        return access;
    // The hooks ask the editor anew at each call, so a tag read after the open edit was committed
    // is the current one. They keep a plain pointer and own nothing: the access must not outlive
    // the window's page editing.
    access.visible = [editing] { return editing->Editor().IsOpen(); };
    access.locked = [editing] { return editing->Editor().IsLocked(); };
    access.tag = [editing] { return editing->Editor().Tag; };
    access.setTag = [editing](const std::string& tag) { editing->Editor().FollowEntryTo(tag); };
    access.simulatePress = [editing](int column, int drawnRow) { editing->模拟按下(column, drawnRow); };
    return access;
}

void InstallEntryCommands(Form1& form)
{
    InstallStatusCommands(form);
    InstallRowCommands(form);
    InstallClipboardCommands(form);
}

/*
 * Menu and toolbar commands are bound here to what they do: handlers run the action, guards decide
 * beforehand whether the command may go ahead. The handlers for undo, redo and the about box keep
 * a reference to the window, so it must outlive the command table's use of them.
 */
#include "mainwindow/ShellCommands.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/AboutBox.h"
#include "core/dialogs/HelpFile.h"
#include "mainwindow/Form1.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"
#include "pages/UndoRedo.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Undo and redo run under the hourglass, with the window repainted first.
void RunBusy(Form1& window, void (*operation)())
{
    window.ShowBusyPointer();
    // The operation holds this thread until it returns, so pending repaints are dealt with now.
    window.ProcessPendingEvents();
    operation();
    window.ShowNormalPointer();
}

// False stops the print command after the user has been told why.
bool PageHasEntries()
{
    if (EntryCount() != 0)
        return true;
    ShowMessage(NothingToPrintText, NothingToPrintTitle, MessageIcon::Question);
    return false;
}

void StartCalculator()
{
    // A program that is there but does not start moves the loop on to the next candidate; the
    // message comes only when none has started.
    for (const std::string& program : CalculatorCandidates(AppDir))
        if (QProcess::startDetached(QString::fromStdString(program), {}))
            return;
    ShowMessage(CalculatorMissingText, ProgramTitle, MessageIcon::Error);
}

} // namespace

std::vector<std::string> CalculatorCandidates(const std::string& programFolder)
{
    std::vector<std::string> candidates;
    // The two parts are joined as they are, so the folder must already end in a separator.
    const std::string own = programFolder + CalculatorFileName;
    if (QFileInfo::exists(QString::fromStdString(own)))
        candidates.push_back(own);
    // Looked for even when the folder has its own calculator, which leaves a second one to try.
    for (const char* name : DesktopCalculators) {
        const QString found = QStandardPaths::findExecutable(QString::fromUtf8(name));
        if (!found.isEmpty()) {
            candidates.push_back(found.toStdString());
            break;
        }
    }
    return candidates;
}

void InstallShellCommands(Form1& window)
{
    CommandTable& commands = window.Commands();
    commands.SetHandler("工具恢复", [&window] { RunBusy(window, 撤消操作); });
    commands.SetHandler("工具重做", [&window] { RunBusy(window, 重做操作); });
    commands.SetHandler("用户指南", [] { ShowHelp(); });
    commands.SetHandler("帮助帮助", [] { ShowHelp("zm"); });
    commands.SetHandler("帮助关于", [&window] { AboutBox::ShowAbout(&window); });
    commands.SetHandler("计算器", [] { StartCalculator(); });
    commands.SetGuard("工具打印", [] { return PageHasEntries(); });
    // A refused commit keeps its text in view: the entry editor opens on no
    // page the user has not seen, and takes nothing from the cell editor.
    commands.SetGuard("帐目编辑", [] { return OpenCellCommitted(); });
}

// The file dialogs of the Excel export and import, in the book's folder.
#include "WindowTextCases.h"

#include "core/dialogs/FileDialogs.h"

#include <QFileDialog>

namespace {

// Builds the dialog without running it. The release hands ownership to the caller, and through the
// case to the test, which deletes it.
QWidget* ExcelDialog(FileDialogKind kind, std::uint32_t flags)
{
    FileDialogRequest request;
    request.kind = kind;
    request.filters = ParseFileFilter("Microsoft Excel 2000|*.XLS");
    request.folder = WindowTextBookFolder();
    request.flags = flags;
    // Only the export proposes a file name; the import opens with none.
    if (kind == FileDialogKind::Save)
        request.name = "日常收支.XLS";
    return MakeQtFileDialog(request).release();
}

} // namespace

WINDOW_TEXT_CASE(ExcelExportDialog)
{
    return ExcelDialog(FileDialogKind::Save, FileDialogFlag::OverwritePrompt | FileDialogFlag::HideReadOnly);
}

// Differs from the export in requiring an existing file instead of asking before overwriting.
WINDOW_TEXT_CASE(ExcelImportDialog)
{
    return ExcelDialog(FileDialogKind::Open, FileDialogFlag::FileMustExist | FileDialogFlag::HideReadOnly);
}

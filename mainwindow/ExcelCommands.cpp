#include "mainwindow/ExcelCommands.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/OpenSaveDialogs.h"
#include "mainwindow/workbook/Biff8Writer.h"
#include "mainwindow/EntryCommandSupport.h"
#include "mainwindow/ExcelExportTable.h"
#include "mainwindow/ExcelTransfer.h"
#include "mainwindow/workbook/ExcelWorkbookFile.h"
#include "mainwindow/ExportTarget.h"
#include "mainwindow/Form1.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/EntriesAddedAfterPage.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/StoredNumbers.h"
#include "pages/UndoHistory.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace {

constexpr const char* ExportPlace = "帐目输出到文件_Click";
constexpr const char* ExportTitle = "帐目输出到文件";
constexpr const char* ImportPlace = "帐目输入_Click";
constexpr const char* ImportStepText = "插入：从文件中输入了帐目,";

constexpr const char* NothingSelectedText = "没有帐目被选取，所以无法输出帐目";
constexpr const char* ExportDoneText =
    "    已将所有资料保存在磁盘中，\r\n\r\n请查看你所选的文件夹\r\n\r\n你可以用 Microsoft Excel 2000 软件打开并且修改他";

std::string TooManySelectedText()
{
    return "选取了太多的帐目，一个 Excel 工作表最多只能存放 " + std::to_string(MaxExcelTableRows) +
           " 条帐目，\r\n\r\n请分批选取后再输出。";
}

std::string MismatchText(const std::string& fileName)
{
    return "［" + fileName + "］文件的帐目类别不匹配！！！！\r\n\r\n文件的帐目类别与当前编辑的\r\n\r\n"
           "帐目类别对不上。不同类别的帐目\r\n\r\n存在栏目区别，所以只有相同类别的帐目\r\n\r\n"
           "才能输入到当前编辑的帐目中。";
}

std::string ImportTitle(const std::string& fileName) { return "无法打开［" + fileName + "］文件"; }

std::string RefusedCellsText(const std::string& fileName, const std::vector<RefusedCell>& refused)
{
    return "［" + fileName + "］文件中有 " + std::to_string(refused.size()) +
           " 处内容不能输入，所以没有输入任何帐目：\r\n" + RefusedCellLines(refused, ColumnAttributes) +
           "\r\n\r\n请在文件中更正以后再输入。";
}

// The hourglass from here until the end of the command, after the pending
// window events ran once.
class BusyPointer {
public:
    BusyPointer()
    {
        EditPort().ShowBusyPointer();
        EditPort().ProcessPendingEvents();
    }
    ~BusyPointer() { EditPort().ShowNormalPointer(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The entries go after the page's last one and each row is written, then
// their balances are settled in one pass (each follows the one before it)
// and each is copied for the undo step, in page order.
void AppendImportedEntries(std::vector<EntryRecord>& entries)
{
    const int first = BeginOwnAppend();
    PageEntries.reserve(PageEntries.size() + entries.size());
    UndoStore.reserve(std::max<std::size_t>(UndoStore.size(), 1) + entries.size());
    std::move(entries.begin(), entries.end(), std::back_inserter(PageEntries));
    // The row writer computes the formula cells as it stores each row; the
    // balances and totals follow them.
    RowWriter().AddAll(PageEntries, static_cast<std::size_t>(first));
    FollowAddedRows(first);
    std::string payload = ImportStepText;
    for (int row = first; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        payload.append(std::to_string(row)).append(1, ',').append(std::to_string(AppendUndoCopy(entry))).append(1, '|');
    }
    PushUndoStep(payload);
    ChangedFlag = true;
}

} // namespace

bool ExportSelectedEntries(QWidget* owner)
{
    const int selected = SelectedEntryCount(PageEntries);
    if (selected == 0) {
        ShowHint(NothingSelectedText);
        return false;
    }
    if (selected > MaxExcelTableRows) {
        ShowHint(TooManySelectedText());
        return false;
    }
    BusyPointer busy;
    std::string path;
    if (!ShowSaveDialog(owner, FileDialogFlag::OverwritePrompt | FileDialogFlag::HideReadOnly | FileDialogFlag::Explorer |
                                   FileDialogFlag::LongNames,
                        ExcelFileFilter, path))
        return false;
    path = WithExtensionIfNone(path, ".XLS");
    if (const std::string refusal = ExportTargetRefusal(path, CurrentBookPath); !refusal.empty()) {
        ShowMessage(refusal, "出错", MessageIcon::Warning);
        return false;
    }
    try {
        BookReferenceNames names(ShowGoodsNumbers);
        WriteSelectedEntries(path, PageEntries, ColumnAttributes, names);
    } catch (const std::exception& error) {
        出错报告::报告("480", ExportPlace, ExportTitle, error.what());
        return false;
    }
    ShowMessage(ExportDoneText, ProgramTitle, MessageIcon::None, MessageButtons::Ok);
    return true;
}

bool ImportEntriesFromWorkbook(QWidget* owner, bool allowModification)
{
    if (!allowModification) {
        ShowAllowModificationRefusal();
        return false;
    }
    // A refused commit stops the import as it stops every command over entries.
    if (!OpenCellCommitted())
        return false;
    BusyPointer busy;
    std::vector<std::string> files{""};
    if (!ShowOpenDialog(owner, FileDialogFlag::FileMustExist | FileDialogFlag::HideReadOnly | FileDialogFlag::Explorer |
                                   FileDialogFlag::NoDereferenceLinks | FileDialogFlag::LongNames,
                        ExcelFileFilter, files) ||
        files.size() < 2)
        return false;
    const std::string& fileName = files[1];

    ExcelTableReading reading = ReadExcelExportTable(files[0] + fileName);
    if (reading.problem != WorkbookProblem::None) {
        出错报告::报告("480", ImportPlace, ImportTitle(fileName), WorkbookProblemText(reading.problem));
        return false;
    }
    if (!FieldsMatchColumns(reading.table.fieldNames, ColumnAttributes)) {
        ShowHint(MismatchText(fileName));
        return false;
    }
    if (reading.table.rows.empty())
        return false;

    // The table's emptied rows stay in `reading` until the command ends:
    // freeing 65,535 small lists just before the rows are written scatters
    // the allocations of the writes and their undo copies, which measurably
    // slows them.
    ImportedEntries imported;
    try {
        BookReferenceNames names(ShowGoodsNumbers);
        imported = EntriesFromTable(std::move(reading.table), ColumnAttributes, names, CurrentCategoryId,
                                    ImportStamp{CurrentUserId, LocalDateTimeText()});
    } catch (const std::exception& error) {
        出错报告::报告("480", ImportPlace, ImportTitle(fileName), error.what());
        return false;
    }
    if (!imported.refused.empty()) {
        ShowHint(RefusedCellsText(fileName, imported.refused));
        return false;
    }
    std::vector<EntryRecord>& entries = imported.entries;
    // The rows go into the page and the book together: on any failure the
    // book rolls back and the page and its undo history are as before.
    const bool done = RunAsOneEntryChange(ErrorContext{"480", ImportPlace, ImportTitle(fileName)}, EntryCount() + 1,
                                          [&] { AppendImportedEntries(entries); });
    if (done)
        FitVerticalScrollToEntries(EntryCount());
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
    return done;
}

void InstallExcelCommands(Form1& form)
{
    CommandTable& commands = form.Commands();
    commands.SetHandler("帐目输出到文件", [&form] { ExportSelectedEntries(&form); });
    commands.SetHandler("帐目输入", [&form] { ImportEntriesFromWorkbook(&form, form.AllowModificationChecked()); });
}

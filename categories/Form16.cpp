/*
 * Edits one column's stored row in a modal dialog. The constructor builds the boxes and buttons,
 * then loads the row; EditedColumnId, set only when the load succeeds, decides whether
 * ShowSettings runs the dialog at all. Finish settles the page's open cell first, makes sure the
 * page is still on the same category, then reads the row again, checks the edits and saves them
 * before the page reloads.
 */
#include "categories/Form16.h"

#include "books/WindowParts.h"
#include "categories/ColumnChangeReload.h"
#include "categories/ColumnEditChecks.h"
#include "categories/ColumnEditorBoxes.h"
#include "categories/StoredRow.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/ScopedWindows.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/CellCommit.h"
#include "pages/DeletedCategory.h"
#include "pages/PageState.h"

#include <QTimer>

#include <exception>

namespace {

constexpr int kMargin = 120;
constexpr int kButtonHeight = 330;

void Report(const char* title, const std::exception& error)
{
    出错报告::报告("480", "Form16.Command1_Click", title, error.what());
}

} // namespace

void Form16::ShowSettings(QWidget* owner, int column)
{
    Form16 dialog(owner, column);
    // A failed load leaves EditedColumnId at 0, and the local dialog is dropped without being
    // shown.
    if (!dialog.Loaded())
        return;
    RegisterScopedWindow(&dialog, WindowScope::Category, [&dialog] { dialog.reject(); });
    dialog.exec();
}

Form16::Form16(QWidget* owner, int column) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("栏目简单设置"));
    setFont(MakeControlFont(9, "宋体"));
    boxes_ = new ColumnEditorBoxes(this, false);
    boxes_->move(TwipsRect(kMargin, kMargin, 0, 0).topLeft());
    boxes_->positionLimit = [] { return ColumnCount(); };
    const int buttonsTop = kMargin + boxes_->HeightTwips() + 120;
    // Two halves and the gap of 120 between them fill the width of the boxes above.
    const int half = (ColumnEditorBoxes::WidthTwips - 120) / 2;
    command1_ = PlaceButton(this, "完成", kMargin, buttonsTop, half, kButtonHeight, [this] { Finish(); });
    help_ = PlaceButton(this, "帮助", kMargin + half + 120, buttonsTop, half, kButtonHeight, [] { ShowHelp("lmjd"); });
    help_->setToolTip(Q(HelpTip));
    MakeFixedDialog(*this, ColumnEditorBoxes::WidthTwips + 2 * kMargin, buttonsTop + kButtonHeight + kMargin);
    Load(column);
    timerOk_ = FirstTick(this, 100, [this] { SetTopmost(this, AlwaysOnTop); });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
}

bool Form16::RewritingBox() const { return boxes_->Quiet(); }

void Form16::Load(int column)
{
    // Indexes count from 1; one out of range returns without a report, EditedColumnId still 0.
    if (column < 1 || column > ColumnCount())
        return;
    try {
        Recordset rs = TheBookDatabase().OpenRecordset(
            "select ID from 类别属性 where 类别ID=? and 栏目名=?",
            {FieldValue(CurrentCategoryId), FieldValue(ColumnAttributes[static_cast<std::size_t>(column)].栏目名)});
        // No match and a row that vanished between the two reads both give an empty result, so one
        // RowGone covers them.
        const auto row = rs.Eof() ? std::nullopt : ReadColumnRow(static_cast<int>(rs.Field("ID").ToInteger()));
        if (!row)
            throw RowGone("类别属性");
        // Filled with the bounds on, so the loaded texts are the bounded ones.
        boxes_->Fill(*row);
        boxes_->RememberLoadedTexts();
        EditedColumnId = row->id;
    } catch (const std::exception& error) {
        出错报告::报告("480", "Form16.Form_Load", "读取栏目简单设置", error.what());
    }
}

void Form16::Finish()
{
    // The open cell is written while its field still has the name it was
    // read with; refused, its text stays in view and nothing is saved.
    const bool committed = OpenCellCommitted();
    if (committed && CategoryGone(CurrentCategoryId))
        LeaveDeletedCategory(CategoryDeletedElsewhereText);
    // The commit, refused, or the category found deleted elsewhere took the
    // page to another category.
    if (!category_.Holds()) {
        reject();
        return;
    }
    // Refused, but still in the same category: the dialog stays open with its edits.
    if (!committed)
        return;
    if (!ColumnRoleAllows())
        return;
    try {
        // Read afresh, so the edits are checked against the row as stored now, not as it was when
        // the dialog opened.
        const auto stored = ReadColumnRow(EditedColumnId);
        if (!stored)
            throw RowGone("类别属性");
        ColumnEdit edit = boxes_->Changes();
        RefuseColumnEdit(*stored, edit);
        if (!edit.Empty())
            SaveColumn(CurrentCategoryId, EditedColumnId, edit);
    } catch (const std::exception& error) {
        Report("保存栏目简单设置", error);
        return;
    }
    // Also reached when nothing changed. An error above returns earlier and keeps the dialog open.
    hide();
    ReloadPageAfterColumnChange();
    accept();
}

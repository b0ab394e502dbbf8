#include "entryaids/Form20.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "core/ValText.h"
#include "core/dialogs/DialogLayout.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/EntryFormSave.h"
#include "entryaids/FieldFormulas.h"
#include "grid/CandidateAccept.h"
#include "grid/CellHints.h"
#include "grid/CellInputFilter.h"
#include "pages/CandidateQuery.h"
#include "pages/EditingPort.h"
#include "pages/DeletedCategory.h"
#include "pages/PageState.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <exception>

// The fields' events: the change handler with the candidate list and the
// formula fields, the keys that walk the fields and the entries, the per-type
// filter of typed characters, the double click and the hint line.

namespace {

constexpr int kListBelowField = 360; // twips from a field's top to its list
constexpr int kListHeight = 1110;    // twips
constexpr int kEditorCandidates = 40;

// The text a field's candidates are sought by: trimmed, with the like
// operator's pattern characters * # ? as blanks.
std::string SearchText(const QString& text)
{
    std::string search(TrimSpaces(text.toStdString()));
    for (char& c : search)
        if (c == '*' || c == '#' || c == '?')
            c = ' ';
    return search;
}

// The keys that reach a locked field's warning: every key whose Windows key
// code is above 30 (letters, digits, the space bar, Delete, Home, End, the
// arrows, the function keys), not the modifiers, Tab, Backspace, Enter or Esc.
bool WarnsOnLockedField(int key)
{
    switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
    case Qt::Key_CapsLock: case Qt::Key_Pause: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Backspace:
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_unknown:
        return false;
    default:
        return true;
    }
}

void ShowSystemFieldWarning()
{
    ShowMessage(SystemFilledCellWarning(), ProgramTitle, MessageIcon::Warning);
}

} // namespace

void Form20::ConnectField(int column)
{
    EntryFieldBox* field = Text1[static_cast<std::size_t>(column)];
    field->keyDown = [this, column](QKeyEvent* event) { return FieldKeyDown(column, event); };
    field->typed = [this, column](const QString& text) {
        for (const char32_t character : text.toStdU32String())
            FieldTyped(column, character);
    };
    field->doubleClicked = [this, column] { FieldDoubleClicked(column); };
    field->mouseMoved = [this, column] { FieldHint(column); };
    field->gotFocus = [this, column] { FieldFocused(column); };
    connect(field, &QLineEdit::textChanged, this, [this, column] { FieldChanged(column); });
}

void Form20::FieldChanged(int column)
{
    // The hint line speaks of the field's text as it is now, not as it was
    // when the mouse last passed over it.
    if (column == hintedField_)
        FieldHint(column);
    EntryFieldBox* field = Text1[static_cast<std::size_t>(column)];
    if (LoadingFields || field->Locked())
        return;
    MarkTyped(column, true);
    try {
        if (column == 1) {
            JumpToTypedRow();
            return;
        }
        if (!MayChangeEntry(ShownEntryRow, EditPort().AllowModificationChecked()))
            return;
        Command3->SetEnabled(true);
        List1->clear();
        PlaceList(column);
        const std::string search = SearchText(field->text());
        if (!search.empty())
            ShowCandidates(column, search);
        else if (Type(column) == ColumnType::数字)
            PreviewFormulas(column); // an emptied number counts 0 in the formulas naming it
        ShowList(column);
    } catch (const std::exception& error) {
        ReportFieldFailure("Form20.Text1_Change", error);
    }
}

void Form20::ReportFieldFailure(const char* place, const std::exception& error)
{
    // Another computer deleted the category: the lookups of the fields find
    // its table gone. The page leaves it, told once, and the editor with it.
    if (CategoryGone(CurrentCategoryId)) {
        LeaveDeletedCategory(CategoryDeletedElsewhereText);
        return;
    }
    出错报告::报告(ErrorContext{"480", place, "修改帐目"}, error.what());
}

void Form20::JumpToTypedRow()
{
    const double typed = Val(Text1[1]->text().toStdString());
    if (!(typed > 0 && typed <= EntryCount()))
        return;
    const int row = static_cast<int>(std::nearbyint(typed));
    if (row < 1)
        return;
    if (AskToSaveChanges()) {
        ShowRow(row);
    } else {
        // The typed fields stay: the number field shows their entry again.
        LoadingFields = true;
        Text1[1]->setText(QString::number(ShownEntryRow));
        LoadingFields = false;
    }
    Text1[1]->setFocus();
    // The caret after the number, so that a longer one can be typed on.
    Text1[1]->end(false);
}

void Form20::ShowCandidates(int column, const std::string& search)
{
    const std::string type = Type(column);
    std::vector<Candidate> items;
    if (type == ColumnType::日期 || type == ColumnType::数字) {
        PreviewFormulas(column);
    } else if (type == ColumnType::文本) {
        items = TextCandidates(CurrentCategoryId, ColumnAttributes[static_cast<std::size_t>(column)], search,
                               kEditorCandidates);
    } else if (type == ColumnType::客户 || type == ColumnType::物品) {
        items = ReferenceCandidates(type, CurrentCategoryId, search);
    }
    for (const Candidate& item : items)
        List1->addItem(QString::fromStdString(item.text));
}

void Form20::PreviewFormulas(int column)
{
    EditorVisitedColumns.clear();
    栏目计算(column);
}

void Form20::栏目计算(int column)
{
    std::vector<std::string> texts = FieldTexts();
    const Currency previous = ShownEntryRow > 1 ? PageEntries[static_cast<std::size_t>(ShownEntryRow - 1)].Balance
                                                : Currency();
    FormulaFieldRun run{ColumnAttributes, ShownEntryRow, previous, EditorVisitedColumns, {}};
    ::栏目计算(texts, run, column);
    EditorVisitedColumns = run.visited;
    LoadingFields = true;
    for (std::size_t i = 1; i < Text1.size(); ++i)
        if (Text1[i]->text().toStdString() != texts[i]) {
            // The formula's preview: a save leaves it to the row writer.
            Text1[i]->setText(QString::fromStdString(texts[i]));
            MarkTyped(static_cast<int>(i), false);
        }
    LoadingFields = false;
    for (const FormulaFieldFailure& failure : run.failures)
        出错报告::报告(ErrorContext{"480", "Form20栏目号:" + std::to_string(failure.column), "栏目计算"}, failure.reason);
}

void Form20::PlaceList(int column)
{
    // The list opens below its field where the visible part of the panel has
    // room for it, else above the field, so that every item it moves to can
    // be seen; with room on neither side it takes the larger one.
    const int height = TwipsToPixelsHalfEven(kListHeight);
    const int fieldTop = Text1[static_cast<std::size_t>(column)]->y();
    const int below = fieldTop + TwipsToPixelsHalfEven(kListBelowField);
    const int visibleTop = std::max(0, -Frame1->y());
    const int visibleBottom = std::min(Frame1->height(), Picture1->height() - Frame1->y());
    const int roomBelow = visibleBottom - below, roomAbove = fieldTop - visibleTop;
    if (roomBelow >= height)
        List1->setGeometry(List1->x(), below, List1->width(), height);
    else if (roomAbove >= height)
        List1->setGeometry(List1->x(), fieldTop - height, List1->width(), height);
    else if (roomBelow >= roomAbove)
        List1->setGeometry(List1->x(), below, List1->width(), std::max(0, roomBelow));
    else
        List1->setGeometry(List1->x(), visibleTop, List1->width(), roomAbove);
}

void Form20::ShowList(int column)
{
    List1Tag = column;
    List1->setCurrentRow(-1);
    List1->setVisible(List1->count() > 0);
    if (List1->count() > 0)
        List1->raise();
}

void Form20::ListClicked()
{
    if (List1Tag < 1 || List1Tag > FieldCount())
        return;
    // The field takes the focus back and keeps its list open, so that a
    // double click or Enter can take the clicked item.
    focusFromList_ = true;
    Text1[static_cast<std::size_t>(List1Tag)]->setFocus();
    focusFromList_ = false;
}

void Form20::FieldFocused(int)
{
    if (!focusFromList_)
        List1->hide();
}

void Form20::TakeListItem(int column)
{
    const int index = List1->currentRow();
    if (column < 1 || column > FieldCount() || index < 0 || index >= List1->count())
        return;
    EntryFieldBox* field = Text1[static_cast<std::size_t>(column)];
    const std::string type = Type(column);
    const bool showNumbers = type == ColumnType::客户 ? ShowCustomerNumbers : ShowGoodsNumbers;
    const auto accepted = AcceptCandidate(type, List1->item(index)->text().toStdString(), field->text().toStdString(),
                                          showNumbers);
    if (!accepted)
        return;
    field->setText(QString::fromStdString(accepted->text));
    if (accepted->selectAll) {
        field->SelectAllFromStart();
        field->setFocus();
    } else {
        field->end(false);
    }
}

bool Form20::FieldInView(int column, bool below) const
{
    const int top = Frame1->y() + Text1[static_cast<std::size_t>(column)]->y();
    return below ? top <= Picture1->height() - TwipsToPixelsHalfEven(300) : top >= 0;
}

void Form20::FocusField(int column)
{
    EntryFieldBox* field = Text1[static_cast<std::size_t>(column)];
    field->setFocus();
    field->SelectAllFromStart();
}

void Form20::EnterPressed(int column)
{
    for (int next = column + 1; next <= FieldCount(); ++next) {
        if (Text1[static_cast<std::size_t>(next)]->Locked())
            continue;
        FocusField(next);
        if (!FieldInView(next, true))
            ScrollRows(1);
        return;
    }
    Command2_Click();
}

void Form20::MoveFieldBy(int column, int step)
{
    const int to = column + step;
    if (to < 1 || to > FieldCount())
        return;
    Text1[static_cast<std::size_t>(to)]->setFocus();
    if (!FieldInView(to, step > 0))
        ScrollRows(step);
    Text1[static_cast<std::size_t>(to)]->SelectAllFromStart();
}

bool Form20::FieldKeyDown(int column, QKeyEvent* event)
{
    try {
        const int key = event->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!enter && key != Qt::Key_Up && key != Qt::Key_Down)
            List1->hide();
        const bool listOpen = !List1->isHidden();
        const bool ctrlAlone = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            == Qt::ControlModifier;
        if (enter) {
            if (listOpen && List1->currentRow() >= 0) {
                TakeListItem(column);
                List1->hide();
            } else {
                List1->hide();
                EnterPressed(column);
            }
            return true;
        }
        if (key == Qt::Key_PageUp) {
            Command1_Click();
            return true;
        }
        if (key == Qt::Key_PageDown) {
            Command2_Click();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const bool up = key == Qt::Key_Up;
            if (listOpen) {
                List1->setCurrentRow(
                    ListSelectionAfterKey(up ? ListKey::Up : ListKey::Down, List1->currentRow(), List1->count()));
                if (List1->currentItem())
                    List1->scrollToItem(List1->currentItem());
                return true;
            }
            if (ctrlAlone) {
                MoveFieldBy(column, up ? -1 : 1);
                return true;
            }
            return false;
        }
        if (Text1[static_cast<std::size_t>(column)]->Locked() && WarnsOnLockedField(key))
            ShowSystemFieldWarning();
    } catch (const std::exception& error) {
        ReportFieldFailure("Form20.Text1_KeyDown", error);
    }
    return false;
}

void Form20::FieldTyped(int column, char32_t character)
{
    EntryFieldBox* field = Text1[static_cast<std::size_t>(column)];
    ApplyTypedCharacter(
        JudgeTypedCharacter(Type(column), field->text().toStdString(), field->AllSelected(), field->Locked(), character),
        {[field](const std::string& typed) { field->InsertTyped(QString::fromStdString(typed)); },
         [field](const std::string& stepped) {
             field->setText(QString::fromStdString(stepped));
             field->SelectAllFromStart();
             field->setFocus();
         },
         [this] { List1->hide(); }});
}

void Form20::FieldDoubleClicked(int column)
{
    try {
        List1->clear();
        PlaceList(column);
        EntryFieldBox* field = Text1[static_cast<std::size_t>(column)];
        if (field->Locked())
            return;
        const std::string type = Type(column);
        if (type == ColumnType::日期) {
            const QPoint corner = field->mapToGlobal(QPoint(0, 0)) * 15;
            const std::string picked = pickDate(static_cast<float>(corner.x()), static_cast<float>(corner.y()),
                                                field->text().toStdString());
            if (!picked.empty()) // "" when another picker is open: the field keeps its text
                field->setText(QString::fromStdString(picked));
        } else if (type == ColumnType::客户 || type == ColumnType::物品) {
            for (const Candidate& item : AllReferenceCandidates(type, CurrentCategoryId))
                List1->addItem(QString::fromStdString(item.text));
            ShowList(column);
        }
    } catch (const std::exception& error) {
        ReportFieldFailure("Form20.Text1_DblClick", error);
    }
}

void Form20::FieldHint(int column)
{
    const auto hint = EditorCellHint(Type(column), Text1[static_cast<std::size_t>(column)]->text().toStdString(), Today());
    if (hint) {
        hintedField_ = column;
        Text2->setText(QString::fromStdString(*hint));
    }
}

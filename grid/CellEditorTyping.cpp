#include "grid/CellEditor.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "grid/CandidateAccept.h"
#include "grid/CellHints.h"
#include "grid/CellInputFilter.h"
#include "grid/CellTextBox.h"
#include "grid/EditorNavigation.h"
#include "grid/PageView.h"
#include "grid/PastedText.h"
#include "pages/CandidateSearchKey.h"
#include "pages/NewEntry.h"
#include "pages/PageState.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

#include <algorithm>

// Typing into the open editor: the change handling with the candidate list,
// the keys that move the editor, the per-type filter of typed characters, the
// double click and the hint.

namespace {

// The editor's moves through the grid, on the page view and the window.
class GridMoves : public EditorGrid {
public:
    GridMoves(CellEditor& editor, EditingContext& context) : editor_(editor), context_(context) {}
    int ScrollValue() override { return context_.VerticalValue(); }
    int ScrollMaximum() override { return context_.VerticalMaximum(); }
    void SetScrollValue(int value) override
    {
        context_.SetVerticalValue(std::clamp(value, 0, std::max(0, context_.VerticalMaximum())));
    }
    int DrawnRows() override { return context_.DrawnRows(); }
    int WhollyShownRows() override { return context_.view.WhollyShownRows(); }
    int WhollyShownRowsFrom(int top) override { return context_.view.WhollyShownRowsFrom(top); }
    int EntryCount() override { return ::EntryCount(); }
    int ColumnCount() override { return ::ColumnCount(); }
    int EditorTop() override { return editor_.Text1->y(); }
    int PageAreaHeight() override { return context_.PageArea().height(); }
    int AppendEntry() override
    {
        const int added = 新增一条帐目() ? ::EntryCount() : 0;
        context_.view.显示();
        return added;
    }
    void OpenEntry(int column, int entry) override { editor_.OpenEntry(column, entry); }

private:
    CellEditor& editor_;
    EditingContext& context_;
};

} // namespace


void CellEditor::PlaceList(int top)
{
    const int windowWidth = context_.WindowWidth();
    int left = context_.PageArea().x() + Text1->x() - 2 * context_.HorizontalValue() + 35;
    const int width = std::max(Text1->width(), 100);
    if (left + width > windowWidth - 7)
        left = windowWidth - 7 - width;
    List1->setGeometry(left, top, width, CandidateListHeight);
}

void CellEditor::TextChanged()
{
    if (quiet_ || Text1->isHidden() || lock_.Locked())
        return;
    EditorDirty = true;
    try {
        List1->clear();
        PlaceList(Text1->y() + 10);
        QString text = Text1->Text();
        QString cleaned;
        for (QChar c : text)
            if (c.unicode() > 31)
                cleaned.append(c);
        if (cleaned.size() != text.size()) {
            // Line breaks and tabs never stand in a cell.
            SetTextQuietly(cleaned);
            Text1->setFocus();
        }
        const std::string key = 去除非法字符aa(std::string(TrimSpaces(cleaned.toStdString())));
        // Each further line adds the box's own line step, so that every line
        // stays in view: the box scrolls by whole lines when one is cut off.
        const int lineStep = std::max(12, Text1->LineStep());
        const int height = std::max((Text1->LineCount() - 1) * lineStep + 15, EditorOpenHeight);
        Text1->resize(Text1->width(), height);
        Label3->resize(Label3->width(), height + 6);
        Cell cell;
        if (!key.empty() && CurrentCell(cell))
            ShowCandidates(CandidatesFor(cell, key));
        else
            ShowCandidates({});
    } catch (const std::exception&) {
        // A failing candidate query leaves the list as it was.
    }
}

std::vector<Candidate> CellEditor::CandidatesFor(const Cell& cell, const std::string& key) const
{
    const std::string type = ColumnType(cell.column);
    if (type == ColumnType::客户 || type == ColumnType::物品)
        return ReferenceCandidates(type, CurrentCategoryId, key);
    if (type == ColumnType::文本)
        return TextCandidates(CurrentCategoryId, ColumnAttributes[static_cast<std::size_t>(cell.column)], key);
    return {};
}

// Adds the candidates to the (cleared) list, which shows only when it has any.
void CellEditor::ShowCandidates(const std::vector<Candidate>& candidates)
{
    for (const Candidate& candidate : candidates)
        List1->addItem(QString::fromStdString(candidate.text));
    List1->setVisible(List1->count() > 0);
    if (List1->count() > 0)
        List1->raise();
}

void CellEditor::AcceptSelectedCandidate()
{
    Cell cell;
    const int index = List1->currentRow();
    if (index < 0 || index >= List1->count() || !CurrentCell(cell)) {
        HideList();
        return;
    }
    const std::string type = ColumnType(cell.column);
    const std::string item = List1->item(index)->text().toStdString();
    const bool showNumbers = type == ColumnType::客户 ? ShowCustomerNumbers : ShowGoodsNumbers;
    if (auto accepted = AcceptCandidate(type, item, Text1->Text().toStdString(), showNumbers)) {
        Text1->SetText(QString::fromStdString(accepted->text));
        if (accepted->selectAll)
            Text1->SelectAll();
        else
            Text1->CaretToEnd();
        Text1->setFocus();
    }
    HideList();
}

bool CellEditor::ListKey(QKeyEvent* event)
{
    ::ListKey key;
    switch (event->key()) {
    case Qt::Key_Up: key = ::ListKey::Up; break;
    case Qt::Key_Down: key = ::ListKey::Down; break;
    case Qt::Key_PageUp: key = ::ListKey::PageUp; break;
    case Qt::Key_PageDown: key = ::ListKey::PageDown; break;
    case Qt::Key_Home: key = ::ListKey::Home; break;
    case Qt::Key_End: key = ::ListKey::End; break;
    default: return false;
    }
    List1->setCurrentRow(ListSelectionAfterKey(key, List1->currentRow(), List1->count()));
    // Up and Down belong to the list; the other keys also move the caret.
    return key == ::ListKey::Up || key == ::ListKey::Down;
}

bool CellEditor::KeyDown(QKeyEvent* event)
{
    Cell cell;
    if (!CurrentCell(cell))
        return false;
    bool swallowed = false;
    try {
        const int c = cell.column, e = cell.row;
        const bool listOpen = !List1->isHidden();
        const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        GridMoves grid(*this, context_);
        // The open edit is committed before the move scrolls or adds an
        // entry; where the commit refuses, nothing moves.
        auto move = [&](EditorMoveKey moveKey) {
            if (CommitBeforeLeaving())
                MoveEditor(grid, moveKey, c, e);
        };
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            swallowed = true;
            if (listOpen && List1->currentRow() >= 0)
                AcceptSelectedCandidate();
            else
                move(EditorMoveKey::Enter);
        } else if (modifiers == Qt::ControlModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            swallowed = true;
            move(key == Qt::Key_Left ? EditorMoveKey::CtrlLeft : EditorMoveKey::CtrlRight);
        } else if (listOpen && ListKey(event)) {
            swallowed = true;
        } else if (listOpen && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home
                                || key == Qt::Key_End)) {
            swallowed = false;
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            swallowed = true;
            move(key == Qt::Key_Up ? EditorMoveKey::Up : EditorMoveKey::Down);
        } else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
            move(key == Qt::Key_PageUp       ? EditorMoveKey::PageUp
                 : key == Qt::Key_PageDown ? EditorMoveKey::PageDown
                 : key == Qt::Key_Home     ? EditorMoveKey::Home
                                           : EditorMoveKey::End);
            swallowed = true; // the editor has moved: its old caret is gone
        } else if (lock_.Locked() && (key == Qt::Key_Delete || (!event->text().isEmpty() && event->text().at(0).unicode() > 31))) {
            // Keys that would change a locked cell are answered by the warning.
            ShowCellLockWarning(lock_);
            swallowed = true;
        }
    } catch (const std::exception& error) {
        出错报告::报告(ErrorContext{"480", "Text1_KeyDown", "编辑帐目"}, error.what());
    }
    if (IsOpen())
        Text1->setFocus();
    return swallowed;
}

void CellEditor::Typed(const QString& text)
{
    Cell cell;
    if (!CurrentCell(cell))
        return;
    const std::string type = ColumnType(cell.column);
    const std::u32string characters = text.toStdU32String();
    for (char32_t character : characters)
        TypeOne(type, character);
}

// Pasted or dropped text goes in whole, as the column takes it, or not at
// all (PastedText.h).
void CellEditor::Pasted(const QString& text)
{
    Cell cell;
    if (!CurrentCell(cell))
        return;
    const std::string before = Text1->TextBeforeSelection().toStdString();
    const std::string after = Text1->TextAfterSelection().toStdString();
    const PastedText pasted =
        JudgePastedText(ColumnType(cell.column), text.toStdString(), {before, after, Text1->maxLength});
    if (!pasted.warning.empty()) {
        ShowMessage(pasted.warning, ProgramTitle, MessageIcon::Warning);
        return;
    }
    Text1->InsertPasted(QString::fromStdString(pasted.text));
}

void CellEditor::TypeOne(const std::string& type, char32_t character)
{
    ApplyTypedCharacter(
        JudgeTypedCharacter(type, Text1->Text().toStdString(), Text1->AllSelected(), lock_.Locked(), character),
        {[this](const std::string& typed) { Text1->InsertTyped(QString::fromStdString(typed)); },
         [this](const std::string& stepped) {
             Text1->SetText(QString::fromStdString(stepped));
             Text1->SelectAll();
             Text1->setFocus();
         },
         [this] { HideList(); }});
}

void CellEditor::DoubleClicked()
{
    Cell cell;
    if (!CurrentCell(cell))
        return;
    try {
        PlaceList(Text1->y() + context_.PageArea().y() - 18);
        if (lock_.Locked())
            return;
        const std::string type = ColumnType(cell.column);
        if (type == ColumnType::日期) {
            // The picker opens at the cell: the editor's own corner on the
            // screen, whatever boxes the grid sits in.
            const QPoint corner = Text1->mapToGlobal(QPoint(0, 0)) * 15;
            const std::string picked = pickDate(static_cast<float>(corner.x()), static_cast<float>(corner.y()),
                                                Text1->Text().toStdString());
            // "" when another picker is open: the cell keeps its text. A picker
            // closed without a pick hands back the text it was given: that is
            // no change, so nothing waits to be committed as a step to undo.
            const QString text = QString::fromStdString(picked);
            if (!picked.empty() && text != Text1->Text())
                Text1->SetText(text);
        } else if (type == ColumnType::客户 || type == ColumnType::物品) {
            List1->clear();
            ShowCandidates(AllReferenceCandidates(type, CurrentCategoryId));
        }
    } catch (const std::exception& error) {
        出错报告::报告(ErrorContext{"480", "Text1_DblClick", "编辑帐目"}, error.what());
    }
}

void CellEditor::MouseMoved()
{
    if (hideGridHover)
        hideGridHover();
    Cell cell;
    if (!CurrentCell(cell))
        return;
    if (auto hint = EditorCellHint(ColumnType(cell.column), Text1->Text().toStdString(), Today()))
        context_.ShowHint(*hint);
}

#include "grid/CellEditor.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"
#include "entryaids/DatePicker.h"
#include "grid/CandidateAccept.h"
#include "grid/CellHints.h"
#include "grid/CellInputFilter.h"
#include "grid/CellTextBox.h"
#include "grid/EditorNavigation.h"
#include "grid/GridGeometry.h"
#include "grid/HoverFrame.h"
#include "grid/PageView.h"
#include "grid/RowText.h"
#include "pages/CandidateSearchKey.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/NewEntry.h"
#include "pages/PageState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

#include <cmath>
#include <cstdio>

namespace {

constexpr ColorRef kEditableBack = Rgb(255, 255, 255);
constexpr ColorRef kLockedBack = Rgb(224, 224, 224);
constexpr ColorRef kRowBar = Rgb(255, 96, 255);
constexpr ColorRef kListBack = Rgb(192, 255, 255);
constexpr int kListWidth = 135, kListHeight = 74;
constexpr int kMostEntries = 9999;

bool IsSystemColumn(std::string_view type)
{
    return type == ColumnType::操作员 || type == ColumnType::修改时间 || type == ColumnType::余额;
}

std::string TenDigits(int value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%010d", value);
    return buffer;
}

int MaxLengthOf(std::string_view type, int current)
{
    if (type == ColumnType::物品 || type == ColumnType::客户)
        return 25;
    if (type == ColumnType::数字)
        return 12;
    if (type == ColumnType::日期)
        return 10;
    if (type == ColumnType::文本)
        return 100;
    return current;
}

void SetBackground(QWidget* widget, ColorRef colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ToQColor(colour));
    palette.setColor(QPalette::Window, ToQColor(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The hourglass for the time of one opening.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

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
    int EntryCount() override { return ::EntryCount(); }
    int ColumnCount() override { return ::ColumnCount(); }
    int EditorTop() override { return editor_.Text1->y(); }
    int PageAreaHeight() override { return context_.PageArea().height(); }
    void AppendEntry() override
    {
        新增一条帐目();
        context_.view.显示();
    }
    void PressCell(int column, int drawnRow) override { editor_.模拟按下(column, drawnRow); }

private:
    CellEditor& editor_;
    EditingContext& context_;
};

} // namespace

CellEditor::CellEditor(EditingContext context) : context_(context)
{
    PictureBox* grid = context_.view.Picture6;
    Shape4 = owned_.Keep(new RowTint("Shape4", grid, kRowBar));
    Label3 = owned_.Keep(new QLabel(grid));
    Label3->setObjectName("Label3");
    Label3->setFrameShape(QFrame::Box);
    Label3->setLineWidth(1);
    Label3->hide();
    Text1 = owned_.Keep(new CellTextBox(grid));
    List1 = owned_.Keep(new QListWidget(context_.window));
    List1->setObjectName("List1");
    List1->resize(kListWidth, kListHeight);
    SetBackground(List1, kListBack);
    List1->setFont(Text1->font());
    List1->hide();

    pickDate = [](float left, float top, const std::string& text) { return InRQ::InputRQ(left, top, text); };

    QObject::connect(Text1, &QPlainTextEdit::textChanged, [this] { TextChanged(); });
    Text1->keyDown = [this](QKeyEvent* event) { return KeyDown(event); };
    Text1->typed = [this](const QString& text) { Typed(text); };
    Text1->doubleClicked = [this] { DoubleClicked(); };
    Text1->mouseMoved = [this](QMouseEvent*) { MouseMoved(); };
    QObject::connect(List1, &QListWidget::itemClicked, [this] { Text1->setFocus(); });
    QObject::connect(List1, &QListWidget::itemDoubleClicked, [this] { AcceptSelectedCandidate(); });
}

CellEditor::~CellEditor() = default;

std::string CellEditor::CellEditorText() const { return Text1->Text().toStdString(); }

bool CellEditor::IsOpen() const { return !Text1->isHidden(); }

bool CellEditor::CurrentCell(Cell& cell) const
{
    const auto address = ParseCellAddress(Tag);
    if (!address)
        return false;
    cell = {address->column, address->row};
    return true;
}

std::string CellEditor::ColumnType(int column) const
{
    if (column < 1 || column > ::ColumnCount())
        return {};
    return ColumnAttributes[static_cast<std::size_t>(column)].类型;
}

void CellEditor::SetHidden(bool hidden)
{
    Shape4->setHidden(hidden);
    Label3->setHidden(hidden);
    Text1->setHidden(hidden);
    if (!hidden) {
        Shape4->raise();
        Label3->raise();
        Text1->raise();
    }
}

void CellEditor::SetTextQuietly(const QString& text)
{
    const bool wasQuiet = quiet_;
    quiet_ = true;
    Text1->SetText(text);
    quiet_ = wasQuiet;
}

void CellEditor::Close()
{
    SetHidden(true);
    closed_ = true;
}

void CellEditor::CloseEditor()
{
    SetHidden(true);
    List1->hide();
    closed_ = true;
    Tag.clear();
}

void CellEditor::GridPressed(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    PressTag = TenDigits(at.x()) + TenDigits(at.y());
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        DragPoint = event->position();
        context_.view.Picture6->setCursor(Qt::SizeAllCursor);
    }
}

void CellEditor::GridReleased(QMouseEvent* event)
{
    context_.view.Picture6->unsetCursor();
    if (PressTag.size() < 20)
        return;
    const QPoint at = event->position().toPoint();
    const int x = std::stoi(PressTag.substr(0, 10)), y = std::stoi(PressTag.substr(10, 10));
    if (std::abs(at.x() - x) < 5 && std::abs(at.y() - y) < 10)
        OpenAtPressPoint();
}

void CellEditor::GridDoubleClicked() { OpenAtPressPoint(); }

void CellEditor::OpenAtPressPoint()
{
    if (PressTag.size() < 20) {
        Close();
        return;
    }
    OpenAt(std::stoi(PressTag.substr(0, 10)), std::stoi(PressTag.substr(10, 10)));
}

void CellEditor::OpenAt(int x, int y)
{
    PageView& view = context_.view;
    BusyPointer busy;
    try {
        List1->hide();
        int drawn = DrawnRowAt(view.RowBottoms, y);
        int row = drawn == 0 ? 0 : drawn + context_.VerticalValue();
        保存帐条();
        if (row < 1 || row > kMostEntries || row > EntryCount() + 1) {
            Close();
            return;
        }
        if (row == EntryCount() + 1) {
            新增一条帐目();
            view.显示();
        }
        const int r = row - context_.VerticalValue();
        if (r < 1 || r > context_.DrawnRows() || row > EntryCount()) {
            Close();
            return;
        }
        const auto span = ColumnAtX(ColumnAttributes, x, 4);
        if (!span) {
            Close();
            return;
        }
        const Cell cell{span->column, row};
        Tag = FormatCellAddress({cell.column, cell.row});
        SetHidden(true);
        List1->hide();
        FillEditor(cell);
        SetHidden(false);
        closed_ = false;
        ShowLook(CellEditable(cell));
        Place(r, span->left, span->right);
        ScrollIntoView();
        SetHidden(false);
        Text1->SelectAll();
        Text1->setFocus();
    } catch (const std::exception& error) {
        出错报告::报告(ErrorContext{"480", "Picture6_DblClick", "编辑帐目"}, error.what());
    }
}

bool CellEditor::FillEditor(const Cell& cell)
{
    const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(cell.column)];
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(cell.row)];
    Text1->maxLength = MaxLengthOf(column.类型, Text1->maxLength);
    std::string text;
    BookNameLookup names;
    if (column.类型 == ColumnType::物品 || column.类型 == ColumnType::客户) {
        const std::int64_t id = ReferenceId(entry.Cells[cell.column]);
        if (id > 0)
            text = column.类型 == ColumnType::物品 ? names.GoodsText(id) : names.CustomerText(id);
    } else if (column.类型 == ColumnType::余额) {
        text = entry.Balance.toText();
    } else if (column.类型 == ColumnType::修改时间) {
        text = entry.修改时间;
    } else if (column.类型 == ColumnType::操作员) {
        if (entry.操作员 > 0)
            text = names.UserName(entry.操作员);
    } else {
        text = entry.Cells[cell.column];
    }
    SetTextQuietly(QString::fromStdString(text));
    return true;
}

bool CellEditor::CellEditable(const Cell& cell) const
{
    const std::string type = ColumnType(cell.column);
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(cell.row)];
    return !IsSystemColumn(type) && (entry.EditableFlag != 0 || EditPort().AllowModificationChecked())
        && entry.状态 < EntryStatus::ProtectedStaff;
}

void CellEditor::ShowLook(bool editable)
{
    locked_ = !editable;
    const ColorRef back = editable ? kEditableBack : kLockedBack;
    SetBackground(Text1, back);
    SetBackground(Text1->viewport(), back);
    SetBackground(Label3, back);
    Text1->setReadOnly(locked_);
}

void CellEditor::SetLocked(bool locked) { ShowLook(!locked); }

void CellEditor::ReapplyLock()
{
    Cell cell;
    if (!IsOpen() || !CurrentCell(cell) || cell.row < 1 || cell.row > EntryCount())
        return;
    ShowLook(CellEditable(cell));
    Text1->setFocus();
}

void CellEditor::Place(int drawnRow, int left, int right)
{
    const auto& bottoms = context_.view.RowBottoms;
    const int top = bottoms[static_cast<std::size_t>(drawnRow - 1)];
    const int height = bottoms[static_cast<std::size_t>(drawnRow)] - top + 1;
    Shape4->setGeometry(0, top, context_.view.TotalEntryWidth + 4, height);
    if (left == 4)
        Label3->setGeometry(2, top, right - 2, height);
    else
        Label3->setGeometry(left - 1, top, right - left + 1, height);
    Text1->setGeometry(Label3->x() + 4, Label3->y() + 4, Label3->width() - 6, Label3->height() - 6);
    EditorOpenHeight = Text1->height();
}

void CellEditor::ScrollIntoView()
{
    const int h = context_.HorizontalValue();
    const int pageWidth = context_.PageArea().width();
    const int right = Text1->x() + Text1->width();
    int value = h;
    if (right - 2 * h > pageWidth - 60)
        value = std::min((right - pageWidth + 60) / 2 + 2, context_.HorizontalMaximum());
    if (Text1->x() / 2 < value)
        value = std::max(Text1->x() / 2 - 3, 0);
    if (value != h)
        context_.SetHorizontalValue(value);
}

void CellEditor::模拟按下(int& column, int row)
{
    try {
        if (column > ::ColumnCount())
            column = ::ColumnCount();
        int x = 4;
        for (int k = 2; k < column && k <= ::ColumnCount(); ++k) {
            const int w = ColumnAttributes[static_cast<std::size_t>(k)].显示字数;
            if (w > 0)
                x += (w + 1) * CharWidth;
        }
        x += 2;
        // A row with no drawn line above it has no point to press: nothing opens.
        if (row < 1 || row - 1 > context_.DrawnRows())
            return;
        const int y = context_.view.RowBottoms[static_cast<std::size_t>(row - 1)] + 2;
        PressTag = TenDigits(x) + TenDigits(y);
        OpenAtPressPoint();
    } catch (const std::exception&) {
        // Every step that fails is skipped.
    }
}

void CellEditor::FollowRow()
{
    Cell cell;
    if (closed_ || !CurrentCell(cell))
        return;
    const auto& bottoms = context_.view.RowBottoms;
    const int k = cell.row - context_.VerticalValue() - 1;
    if (k < 0 || k > static_cast<int>(bottoms.size()) - 1) {
        Label3->move(Label3->x(), -100);
        Text1->move(Text1->x(), -100);
        SetHidden(true);
        return;
    }
    const int top = bottoms[static_cast<std::size_t>(k)];
    SetHidden(false);
    Label3->move(Label3->x(), top);
    Text1->move(Text1->x(), top + 4);
    Shape4->move(Shape4->x(), top);
}

void CellEditor::HideList() { List1->hide(); }

void CellEditor::FollowHorizontalScroll()
{
    if (!List1->isHidden())
        PlaceList(List1->y());
}

void CellEditor::FocusWhenShown()
{
    if (IsOpen() && Text1->isEnabled())
        Text1->setFocus();
}

// ---- typing and candidates ----

void CellEditor::PlaceList(int top)
{
    const int windowWidth = context_.WindowWidth();
    int left = context_.PageArea().x() + Text1->x() - 2 * context_.HorizontalValue() + 35;
    const int width = std::max(Text1->width(), 100);
    if (left + width > windowWidth - 7)
        left = windowWidth - 7 - width;
    List1->setGeometry(left, top, width, kListHeight);
}

void CellEditor::TextChanged()
{
    if (quiet_ || Text1->isHidden() || locked_)
        return;
    EditorDirty = true;
    try {
        List1->clear();
        candidates_.clear();
        PlaceList(Text1->y() + 10);
        QString text = Text1->Text();
        QString cleaned;
        for (QChar c : text)
            if (c.unicode() > 31)
                cleaned.append(c);
        if (cleaned.size() != text.size()) {
            // Line breaks and tabs never stand in a cell.
            Text1->hide();
            SetTextQuietly(cleaned);
            Text1->show();
            Text1->setFocus();
        }
        const std::string key = 去除非法字符aa(std::string(TrimSpaces(cleaned.toStdString())));
        const int height = std::max((Text1->LineCount() - 1) * 12 + 15, EditorOpenHeight);
        Text1->resize(Text1->width(), height);
        Label3->resize(Label3->width(), height + 6);
        Cell cell;
        if (!key.empty() && CurrentCell(cell))
            FillCandidates(ColumnType(cell.column), key);
        List1->setVisible(List1->count() > 0);
        if (List1->count() > 0)
            List1->raise();
    } catch (const std::exception&) {
        // A failing candidate query leaves the list as it was.
    }
}

void CellEditor::FillCandidates(const std::string& type, const std::string& key)
{
    Cell cell;
    CurrentCell(cell);
    if (type == ColumnType::客户 || type == ColumnType::物品)
        candidates_ = ReferenceCandidates(type, CurrentCategoryId, key);
    else if (type == ColumnType::文本)
        candidates_ = TextCandidates(CurrentCategoryId, ColumnAttributes[static_cast<std::size_t>(cell.column)], key);
    for (const Candidate& candidate : candidates_)
        List1->addItem(QString::fromStdString(candidate.text));
}

void CellEditor::AcceptSelectedCandidate()
{
    Cell cell;
    const int index = List1->currentRow();
    if (index < 0 || index >= List1->count() || !CurrentCell(cell)) {
        List1->hide();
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
    List1->hide();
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
        const int c = cell.column, r = cell.row - context_.VerticalValue();
        const bool listOpen = !List1->isHidden();
        const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        GridMoves grid(*this, context_);
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            swallowed = true;
            if (listOpen && List1->currentRow() >= 0)
                AcceptSelectedCandidate();
            else
                MoveEditor(grid, EditorMoveKey::Enter, c, r);
        } else if (modifiers == Qt::ControlModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            swallowed = true;
            MoveEditor(grid, key == Qt::Key_Left ? EditorMoveKey::CtrlLeft : EditorMoveKey::CtrlRight, c, r);
        } else if (listOpen && ListKey(event)) {
            swallowed = true;
        } else if (listOpen && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home
                                || key == Qt::Key_End)) {
            swallowed = false;
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            swallowed = true;
            MoveEditor(grid, key == Qt::Key_Up ? EditorMoveKey::Up : EditorMoveKey::Down, c, r);
        } else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
            const EditorMoveKey move = key == Qt::Key_PageUp ? EditorMoveKey::PageUp
                : key == Qt::Key_PageDown                    ? EditorMoveKey::PageDown
                : key == Qt::Key_Home                        ? EditorMoveKey::Home
                                                             : EditorMoveKey::End;
            MoveEditor(grid, move, c, r);
            swallowed = true; // the editor has moved: its old caret is gone
        } else if (locked_ && (key == Qt::Key_Delete || (!event->text().isEmpty() && event->text().at(0).unicode() > 31))) {
            // Keys that would change a locked cell are answered by the warning.
            ShowLockWarning(ColumnType(c));
            swallowed = true;
        }
    } catch (const std::exception& error) {
        出错报告::报告(ErrorContext{"480", "Text1_KeyDown", "编辑帐目"}, error.what());
    }
    if (IsOpen())
        Text1->setFocus();
    return swallowed;
}

void CellEditor::ShowLockWarning(const std::string& type)
{
    const std::string text = IsSystemColumn(type)
        ? "警告！\r\n\r\n    　　此栏的帐目是系统自动产生的，\r\n\r\n不允许人工修改。"
        : "警告！\r\n\r\n    　　你的帐目处在不允许修改的状态，\r\n\r\n你要想修改内容，请先在［工具］菜单\r\n\r\n里点［允许修改］后才来修改帐目吧。";
    ShowMessage(text, ProgramTitle, MessageIcon::Warning);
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

void CellEditor::TypeOne(const std::string& type, char32_t character)
{
    const TypedCharacterOutcome outcome = JudgeTypedCharacter(type, Text1->Text().toStdString(), Text1->AllSelected(),
                                                              locked_, character);
    switch (outcome.kind) {
    case TypedCharacterOutcome::Kind::Type:
        Text1->InsertTyped(QString::fromStdU32String(std::u32string(1, outcome.character)));
        break;
    case TypedCharacterOutcome::Kind::Step:
        Text1->SetText(QString::fromStdString(outcome.text));
        Text1->SelectAll();
        Text1->setFocus();
        break;
    case TypedCharacterOutcome::Kind::Refuse:
        ShowMessage(outcome.warning, ProgramTitle, MessageIcon::Warning);
        break;
    case TypedCharacterOutcome::Kind::CloseList:
        List1->hide();
        break;
    case TypedCharacterOutcome::Kind::Drop:
        break;
    }
}

void CellEditor::DoubleClicked()
{
    Cell cell;
    if (!CurrentCell(cell))
        return;
    try {
        PlaceList(Text1->y() + context_.PageArea().y() - 18);
        if (locked_)
            return;
        const std::string type = ColumnType(cell.column);
        if (type == ColumnType::日期) {
            const QPoint origin = context_.host.windowOriginTwips ? context_.host.windowOriginTwips() : QPoint();
            const std::string picked = pickDate(static_cast<float>(origin.x() + 15 * Text1->x()),
                                                static_cast<float>(origin.y() + 15 * Text1->y()),
                                                Text1->Text().toStdString());
            if (!picked.empty()) // "" when another picker is open: the cell keeps its text
                Text1->SetText(QString::fromStdString(picked));
        } else if (type == ColumnType::客户 || type == ColumnType::物品) {
            List1->clear();
            candidates_ = AllReferenceCandidates(type, CurrentCategoryId);
            for (const Candidate& candidate : candidates_)
                List1->addItem(QString::fromStdString(candidate.text));
            List1->setVisible(List1->count() > 0);
            if (List1->count() > 0)
                List1->raise();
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

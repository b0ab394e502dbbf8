#include "grid/CellEditor.h"

#include <algorithm>

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/BusyPointer.h"
#include "grid/CellTextBox.h"
#include "grid/EntryAidsPort.h"
#include "grid/GridGeometry.h"
#include "grid/HoverFrame.h"
#include "grid/PageView.h"
#include "grid/RowText.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/NewEntry.h"
#include "pages/PageState.h"

#include <QLabel>
#include <QListWidget>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTextCursor>

#include <cmath>

namespace {

constexpr ColorRef kEditableBack = Rgb(255, 255, 255);
constexpr ColorRef kLockedBack = Rgb(224, 224, 224);
constexpr ColorRef kRowBar = Rgb(255, 96, 255);
constexpr ColorRef kListBack = Rgb(192, 255, 255);
constexpr int kListWidth = 135;
constexpr int kMostEntries = 9999;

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

} // namespace

bool IsSystemFilledColumn(std::string_view type)
{
    return type == ColumnType::操作员 || type == ColumnType::修改时间 || type == ColumnType::余额;
}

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
    List1->resize(kListWidth, CandidateListHeight);
    SetBackground(List1, kListBack);
    List1->setFont(Text1->font());
    List1->hide();

    pickDate = [](float left, float top, const std::string& text) { return PickGridDate(left, top, text); };

    QObject::connect(Text1, &QPlainTextEdit::textChanged, [this] { TextChanged(); });
    Text1->keyDown = [this](QKeyEvent* event) { return KeyDown(event); };
    Text1->typed = [this](const QString& text) { Typed(text); };
    Text1->pasted = [this](const QString& text) { Pasted(text); };
    Text1->doubleClicked = [this] { DoubleClicked(); };
    Text1->mouseMoved = [this](QMouseEvent*) { MouseMoved(); };
    QObject::connect(List1, &QListWidget::itemClicked, [this] { Text1->setFocus(); });
    QObject::connect(List1, &QListWidget::itemDoubleClicked, [this] { AcceptSelectedCandidate(); });
}

CellEditor::~CellEditor() = default;

std::string CellEditor::CellEditorText() const { return Text1->Text().toStdString(); }

bool CellEditor::IsOpen() const { return !Text1->isHidden(); }

bool CellEditor::IsOutOfView() const { return !closed_ && Text1->isHidden(); }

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
    if (hidden && (HoldsFocus(Text1) || HoldsFocus(List1)))
        context_.view.Picture6->setFocus();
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
    HideList();
    closed_ = true;
    Tag.clear();
    lastOpening_.reset();
    gestureCell_.reset();
}

namespace {

// The tolerance of a click: a release this close to its press opens the cell.
bool CloseTogether(QPoint a, QPoint b) { return std::abs(a.x() - b.x()) < 5 && std::abs(a.y() - b.y()) < 10; }

} // namespace

void CellEditor::GridPressed(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const auto interval = static_cast<ulong>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const bool secondClick = lastOpening_ && event->timestamp() - lastOpening_->time <= interval
        && CloseTogether(at, lastOpening_->press);
    gestureCell_ = secondClick ? std::optional<Cell>(lastOpening_->cell) : std::nullopt;
    pressPoint_ = at;
    pressTime_ = event->timestamp();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        DragPoint = event->position();
        context_.view.Picture6->setCursor(Qt::SizeAllCursor);
    }
}

void CellEditor::GridReleased(QMouseEvent* event)
{
    context_.view.Picture6->unsetCursor();
    if (!pressPoint_)
        return;
    if (CloseTogether(event->position().toPoint(), *pressPoint_))
        OpenAtPressPoint();
}

void CellEditor::GridDoubleClicked(QMouseEvent* event)
{
    if (lastOpening_ && CloseTogether(event->position().toPoint(), lastOpening_->press))
        gestureCell_ = lastOpening_->cell;
    OpenAtPressPoint();
}

// A double click is one gesture: its second click goes to the cell its first
// click opened, also where that click added an entry and the scroll bar's
// rule moved the rows under the pointer.
void CellEditor::OpenAtPressPoint()
{
    if (!pressPoint_) {
        Close();
        return;
    }
    if (gestureCell_) {
        const Cell cell = *gestureCell_;
        OpenEntry(cell.column, cell.row);
        return;
    }
    const QPoint press = *pressPoint_;
    OpenAt(press.x(), press.y());
    Cell cell;
    if (!closed_ && CurrentCell(cell))
        lastOpening_ = Opening{press, cell, pressTime_};
    else
        lastOpening_.reset();
}

void CellEditor::OpenEntry(int column, int entry)
{
    if (!CommitBeforeLeaving() || entry < 1 || entry > EntryCount() + 1)
        return;
    BringIntoView(std::min(entry, std::max(EntryCount(), 1)));
    模拟按下(column, entry - context_.VerticalValue());
}

void CellEditor::BringIntoView(int entry)
{
    const int maximum = std::max(context_.VerticalMaximum(), 0);
    int value = context_.VerticalValue();
    if (entry <= value) {
        context_.SetVerticalValue(std::clamp(entry - 1, 0, maximum));
        return;
    }
    // Each step draws the rows (rows of two or three lines show fewer), and
    // a hidden bar moves nothing.
    while (value < maximum && entry - value > std::max(context_.view.WhollyShownRows(), 1)) {
        context_.SetVerticalValue(std::min(maximum, std::max(value + 1, entry - context_.view.WhollyShownRows())));
        if (context_.VerticalValue() <= value)
            return;
        value = context_.VerticalValue();
    }
}

void CellEditor::OpenAt(int x, int y)
{
    PageView& view = context_.view;
    BusyPointer busy;
    try {
        HideList();
        // The press names its entry (or the band under the last one) by the
        // rows as the user saw them; a commit that goes through leaves them so.
        int drawn = DrawnRowAt(view.RowBottoms, y);
        int row = drawn == 0 ? 0 : drawn + context_.VerticalValue();
        if (!CommitBeforeLeaving())
            return;
        if (row < 1 || row > kMostEntries || row > EntryCount() + 1) {
            Close();
            return;
        }
        if (row == EntryCount() + 1) {
            // Entries added elsewhere may come in before the new one, which
            // is the page's last.
            row = 新增一条帐目() ? EntryCount() : 0;
            view.显示();
            // The new entry may lie under the totals strip, or the bar's
            // rule may have moved the rows: it is brought into view.
            if (row >= 1)
                BringIntoView(row);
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
        HideList();
        FillEditor(cell);
        SetHidden(false);
        closed_ = false;
        ShowLook(LockOf(cell));
        Place(r, span->left, span->right);
        ScrollIntoView();
        SetHidden(false);
        Text1->SelectAll();
        Text1->setFocus();
    } catch (const std::exception& error) {
        出错报告::报告(ErrorContext{"480", "Picture6_DblClick", "编辑帐目"}, error.what());
    }
}

// A text the commit refused (a date that is no date, a name that matches
// nothing, an entry another computer changed meanwhile) stays in the editor
// on its own cell, to be corrected or offered again: what the user types next
// goes there. An entry deleted or moved elsewhere leaves the page with the
// editor closed, and the page may have been read again.
bool CellEditor::CommitBeforeLeaving()
{
    const bool wasOpen = !closed_;
    const std::string tag = Tag;
    if (!OpenCellCommitted()) {
        FocusWhenShown();
        return false;
    }
    return !wasOpen || (!closed_ && Tag == tag);
}

bool CellEditor::FillEditor(const Cell& cell)
{
    const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(cell.column)];
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(cell.row)];
    Text1->maxLength = MaxLengthOf(column.类型, Text1->maxLength);
    BookNameLookup names;
    const std::string text = CellEditingText(entry, column, cell.column, names);
    // A cell opened shows what it holds. It opens only once the text typed
    // before, if any, was committed or given up (OpenCellCommitted), and an
    // entry refreshed under the editor refills it only while nothing typed
    // waits: no typed text is overwritten here.
    SetTextQuietly(QString::fromStdString(text));
    startTag_ = FormatCellAddress({cell.column, cell.row});
    startCell_ = entry.Cells[cell.column];
    return true;
}

std::optional<std::string> CellEditor::StartCell() const
{
    if (closed_ || Tag.empty() || Tag != startTag_)
        return std::nullopt;
    return startCell_;
}

void CellEditor::EntryRefreshed(int row)
{
    Cell cell;
    if (closed_ || !CurrentCell(cell) || cell.row != row || Tag != startTag_ || row < 1 || row > EntryCount()
        || cell.column < 1 || cell.column > ::ColumnCount())
        return;
    if (EditorDirty) {
        startCell_ = PageEntries[static_cast<std::size_t>(row)].Cells[cell.column];
        // Protected elsewhere meanwhile: the typed text stays in view but
        // takes no more keys; its commit is refused and shows it.
        if (const CellLock lock = LockOf(cell); lock.Locked())
            ShowLook(lock);
        return;
    }
    const bool allSelected = Text1->textCursor().selectedText() == Text1->toPlainText();
    FillEditor(cell);
    if (const CellLock lock = LockOf(cell); lock.Locked())
        ShowLook(lock); // protected elsewhere meanwhile
    if (allSelected)
        Text1->SelectAll();
    else
        Text1->moveCursor(QTextCursor::End);
}

CellLock CellEditor::LockOf(const Cell& cell) const
{
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(cell.row)];
    return JudgeCellLock(ColumnType(cell.column), entry,
                         entry.EditableFlag != 0 || EditPort().AllowModificationChecked());
}

void CellEditor::ShowLook(const CellLock& lock)
{
    lock_ = lock;
    const ColorRef back = lock.Locked() ? kLockedBack : kEditableBack;
    SetBackground(Text1, back);
    SetBackground(Text1->viewport(), back);
    SetBackground(Label3, back);
    Text1->setReadOnly(lock.Locked());
}

bool CellEditor::EditedCell(Cell& cell) const
{
    return IsOpen() && CurrentCell(cell) && cell.row >= 1 && cell.row <= EntryCount();
}

void CellEditor::ReapplyLock()
{
    Cell cell;
    if (!EditedCell(cell))
        return;
    ShowLook(LockOf(cell));
    FocusWhenShown();
}

// The switch alone decides here: an entry editable by its own flag (one just
// added) is locked too once the switch is turned off.
void CellEditor::ApplyAllowModification()
{
    Cell cell;
    if (!EditedCell(cell))
        return;
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(cell.row)];
    ShowLook(JudgeCellLock(ColumnType(cell.column), entry, EditPort().AllowModificationChecked()));
    FocusWhenShown();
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
        pressPoint_ = QPoint(x, y);
        gestureCell_.reset();
        lastOpening_.reset();
        OpenAt(x, y);
    } catch (const std::exception&) {
        // Every step that fails is skipped.
    }
}

void CellEditor::OfferText(int column, int row, const QString& text)
{
    if (row < 1 || row > EntryCount())
        return;
    OpenEntry(column, row);
    Cell cell;
    if (!closed_ && CurrentCell(cell) && cell.row == row && !lock_.Locked())
        Text1->SetText(text); // typed again: the editor is dirty
}

void CellEditor::FollowRow()
{
    Cell cell;
    if (closed_ || !CurrentCell(cell))
        return;
    const auto& bottoms = context_.view.RowBottoms;
    // Drawn rows 1..n have their top lines at bottoms[0..n-1]; the line
    // bottoms[n] is the top of no drawn row.
    const int k = cell.row - context_.VerticalValue() - 1;
    if (k < 0 || k > static_cast<int>(bottoms.size()) - 2) {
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

void CellEditor::BringIntoViewWithText()
{
    Cell cell;
    if (closed_ || !CurrentCell(cell) || cell.row < 1 || cell.row > EntryCount())
        return;
    BringIntoView(cell.row);
    FollowRow();
    ScrollIntoView();
    FocusWhenShown();
}

void CellEditor::HideList()
{
    if (HoldsFocus(List1))
        (IsOpen() ? static_cast<QWidget*>(Text1) : context_.view.Picture6)->setFocus();
    List1->hide();
}

void CellEditor::FollowHorizontalScroll()
{
    if (!List1->isHidden())
        PlaceList(List1->y());
}

// A box hidden while it holds the keyboard focus passes it on to the next
// box of the window's tab order, the page tree's search box, where the keys
// meant for the entries would then go (also once the window is active again,
// when the box was hidden behind another window): the focus stays on the page.
bool CellEditor::HoldsFocus(const QWidget* box)
{
    return box->window()->focusWidget() == box;
}

// Drawing the page gives the focus back to the editor, but never takes it
// from another box of the window that takes typing (the page tree's search
// box): what the user types there must not reach the cell.
void CellEditor::FocusWhenShown()
{
    if (!IsOpen() || !Text1->isEnabled())
        return;
    const QWidget* focus = Text1->window()->focusWidget();
    if (focus && focus != Text1 && focus->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    Text1->setFocus();
}

void CellEditor::FollowEntryTo(const std::string& tag)
{
    if (Tag == startTag_)
        startTag_ = tag;
    Tag = tag;
}

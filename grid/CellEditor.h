#pragma once
// The in-place cell editor of the grid: the text box Text1 over the cell, its
// frame Label3, the row bar Shape4 and the candidate list List1. A press and
// a release close together in the grid (or a double click, or 模拟按下) open
// it on the cell under the press point: the open edit is committed first
// (保存帐条), a press just under the last row adds an entry, and a cell that
// may not be changed opens grey and locked. Typing is filtered by the
// column's type (pasted text too), candidates come from the book, and the
// keys move the editor through the grid. The editor is shown while its
// entry's row is drawn.
#include "grid/CellLock.h"
#include "grid/EditingContext.h"
#include "grid/OwnedWidgets.h"
#include "pages/CandidateQuery.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CellTextBox;
class PictureBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMouseEvent;
class QWidget;
class RowTint;

// The candidate list's height; its width follows the editor.
inline constexpr int CandidateListHeight = 74;

// Types the system fills in ("操作员", "修改时间", "余额"): never typed into.
bool IsSystemFilledColumn(std::string_view type);

class CellEditor {
public:
    explicit CellEditor(EditingContext context);
    ~CellEditor();
    CellEditor(const CellEditor&) = delete;
    CellEditor& operator=(const CellEditor&) = delete;

    CellTextBox* Text1;
    QLabel* Label3;
    RowTint* Shape4;
    QListWidget* List1;

    // Text1.Tag: the cell under edit, "ccr..." (column in two digits, then the row).
    std::string Tag;
    // The editor's height when it opened; it never shrinks below it.
    int EditorOpenHeight = 0;

    // What the window's EditingPort answers from.
    std::string CellEditorText() const;
    std::string CellEditorTag() const { return Tag; }

    // Opens the editor at the press point (Picture6 DblClick).
    void OpenAtPressPoint();
    // 模拟按下: opens the editor on column `column` of drawn row `row`; a column
    // beyond the last becomes the last, written back.
    void 模拟按下(int& column, int row);
    // Opens the editor on column `column` of entry `entry` wherever the rows
    // now draw it, scrolled into view first; entry count + 1 is the band
    // under the last entry (a press there adds one).
    void OpenEntry(int column, int entry);
    // Opens the editor on entry `row` of the page (scrolled into view) with a
    // text typed earlier that was not stored, ready to be committed again.
    void OfferText(int column, int row, const QString& text);
    // The cell the editor's text started from, while it edits the cell it was
    // filled for (see EditingPort::CellEditorStartCell).
    std::optional<std::string> StartCell() const;
    // Entry `row` took in the book's row: an untouched editor on it shows the
    // new cell; a typed text stays and stands over the new cell. Either
    // takes the lock the entry now has.
    void EntryRefreshed(int row);
    // The editor's entry now stands at the cell `tag` (a command moved it):
    // the editor goes with it, its text and the cell it started from too.
    void FollowEntryTo(const std::string& tag);
    // Closes the editor without committing and forgets its cell (a page load).
    void CloseEditor();
    // Shown over its cell.
    bool IsOpen() const;
    // Open on a cell whose row is not drawn now (scrolled away): hidden,
    // its text kept for that cell.
    bool IsOutOfView() const;
    // A typed text whose commit was refused stays in the editor: the editor
    // is scrolled into view on its cell, so that the text the user was told
    // of is seen there, and what a later commit writes is what the user sees.
    void BringIntoViewWithText();
    bool IsLocked() const { return lock_.Locked(); }
    // Applies the editable rule again (the entry's status changed).
    void ReapplyLock();
    // Locks or unlocks as the allow-modification switch now stands.
    void ApplyAllowModification();

    // Grid hooks: the editor follows its row after 显示, the list hides
    // before it, the editor takes the focus when shown (unless another box
    // that takes typing holds it).
    void FollowRow();
    void HideList();
    // The grid moved sideways: the candidate list stays beside the editor.
    void FollowHorizontalScroll();
    void FocusWhenShown();

    // Picture6 mouse handlers (press, release, double click).
    void GridPressed(QMouseEvent* event);
    void GridReleased(QMouseEvent* event);
    void GridDoubleClicked(QMouseEvent* event);

    // The date picker of a date cell's double click (left, top in screen
    // twips, start text) → the picked text; replaceable for tests.
    std::function<std::string(float, float, const std::string&)> pickDate;
    // Called when the mouse moves over the editor (the grid hides its hover marks).
    std::function<void()> hideGridHover;

    // Accepts List1's selected item as Enter or a double click on it does.
    void AcceptSelectedCandidate();

private:
    struct Cell {
        int column = 0;
        int row = 0;
    };
    bool CurrentCell(Cell& cell) const;
    // The cell the open editor edits, when it names an entry of the page.
    bool EditedCell(Cell& cell) const;
    std::string ColumnType(int column) const;
    void OpenAt(int x, int y);
    // Commits the open edit before the editor leaves its cell, ahead of any
    // scroll or added entry. False when the editor must go nowhere: its text
    // was refused and stays, or the refusal took its entry off the page (the
    // rows a click or key was aimed by then stand for other entries).
    bool CommitBeforeLeaving();
    void Close();
    bool FillEditor(const Cell& cell);
    CellLock LockOf(const Cell& cell) const;
    void ShowLook(const CellLock& lock);
    void Place(int drawnRow, int left, int right);
    // Scrolls, where the bar can, until entry `entry` stands whole above the
    // totals strip.
    void BringIntoView(int entry);
    void ScrollIntoView();
    void SetHidden(bool hidden);
    static bool HoldsFocus(const QWidget* box);
    void SetTextQuietly(const QString& text);

    void TextChanged();
    void PlaceList(int top);
    std::vector<Candidate> CandidatesFor(const Cell& cell, const std::string& key) const;
    void ShowCandidates(const std::vector<Candidate>& candidates);
    bool KeyDown(QKeyEvent* event);
    bool ListKey(QKeyEvent* event);
    void Typed(const QString& text);
    void Pasted(const QString& text);
    void TypeOne(const std::string& type, char32_t character);
    void DoubleClicked();
    void MouseMoved();

    OwnedWidgets owned_;
    EditingContext context_;
    // The last press point in the grid; none before the first press.
    std::optional<QPoint> pressPoint_;
    unsigned long pressTime_ = 0;
    // The cell the last click in the grid opened, and its press: a second
    // click close to it in time and place (the rest of a double click)
    // goes to that cell, `gestureCell_` while it does.
    struct Opening {
        QPoint press;
        Cell cell;
        unsigned long time = 0;
    };
    std::optional<Opening> lastOpening_;
    std::optional<Cell> gestureCell_;
    CellLock lock_;
    bool closed_ = true;
    // The cell the editor was filled for and what the entry held there.
    std::string startTag_;
    std::string startCell_;
    bool quiet_ = false;
};

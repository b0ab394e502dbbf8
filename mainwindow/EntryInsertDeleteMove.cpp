#include "mainwindow/EntryInsertDeleteMove.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/MessageBoxes.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/EntryLock.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/StoredNumbers.h"
#include "pages/UndoHistory.h"
#include "pages/UndoPayload.h"
#include "pages/UndoRedo.h"

#include <algorithm>
#include <optional>

namespace {

EntryRecord& Entry(int row) { return PageEntries[static_cast<std::size_t>(row)]; }

void EndWork() { EditPort().ShowNormalPointer(); }

// Stores rows first..last after every content moved down one row: each row
// is checked, whole, against what it showed before, the content now one row
// below it (written after it, so still as shown); the last row is new, its ID
// greater than any. Only the new entry at the first row is written anew (its
// formula cells computed); the moved contents keep theirs as stored. Before
// the insert commits, the book judges the rows from the first shifted one up
// to the new one (BookOrderCheck.h): an entry added elsewhere there, which
// the page does not show, would be passed.
void StoreShiftedRows(int first, int last)
{
    RowWriter writer;
    writer.ReplaceWithNew(Entry(first), Entry(first + 1));
    for (int row = first + 1; row < last; ++row)
        writer.Replace(Entry(row), Entry(row + 1));
    writer.AddMoved(Entry(last));
}

// The editor goes with its entry when a change gives the entry another row.
// It moves inside the change, before the change shows the editor its entry's
// cell again, and comes back when the change did not happen.
class EditorFollowsEntry {
public:
    explicit EditorFollowsEntry(const EntryEditorAccess& editor)
        : editor_(editor), from_(editor.Tag()), cell_(ParseCellAddress(from_))
    {
        if (cell_ && (cell_->row < 1 || cell_->row > EntryCount()))
            cell_.reset();
    }
    std::optional<int> Row() const { return cell_ ? std::optional<int>(cell_->row) : std::nullopt; }
    void To(int row)
    {
        if (!cell_)
            return;
        to_ = FormatCellAddress({cell_->column, row});
        editor_.SetTag(to_);
    }
    void PutBackUnless(bool done) const
    {
        // A refusal that read the page again has closed the editor already.
        if (!done && !to_.empty() && editor_.Tag() == to_)
            editor_.SetTag(from_);
    }

private:
    const EntryEditorAccess& editor_;
    std::string from_;
    std::string to_;
    std::optional<CellAddress> cell_;
};

// Where the entry at `row` stands after a move: each listed row changes
// places with the row above it, in the order the page engine takes them
// (upwards for a move up, downwards for a move down).
int RowAfterMove(const std::vector<int>& listed, bool up, int row)
{
    const auto exchange = [&row](int r) {
        if (row == r)
            row = r - 1;
        else if (row == r - 1)
            row = r;
    };
    if (up)
        std::for_each(listed.begin(), listed.end(), exchange);
    else
        std::for_each(listed.rbegin(), listed.rend(), exchange);
    return row;
}

// A move of the listed rows: its step pushed and run by the page engine's
// move operation, in one transaction; the editor goes with its entry.
bool RunMove(const std::string& step, bool up, const EntryEditorAccess& editor)
{
    const std::vector<int> rows = MovedRows(step);
    const int firstRow = rows.empty() ? EntryCount() + 1 : *std::min_element(rows.begin(), rows.end()) - 1;
    EditorFollowsEntry follow(editor);
    const bool done = RunAsOneEntryChange(up ? "上移操作" : "下移操作", firstRow, [&] {
        PushUndoStep(step);
        if (!(up ? 上移操作(step) : 下移操作(step)))
            throw AlreadyReported{};
        ChangedFlag = true;
        if (const std::optional<int> row = follow.Row())
            follow.To(RowAfterMove(rows, up, *row));
    });
    follow.PutBackUnless(done);
    EditPort().RedrawRows();
    return done;
}

// The move of the editor's own entry when nothing is selected: the row
// listed, or nothing (with its refusal shown).
struct EditorMove {
    int listedRow = 0;
    int fromRow = 0;
};
std::optional<EditorMove> MoveOfEditorEntry(const EntryEditorAccess& editor, bool up)
{
    if (editor.IsLocked()) {
        ShowAllowModificationRefusal();
        return std::nullopt;
    }
    if (!editor.IsVisible()) {
        ShowHint("没有编辑输入框");
        return std::nullopt;
    }
    const std::optional<CellAddress> cell = ParseCellAddress(editor.Tag());
    if (!cell)
        return std::nullopt;
    const int e = cell->row;
    if (up ? e <= 1 || e > EntryCount() : e < 1 || e >= EntryCount())
        return std::nullopt; // the first (last) entry goes nowhere, silently
    return EditorMove{up ? e : e + 1, e};
}

bool Move(const EntryEditorAccess& editor, bool allowModification, bool up)
{
    if (!allowModification) {
        ShowAllowModificationRefusal();
        return false;
    }
    const int n = EntryCount();
    if (n == 0) {
        ShowHint(up ? "无帐目，那能上移" : "无帐目，那能下移");
        return false;
    }
    if (Entry(up ? 1 : n).Selected) {
        ShowHint(up ? "有选中的帐目在最上一条，那能上移" : "有选中的帐目在最下一条，那能下移");
        return false;
    }
    if (!BeginEntryWork())
        return false;
    std::string list;
    int last = 0;
    for (int i = up ? 2 : 1; i <= (up ? n : n - 1); ++i) {
        if (!Entry(i).Selected)
            continue;
        list += std::to_string(up ? i : i + 1) + ",";
        last = i;
    }
    if (list.empty()) {
        const std::optional<EditorMove> own = MoveOfEditorEntry(editor, up);
        if (!own) {
            EndWork();
            return false;
        }
        list = std::to_string(own->listedRow) + ",";
        last = own->fromRow;
    }
    const std::string step = up ? "上移：从" + std::to_string(last) + "条开始的帐目," + list
                                : "下移：从" + std::to_string(last) + "条最后面的帐目," + list;
    const bool done = RunMove(step, up, editor);
    EndWork();
    return done;
}

} // namespace

EntryRecord BlankInsertedEntry(const std::vector<ColumnRecord>& columns, const EntryRecord& before, int userId,
                               const std::string& now, const QDate& today)
{
    EntryRecord blank;
    blank.操作员 = userId;
    blank.修改时间 = now;
    blank.EditableFlag = FlagTrue;
    for (int k = 2; k < static_cast<int>(columns.size()); ++k) {
        const std::string& type = columns[static_cast<std::size_t>(k)].类型;
        if (type == ColumnType::数字)
            blank.Cells[k] = "0";
        else if (type == ColumnType::日期)
            blank.Cells[k] = DateText(today);
        else if (type == ColumnType::客户)
            blank.Cells[k] = before.Cells[k];
    }
    return blank;
}

bool InsertEntryAtEditor(const EntryEditorAccess& editor, bool allowModification)
{
    if (!allowModification || editor.IsLocked()) {
        ShowAllowModificationRefusal();
        return false;
    }
    if (!editor.IsVisible()) {
        ShowHint("没有编辑输入框");
        return false;
    }
    if (!BeginEntryWork())
        return false;
    const std::optional<CellAddress> cell = ParseCellAddress(editor.Tag());
    if (!cell || cell->row < 1 || cell->row > EntryCount()) {
        EndWork();
        return false;
    }
    const int r = cell->row;
    const int n = EntryCount() + 1;
    EditorFollowsEntry follow(editor);
    // The rows from r on are not copied aside: should the insert fail, its
    // contents move back up through the rows, each keeping its row ID.
    bool shifted = false;
    const auto moveBackUp = [&] {
        if (!shifted)
            return;
        for (int k = r; k < n; ++k) {
            const int id = Entry(k).ID;
            Entry(k) = std::move(Entry(k + 1));
            Entry(k).ID = id;
            Entry(k).RowText.clear();
        }
        PageEntries.pop_back();
        SettleBalancesFrom(PageEntries, ColumnAttributes, r);
    };
    const bool done = RunAsOneEntryChange("帐目插入", n, [&] {
        EntryRecord blank = BlankInsertedEntry(ColumnAttributes, Entry(r), CurrentUserId, LocalDateTimeText(), Today());
        blank.ID = Entry(r).ID;
        PageEntries.emplace_back();
        // Each row ID keeps its place while the contents move down one row;
        // the new row takes the last entry's contents.
        for (int k = n; k > r; --k) {
            const int id = Entry(k).ID;
            Entry(k) = std::move(Entry(k - 1));
            Entry(k).ID = id;
            Entry(k).RowText.clear();
        }
        Entry(r) = std::move(blank);
        shifted = true;
        StoreShiftedRows(r, n);
        // The new entry's formula cells (a constant in a formula) are as
        // stored: the balances and totals follow the stored rows. The
        // contents below it only moved: they count in the totals as before.
        FollowStoredRows({r, {{r, nullptr}}, {}, true});
        创建为撤消插入操作(r);
        // The step's copy names the row the insert added: its undo takes
        // the contents back up through the rows down to that one.
        UndoStore.back().ID = Entry(n).ID;
        ChangedFlag = true;
        follow.To(r + 1); // until the editor opens on the blank
    }, moveBackUp);
    follow.PutBackUnless(done);
    if (done)
        FitVerticalScrollToEntries(n);
    // The entry count beside the totals follows. The rows are drawn before
    // the editor opens on the blank: it takes its place and height from the
    // rows as drawn, and the blank is seldom as high as the entry it pushed
    // down.
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
    if (done && editor.simulatePress)
        editor.simulatePress(cell->column, r - EditPort().VerticalScrollValue());
    EndWork();
    return done;
}

bool DeleteSelectedEntries(bool allowModification)
{
    if (!allowModification) {
        ShowAllowModificationRefusal();
        return false;
    }
    if (!BeginEntryWork())
        return false;
    std::vector<int> rows, protectedRows;
    for (int i = 1; i <= EntryCount(); ++i) {
        const EntryRecord& entry = Entry(i);
        if (!entry.Selected)
            continue;
        (entry.状态 < EntryStatus::ProtectedStaff ? rows : protectedRows).push_back(i);
    }
    if (rows.empty()) {
        if (!protectedRows.empty())
            ShowHint("帐目被保护了，所以没有帐目删除，请先正常化帐目。");
        else
            ShowMessage("没有帐目被选取，所以没有帐目删除", "提示", MessageIcon::Warning);
        EndWork();
        return false;
    }
    const PickedEntries picked(rows), leftProtected(protectedRows);
    if (!protectedRows.empty())
        ShowHint(SomeEntriesProtectedMessage("没有被删除"));
    // The entries picked, wherever the box left them; each is deleted only
    // while the book's row still holds it as picked.
    rows.clear();
    std::vector<const EntryRecord*> deleted;
    for (const PickedEntries::Now& now : picked.WhereNow()) {
        rows.push_back(now.row);
        deleted.push_back(now.entry);
    }
    std::vector<const EntryRecord*> gone = picked.GoneFromPage();
    for (const EntryRecord* entry : leftProtected.GoneFromPage())
        gone.push_back(entry);
    if (rows.empty() && gone.empty()) {
        EndWork();
        return false;
    }

    // All the picked entries are deleted or none: one the page no longer
    // shows, or one the book no longer holds as picked (the protected ones
    // left included), refuses the whole delete.
    const bool done = RunAsOneEntryChange("帐目删除", rows.empty() ? 1 : rows.front(), [&] {
        RowWriter writer;
        for (const EntryRecord* entry : gone)
            RefuseGoneFromPage(writer, *entry);
        for (const PickedEntries::Now& now : leftProtected.WhereNow())
            HoldAsShown(writer, *now.entry);
        std::string payload;
        ShiftEntryStatus(deleted, EntryStatus::DeletedOffset);
        std::vector<EntryRecord> kept(1);
        kept.reserve(PageEntries.size());
        std::size_t next = 0;
        std::vector<int> copies;
        for (int i = 1; i <= EntryCount(); ++i) {
            if (next < rows.size() && rows[next] == i) {
                copies.push_back(AppendUndoCopy(Entry(i)));
                payload += std::to_string(i) + "," + std::to_string(copies.back()) + "|";
                ++next;
            } else {
                kept.push_back(std::move(Entry(i)));
            }
        }
        PushUndoStep("删除：" + std::to_string(rows.front()) + "条开始的帐目," + payload);
        PageEntries = std::move(kept);
        // The deleted entries leave the totals as the page counted them.
        StoredRows write{rows.front(), {}, {}, true};
        for (const int copy : copies)
            write.gone.push_back(&UndoStore[static_cast<std::size_t>(copy)]);
        FollowStoredRows(write);
        ChangedFlag = true;
    });
    if (done) {
        CellEditorClosed(EditorClosing::PageChanged);
        FitVerticalScrollToEntries(EntryCount());
    }
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
    EndWork();
    return done;
}

bool MoveEntriesUp(const EntryEditorAccess& editor, bool allowModification)
{
    return Move(editor, allowModification, true);
}

bool MoveEntriesDown(const EntryEditorAccess& editor, bool allowModification)
{
    return Move(editor, allowModification, false);
}

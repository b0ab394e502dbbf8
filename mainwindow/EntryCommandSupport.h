#pragma once
// What the entry commands (status, insert, delete, move, paste) share: the
// allow-modification refusal, the cell editor as the commands see it, running
// a change of several rows as one whole. Rows are written through the page
// engine's checked RowWriter (pages/RowWrite.h). Nothing here owns a widget.
#include "pages/Balances.h"
#include "pages/PageModel.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The refusal every entry-changing command shows while 帐目允许修改 is off
// (a warning box titled "提示").
extern const char* const AllowModificationRefusalText;
void ShowAllowModificationRefusal();
// A warning box titled "提示".
void ShowHint(const std::string& text);

class EditingPort;
// How every command that changes entries starts its work: the hourglass, one
// round of pending events, `beforeSaving` (when given), then the open edit
// committed (OpenCellCommitted). False, the hourglass gone, when that commit
// was refused or its text stays in the editor: the command stops there, as
// Enter and a click do, and acts on no page read again under it.
bool BeginEntryWork(const std::function<void()>& beforeSaving = {});

// The cell editor Text1 as the commands read and move it. Every hook is
// optional: a missing one reads as a closed, unlocked editor without a cell.
struct EntryEditorAccess {
    std::function<bool()> visible;
    std::function<bool()> locked;
    std::function<std::string()> tag;           // "ccr...", "" = no cell
    std::function<void(const std::string&)> setTag; // its entry now stands at that cell
    std::function<void(int column, int drawnRow)> simulatePress; // 模拟按下

    bool IsVisible() const { return visible && visible(); }
    bool IsLocked() const { return locked && locked(); }
    std::string Tag() const { return tag ? tag() : std::string(); }
    void SetTag(const std::string& text) const { if (setTag) setTag(text); }
};

// What an entry command may change of the page: its entries from one row on
// (the rows before it stay as they are), the column totals, the undo history
// (commands only append to the store and push steps) and the changed flag.
// Taking it costs no more than the rows it keeps. Once the page was read
// again meanwhile, nothing is put back.
class PageSnapshot {
public:
    static PageSnapshot Take(int firstRow);
    void Restore();

private:
    int firstRow_ = 1;
    std::vector<EntryRecord> entries_; // rows firstRow..n
    SavedTotals totals_;
    std::size_t undoStoreSize_ = 1;
    std::vector<std::string> undoTail_; // steps after UndoCount, which a push drops
    int undoCount_ = 0;
    int redoCount_ = 0;
    bool changed_ = false;
    PageOrderState orderMark_;
    std::uint32_t load_ = 0;
    std::vector<StepAppliedMark> undoMarks_;
};

// The entries a command picked before it may show a box, held to be written
// as they were picked: should the page have been read again meanwhile, each
// is found again by its row ID, and its write is checked against the entry as
// picked, so a command never writes whatever stands at the picked row
// numbers later.
class PickedEntries {
public:
    explicit PickedEntries(const std::vector<int>& rows);
    struct Now {
        int row;                  // where the entry stands now
        const EntryRecord* entry; // as it was picked
    };
    // The picked entries where they stand now, in row order. On a page of
    // another category (its own left, deleted elsewhere) none.
    std::vector<Now> WhereNow() const;
    // The picked entries with a row in the book that the page, read again
    // meanwhile, no longer shows (deleted, changed or moved elsewhere).
    std::vector<const EntryRecord*> GoneFromPage() const;

private:
    // Where picked entry i stands now (0: no longer on the page).
    int RowNow(std::size_t i) const;
    std::uint32_t load_ = 0;
    int category_ = 0;
    std::vector<int> rows_;
    std::vector<EntryRecord> entries_;
};

class RowWriter;
// Inside a command's transaction: the row of an entry the command acts on but
// leaves as it is (already as the command would make it, or protected from
// it) still holds every stored field and the status the page showed;
// otherwise RowWriteRefused is thrown, so the command writes none of its rows.
// An entry without a row holds nothing to check.
void HoldAsShown(RowWriter& writer, const EntryRecord& shown);
// Inside a command's transaction: a picked entry the page no longer shows
// refuses the whole command, told by what the book's row says of it.
[[noreturn]] void RefuseGoneFromPage(RowWriter& writer, const EntryRecord& picked);

// Thrown inside a change whose failure has been reported already (the page
// engine's own operations report theirs).
struct AlreadyReported {};

struct ErrorContext;
// Runs `change` inside one transaction of the book: when it throws, the book
// rolls back, the page state returns to its snapshot (entries from
// `firstRow` on, totals, undo history, changed flag), the failure is reported
// with `failure` (a row another computer changed or deleted meanwhile is told
// to the user and the page takes the book's row) and false is returned; the
// cell editor is then where KeepCellEditorOnItsEntry (EditedEntry.h) leaves
// it. The undo tips follow the history either way.
// A change that can put the page's entries back itself (moving contents
// back costs less than copying a long page aside) gives `putBack`, run
// first on a failure of the change or of its commit, while the page is the
// one the change worked on; its snapshot then starts where its own rows do.
bool RunAsOneEntryChange(const ErrorContext& failure, int firstRow, const std::function<void()>& change,
                         const std::function<void()>& putBack = {});
// The same, its failure reported under `title` as both place and title.
bool RunAsOneEntryChange(const std::string& title, int firstRow, const std::function<void()>& change,
                         const std::function<void()>& putBack = {});

// 重新计算总计; totals that cannot be summed keep their values.
void RecomputeAllTotals();

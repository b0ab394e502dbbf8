#pragma once
// Writing entries of the page on screen into the current category's entry
// table (the table named by CurrentCategoryId), by the field rules of
// RowFields.h. An entry without a row (ID 0) gets one, and takes its ID only
// once that row is stored.
//
// Other computers write the same book. A write to an existing row therefore
// changes only what this computer changed: the fields the user wrote whose
// values differ from what the page showed before the change (`shown`), the
// formula cells that follow them, 状态 when it changed, and the operator and
// time of change. And it writes them only while the book's
// row still holds what the page showed in those fields and in 状态 (compared
// as RowCheck.h says, inside the write's own statement), and while the row
// still stands for the page's entry (no content move since the page was
// read, PageOrder.h), and while the category is still there with the
// columns the page read (ColumnMark.h, DeletedCategory.h): otherwise nothing
// is written and RowWriteRefused is thrown. A row deleted in the book (状态
// 200 and above) never matches a page's entry, so no write brings it back.
//
// A write of an entry's own change (WriteWhole, WriteFields) is judged
// further by its row as the book holds it: a row another computer moved
// contents through since the page was read is refused, whatever it holds
// now (a copy may hold the same as the entry the page showed there); and a
// row whose 状态 protects the entry from the write is refused as protected
// (EntryLock.h). Contents moving through the rows are checked whole instead.
#include "core/storage/BookError.h"
#include "core/storage/SqlStatement.h"
#include "pages/OrderChanges.h"
#include "pages/PageModel.h"
#include "pages/RowFields.h"
#include "pages/RowFormulas.h"

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The book's row no longer holds what the page showed: another computer
// changed it, deleted it (状态 200 and above) or it is gone; or another
// computer moved entries through the row since the page was read (see
// PageOrder.h), so it may no longer stand for the page's entry; or another
// computer changed the category's columns since the page read them (see
// ColumnMark.h), or deleted the category (see DeletedCategory.h); or the
// book's row is protected against the write (EntryLock.h).
class RowWriteRefused : public BookError {
public:
    enum class Reason { Changed, Deleted, Reordered, ColumnsChanged, AddedElsewhere, CategoryDeleted, Protected };
    RowWriteRefused(int id, Reason reason);
    // The row holds the entry protected at `status` (2, 3, 4).
    static RowWriteRefused Protected(int id, int status);
    RowWriteRefused(int id, bool deleted) : RowWriteRefused(id, deleted ? Reason::Deleted : Reason::Changed) {}
    int id() const { return id_; }
    Reason reason() const { return reason_; }
    bool deletedElsewhere() const { return reason_ == Reason::Deleted; }
    // The page is read again in the book's order (AddedElsewhere: a change
    // would have passed rows added elsewhere that the page has not seen).
    bool reordered() const { return reason_ == Reason::Reordered || reason_ == Reason::AddedElsewhere; }
    bool columnsChanged() const { return reason_ == Reason::ColumnsChanged; }
    bool categoryDeleted() const { return reason_ == Reason::CategoryDeleted; }
    bool protectedEntry() const { return reason_ == Reason::Protected; }

private:
    RowWriteRefused(int id, Reason reason, const std::string& text);
    int id_;
    Reason reason_;
};

// The one checked write of entry rows, for one command: it reads once which
// stamp fields the current category's table keeps, and its statements stay
// prepared for the rows that follow.
class RowWriter {
public:
    RowWriter();

    // Stores the entry's change, first taking each cell it writes through
    // the door of an entry's cells (EntryCellDoor.h: a refused one throws
    // EntryCellRefused, nothing stored) and normalising the cells it stores
    // in place (also when the write then fails). Of an existing row it
    // writes the columns the user wrote (`written`: typed, filled, replaced,
    // a field of the entry editor changed, an emptied cell as emptied) where
    // they differ from `shown`; every other column of the entry is made what
    // `shown` holds, whatever the page worked out there. An emptied cell
    // that stores what the row holds (0, today) writes nothing. The formula
    // cells are settled by RowFormulas.h: one written is stored as written,
    // the others that name a column written are computed, the rest stay. A
    // result computed from a column the write does not change is stored
    // only while the row holds in that column what `shown` holds, so every
    // result stored is its formula's on the row the book holds. A new entry
    // (ID 0) is added as Add adds it. Throws RowWriteRefused or BookError.
    void WriteWhole(EntryRecord& entry, const EntryRecord& shown, const ColumnSet& written)
    {
        Store(entry, shown, Rewrite::Changes, &written);
    }
    // A new entry (ID 0) added as a row with every stored field, every
    // formula cell computed.
    void Add(EntryRecord& entry) { Store(entry, entry, Rewrite::Changes, nullptr); }
    // The new entries entries[first..] added as rows in order, as Add (each
    // taken and computed as above; a refusal stores none of them), with
    // one record of the added rows for them all (PageOrder.h); every row
    // added otherwise is recorded on its own.
    void AddAll(std::vector<EntryRecord>& entries, std::size_t first);
    // Stores another entry's contents into the entry's row (an insert or a
    // move passes contents through fixed rows): as WriteWhole, but only while
    // every stored field of the row and its 状态 still hold what `shown` held
    // there, so no change made meanwhile rides along into another entry.
    // Contents that move are stored exactly as they were read, their formula
    // cells included: each cell passes the door as it is (it is the book's
    // already), nothing of them is computed or normalised, and an empty cell
    // stays an empty field.
    void Replace(EntryRecord& entry, const EntryRecord& shown) { Store(entry, shown, Rewrite::Moved, nullptr); }
    // A new entry's contents (an insert's blank) stored into an existing
    // row, checked as Replace checks, its formula cells computed as Add's.
    void ReplaceWithNew(EntryRecord& entry, const EntryRecord& shown) { Store(entry, shown, Rewrite::New, nullptr); }
    // Contents moved into a new row (an insert's last): added as a new row,
    // stored exactly as Replace stores them.
    void AddMoved(EntryRecord& entry) { Store(entry, entry, Rewrite::MovedIntoNewRow, nullptr); }
    // The kept copy of an entry (an undo or redo of a change) stored into the
    // entry's row as it was: written and checked as WriteWhole, but each
    // cell exactly as kept (it was the book's), nothing computed or
    // normalised, an empty cell an empty field.
    void Restore(EntryRecord& entry, const EntryRecord& shown) { Store(entry, shown, Rewrite::Kept, nullptr); }
    // Moves 状态 of the entry's row by `delta` (+200 deletes, -200 brings it
    // back), while the row holds every stored field `shown` holds and the
    // status it should have (shown's, plus 200 when bringing it back). By
    // 0 it holds the row as shown: checked, its status kept, and neither
    // judged nor recorded as a change of the order (OrderChanges.h).
    void ShiftStatus(const EntryRecord& shown, int delta);
    // Whether the book's row holds every stored field and the status `shown`
    // holds (the stamps included), so that it still stands for that entry.
    bool HoldsShown(const EntryRecord& shown);
    // Whether it holds them with the entry deleted.
    bool DeletedAsShown(const EntryRecord& shown);
    // Stores the given fields (a new row also gets its 状态 and takes its ID),
    // each column field through the door of an entry's cells (EntryCellDoor.h);
    // a given column field is checked against `shown`'s cell. Here and in
    // WriteWhole, a customer or goods row ID stored anew (not `shown`'s) must
    // be in the book, looked for in the write's transaction: otherwise
    // nothing is stored and ReferenceRowMissing (ReferenceNotFound.h) thrown.
    void WriteFields(EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown);

    // One field of an update: its value, and for a column field the column
    // number and the compared value the page showed (checked in the book).
    struct Change {
        StoredField field;
        int column = 0; // 0: 状态 or a stamp, not compared
        FieldValue shown;
    };
    // A column (or, below 0, a stamp) the update holds to the value the page
    // showed.
    struct Check {
        int column = 0;
        FieldValue shown;
    };

private:
    std::vector<std::string> missingStamps_; // operator / time fields the table lacks
    bool unnamedField_ = false;              // the table has a field no column of the page names
    std::string table_;                      // the quoted table name
    // The update of each set of written fields (keyed by the fields, in
    // order), prepared at its first row and kept for the rows that follow;
    // the insert of the last set of fields added.
    std::map<std::vector<int>, SqlStatement> updates_;
    std::vector<int> updateKey_; // the key of the update looked up last
    // The update found last and its key: the next row's is mostly the same.
    std::vector<int> lastUpdateKey_;
    SqlStatement* lastUpdate_ = nullptr;
    std::vector<std::string> insertNames_;
    std::optional<SqlStatement> insert_;
    std::optional<RowFormulas> formulas_;    // the current category's, read at the first row
    bool Keeps(const StoredField& field) const;
    // What a write stores: an entry's changes (a new entry's every cell),
    // contents moved through the rows, a new entry's contents into a row
    // checked whole, contents moved into a new row, an entry's kept copy.
    enum class Rewrite { Changes, Moved, New, MovedIntoNewRow, Kept };
    // Every cell the write stores taken through the door of an entry's
    // cells, the formula cells computed as `rewrite` says, the cells
    // stored normalised; contents that move or come back are neither
    // computed nor normalised. `changed_` then holds the columns whose cells may differ
    // from `shown`.
    // `userWritten`: of an entry's change, the columns the user wrote.
    void TakeWrittenCells(EntryRecord& entry, const EntryRecord& shown, Rewrite rewrite, const ColumnSet* userWritten);
    ColumnSet written_; // the columns the entry's own cells write
    ColumnSet changed_; // those and the formula cells computed anew
    ColumnSet held_;    // unchanged columns a computed result read: checked
    // Whether a column written holds customers or goods (rows of the book
    // named): read at the first row written.
    bool WritesReference() const;
    mutable std::optional<ColumnSet> referenceColumns_;
    void Store(EntryRecord& entry, const EntryRecord& shown, Rewrite rewrite, const ColumnSet* userWritten);
    void WriteAdmittedFields(EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown);
    void Insert(EntryRecord& entry, const std::vector<StoredField>& fields);
    void InsertHeld(EntryRecord& entry, const std::vector<StoredField>& fields);
    // `shown`: the entry as the page showed it, for the whole-row check of a
    // row another computer moved contents through (nullptr: refused then).
    // `orderChange`: what the write does to the order of the entries, noted
    // for the transaction's judgement and raise (OrderChanges.h).
    // `own`: the write is the entry's own change (judged by its lock, and
    // refused on a row moved through elsewhere), not contents moving
    // through the rows or a shift of its status.
    void Update(int id, std::vector<Change>& changes, const std::vector<Check>& checks, int expectedStatus,
                const EntryRecord* shown, bool own, std::optional<OrderChange> orderChange = std::nullopt);
    void UpdateHeld(int id, const std::vector<Change>& changes, const std::vector<Check>& checks, int expectedStatus,
                    const EntryRecord* shown, bool own);
    SqlStatement& UpdateOf(const std::vector<Change>& changes, const std::vector<Check>& checks, bool checkOrder);
    bool orderConfirmed_ = false; // a checked update of this writer's transaction found the page's order
    bool columnsHeld_ = false;    // this writer's transaction found the page's columns current
    // Runs a write of this writer with the page's columns held: in the
    // caller's transaction, or in one of its own around the check and the write.
    template <typename Write>
    void Holding(Write&& write);
    // The changed fields of the entry against `shown`. Given `shownValues`
    // (the whole-row checks of `shown`, which then hold the row), a change
    // carries no compared value of its own; given `entryValues`, the compared
    // values of some row with its cells, a cell of the entry that row also
    // holds takes its value from there. `carried`: contents moving through
    // the rows, each changed cell stored as it was read (an empty one as an
    // empty field). Given `differing`, the cells of the other columns are
    // those of `shown`, and are not compared.
    struct ComparedRow {
        CellTexts cells;
        std::vector<Check> checks;
    };
    std::vector<Change> ChangesOf(EntryRecord& entry, const EntryRecord& shown,
                                  const std::vector<Check>* shownValues = nullptr,
                                  ComparedRow* entryValues = nullptr, bool carried = false,
                                  const ColumnSet* differing = nullptr) const;
    // The checks of the changed columns, taking the values the page showed
    // out of the changes.
    static std::vector<Check> ChecksOf(std::vector<Change>& changes);
    // The fields of 状态 and the stamps of the entry (StatusFields), the time
    // of change read once for the rows of a command that share it.
    std::vector<StoredField> StatusFieldsOf(const EntryRecord& entry) const;
    mutable std::string timeText_;
    mutable FieldValue timeValue_;
    // Every stored field of the row, the stamps included, held to `shown`.
    std::vector<Check> WholeRowChecks(const EntryRecord& shown) const;
    // The columns of the page whose fields are compared, in column order,
    // read at the first row written.
    const std::vector<int>& ComparedColumns() const;
    mutable std::vector<int> comparedColumns_;
    // The row shown last by a write of contents through the rows, compared
    // whole: contents moving through the rows are the shown row of one write
    // and the contents of the next, so their cells are worked out once.
    std::optional<ComparedRow> lastShown_;
};

// Stores the entry's change as RowWriter::WriteWhole (`written`: the columns
// the user wrote). On success the entry holds what was stored (the date and
// empty text cells it wrote normalised, an empty number, customer or goods
// cell written as the 0 stored, the formula cells computed, a new row's ID);
// on failure it throws (RowWriteRefused, BookError) and the entry is left
// exactly as it was.
void WriteWholeEntry(EntryRecord& entry, const EntryRecord& shown, const ColumnSet& written);
// A new entry (ID 0) added as RowWriter::Add adds it, as WriteWholeEntry
// leaves it on success or failure.
void AddWholeEntry(EntryRecord& entry);

// Stores the given fields of an entry (a new row also gets its 状态); on
// success a new row's ID goes into the entry. Throws RowWriteRefused, BookError.
void WriteEntryFields(EntryRecord& entry, const std::vector<StoredField>& fields, const EntryRecord& shown);

// Moves 状态 of these entries' rows by `delta` (+200 deletes, -200 brings
// back), each checked as RowWriter::ShiftStatus; entries without a row are
// passed over. Throws RowWriteRefused, BookError.
void ShiftEntryStatus(const std::vector<const EntryRecord*>& entries, int delta);

// The error report of a row write that failed: place "帐目" + row; a cell
// the door refused (EntryCellRefused) is told instead, naming it.
void ReportRowWriteFailure(int row, const std::string& title, const std::exception& error);

// After a refused write: tells the user, then the page takes the book's row
// for the refused entry (found by its ID), or drops the entry when the book
// no longer holds it live (closing the cell editor, whose row moved); after
// entries moved through the rows elsewhere, the page is read again, and after
// the columns changed elsewhere its columns and entries are; after the
// category was deleted elsewhere the page leaves it. Totals,
// balances, the scroll bar and the strips follow.
void TakeBookRowAfterRefusal(const RowWriteRefused& refusal);
// Its two halves, for a caller that has more to tell once the page follows
// the book (a typed text whose entry can no longer be found): the page
// brought in line with the book, and the refusal told, `more` after its text.
void FollowBookAfterRefusal(const RowWriteRefused& refusal);
// The page read again (its rows may stand for other entries now) and redrawn
// with its strips; like every load, it empties the undo history.
void ReadPageAgainAfterRefusal();
void TellRefusal(const RowWriteRefused& refusal, const std::string& more = {});

inline constexpr const char* ChangedElsewhereText =
    "这条帐目刚在另一台电脑上被修改过，你的修改没有保存。\r\n\r\n现在显示的是帐本中的内容，请核对后再修改。";
inline constexpr const char* DeletedElsewhereText = "这条帐目已在另一台电脑上被删除，你的修改没有保存。";
inline constexpr const char* ColumnsChangedElsewhereText =
    "这一页的栏目刚在另一台电脑上被修改过，你的修改没有保存。\r\n\r\n现在显示的是帐本中的栏目和帐目，请核对后再修改。";
inline constexpr const char* AddedElsewhereText =
    "另一台电脑刚在帐本中加入或移动了帐目，你的操作没有保存，以免打乱帐目的次序。\r\n\r\n现在显示的是帐本中的帐目，请核对后再做。";
inline constexpr const char* MovedElsewhereText =
    "这条帐目刚在另一台电脑上被移动过位置，你的修改没有保存。\r\n\r\n现在显示的是帐本中的内容，请核对后再修改。";
// Added to the refusal of a changed entry when the book's cell differs from
// the one the typed text covers, followed by the book's cell.
inline constexpr const char* StoredElsewhereNote = "另一台电脑上存的是：";
inline constexpr const char* CategoryDeletedWriteText =
    "这一页的类别刚在另一台电脑上被删除，你的修改没有保存。\r\n\r\n现在显示的是帐本中其它类别的帐目。";

// 直接保存帐目: sets ChangedFlag and stores entry `row` of the page, the
// columns `written` as it holds them, checked against `shown` (what the page showed before the entry was
// changed; the entry itself for a new one). A refusal is told (see
// TakeBookRowAfterRefusal), a busy book told, another failure reported
// ("直接保存帐目"), and the page is brought back to what the book holds: an
// entry with a row is read back from it (see EntryRefresh.h); an entry
// without one keeps ID 0. True when stored. Its boxes would hold the book:
// a caller inside a transaction writes with WriteWholeEntry instead and
// answers with AnswerEntryWriteFailure (WriteFailure.h) once it has ended.
bool 直接保存帐目(int row, const EntryRecord& shown, const ColumnSet& written);

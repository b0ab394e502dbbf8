#include "entryaids/EntryFormSave.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "grid/CellEditor.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/ArrivingCellValues.h"
#include "pages/EditingPort.h"
#include "pages/EntryStamp.h"
#include "pages/PageState.h"
#include "pages/ReferenceLookup.h"
#include "pages/ReferenceNotFound.h"
#include "pages/RowFields.h"
#include "pages/RowWrite.h"
#include "pages/StatusCycle.h"
#include "pages/StoredNumbers.h"
#include "pages/UndoHistory.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace {

const ErrorContext kSaveFailure{"480", "Form20.Command3_Click", "修改帐目"};

bool IsProtected(int status)
{
    return status >= EntryStatus::ProtectedStaff && status < EntryStatus::DeletedOffset;
}

std::string FieldText(const std::vector<std::string>& texts, int column)
{
    return column < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(column)] : std::string();
}

// The row IDs of the customer and goods fields the user changed, by column;
// nullopt (after the error box) when one of them names no row. Throws BookError.
std::optional<std::map<int, int>> LookUpChangedReferences(const std::vector<std::string>& texts,
                                                         const std::vector<std::string>& loaded)
{
    std::map<int, int> ids;
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        const std::string text = FieldText(texts, k);
        if (!IsReferenceColumn(column) || text == FieldText(loaded, k))
            continue;
        const std::optional<int> id
            = LookupReferenceRow(ReferenceTable(column.类型), TrimSpaces(text), CurrentCategoryId);
        if (!id) {
            ShowReferenceNotFound(column);
            return std::nullopt;
        }
        ids[k] = *id;
    }
    return ids;
}

// The columns whose fields the save takes as typed: not the customer and
// goods columns (looked up) and not the locked fields of the operator, the
// time of change and the balance, which show what the system fills in and
// store nothing of their own.
bool IsPlainField(const ColumnRecord& column)
{
    return !IsReferenceColumn(column) && !IsSystemFilledColumn(column.类型);
}

bool Typed(const std::vector<bool>& typed, int column)
{
    return column < static_cast<int>(typed.size()) && typed[static_cast<std::size_t>(column)];
}

// The field texts the user typed as the cells take them, by the check every
// value of a cell passes, typed or pasted: a number as the book stores it, a
// text cut to what its field keeps. A changed field its column refuses (a
// date that names no date, which would be stored as today; a text that is no
// number, or a number past the cell's range) is told, naming it, and refuses
// the save: nullopt then. A field the editor worked out (a formula's
// preview) is no value of the save: it is not taken.
std::optional<std::vector<std::string>> TakeFieldValues(const EntryRecord& entry, std::vector<std::string> texts,
                                                        const std::vector<bool>& typed)
{
    texts.resize(std::max(texts.size(), static_cast<std::size_t>(ColumnCount()) + 1));
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        if (IsPlainField(column) && Typed(typed, k) &&
            !TakeValueForCell(column, texts[static_cast<std::size_t>(k)], entry.Cells[k]))
            return std::nullopt;
    }
    return texts;
}

// Whether a plain field shows its cell unchanged: the same text, or for a
// "文本" cell the text as typed (an empty field for the blank of an empty text).
bool FieldShowsCell(const ColumnRecord& column, const std::string& text, const std::string& cell)
{
    return text == cell || (column.类型 == ColumnType::文本 && text == TypedTextOf(cell));
}

// The plain fields the user typed whose text is not their cell's: those the
// save takes (a field typed back to what its cell holds changes nothing).
std::vector<int> ChangedPlainFields(const EntryRecord& entry, const std::vector<std::string>& texts,
                                    const std::vector<bool>& typed)
{
    std::vector<int> changed;
    for (int k = 2; k <= ColumnCount(); ++k)
        if (const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
            IsPlainField(column) && Typed(typed, k) && !FieldShowsCell(column, FieldText(texts, k), entry.Cells[k]))
            changed.push_back(k);
    return changed;
}

// Whether the save would change a stored value: a customer or goods looked up
// anew, or a plain field typed whose text is not its cell's.
bool ChangesEntry(const EntryRecord& entry, const std::vector<std::string>& texts, const std::vector<bool>& typed,
                  const std::map<int, int>& references)
{
    return !references.empty() || !ChangedPlainFields(entry, texts, typed).empty();
}

void SaveInto(int row, const std::vector<std::string>& texts, const std::vector<bool>& typed,
              const std::map<int, int>& references)
{
    创建为撤消修改操作(row);
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    // What the page showed: the write goes in only while the book still holds it.
    const EntryRecord shown = entry;
    entry.EditableFlag = FlagTrue;
    // The fields the user changed are the write; the formula cells that
    // follow them are worked out by the row writer, whatever the editor
    // showed of them, and the page then shows what was stored.
    ColumnSet written;
    for (const int k : ChangedPlainFields(entry, texts, typed)) {
        entry.Cells[k] = FieldText(texts, k);
        written.set(static_cast<std::size_t>(k));
    }
    const bool plainChanged = written.any();
    std::vector<StoredField> referenceFields;
    for (const auto& [k, id] : references) {
        entry.Cells[k] = std::to_string(id);
        written.set(static_cast<std::size_t>(k));
        referenceFields.push_back({ColumnAttributes[static_cast<std::size_t>(k)].栏目名, FieldValue(id)});
    }
    StampChange(entry);
    ChangedFlag = true;
    entry.RowText.clear();
    if (entry.ID == 0) {
        AddWholeEntry(entry);
    } else if (plainChanged) {
        WriteWholeEntry(entry, shown, written);
    } else {
        // Only customers or goods changed: their fields and the stamps are stored.
        referenceFields.push_back({std::string(ColumnType::操作员), FieldValue(static_cast<int>(entry.操作员))});
        referenceFields.push_back({std::string(ColumnType::修改时间), ModificationTimeValue(entry.修改时间)});
        WriteEntryFields(entry, referenceFields, shown);
    }
    // The balances and totals follow the cells as stored: the row writer
    // computed the formula cells again from the fields as saved.
    FollowStoredEntry(row, &shown);
}

} // namespace

bool MayChangeEntry(int row, bool allowModification)
{
    if (row < 1 || row > EntryCount())
        return false;
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    if (!entry.EditableFlag && !allowModification) {
        ShowAllowModificationRefusal();
        return false;
    }
    if (IsProtected(entry.状态)) {
        ShowMessage(ProtectedEntryMessage(entry.状态), "帐目已保护", MessageIcon::Error);
        return false;
    }
    return true;
}

EntryFormSaved SaveEntryForm(int row, const std::vector<std::string>& texts, const std::vector<std::string>& loaded,
                             const std::vector<bool>& typed, bool allowModification)
{
    if (!MayChangeEntry(row, allowModification))
        return EntryFormSaved::NotSaved;
    const std::optional<std::vector<std::string>> taken
        = TakeFieldValues(PageEntries[static_cast<std::size_t>(row)], texts, typed);
    if (!taken)
        return EntryFormSaved::NotSaved;
    std::map<int, int> references;
    try {
        const auto found = LookUpChangedReferences(*taken, loaded);
        if (!found)
            return EntryFormSaved::NotSaved;
        references = *found;
    } catch (const std::exception& error) {
        出错报告::报告(kSaveFailure, error.what());
        return EntryFormSaved::NotSaved;
    }
    if (!ChangesEntry(PageEntries[static_cast<std::size_t>(row)], *taken, typed, references)) {
        PageEntries[static_cast<std::size_t>(row)].EditableFlag = FlagTrue;
        return EntryFormSaved::Saved;
    }
    // The entry whose write was refused because another computer changed or
    // deleted it: the page then holds the book's row in its place, or not at all.
    std::optional<int> refusedId;
    const bool saved = RunAsOneEntryChange(kSaveFailure, row, [&] {
        try {
            SaveInto(row, *taken, typed, references);
        } catch (const RowWriteRefused& refusal) {
            refusedId = refusal.id();
            throw;
        }
    });
    if (!saved)
        return refusedId ? EntryFormSaved::EntryReplaced : EntryFormSaved::NotSaved;
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
    return EntryFormSaved::Saved;
}

#include "entryaids/EntryFormSave.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/TrimBlanks.h"
#include "core/ValText.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/Balances.h"
#include "pages/CellCommit.h"
#include "pages/DateCellText.h"
#include "pages/EditingPort.h"
#include "pages/PageState.h"
#include "pages/RowWrite.h"
#include "pages/StatusCycle.h"
#include "pages/UndoHistory.h"

#include <exception>
#include <map>
#include <optional>

namespace {

const ErrorContext kSaveFailure{"480", "Form20.Command3_Click", "修改帐目"};

bool IsReference(std::string_view type) { return type == ColumnType::客户 || type == ColumnType::物品; }

bool IsProtected(int status)
{
    return status >= EntryStatus::ProtectedStaff && status < EntryStatus::DeletedOffset;
}

void ShowReferenceMissing(std::string_view type)
{
    const char* missing = type == ColumnType::客户 ? "不存在你需要的用户！！！" : "不存在你需要的物品！！！";
    ShowMessage("在【" + CurrentCategoryName + "】类别中，\r\n" + missing, "错误", MessageIcon::Error);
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
        const std::string& type = ColumnAttributes[static_cast<std::size_t>(k)].类型;
        const std::string text = FieldText(texts, k);
        if (!IsReference(type) || text == FieldText(loaded, k))
            continue;
        const std::optional<int> id = LookupReferenceRow(type == ColumnType::客户 ? "客户" : "物品", TrimSpaces(text));
        if (!id) {
            ShowReferenceMissing(type);
            return std::nullopt;
        }
        ids[k] = *id;
    }
    return ids;
}

// A changed date field that names no date would be stored as today and the
// entry's date lost: it is refused (with its message), as in the grid.
bool RefusesAChangedDate(const EntryRecord& entry, const std::vector<std::string>& texts)
{
    for (int k = 2; k <= ColumnCount(); ++k)
        if (RefuseUnstorableDate(ColumnAttributes[static_cast<std::size_t>(k)], FieldText(texts, k), entry.Cells[k]))
            return true;
    return false;
}

bool ChangesEntry(const EntryRecord& entry, const std::vector<std::string>& texts, const std::map<int, int>& references)
{
    if (!references.empty())
        return true;
    for (int k = 2; k <= ColumnCount(); ++k)
        if (!IsReference(ColumnAttributes[static_cast<std::size_t>(k)].类型) && FieldText(texts, k) != entry.Cells[k])
            return true;
    return false;
}

void StampChange(EntryRecord& entry)
{
    entry.操作员 = CurrentUserId;
    entry.修改时间 = LocalDateTimeText();
}

// A plain cell takes its field's text; its total, the formula columns that
// name it and the balances follow. False when the text was the cell's already.
bool TakePlainField(int row, int k, const std::string& text)
{
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
    if (text == entry.Cells[k])
        return false;
    const bool counted = column.类型 == ColumnType::数字 && entry.状态 != EntryStatus::Voided;
    if (counted)
        AdjustTotal(column, CellNumber(entry.Cells[k]), false);
    entry.Cells[k] = text;
    StampChange(entry);
    try {
        栏目结算(row, k);
    } catch (const PageComputationError&) {
        // A formula that cannot be computed ends its recomputation; the save
        // goes on, as a cell commit in the grid does.
    }
    if (counted)
        AdjustTotal(column, CellNumber(entry.Cells[k]), true);
    return true;
}

void SaveInto(int row, const std::vector<std::string>& texts, const std::map<int, int>& references)
{
    创建为撤消修改操作(row);
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    // What the page showed: the write goes in only while the book still holds it.
    const EntryRecord shown = entry;
    entry.EditableFlag = FlagTrue;
    bool plainChanged = false;
    std::vector<StoredField> referenceFields;
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        if (IsReference(column.类型)) {
            const auto found = references.find(k);
            if (found == references.end())
                continue;
            entry.Cells[k] = std::to_string(found->second);
            StampChange(entry);
            referenceFields.push_back({column.栏目名, FieldValue(found->second)});
        } else if (TakePlainField(row, k, FieldText(texts, k))) {
            plainChanged = true;
        }
    }
    ChangedFlag = true;
    entry.RowText.clear();
    if (plainChanged || entry.ID == 0) {
        WriteWholeEntry(entry, shown);
        return;
    }
    // Only customers or goods changed: their fields and the stamps are stored.
    referenceFields.push_back({std::string(ColumnType::操作员), FieldValue(static_cast<int>(entry.操作员))});
    referenceFields.push_back({std::string(ColumnType::修改时间), ModificationTimeValue(entry.修改时间)});
    WriteEntryFields(entry, referenceFields, shown);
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
                             bool allowModification)
{
    if (!MayChangeEntry(row, allowModification))
        return EntryFormSaved::NotSaved;
    if (RefusesAChangedDate(PageEntries[static_cast<std::size_t>(row)], texts))
        return EntryFormSaved::NotSaved;
    std::map<int, int> references;
    try {
        const auto found = LookUpChangedReferences(texts, loaded);
        if (!found)
            return EntryFormSaved::NotSaved;
        references = *found;
    } catch (const std::exception& error) {
        出错报告::报告(kSaveFailure, error.what());
        return EntryFormSaved::NotSaved;
    }
    if (!ChangesEntry(PageEntries[static_cast<std::size_t>(row)], texts, references)) {
        PageEntries[static_cast<std::size_t>(row)].EditableFlag = FlagTrue;
        return EntryFormSaved::Saved;
    }
    const int entries = EntryCount();
    EntryRecord before = PageEntries[static_cast<std::size_t>(row)];
    if (!RunAsOneEntryChange(kSaveFailure, row, [&] { SaveInto(row, texts, references); })) {
        // A refused write brings the book's row, or takes the entry off the page.
        if (EntryCount() != entries)
            return EntryFormSaved::EntryReplaced;
        EntryRecord now = PageEntries[static_cast<std::size_t>(row)];
        now.RowText = before.RowText;
        return now == before ? EntryFormSaved::NotSaved : EntryFormSaved::EntryReplaced;
    }
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
    return EntryFormSaved::Saved;
}

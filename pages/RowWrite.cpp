#include "pages/RowWrite.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/BookSchema.h"
#include "core/storage/JetSql.h"
#include "core/ErrorReport.h"
#include "core/storage/Recordset.h"
#include "pages/EntryRefresh.h"
#include "pages/PageState.h"

#include <algorithm>

namespace {

Recordset OpenEntryRow(int id)
{
    return TheBookDatabase().OpenRecordset("select * from " + BookSchema::EntryTableName(CurrentCategoryId) + " where ID=?", {FieldValue(id)});
}

} // namespace

int WriteRowFields(int id, std::uint8_t status, const std::vector<StoredField>& fields)
{
    Recordset row = OpenEntryRow(id);
    if (id != 0) {
        // The row is gone (another computer removed it): nothing to edit.
        if (row.Eof())
            ThrowBookError(JetError::NoCurrentRecord);
        row.Edit();
    } else {
        row.AddNew();
        row.SetField("状态", FieldValue(static_cast<int>(status)));
    }
    for (const StoredField& field : fields) {
        // A category may keep no operator or time of change: its table is
        // written without them.
        if (IsStampField(field.name) && row.FieldIndex(field.name) < 0)
            continue;
        row.SetField(field.name, field.value);
    }
    row.Update();
    const auto stored = static_cast<int>(row.LastModifiedRowId());
    row.Close();
    return stored;
}

void WriteWholeEntry(EntryRecord& entry)
{
    EntryRecord stored = entry;
    NormaliseCellsForWrite(stored, ColumnAttributes);
    stored.ID = WriteRowFields(entry.ID, entry.状态, StoredRowFields(stored, ColumnAttributes));
    entry = std::move(stored);
}

void WriteEntryFields(EntryRecord& entry, const std::vector<StoredField>& fields)
{
    entry.ID = WriteRowFields(entry.ID, entry.状态, fields);
}

void ReportRowWriteFailure(int row, const std::string& title, const std::exception& error)
{
    出错报告::报告(ErrorContext{"480", "帐目" + std::to_string(row), title}, error.what());
}

bool 直接保存帐目(int row)
{
    ChangedFlag = true;
    if (row < 1 || row > EntryCount())
        return false;
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    try {
        WriteWholeEntry(entry);
        return true;
    } catch (const std::exception& error) {
        ReportRowWriteFailure(row, "直接保存帐目", error);
        if (entry.ID != 0)
            RefreshEntryFromBook(row);
        return false;
    }
}

void ShiftEntryStatus(const std::vector<int>& ids, int delta)
{
    // SQLite takes at most 32766 bound values in one statement.
    constexpr std::size_t IdsPerStatement = 30000;
    const std::string sql = TranslateJetSql("update " + JetName(BookSchema::EntryTableName(CurrentCategoryId)) +
                                            " set [状态]=[状态]+? where [ID] in (");
    for (std::size_t start = 0; start < ids.size(); start += IdsPerStatement) {
        const std::size_t end = std::min(ids.size(), start + IdsPerStatement);
        std::string marks;
        SqlParams params{FieldValue(delta)};
        for (std::size_t i = start; i < end; ++i) {
            marks += i == start ? "?" : ",?";
            params.emplace_back(ids[i]);
        }
        TheBookDatabase().RunSql(sql + marks + ")", params);
    }
}

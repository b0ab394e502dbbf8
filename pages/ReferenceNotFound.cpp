/*
 * Turns cell edits into a list of the row IDs they newly store, then looks each ID up in the book
 * and throws at the first one absent. The exception and the message box for a typed name share one
 * text builder, so both read alike. The columns and the category name come from the page's global
 * state, so the entries passed in must belong to the page's current category.
 */
#include "pages/ReferenceNotFound.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/TableDef.h"
#include "pages/PageModel.h"
#include "pages/PageState.h"
#include "pages/RowCheck.h"

namespace {

std::string ReferenceNotFoundText(const std::string& type)
{
    const char* missing = type == ColumnType::客户 ? "不存在你需要的用户！！！" : "不存在你需要的物品！！！";
    return "在【" + CurrentCategoryName + "】类别中，\r\n" + missing;
}

} // namespace

void ShowReferenceNotFound(const ColumnRecord& column)
{
    ShowMessage(ReferenceNotFoundText(column.类型), "错误", MessageIcon::Error);
}

// The text is built here, so it keeps the category current at the throw even if the page changes
// before it is shown.
ReferenceRowMissing::ReferenceRowMissing(const std::string& type)
    : BookError(JetError::NoCurrentRecord, ReferenceNotFoundText(type)), type_(type)
{
}

void ShowReferenceNotFound(const ReferenceRowMissing& missing)
{
    ShowMessage(missing.what(), "错误", MessageIcon::Error);
}

void AddNewReference(std::vector<StoredReference>& references, const ColumnRecord& column, const std::string& cell,
                     const std::string& shownCell)
{
    if (!IsReferenceColumn(column) || cell == shownCell)
        return;
    const FieldValue id = ComparedCellValue(column.类型, cell);
    // Null, from a number beyond the LONG range, is tested before ToInteger reads it. Values are
    // compared, not texts: "05" over a shown "5" gives 5 twice and adds nothing.
    if (id.IsNull() || id.ToInteger() == 0 || id == ComparedCellValue(column.类型, shownCell))
        return;
    references.push_back({column.类型, id.ToInteger()});
}

std::vector<StoredReference> NewReferences(const EntryRecord& entry, const EntryRecord& shown)
{
    std::vector<StoredReference> references;
    for (int k = 2; k <= ColumnCount(); ++k) {
        const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(k)];
        // A cell as shown names no row anew (and costs no copy of its text).
        if (IsReferenceColumn(column) && entry.Cells.View(k) != shown.Cells.View(k))
            AddNewReference(references, column, entry.Cells[k], shown.Cells[k]);
    }
    return references;
}

// An empty list runs no query; a repeated ID is simply looked up again.
void RequireReferencedRows(const std::vector<StoredReference>& references)
{
    for (const StoredReference& reference : references) {
        SqlStatement row = TheBookDatabase().Prepare("SELECT 1 FROM " + QuoteSqlName(ReferenceTable(reference.type)) +
                                                     " WHERE " + QuoteSqlName("ID") + "=?");
        row.Bind(1, FieldValue(reference.id));
        const bool found = row.Step();
        row.Reset();
        if (!found)
            throw ReferenceRowMissing(reference.type);
    }
}

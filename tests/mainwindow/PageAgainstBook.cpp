#include "PageAgainstBook.h"

#include "SyncPeer.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/JetSql.h"
#include "core/storage/SqlStatement.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"

#include <algorithm>
#include <exception>
#include <map>
#include <vector>

namespace {

std::string IdList(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (const std::int32_t id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

// An entry shown on two rows, by its row ID or by its 摘要; empty when none is.
std::string ShownTwice(const std::vector<std::int32_t>& ids)
{
    std::map<std::int32_t, std::size_t> rowOfId;
    std::map<std::string, std::size_t> rowOfSummary;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const std::string row = std::to_string(k + 1);
        if (ids[k] != 0)
            if (const auto [seen, fresh] = rowOfId.emplace(ids[k], k + 1); !fresh)
                return "entry ID " + std::to_string(ids[k]) + " on rows " + std::to_string(seen->second) + " and " + row;
        const std::string summary = PageEntries[k + 1].Cells[Summary];
        if (summary.find_first_not_of(' ') != std::string::npos)
            if (const auto [seen, fresh] = rowOfSummary.emplace(summary, k + 1); !fresh)
                return "entry " + summary + " on rows " + std::to_string(seen->second) + " (ID " +
                       std::to_string(ids[seen->second - 1]) + ") and " + row + " (ID " + std::to_string(ids[k]) + ")";
    }
    return {};
}

// Whether another computer touched a row up to the page's last since the
// page was read, as the book's count of content moves says now.
bool PageBehindTheBook(std::int32_t greatestPageId)
{
    const PageOrderState kept = PageOrderMark;
    CatchUpWithBookOrder(ReadPageOrderMark());
    const bool behind = PageBehindBookOrder(greatestPageId);
    PageOrderMark = kept;
    return behind;
}

// The live rows of the page's query from `first` to `last`, in row order.
std::vector<std::int32_t> QueriedIds(std::int32_t first, std::int32_t last)
{
    SqlFragment sql{"SELECT ID FROM " + BookSchema::EntryTableName(CurrentCategoryId), {}};
    const SqlFragment where = PageWhere();
    sql.Append(where.empty() ? SqlFragment{" WHERE 状态<200", {}} : where);
    sql.Append(SqlFragment{" AND ID BETWEEN ? AND ? ORDER BY ID", {FieldValue(first), FieldValue(last)}});
    SqlStatement read = TheBookDatabase().Prepare(TranslateJetSql(sql.text));
    read.BindAll(sql.values);
    std::vector<std::int32_t> ids;
    while (read.Step())
        ids.push_back(static_cast<std::int32_t>(read.ColumnInteger(0)));
    read.Reset();
    return ids;
}

// The page's rows against the book, inside the caller's read transaction.
std::string RowsAgainstBook(const std::vector<std::int32_t>& ids)
{
    std::vector<std::int32_t> shown;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(shown), [](std::int32_t id) { return id != 0; });
    if (shown.empty() || !PageShape.selects || PageShape.sorted)
        return {};
    const auto [least, greatest] = std::minmax_element(shown.begin(), shown.end());
    if (PageBehindTheBook(*greatest))
        return {};
    const std::vector<std::int32_t> book = QueriedIds(*least, *greatest);
    if (book == shown)
        return {};
    return "the page shows " + IdList(shown) + " where the book holds " + IdList(book);
}

} // namespace

std::string PageAgainstBook()
{
    const std::vector<std::int32_t> ids = PageRowIds();
    if (std::string twice = ShownTwice(ids); !twice.empty())
        return twice;
    BookDatabase& db = TheBookDatabase();
    try {
        db.RunSql("BEGIN");
    } catch (const std::exception&) {
        return BookNotReadText;
    }
    std::string differs;
    try {
        differs = RowsAgainstBook(ids);
    } catch (const std::exception&) {
        differs = BookNotReadText;
    }
    db.RunSql("ROLLBACK"); // it only read
    return differs;
}

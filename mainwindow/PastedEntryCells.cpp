#include "mainwindow/PastedEntryCells.h"

#include "core/FileSafety.h"
#include "core/TrimBlanks.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "grid/RowText.h"
#include "pages/ReferenceLookup.h"

#include <charconv>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

bool IsReference(std::string_view type) { return type == ColumnType::客户 || type == ColumnType::物品; }

// The ID a whole number written in digits names ("12", blanks around it).
std::optional<std::int64_t> WrittenId(std::string_view text)
{
    text = TrimSpaces(text);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id < 0)
        return std::nullopt;
    return id;
}

struct Refusal {
    CellRefusal why = CellRefusal::None;
    std::string text; // what the refusal names
};

// The cells of one paste, each customer and goods row and name asked of the
// book once.
class PastedCells {
public:
    PastedCells(const std::vector<ColumnRecord>& columns, int categoryId, const EntryClipboardSource* source)
        : columns_(columns), categoryId_(categoryId), source_(source),
          sameBook_(source && IsSameFile(source->book, TheBookDatabase().Path()))
    {
    }

    Refusal Take(std::string& cell, int k)
    {
        const std::string_view to = columns_[static_cast<std::size_t>(k)].类型;
        const std::string_view from = source_ ? std::string_view(source_->columnTypes[static_cast<std::size_t>(k)]) : to;
        if (IsReference(to))
            return IntoReference(cell, from, to);
        if (IsReference(from))
            return FromReference(cell, from, to);
        return Checked(cell, to);
    }

private:
    struct BookRow {
        int category = 0;
        std::string name;
    };
    // A name taken from a copied row is a whole 名称; a text is read as typed
    // ("number_name" too).
    enum class NameKind { Whole, Typed };

    static Refusal Checked(std::string& cell, std::string_view type)
    {
        const CellRefusal why = TakeArrivingValue(cell, type);
        return {why, why == CellRefusal::None ? std::string() : cell};
    }

    static Refusal Emptied(std::string& cell)
    {
        cell.clear();
        return {};
    }

    // A customer or goods value meeting a column of another kind: the text the
    // user saw, where a text is taken.
    Refusal FromReference(std::string& cell, std::string_view from, std::string_view to)
    {
        const CopiedReference* row = source_->Row(ReferenceTable(from), ReferenceId(cell));
        if (to == ColumnType::文本) {
            cell = row ? row->shown : std::string();
            return Checked(cell, to);
        }
        if (to != ColumnType::数字 && to != ColumnType::日期)
            return {};
        if (row)
            return {to == ColumnType::数字 ? CellRefusal::NotANumber : CellRefusal::NotADate, row->shown};
        return Emptied(cell); // the cell showed nothing
    }

    Refusal IntoReference(std::string& cell, std::string_view from, std::string_view to)
    {
        const std::string table = ReferenceTable(to);
        if (!source_)
            return WrittenRow(cell, table);
        if (from == to)
            return CopiedRow(cell, table);
        if (IsReference(from)) {
            const CopiedReference* row = source_->Row(ReferenceTable(from), ReferenceId(cell));
            return Named(cell, table, row ? row->name : std::string(), NameKind::Whole);
        }
        if (from == ColumnType::文本)
            return Named(cell, table, std::string(TrimSpaces(cell)), NameKind::Typed);
        if (TrimSpaces(cell).empty())
            return Emptied(cell);
        return {CellRefusal::NoSuchName, cell};
    }

    // A row ID written without a source: only one the category may name.
    Refusal WrittenRow(std::string& cell, const std::string& table)
    {
        const std::optional<std::int64_t> id = WrittenId(cell);
        if (TrimSpaces(cell).empty() || id == 0)
            return Emptied(cell);
        const std::optional<BookRow> row = id ? RowNow(table, *id) : std::nullopt;
        if (row && MayName(row->category))
            return Kept(cell, *id);
        return {CellRefusal::NoSuchName, cell};
    }

    // A row copied from a column of the same kind. Its ID is kept only while
    // the book at the copy's path still has that row under the copied name,
    // in a category the target may name: the file there may be another book
    // now (copied over it), whose same ID is another row. Otherwise the
    // copied name gives the row.
    Refusal CopiedRow(std::string& cell, const std::string& table)
    {
        const std::int64_t id = ReferenceId(cell);
        if (id <= 0)
            return Emptied(cell);
        const CopiedReference* copied = source_->Row(table, id);
        const std::optional<BookRow> now = sameBook_ ? RowNow(table, id) : std::nullopt;
        if (copied && now && now->name == copied->name && MayName(now->category))
            return Kept(cell, id);
        Refusal named = Named(cell, table, copied ? copied->name : std::string(), NameKind::Whole);
        if (named.why == CellRefusal::NoSuchName && DeletedCustomerOfThisCategory(table, now))
            return Kept(cell, id);
        return named;
    }

    // A customer of the paste's own category that the book at the copy's path
    // no longer has, nor any row of its name (deleted since the copy), keeps
    // its ID: the paste empties such customer cells and says so.
    bool DeletedCustomerOfThisCategory(const std::string& table, const std::optional<BookRow>& now) const
    {
        return table == "客户" && sameBook_ && !now && source_->categoryId == categoryId_;
    }

    static Refusal Kept(std::string& cell, std::int64_t id)
    {
        cell = std::to_string(id);
        return {};
    }

    // The target category's row that a name gives; an empty name gives none.
    Refusal Named(std::string& cell, const std::string& table, const std::string& name, NameKind kind)
    {
        if (name.empty())
            return Emptied(cell);
        auto [found, fresh] = lookups_.try_emplace({table, name, kind});
        if (fresh)
            found->second = kind == NameKind::Whole ? LookupReferenceRowNamed(table, name, categoryId_)
                                                    : LookupReferenceRow(table, name, categoryId_);
        if (!found->second)
            return {CellRefusal::NoSuchName, name};
        cell = std::to_string(*found->second);
        return {};
    }

    bool MayName(int rowCategory) const { return rowCategory == categoryId_ || rowCategory == 0; }

    // A customer or goods row as the open book holds it now.
    std::optional<BookRow> RowNow(const std::string& table, std::int64_t id)
    {
        auto [found, fresh] = rows_.try_emplace({table, id});
        if (fresh) {
            Recordset row = TheBookDatabase().OpenRecordset("select 类别ID, 名称 from " + table + " where ID=?",
                                                            {FieldValue(static_cast<long long>(id))});
            if (!row.Eof())
                found->second = BookRow{static_cast<int>(row.Field("类别ID").ToInteger()), row.Text("名称")};
        }
        return found->second;
    }

    const std::vector<ColumnRecord>& columns_;
    int categoryId_;
    const EntryClipboardSource* source_;
    bool sameBook_;
    std::map<std::pair<std::string, std::int64_t>, std::optional<BookRow>> rows_;
    std::map<std::tuple<std::string, std::string, NameKind>, std::optional<int>> lookups_;
};

} // namespace

std::vector<RefusedCell> TakePastedCells(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns,
                                         int categoryId, const EntryClipboardSource* source)
{
    PastedCells cells(columns, categoryId, source);
    std::vector<RefusedCell> refused;
    for (std::size_t e = 0; e < entries.size(); ++e)
        for (int k = 1; k < static_cast<int>(columns.size()); ++k)
            if (Refusal r = cells.Take(entries[e].Cells[k], k); r.why != CellRefusal::None)
                refused.push_back({e + 1, k, std::move(r.text), r.why});
    return refused;
}

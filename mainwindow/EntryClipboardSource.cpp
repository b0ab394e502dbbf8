/*
 * Describes the selected entries of a page and carries that description through compact JSON and
 * back. The describing step reads names and shown texts from the open book; writing and reading
 * the JSON touch no book. Rows sit in one map keyed by table and ID, split into two JSON objects
 * on writing and merged again on reading. Columns count from 1 in memory but from 0 in the JSON
 * array. Reading yields either a complete source or none.
 */
#include "mainwindow/EntryClipboardSource.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "grid/RowText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


namespace {

// The types whose cells are taken as row IDs; DescribeCopiedEntries gives other columns ID 0 and
// so skips them.
bool IsReference(std::string_view type) { return type == ColumnType::客户 || type == ColumnType::物品; }

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QJsonValue& value) { return value.toString().toStdString(); }

std::optional<std::string> RowName(std::string_view table, std::int64_t id)
{
    // The table name is joined into the SQL because a parameter can stand only for a value; the ID
    // is bound.
    Recordset row = TheBookDatabase().OpenRecordset(std::string("select 名称 from ") + std::string(table) + " where ID=?",
                                                    {FieldValue(static_cast<long long>(id))});
    if (row.Eof())
        return std::nullopt;
    return row.Text("名称");
}

// The rows of one table, by ID: {"3": ["张三", "00003_张三"], ...}.
QJsonObject RowsOf(const EntryClipboardSource& source, std::string_view table)
{
    QJsonObject rows;
    for (const auto& [key, row] : source.rows)
        if (key.first == table)
            rows.insert(QString::number(key.second), QJsonArray{Q(row.name), Q(row.shown)});
    return rows;
}

// Adds the rows of one JSON object to `source` and stops at the first bad one. Rows added before
// it stay there, so the caller must drop `source` on false.
bool ReadRows(const QJsonValue& value, const std::string& table, EntryClipboardSource& source)
{
    if (!value.isObject())
        return false;
    const QJsonObject rows = value.toObject();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        bool whole = false;
        const qlonglong id = it.key().toLongLong(&whole);
        const QJsonArray pair = it.value().toArray();
        // The key "3x" or "0" fails here, and so does a value that is no array: toArray() then
        // gives an empty one, whose size is not 2.
        if (!whole || id <= 0 || pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
            return false;
        source.rows[{table, id}] = CopiedReference{S(pair[0]), S(pair[1])};
    }
    return true;
}

} // namespace

const CopiedReference* EntryClipboardSource::Row(std::string_view table, std::int64_t id) const
{
    const auto found = rows.find({std::string(table), id});
    return found == rows.end() ? nullptr : &found->second;
}

EntryClipboardSource DescribeCopiedEntries(const std::vector<EntryRecord>& page,
                                           const std::vector<ColumnRecord>& columns, int categoryId)
{
    EntryClipboardSource source;
    source.book = TheBookDatabase().Path();
    source.categoryId = categoryId;
    source.columnTypes.resize(columns.size());
    for (std::size_t k = 1; k < columns.size(); ++k)
        source.columnTypes[k] = columns[k].类型;
    BookNameLookup names;
    for (std::size_t row = 1; row < page.size(); ++row) {
        if (!page[row].Selected)
            continue;
        for (std::size_t k = 1; k < columns.size(); ++k) {
            const std::string& type = columns[k].类型;
            const std::int64_t id = IsReference(type) ? ReferenceId(page[row].Cells.View(static_cast<int>(k))) : 0;
            const std::pair<std::string, std::int64_t> key{ReferenceTable(type), id};
            // A row already described is not read from the book again, however many cells name it.
            // One that was not found is not remembered, so it is looked up anew for each cell.
            if (id <= 0 || source.rows.contains(key))
                continue;
            if (const std::optional<std::string> name = RowName(key.first, id))
                source.rows[key] = CopiedReference{
                    *name, type == ColumnType::客户 ? names.CustomerText(id) : names.GoodsText(id)};
        }
    }
    return source;
}

std::string WriteEntryClipboardSource(const EntryClipboardSource& source)
{
    QJsonArray types;
    for (std::size_t k = 1; k < source.columnTypes.size(); ++k)
        types.append(Q(source.columnTypes[k]));
    const QJsonObject root{{"book", Q(source.book)},
                           {"category", source.categoryId},
                           {"types", types},
                           {"customers", RowsOf(source, "客户")},
                           {"goods", RowsOf(source, "物品")}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<EntryClipboardSource> ReadEntryClipboardSource(std::string_view data, int columnCount)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(data.data(), static_cast<qsizetype>(data.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonArray types = root["types"].toArray();
    // A missing key gives an undefined value, which fails these checks too. With 5 types for 6
    // columns the source is refused, so types[k - 1] below stays in range.
    if (!root["book"].isString() || !root["category"].isDouble() || types.size() != columnCount)
        return std::nullopt;
    EntryClipboardSource source;
    source.book = S(root["book"]);
    source.categoryId = root["category"].toInt();
    source.columnTypes.resize(static_cast<std::size_t>(columnCount) + 1);
    for (int k = 1; k <= columnCount; ++k) {
        if (!types[k - 1].isString())
            return std::nullopt;
        source.columnTypes[static_cast<std::size_t>(k)] = S(types[k - 1]);
    }
    // Both objects must be present, though either may be empty: RowsOf writes {} when no row of
    // its table was named.
    if (!ReadRows(root["customers"], "客户", source) || !ReadRows(root["goods"], "物品", source))
        return std::nullopt;
    return source;
}

/*
 * Fills a second table beside the old one, then lets it take the old one's place. One list of kept
 * fields drives the column lists of both the SELECT and the INSERT, so the two statements stay in
 * step by position. The counter's sequence is read first and put back last, because dropping and
 * renaming tables changes what SQLite remembers of it.
 */
#include "core/storage/ColumnRebuild.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/JetConvert.h"
#include "core/storage/Transaction.h"

#include <optional>

namespace {

// Gives no value both when the database has no sqlite_sequence table (SQLite makes it with the
// first AUTOINCREMENT table) and when `table` has no row in it. The first case needs the probe:
// preparing a query on a missing table fails.
std::optional<std::int64_t> CounterSequence(BookDatabase& db, const std::string& table)
{
    {
        SqlStatement probe = db.Prepare("SELECT count(*) FROM sqlite_master WHERE name='sqlite_sequence'");
        if (!probe.Step() || probe.ColumnInteger(0) == 0)
            return std::nullopt;
    }
    SqlStatement st = db.Prepare("SELECT seq FROM sqlite_sequence WHERE name=?");
    st.BindAll({FieldValue(table)});
    if (!st.Step())
        return std::nullopt;
    return st.ColumnInteger(0);
}

} // namespace

void RebuildTable(BookDatabase& db, const TableDef& from, const TableDef& to)
{
    Transaction transaction(db);
    // Read before the drop: SQLite deletes a table's sqlite_sequence row together with the table.
    const std::optional<std::int64_t> sequence = CounterSequence(db, from.name);

    TableDef building = to;
    building.name = "~rebuild~" + from.name;
    db.RunSql("DROP TABLE IF EXISTS " + QuoteSqlName(building.name));
    db.RunSql(CreateTableSql(building));

    // Kept fields, by their position in the old table.
    std::vector<std::pair<int, const FieldDef*>> kept;
    // From (ID, A, B) to (ID, B, C), with ID the counter, only B is kept, as the pair (2, B): the
    // statements read rowid and B and write rowid and B. A is lost and C is not named in the
    // INSERT.
    for (const FieldDef& target : to.fields) {
        if (target.type.counter)
            continue; // the counter is the row ID, copied as such
        for (std::size_t i = 0; i < from.fields.size(); ++i)
            if (SameName(from.fields[i].name, target.name))
                kept.emplace_back(static_cast<int>(i), &target);
    }
    std::string select = "SELECT rowid";
    std::string insert = "INSERT INTO " + QuoteSqlName(building.name) + " (rowid";
    std::string values = "?";
    for (const auto& [index, target] : kept) {
        select += "," + QuoteSqlName(from.fields[index].name);
        insert += "," + QuoteSqlName(target->name);
        values += ",?";
    }
    select += " FROM " + QuoteSqlName(from.name);
    insert += ") VALUES (" + values + ")";

    SqlStatement reader = db.Prepare(select);
    SqlStatement writer = db.Prepare(insert);
    while (reader.Step()) {
        writer.Bind(1, FieldValue(static_cast<long long>(reader.ColumnInteger(0))));
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const FieldDef& old = from.fields[kept[k].first];
            // Result columns count from 0 and parameters from 1, and the row ID comes first in
            // both: kept field 0 is column 1 and parameter 2.
            const FieldValue value = reader.Column(static_cast<int>(k) + 1, old.type.dao);
            writer.Bind(static_cast<int>(k) + 2, ConvertForField(value, kept[k].second->type, kept[k].second->name));
        }
        writer.Run();
        writer.Reset();
    }

    db.RunSql("DROP TABLE " + QuoteSqlName(from.name));
    db.RunSql("ALTER TABLE " + QuoteSqlName(building.name) + " RENAME TO " + QuoteSqlName(to.name));
    if (sequence) {
        // IDs are never reused: the new table continues the old counter.
        db.RunSql("UPDATE sqlite_sequence SET seq=? WHERE name=? AND seq<?",
                  {FieldValue(static_cast<long long>(*sequence)), FieldValue(to.name),
                   FieldValue(static_cast<long long>(*sequence))});
        // Copying IDs up to 47 leaves an AUTOINCREMENT counter at 47; an old counter of 50 raises
        // it, so the next ID is 51. No change can mean that the counter is already there, or that
        // an empty table has no row yet; only the second needs the INSERT.
        if (db.Changes() == 0 && !CounterSequence(db, to.name))
            db.RunSql("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)",
                      {FieldValue(to.name), FieldValue(static_cast<long long>(*sequence))});
    }
    transaction.Commit();
}

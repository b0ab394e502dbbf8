/*
 * Turns a typed key into SQL with "?" placeholders, runs it on the book database and copies the
 * rows into a list of candidates. Customer and goods lookups share one row reader, which keeps
 * each row's ID beside its display text. Text lookups try several patterns against two tables in
 * turn, and the second result is merged into the first without repeats. Values are bound by
 * position, so each must be added in the order its "?" appears in the text.
 */
#include "pages/CandidateQuery.h"

#include "core/Currency.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"
#include "pages/FilterQuery.h"
#include "pages/PageState.h"

#include <QString>

#include <cstdio>
#include <string>

namespace {

bool IsCustomer(std::string_view columnType) { return columnType == ColumnType::客户; }

// The decimal text of a key's leading number ("0" when it has none).
std::string LeadingNumberText(std::string_view text)
{
    // Going through a number drops leading zeros: "0012" becomes "12", which can then match the
    // unpadded 编号.
    const auto value = Currency::fromDouble(Val(text));
    return value ? value->toText() : "0";
}

std::vector<Candidate> ReadReferenceRows(std::string_view columnType, Recordset rows)
{
    std::vector<Candidate> items;
    for (; !rows.Eof(); rows.MoveNext())
        items.push_back({ReferenceItemText(columnType, rows.Field("编号").ToInteger(), rows.Text("名称")),
                         rows.Field("ID").ToInteger()});
    return items;
}

// Holds one "?", so the category ID must be bound at this point in the value order.
std::string CategoryTest() { return "(类别ID=0 or 类别ID=?)"; }

// "(<field> like ? or <field> like ? ...)" with one pattern value per pattern.
SqlFragment BeginsWithAny(const std::string& field, const std::vector<std::string>& patterns)
{
    // Needs at least one pattern, or the SQL would contain an empty "()"; CandidatePatterns always
    // supplies the key itself. The field name goes into the text as given, so a caller quotes it
    // where needed.
    SqlFragment test{"(", {}};
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        test.Append((i ? " or " : "") + field + " like ?");
        test.values.push_back(FieldValue(LikeBeginsWith(patterns[i])));
    }
    test.Append(")");
    return test;
}

void AddColumnValues(std::vector<Candidate>& items, Recordset rows, const std::string& field)
{
    for (; !rows.Eof(); rows.MoveNext())
        AddUnlessOffered(items, rows.Text(field));
}

} // namespace

std::string ReferenceItemText(std::string_view columnType, std::int64_t number, std::string_view name)
{
    char digits[32];
    // The width is a minimum: customer 123456 keeps all six digits. The cast makes the argument
    // fit %lld whatever type std::int64_t is.
    std::snprintf(digits, sizeof digits, IsCustomer(columnType) ? "%05lld" : "%04lld", static_cast<long long>(number));
    return std::string(digits) + "_" + std::string(name);
}

std::vector<Candidate> ReferenceCandidates(std::string_view columnType, std::int32_t categoryId, std::string_view key)
{
    const std::size_t underscore = key.find('_');
    // "0012_螺丝" gives "0012" and "螺丝"; without "_" the whole key serves as both number and name.
    // The two tests are joined by "or", so either one matching is enough.
    const std::string_view numberPart = underscore == std::string_view::npos ? key : key.substr(0, underscore);
    const std::string_view namePart = underscore == std::string_view::npos ? key : key.substr(underscore + 1);
    const std::string query = "select * from " + JetName(ReferenceTable(columnType)) + " where " + CategoryTest()
        + " and (编号 like ? or 名称 like ?)";
    return ReadReferenceRows(columnType,
                             TheBookDatabase().OpenRecordset(query, {FieldValue(categoryId),
                                                                     FieldValue(LikeBeginsWith(LeadingNumberText(numberPart))),
                                                                     FieldValue(LikeBeginsWith(namePart))}));
}

std::vector<Candidate> AllReferenceCandidates(std::string_view columnType, std::int32_t categoryId)
{
    const std::string query = "select * from " + JetName(ReferenceTable(columnType)) + " where " + CategoryTest();
    return ReadReferenceRows(columnType, TheBookDatabase().OpenRecordset(query, {FieldValue(categoryId)}));
}

std::vector<std::string> CandidatePatterns(std::string_view key)
{
    std::vector<std::string> patterns{std::string(key)};
    const int length = CharCount(key);
    // For "螺丝钉" (3 characters) 4 and 3 are skipped, then 2 starts at position 2 ("丝钉") and 1 at
    // position 3 ("钉"). An empty key yields only itself.
    for (int last = 4; last >= 1; --last)
        if (last < length)
            patterns.push_back(CharMid(key, length - last + 1));
    return patterns;
}

bool AddUnlessOffered(std::vector<Candidate>& items, const std::string& value)
{
    // The test runs one way: an offered "abcd" keeps out "ABC", but an offered "abc" still lets
    // "abcd" in.
    const QString wanted = QString::fromStdString(value);
    for (const Candidate& item : items)
        if (QString::fromStdString(item.text).startsWith(wanted, Qt::CaseInsensitive))
            return false;
    items.push_back({value, 0});
    return true;
}

std::vector<Candidate> TextCandidates(std::int32_t categoryId, const ColumnRecord& column, std::string_view key,
                                      int newest)
{
    const std::vector<std::string> patterns = CandidatePatterns(key);
    std::vector<Candidate> items;

    SqlFragment texts{"select top " + std::to_string(newest) + " * from " + JetName(BookSchema::侯选文本) + " where " + CategoryTest()
                          + " and ",
                      {FieldValue(categoryId)}};
    texts.Append(BeginsWithAny("内容", patterns));
    texts.Append(" order by id desc");
    // Added without the repeat check, which applies only to the column values below.
    for (Recordset rows = TheBookDatabase().OpenRecordset(texts.text, texts.values); !rows.Eof(); rows.MoveNext())
        items.push_back({rows.Text("内容"), 0});

    const std::string field = JetName(column.栏目名);
    SqlFragment earlier{"select top " + std::to_string(newest) + " " + field + " from "
                            + EntryTableName(categoryId),
                        {}};
    const SqlFragment where = PageWhere();
    // A non-empty page condition is appended straight after the table name, so it must bring its
    // own "where". Its values come before the patterns, matching the placeholders.
    if (where.empty()) {
        earlier.Append(" where ");
    } else {
        earlier.Append(where);
        earlier.Append(" and ");
    }
    earlier.Append(BeginsWithAny(field, patterns));
    earlier.Append(" order by id desc");
    // The limit counts rows before repeats are dropped, so fewer than `newest` values may be
    // added. The recordset is read by the plain column name, not the quoted one.
    AddColumnValues(items, TheBookDatabase().OpenRecordset(earlier.text, earlier.values), column.栏目名);
    return items;
}

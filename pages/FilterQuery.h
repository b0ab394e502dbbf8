#pragma once
// Turning a page's filter text into the query on its category's entry table,
// in the Jet SQL the book layer takes (so that other windows can extend the
// page's WHERE part with conditions of their own). Every keyword, number and
// date of the filter becomes a bound parameter; column names come only from
// the category's columns, in brackets, so no text a user typed ever becomes
// part of the SQL.
#include "core/storage/BookSchema.h"
#include "pages/PageModel.h"
#include "pages/SqlFragment.h"

#include <QDate>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// LIKE patterns that take the keyword as plain text: "*", "?", "#" and "["
// in it match only themselves.
std::string LikeContains(std::string_view keyword);
std::string LikeBeginsWith(std::string_view keyword);

// The row IDs a name lookup of a customer, goods or user condition finds:
// the lookup is "SELECT ID FROM <table> WHERE <condition>".
using LookupRowIds = std::function<std::vector<std::int32_t>(const SqlFragment& lookupQuery)>;

// The order of a page without a sort: the book's, by row ID.
inline constexpr std::string_view RowIdOrder = " ORDER BY ID ASC";

struct PageQuery {
    enum class Kind {
        NoQuery,   // the page stays empty
        AllLive,   // every live entry ("全部的帐目", "无客户栏目，打开所有帐目", or "全部的帐目" sorted)
        LastThree, // "添加帐目": of the live entries only the last three
        Conditions // live entries that meet `condition`
    };
    Kind kind = Kind::NoQuery;
    SqlFragment condition;   // without the status test and without brackets
    std::string orderBy;     // " ORDER BY ..." (always ends with the ID)
    // The filter names something the book cannot answer (a number or date
    // that is none, a sort on a column without a field): as with a query the
    // database refuses, the page stays empty.
    bool refused = false;
    // The first column the filter names (in a condition read, or as its sort
    // column) that the category does not have: renamed or deleted since the
    // filter was stored. Empty when there is none.
    std::string missingColumn;
};

struct FilterQueryContext {
    std::int32_t categoryId = 0;
    const std::vector<ColumnRecord>* columns = nullptr; // ColumnAttributes of the category
    QDate today;
    LookupRowIds lookupRowIds;
};

// Reads the filter text as the page loader does. A condition on a customer,
// goods or user column names the records its lookup finds now by their row
// IDs: the page goes on selecting the same entries when another computer
// renames one of those records (the checks of the page's writes and undos
// compare the book's rows the page selects with the rows it shows).
PageQuery BuildPageQuery(const std::string& filter, const FilterQueryContext& context);

// The pieces of the page's SQL for a query: the table name, the WHERE
// part (" WHERE 状态<200" and the condition in brackets) and the whole query.
using BookSchema::EntryTableName;
SqlFragment PageWhereOf(const PageQuery& query);
SqlFragment PageSelectOf(const PageQuery& query, std::int32_t categoryId);
SqlFragment PageCountOf(const PageQuery& query, std::int32_t categoryId);

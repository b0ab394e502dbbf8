#include "pages/ReferenceLookup.h"

#include "core/TrimBlanks.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

// The categories asked, in order: the entry's own, then every category.
std::vector<int> CategoriesAsked(int categoryId)
{
    return categoryId == 0 ? std::vector<int>{0} : std::vector<int>{categoryId, 0};
}

std::optional<int> FirstId(std::string_view table, const std::string& condition, std::vector<FieldValue> params)
{
    Recordset match = TheBookDatabase().OpenRecordset(
        "select ID from " + JetName(table) + " where 类别ID=? and (" + condition + ") order by ID", std::move(params));
    if (match.Eof())
        return std::nullopt;
    return static_cast<int>(match.Field("ID").ToInteger());
}

// The number a text before "_" writes ("0012", "-3"); nullopt for any other
// text, which then names no number ("A" in "A_B").
std::optional<long long> WholeNumber(std::string_view text)
{
    text = TrimSpaces(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> RowNamed(std::string_view table, std::string_view name, int categoryId)
{
    return FirstId(table, "名称=?", {FieldValue(categoryId), FieldValue(name)});
}

std::optional<int> RowNumbered(std::string_view table, long long number, int categoryId)
{
    return FirstId(table, "编号=?", {FieldValue(categoryId), FieldValue(number)});
}

std::optional<int> RowNumberedAndNamed(std::string_view table, long long number, std::string_view name,
                                       int categoryId)
{
    return FirstId(table, "编号=? and 名称=?", {FieldValue(categoryId), FieldValue(number), FieldValue(name)});
}

// The first category asked that has a row `find` finds there.
template <typename Find>
std::optional<int> InCategoriesAsked(int categoryId, Find find)
{
    for (int category : CategoriesAsked(categoryId))
        if (const auto id = find(category))
            return id;
    return std::nullopt;
}

// The row named so for an entry of the category: its own, else one of 类别ID 0.
std::optional<int> RowNamedForCategory(std::string_view table, std::string_view name, int categoryId)
{
    return InCategoriesAsked(categoryId, [&](int c) { return RowNamed(table, name, c); });
}

// "number_name": the row both name; else the one row either names. A number
// and a name that name two different rows name none: taking either would
// store a row the user may not have meant.
std::optional<int> RowOfNumberAndName(std::string_view table, long long number, std::string_view name,
                                      int categoryId)
{
    const auto both = InCategoriesAsked(categoryId, [&](int c) { return RowNumberedAndNamed(table, number, name, c); });
    if (both)
        return both;
    const auto byNumber = InCategoriesAsked(categoryId, [&](int c) { return RowNumbered(table, number, c); });
    const auto byName = RowNamedForCategory(table, name, categoryId);
    if (byNumber && byName && *byNumber != *byName)
        return std::nullopt;
    return byNumber ? byNumber : byName;
}

} // namespace

std::optional<int> LookupReferenceRowNamed(std::string_view table, std::string_view name, int categoryId)
{
    return RowNamedForCategory(table, name, categoryId);
}

std::optional<int> LookupReferenceRow(std::string_view table, std::string_view typed, int categoryId)
{
    if (const auto whole = LookupReferenceRowNamed(table, typed, categoryId))
        return whole;
    const std::size_t underscore = typed.find('_');
    if (underscore == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = typed.substr(underscore + 1);
    if (const auto number = WholeNumber(typed.substr(0, underscore)))
        return RowOfNumberAndName(table, *number, name, categoryId);
    return RowNamedForCategory(table, name, categoryId);
}

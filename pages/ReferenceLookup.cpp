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

std::optional<int> RowNumberedOrNamed(std::string_view table, std::string_view typed, std::size_t underscore,
                                      int categoryId)
{
    const std::string_view name = typed.substr(underscore + 1);
    if (const auto number = WholeNumber(typed.substr(0, underscore)))
        return FirstId(table, "编号=? or 名称=?", {FieldValue(categoryId), FieldValue(*number), FieldValue(name)});
    return RowNamed(table, name, categoryId);
}

} // namespace

std::optional<int> LookupReferenceRow(std::string_view table, std::string_view typed, int categoryId)
{
    for (int category : CategoriesAsked(categoryId))
        if (const auto id = RowNamed(table, typed, category))
            return id;
    const std::size_t underscore = typed.find('_');
    if (underscore == std::string_view::npos)
        return std::nullopt;
    for (int category : CategoriesAsked(categoryId))
        if (const auto id = RowNumberedOrNamed(table, typed, underscore, category))
            return id;
    return std::nullopt;
}

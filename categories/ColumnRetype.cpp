#include "categories/ColumnRetype.h"

#include "categories/ColumnTypes.h"
#include "core/TrimBlanks.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/BookSchema.h"
#include "core/storage/JetConvert.h"
#include "core/storage/JetSql.h"
#include "core/storage/Recordset.h"
#include "core/storage/TableDef.h"
#include "pages/EntryCellDoor.h"
#include "pages/PageModel.h"
#include "pages/ReferenceLookup.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

bool IsReferenceType(std::string_view type) { return type == ColumnType::客户 || type == ColumnType::物品; }

std::string EntryTable(int categoryId) { return BookSchema::EntryTableName(categoryId); }

// The names of one customer or goods table by row ID, read once.
std::map<std::int64_t, std::string> ReferenceNames(std::string_view type)
{
    std::map<std::int64_t, std::string> names;
    Recordset rs = TheBookDatabase().OpenRecordset("select ID, 名称 from " + JetName(ReferenceTable(type)));
    for (; !rs.Eof(); rs.MoveNext())
        names.emplace(rs.Field(0).ToInteger(), rs.Field(1).ToText());
    return names;
}

// One stored value of a column of the category converted to the new type;
// throws BookError when it does not convert.
class CellRetype {
public:
    CellRetype(int categoryId, std::string field, const std::string& fromType, const std::string& toType)
        : categoryId_(categoryId), field_(std::move(field)), fromType_(fromType), toType_(toType),
          target_(FieldTypeOfWord(ColumnTypeDdl(toType)))
    {
        if (IsReferenceType(fromType_))
            names_ = ReferenceNames(fromType_);
    }

    // The value as the page shows it: a customer or goods by its name.
    FieldValue Shown(const FieldValue& stored) const
    {
        if (!IsReferenceType(fromType_) || stored.IsNull())
            return stored;
        const auto name = names_.find(stored.ToInteger());
        return name == names_.end() || name->second.empty() ? FieldValue() : FieldValue(name->second);
    }

    // The converted value passes the door of an entry's cells for its new
    // type (EntryCellDoor.h): a number past the range is refused as a cell
    // typed with it would be (EntryCellRefused is a BookError).
    FieldValue operator()(const FieldValue& stored) const
    {
        const FieldValue shown = Shown(stored);
        if (!IsReferenceType(toType_)) {
            FieldValue converted = ConvertForField(shown, target_, field_);
            AdmitEntryField(toType_, field_, converted);
            return converted;
        }
        if (shown.IsNull())
            return {};
        const std::string text(TrimSpaces(ConvertForField(shown, *ParseJetType("TEXT(200)"), field_).ToText()));
        if (text.empty())
            return {};
        const std::optional<int> id = LookupReferenceRow(ReferenceTable(toType_), text, categoryId_);
        if (!id)
            ThrowBookError(JetError::ConversionError, field_);
        return FieldValue(*id);
    }

private:
    int categoryId_;
    std::string field_;
    std::string fromType_, toType_;
    JetType target_;
    std::map<std::int64_t, std::string> names_;
};

Recordset ReadColumnValues(int categoryId, const std::string& field)
{
    return TheBookDatabase().OpenRecordset("select ID, " + JetName(field) + " from " + JetName(EntryTable(categoryId))
                                           + " order by ID");
}

} // namespace

bool EntryTableHasField(int categoryId, const std::string& field)
{
    BookDatabase& db = TheBookDatabase();
    const std::string table = EntryTable(categoryId);
    return db.TableExists(table) && db.GetTableDef(table).Find(field) != nullptr;
}

JetType FieldTypeOfWord(const std::string& word)
{
    const auto type = ParseJetType(word);
    if (!type)
        throw std::invalid_argument("未知的字段类型：" + word);
    return *type;
}

std::optional<UnconvertibleCell> FirstUnconvertibleCell(int categoryId, const std::string& field,
                                                        const std::string& fromType, const std::string& toType)
{
    if (ColumnTypeDdl(toType).empty() || !EntryTableHasField(categoryId, field))
        return std::nullopt;
    const CellRetype retype(categoryId, field, fromType, toType);
    for (Recordset rs = ReadColumnValues(categoryId, field); !rs.Eof(); rs.MoveNext()) {
        try {
            retype(rs.Field(1));
        } catch (const BookError&) {
            return UnconvertibleCell{static_cast<int>(rs.Field(0).ToInteger()), retype.Shown(rs.Field(1)).ToText()};
        }
    }
    return std::nullopt;
}

void RetypeColumnField(int categoryId, const std::string& field, const std::string& fromType, const std::string& toType)
{
    BookDatabase& db = TheBookDatabase();
    const std::string table = EntryTable(categoryId);
    const JetType target = FieldTypeOfWord(ColumnTypeDdl(toType));
    if (!IsReferenceType(fromType) && !IsReferenceType(toType)) {
        db.AlterFieldType(table, field, target);
        return;
    }
    // The values are converted here, where the names are known; the field
    // is emptied for the change of type and takes them back after it.
    std::vector<std::pair<int, FieldValue>> values;
    const CellRetype retype(categoryId, field, fromType, toType);
    for (Recordset rs = ReadColumnValues(categoryId, field); !rs.Eof(); rs.MoveNext())
        if (FieldValue value = retype(rs.Field(1)); !value.IsNull())
            values.emplace_back(static_cast<int>(rs.Field(0).ToInteger()), std::move(value));
    db.Execute("UPDATE " + JetName(table) + " SET " + JetName(field) + "=NULL");
    db.AlterFieldType(table, field, target);
    for (const auto& [id, value] : values)
        db.Execute("UPDATE " + JetName(table) + " SET " + JetName(field) + "=? WHERE ID=?", {value, FieldValue(id)});
}

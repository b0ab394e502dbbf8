/*
 * Joins the fields of each remaining row into one text, with "|" after every field, as in "1|大米|".
 */
#include "support/RowTexts.h"

#include "core/storage/Recordset.h"

std::vector<std::string> RowTexts(Recordset& rs)
{
    std::vector<std::string> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        std::string row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row += rs.Field(i).ToText() + "|";
        rows.push_back(row);
    }
    return rows;
}

/*
 * Reads and writes the tables 类别 and 侯选文本 through the shared book database, with no copy of the
 * rows kept between calls. Adding and changing store the text exactly as it is passed: neither
 * cleans it nor looks for a duplicate, so a caller that wants this has to call CleanCandidateText
 * and CandidateTextExists first.
 */
#include "entryaids/CandidateTextStore.h"

#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <algorithm>

std::string CleanCandidateText(std::string_view typed)
{
    std::string text(typed);
    text.erase(std::remove(text.begin(), text.end(), '\\'), text.end());
    // Trimmed before the cut, so leading blanks do not use up any of the 25 characters.
    return CharLeft(TrimSpaces(text), CandidateTextMaxLength);
}

std::vector<CandidateCategory> CandidateCategories()
{
    std::vector<CandidateCategory> categories;
    Recordset rs = TheBookDatabase().OpenRecordset("select ID, 名称 from 类别 order by ID");
    for (; !rs.Eof(); rs.MoveNext())
        categories.push_back({static_cast<int>(rs.Field("ID").ToInteger()), rs.Text("名称")});
    return categories;
}

std::vector<CandidateText> CandidateTextsOf(int categoryId)
{
    std::vector<CandidateText> texts;
    Recordset rs = TheBookDatabase().OpenRecordset("select ID, 内容 from 侯选文本 where 类别ID=? order by ID",
                                                   {FieldValue(categoryId)});
    for (; !rs.Eof(); rs.MoveNext())
        texts.push_back({static_cast<int>(rs.Field("ID").ToInteger()), rs.Text("内容")});
    return texts;
}

bool CandidateTextExists(const std::string& text, int categoryId)
{
    // Looks in the given category alone: a text kept under 0 does not count as present in category
    // 3.
    Recordset rs = TheBookDatabase().OpenRecordset("select ID from 侯选文本 where 内容=? and 类别ID=?",
                                                   {FieldValue(text), FieldValue(categoryId)});
    return !rs.Eof();
}

int AddCandidateText(const std::string& text, int categoryId)
{
    BookDatabase& db = TheBookDatabase();
    db.Execute("insert into 侯选文本 (内容, 类别ID) values (?, ?)", {FieldValue(text), FieldValue(categoryId)});
    // Has to follow the insert directly, as another insert through this database would replace the
    // ID.
    return static_cast<int>(db.LastInsertRowId());
}

bool ChangeCandidateText(int id, const std::string& text)
{
    return TheBookDatabase().Execute("update 侯选文本 set 内容=? where ID=?", {FieldValue(text), FieldValue(id)}) > 0;
}

void DeleteCandidateText(int id)
{
    TheBookDatabase().Execute("delete from 侯选文本 where ID=?", {FieldValue(id)});
}

/*
 * Runs a conversion in the scratch folder and reads the converted book back as text for
 * comparison. Reading goes through the one global book database: it is opened, each recordset is
 * read to its end and closed, and the database is closed before the rows are returned. A test
 * therefore must not expect its own open book to survive a call to Rows or WholeBook.
 */
#include "ConversionTestSupport.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"

#include <algorithm>
#include <filesystem>

// Closes the global database even when a test ended early, so the next one starts without an open
// book.
void ConversionTest::TearDown() { CloseBookDatabase(); }

ConversionResult ConversionTest::Convert(const std::string& name, const ConversionOptions& options)
{
    return 升级帐本(folder, name, display, options);
}

std::vector<std::string> ConversionTest::FolderNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder)))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ConversionTest::PromptTexts()
{
    std::vector<std::string> texts;
    for (const MessageRequest& request : messages->shown)
        texts.push_back(request.text);
    return texts;
}

std::vector<std::vector<std::string>> ConversionTest::Rows(const std::string& table,
                                                           const std::vector<std::string>& fields,
                                                           const std::string& order, const std::string& book)
{
    std::vector<std::vector<std::string>> rows;
    EXPECT_EQ(OpenBookDatabase(Path(book), BookSchema::BookPassword()), 0);
    // The failed open is already recorded by the EXPECT; returning no rows lets the test go on to
    // its own checks.
    if (!TheBookDatabase().IsOpen())
        return rows;
    // Brackets quote the table and field names. The order field is needed for a repeatable result.
    Recordset r = TheBookDatabase().OpenRecordset("select * from [" + table + "] order by [" + order + "]");
    for (; !r.Eof(); r.MoveNext()) {
        std::vector<std::string> row;
        for (const std::string& field : fields)
            row.push_back(r.Field(field).ToText());
        rows.push_back(row);
    }
    r.Close();
    CloseBookDatabase();
    return rows;
}

std::map<std::string, std::vector<std::vector<std::string>>> ConversionTest::WholeBook(const std::string& book)
{
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    EXPECT_EQ(OpenBookDatabase(Path(book), BookSchema::BookPassword()), 0);
    if (!TheBookDatabase().IsOpen())
        return tables;
    for (const std::string& table : TheBookDatabase().TableNames()) {
        Recordset r = TheBookDatabase().OpenRecordset("select * from [" + table + "]");
        auto& rows = tables[table];
        std::vector<std::string> header;
        for (int f = 0; f < r.FieldCount(); ++f)
            header.push_back(r.FieldName(f));
        // The column names come first, so a table without rows still shows its structure in the
        // comparison.
        rows.push_back(header);
        for (; !r.Eof(); r.MoveNext()) {
            std::vector<std::string> row;
            for (int f = 0; f < r.FieldCount(); ++f)
                row.push_back(r.Field(f).ToText());
            // Every conversion makes a book of its own: the identity and the state mark differ by design.
            if (table == "配置" && row.size() == 2 && row[0] == BookSchema::SettingKey::Identity)
                row[1] = "<identity>";
            // Matched by the key in the first column; replacing the value rather than dropping the
            // row still shows that the setting exists.
            if (table == "配置" && row.size() == 2 && row[0] == BookSchema::SettingKey::StateMark)
                row[1] = "<state>";
            rows.push_back(row);
        }
        r.Close();
    }
    CloseBookDatabase();
    return tables;
}

// After a field is renamed, the errors of its checks name it by its new name,
// and its values stay.
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookError.h"
#include "core/storage/Recordset.h"
#include "support/FixtureBook.h"

#include <gtest/gtest.h>

namespace {

class RenamedFieldErrorsTest : public FixtureBookTest {};

TEST_F(RenamedFieldErrorsTest, ErrorsNameTheFieldByItsPresentName)
{
    // Each update uses the new name and a value that the field's check refuses, so the error text
    // comes from a check that existed before the rename.
    const struct {
        const char* old;
        const char* renamed;
        std::string update; // a value the field refuses
        int error;
    } cases[] = {
        {"摘要", "说明", "UPDATE [1] SET [说明]='" + std::string(201, 'x') + "' WHERE ID=1", JetError::FieldTooSmall},
        {"收入", "进项", "UPDATE [1] SET [进项]=[进项]*1.5 WHERE ID=9", JetError::ConversionError},
        {"支出", "出项", "UPDATE [1] SET [出项]='很多' WHERE ID=2", JetError::ConversionError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renamed);
        // The renames add up in one book: the third case runs with the first two fields already
        // renamed.
        RenameField("1", c.old, c.renamed);
        try {
            TheBookDatabase().Execute(c.update);
            // Reached when nothing was thrown; it records the failure and lets the remaining
            // fields be tried.
            ADD_FAILURE() << "the value was taken";
        } catch (const BookError& error) {
            EXPECT_EQ(error.number(), c.error) << error.what();
            const std::string text = error.what();
            EXPECT_NE(text.find(c.renamed), std::string::npos) << text;
            // A message with the old name would point to a field the book no longer has.
            EXPECT_EQ(text.find(c.old), std::string::npos) << text;
        }
    }
    // Reopening makes the reads below come from the stored book. 期初 in row 1 also shows that the
    // refused 201 characters were not kept.
    book.Close();
    book.Open();
    Recordset first = TheBookDatabase().OpenRecordset("select * from [1] where ID=1");
    EXPECT_EQ(first.Text("说明"), "期初");
    EXPECT_EQ(first.Field("进项").ToCurrency(), Currency::fromInteger(1000));
    first.Close();
    Recordset all = TheBookDatabase().OpenRecordset("select * from [1]");
    EXPECT_EQ(all.RecordCount(), 9);
}

} // namespace

// A write that fails part-way (a trigger in the book refuses one row) leaves
// the book's rows, the page and the undo history as they were, and is reported.
#include "EntryCommandsFixture.h"

#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "grid/PageEditing.h"
#include "pages/PageState.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>

#include <gtest/gtest.h>

namespace {

TEST_F(EntryCommandsTest, AWriteFailingPartWayLeavesBookPageAndUndoAsTheyWere)
{
    ReplaceDailyEntries({11, 12, 13, 14, 15});
    Open();
    SwitchOn();
    Select({3});
    Menu("帐目上移");
    Shortcut(Qt::Key_Z); // a step to redo, which no failed command may drop
    ASSERT_EQ(RedoCount, 1);
    OpenEditor(3, 2);
    Shortcut(Qt::Key_E);
    Select({1, 2}); // copied for the paste
    Menu("帐目复制");

    const struct {
        const char* what;
        const char* trigger; // the failing row's condition
        std::vector<int> selected;
        const char* command;
    } cases[] = {
        {"insert", "BEFORE UPDATE ON \"1\" WHEN OLD.ID = 13", {}, "帐目插入"},
        {"delete", "BEFORE UPDATE ON \"1\" WHEN OLD.ID = 14", {2, 4}, "帐目删除"},
        {"paste", "BEFORE INSERT ON \"1\" WHEN NEW.摘要 = '第12条'", {}, "帐目粘贴"},
        {"status", "BEFORE UPDATE ON \"1\" WHEN OLD.ID = 14", {2, 4}, "帐目注销"},
        {"move", "BEFORE UPDATE ON \"1\" WHEN OLD.ID = 14", {4, 5}, "帐目上移"},
    };
    for (const auto& c : cases) {
        for (int row = 1; row <= EntryCount(); ++row)
            PageEntries[row].Selected = FlagFalse;
        for (int row : c.selected)
            PageEntries[row].Selected = FlagTrue;
        TheBookDatabase().RunSql(std::string("CREATE TRIGGER 失败 ") + c.trigger +
                                 " BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
        const PageAndBook before = TakePageAndBook();
        ClearRecordedErrorReports();
        Menu(c.command);
        EXPECT_TRUE(TakePageAndBook() == before) << c.what;
        EXPECT_EQ(RedoCount, 1) << c.what;
        ASSERT_EQ(RecordedErrorReports().size(), 1u) << c.what;
        EXPECT_NE(RecordedErrorReports()[0].reason.find("磁盘已满"), std::string::npos) << c.what;
        TheBookDatabase().RunSql("DROP TRIGGER 失败");
    }
    // The book takes the same commands once it can.
    Menu("帐目上移");
    EXPECT_EQ(BookField("1", 13, "摘要"), "第14条");
}

} // namespace

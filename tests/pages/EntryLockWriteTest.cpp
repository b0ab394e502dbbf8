// The row writer judges a protection by the row as the book holds it, at
// the write: a protected entry takes no cell from anyone, and its status is
// changed only by a user whose level reaches it, whether or not the page has
// seen the protection (another computer may have set it just before).
#include "EditablePage.h"

#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Transaction.h"
#include "pages/EntryLock.h"
#include "pages/PageOrder.h"
#include "pages/PageState.h"
#include "pages/RowFields.h"
#include "pages/RowWrite.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace DailyColumn;

class EntryLockWriteTest : public EditablePageTest {};

TEST_F(EntryLockWriteTest, AProtectionHoldsAtTheWriteWhateverThePageShowed)
{
    enum class Write { Cell, Status };
    struct Case {
        const char* name;
        int shownStatus; // 状态 of row ID 2 as the page read it
        int stored;      // its 状态 in the book at the write
        Write write;
        int newStatus;  // a status write: the status written
        const char* role;
        // The refusal (nullopt: written); a protected one names its text.
        std::optional<RowWriteRefused::Reason> refused;
    };
    const Case cases[] = {
        {"a cell of an entry protected elsewhere", 0, 3, Write::Cell, 0, "总裁", RowWriteRefused::Reason::Protected},
        {"a cell of an entry the page shows protected", 3, 3, Write::Cell, 0, "总裁", RowWriteRefused::Reason::Protected},
        {"a cell of an entry protected by a staff member", 2, 2, Write::Cell, 0, "总裁", RowWriteRefused::Reason::Protected},
        {"a cell of a voided entry", 1, 1, Write::Cell, 0, "员工", std::nullopt},
        {"a cell of an entry voided elsewhere", 0, 1, Write::Cell, 0, "员工", RowWriteRefused::Reason::Changed},
        {"a cell of a normal entry", 0, 0, Write::Cell, 0, "员工", std::nullopt},
        {"unprotected by a manager", 3, 3, Write::Status, 0, "经理", std::nullopt},
        {"unprotected by a staff member", 3, 3, Write::Status, 0, "员工", RowWriteRefused::Reason::Protected},
        {"protected higher elsewhere, then protected by a manager", 1, 4, Write::Status, 3, "经理",
         RowWriteRefused::Reason::Protected},
        {"protected lower elsewhere, then protected by a manager", 1, 2, Write::Status, 3, "经理",
         RowWriteRefused::Reason::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoleToken = MakeRoleToken(c.role, "123456");
        TheBookDatabase().Execute("update [1] set 状态=" + std::to_string(c.shownStatus) + " where ID=2");
        Reload();
        TheBookDatabase().Execute("update [1] set 状态=" + std::to_string(c.stored) + " where ID=2");
        const BookRow before = ReadBookRow(Fixture::DailyCategory, 2);
        EntryRecord entry = PageEntries[2];
        ASSERT_EQ(entry.ID, 2);
        const EntryRecord shown = entry;
        std::optional<RowWriteRefused> refusal;
        try {
            if (c.write == Write::Cell) {
                entry.Cells[摘要] = "留";
                WriteWholeEntry(entry, shown, ColumnsOf({摘要}));
            } else {
                entry.状态 = static_cast<std::uint8_t>(c.newStatus);
                WriteEntryFields(entry, StatusFields(entry), shown);
            }
        } catch (const RowWriteRefused& refused) {
            refusal = refused;
        }
        ASSERT_EQ(refusal.has_value(), c.refused.has_value()) << (refusal ? refusal->what() : "written");
        if (!refusal) {
            const BookRow stored = ReadBookRow(Fixture::DailyCategory, 2);
            EXPECT_EQ(stored.at("状态").ToInteger(), c.write == Write::Cell ? c.stored : c.newStatus);
            if (c.write == Write::Cell) {
                EXPECT_EQ(stored.at("摘要").ToText(), "留");
            }
            continue;
        }
        EXPECT_EQ(refusal->reason(), *c.refused);
        if (refusal->protectedEntry()) {
            EXPECT_EQ(std::string(refusal->what()), ProtectedEntryMessage(c.stored));
        }
        EXPECT_EQ(ReadBookRow(Fixture::DailyCategory, 2), before);
    }
}

// A row another computer moved contents through since the page was read
// takes no change of the entry the page showed there, even while it holds
// the same fields (a copy alike to it moved in).
TEST_F(EntryLockWriteTest, AnOwnChangeOfARowMovedThroughElsewhereIsRefusedWhateverItHolds)
{
    EntryRecord entry = PageEntries[2];
    const EntryRecord shown = entry;
    // Another computer carries contents through row IDs 2 and 3 (and back):
    // row 2 holds what the page showed, and the record of moves shows it
    // carried through.
    const PageOrderState ours = PageOrderMark;
    PageOrderMark = PageOrderState::At(ReadPageOrderMark());
    {
        Transaction transaction(TheBookDatabase());
        RecordOwnRaise({{2, 3}}, std::vector<RowIdRange>{{2, 3}});
        transaction.Commit();
    }
    PageOrderMark = ours;
    entry.Cells[摘要] = "留";
    try {
        WriteWholeEntry(entry, shown, ColumnsOf({摘要}));
        ADD_FAILURE() << "written";
    } catch (const RowWriteRefused& refusal) {
        EXPECT_EQ(refusal.reason(), RowWriteRefused::Reason::Reordered);
    }
    EXPECT_NE(ReadBookRow(Fixture::DailyCategory, 2).at("摘要").ToText(), "留");
}

} // namespace

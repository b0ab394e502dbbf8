// Two computers on one book (see SyncPeer.h): text typed into a cell of the
// main window and left uncommitted while the customer manager copies a
// customer. The copy reads the page again, so the text is committed first;
// one whose commit is refused stays in its editor and the copy does not go
// ahead. The test reads the book after each step.
#include "TwoPeersFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

class SyncPeersCustomerCopyTest : public TwoPeersTest {
protected:
    static bool CustomerNamed(const std::string& name)
    {
        return !TheBookDatabase().OpenRecordset("select ID from 客户 where 名称=?", {FieldValue(name)}).Eof();
    }
};

// Text typed into a cell and left uncommitted is committed before a customer
// copy reads the page again; a text whose commit is refused stays in its
// editor and the copy does not go ahead.
TEST_F(SyncPeersCustomerCopyTest, ACustomerCopyCommitsTheTypedTextFirst)
{
    StartPeers();
    EXPECT_EQ((*a)("type " + Cell(Summary, 2) + " 新摘要"), "032|typed|新摘要");
    EXPECT_EQ((*a)("customercopy 2 李四副本"), "done");
    EXPECT_EQ((*a)("told"), "nothing");
    EXPECT_TRUE(CustomerNamed("李四副本"));
    EXPECT_EQ(Stored(12, "摘要"), "新摘要");
    // The copy took the entry as committed.
    EXPECT_EQ(LiveOrder(), "第11条,新摘要,第13条,第14条,第15条,新摘要,第14条");
    EXPECT_EQ((*a)("row 2"), "12|0|新摘要|12|0");
    EXPECT_EQ((*a)("check"), "ok");

    (*b)("tick");
    (*b)("type " + Cell(Summary, 2) + " 乙改");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*a)("type " + Cell(Summary, 2) + " 甲的字"), "032|typed|甲的字");
    const std::string before = LiveOrder();
    EXPECT_EQ((*a)("customercopy 2 李四又一副本"), "done");
    EXPECT_EQ((*a)("told"), "changed elsewhere, the book holds: 乙改");
    EXPECT_EQ(LiveOrder(), before);
    EXPECT_FALSE(CustomerNamed("李四又一副本"));
    EXPECT_EQ((*a)("editor"), "032|typed|甲的字");
    EXPECT_EQ((*a)("check"), "ok");
}

} // namespace

// The sync timer: rows another computer changed are refreshed with their
// totals and balances, a changed entry count reloads the page while the sync
// switch is down. "Another computer" is a second connection to the same book
// file, and in the last test a second process running the page engine.
#include "EditablePage.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/RoleToken.h"
#include "pages/CellCommit.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/NewEntry.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace DailyColumn;

constexpr const char* PeerBookVariable = "JIBU_SYNC_PEER_BOOK";

class PageSyncTest : public EditablePageTest {
protected:
    void SetUp() override
    {
        EditablePageTest::SetUp();
        other.Open(book.path(), FixtureBook::password());
        port.scrollValue = 0; // every row of the page is visible
    }
    void TearDown() override
    {
        other.Close();
        EditablePageTest::TearDown();
    }
    // Another computer changes a row and stamps its time of change.
    void ChangeElsewhere(const std::string& assignments, SqlParams values, int id,
                         const char* time = "2024-01-13 12:30:00")
    {
        values.push_back(FieldValue::StoredDateTime(time));
        values.push_back(FieldValue(id));
        other.Execute("update [1] set " + assignments + ", 修改时间=? where ID=?", values);
    }
    // Ticks until the first check (the fifth tick after the load).
    SyncOutcome FirstCheck()
    {
        for (int tick = 1; tick < 5; ++tick)
            EXPECT_EQ(SyncTick(), SyncOutcome::Waiting) << "tick " << tick;
        return SyncTick();
    }
    int RowOfId(int id)
    {
        for (int r = 1; r <= EntryCount(); ++r)
            if (PageEntries[static_cast<std::size_t>(r)].ID == id)
                return r;
        return 0;
    }
    BookDatabase other;
};

TEST_F(PageSyncTest, AmountChangedElsewhereShowsWithTotalsAndLaterBalances)
{
    const Currency total = ColumnAttributes[收入].Total;
    const std::vector<EntryRecord> before(PageEntries.begin(), PageEntries.end());
    ChangeElsewhere("收入=?", {FieldValue(MoneyOf("3500"))}, 4);

    EXPECT_EQ(FirstCheck(), SyncOutcome::Refreshed);
    EXPECT_EQ(PageEntries[4].Cells[收入], "3500");
    EXPECT_EQ(PageEntries[4].修改时间, "2024-01-13 12:30:00");
    EXPECT_EQ(ColumnAttributes[收入].Total, total + MoneyOf("500"));
    for (int r = 1; r <= EntryCount(); ++r)
        EXPECT_EQ(PageEntries[r].Balance, before[r].Balance + (r >= 4 ? MoneyOf("500") : Currency())) << "row " << r;
    ExpectDerivedNumbersConsistent();
    EXPECT_EQ(port.rowRedraws, 1);

    // Nothing new: the next tick draws nothing.
    EXPECT_EQ(SyncTick(), SyncOutcome::Unchanged);
    EXPECT_EQ(port.rowRedraws, 1);
}

TEST_F(PageSyncTest, EntryVoidedElsewhereLeavesTheTotalsAndCarriesTheBalanceAbove)
{
    ChangeElsewhere("状态=?", {FieldValue(1)}, 4);
    EXPECT_EQ(FirstCheck(), SyncOutcome::Refreshed);
    EXPECT_EQ(PageEntries[4].状态, EntryStatus::Voided);
    EXPECT_EQ(PageEntries[4].Balance, PageEntries[3].Balance);
    ExpectDerivedNumbersConsistent();
}

TEST_F(PageSyncTest, EntriesAddedOrDeletedElsewhereReloadOnlyWithTheSwitchDown)
{
    other.Execute("insert into [1] (状态, 摘要, 收入, 修改时间) values (0, '别处新增', ?, ?)",
                  {FieldValue(MoneyOf("5")), FieldValue::StoredDateTime("2024-01-13 12:30:00")});
    EXPECT_EQ(FirstCheck(), SyncOutcome::Unchanged);
    EXPECT_EQ(EntryCount(), 7);

    port.syncSwitchDown = true;
    port.scrollValue = 2;
    EXPECT_EQ(SyncTick(), SyncOutcome::Reloaded);
    ASSERT_EQ(EntryCount(), 8);
    EXPECT_EQ(PageEntries[8].Cells[摘要], "别处新增");
    EXPECT_EQ(port.scrollValue, 2);
    EXPECT_EQ(SyncTickCount, 0);
    ExpectDerivedNumbersConsistent();

    // Deleted elsewhere: its time of change stays, so only the count tells.
    other.Execute("update [1] set 状态=状态+200 where ID=2");
    EXPECT_EQ(FirstCheck(), SyncOutcome::Reloaded);
    EXPECT_EQ(EntryCount(), 7);
    EXPECT_EQ(RowOfId(2), 0);
    ExpectDerivedNumbersConsistent();
}

TEST_F(PageSyncTest, EntryChangedThenDeletedElsewhereNeverComesBackAsDeleted)
{
    // The other computer edits the entry (a new time of change) and then
    // deletes it before our next check: the refresh must not take the
    // deleted row's status and amounts onto the page.
    const std::vector<EntryRecord> before(PageEntries.begin(), PageEntries.end());
    ChangeElsewhere("收入=?, 状态=状态+200", {FieldValue(MoneyOf("9999"))}, 4);

    EXPECT_EQ(FirstCheck(), SyncOutcome::Unchanged);
    EXPECT_TRUE(EntryStatus::IsLive(PageEntries[4].状态));
    EXPECT_EQ(PageEntries[4].Cells[收入], before[4].Cells[收入]);
    ExpectDerivedNumbersConsistent();
}

TEST_F(PageSyncTest, RecordsGoToTheRowWithTheirIdAndOnlyVisibleRowsAreRead)
{
    Reload("全部的帐目，排序∨：收入");
    port.scrollValue = 0;
    port.visibleRows = 3;
    const int hiddenRow = 7;
    const int hiddenId = PageEntries[hiddenRow].ID;
    ASSERT_EQ(PageEntries[1].ID, 4); // 3000 first
    ASSERT_EQ(PageEntries[2].ID, 1); // then 1000
    // Entry 1 falls to the bottom of the sort order: a result in the query's
    // order would no longer match the rows.
    ChangeElsewhere("收入=?", {FieldValue(MoneyOf("1"))}, 1);
    ChangeElsewhere("支出=?", {FieldValue(MoneyOf("7"))}, PageEntries[3].ID);
    ChangeElsewhere("支出=?", {FieldValue(MoneyOf("8"))}, hiddenId);

    EXPECT_EQ(FirstCheck(), SyncOutcome::Refreshed);
    EXPECT_EQ(PageEntries[1].Cells[收入], "3000");
    EXPECT_EQ(PageEntries[2].ID, 1);
    EXPECT_EQ(PageEntries[2].Cells[收入], "1");
    EXPECT_EQ(PageEntries[3].Cells[支出], "7");
    EXPECT_NE(PageEntries[hiddenRow].Cells[支出], "8");
    ExpectDerivedNumbersConsistent();
}

TEST_F(PageSyncTest, EmptyTimesOfChangeNeitherStopTheTimerNorHideChanges)
{
    ChangeElsewhere("收入=?", {FieldValue(MoneyOf("4000"))}, 4, "");
    // An empty time is no date: the record still differs from the page.
    other.Execute("update [1] set 修改时间=NULL where ID=4");
    EXPECT_EQ(FirstCheck(), SyncOutcome::Refreshed);
    EXPECT_EQ(PageEntries[4].Cells[收入], "4000");
    EXPECT_EQ(PageEntries[4].修改时间, "");

    EXPECT_EQ(SyncTick(), SyncOutcome::Unchanged);
    ChangeElsewhere("收入=?", {FieldValue(MoneyOf("4100"))}, 4);
    EXPECT_EQ(SyncTick(), SyncOutcome::Refreshed);
    EXPECT_EQ(PageEntries[4].Cells[收入], "4100");
    ExpectDerivedNumbersConsistent();
}

TEST_F(PageSyncTest, TickOnAClosedBookEndsQuietly)
{
    TheBookDatabase().Close();
    port.syncSwitchDown = true;
    EXPECT_EQ(FirstCheck(), SyncOutcome::Unchanged);
    EXPECT_EQ(EntryCount(), 7);
    book.Open();
}

// The second computer: run as its own process by the test below.
TEST(SyncPeerProcess, ChangesTheBookAsAnotherComputer)
{
    const QByteArray path = qgetenv(PeerBookVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the second process of PageSyncTest";
    ScopedClock clock(QDateTime(QDate(2024, 1, 13), QTime(12, 45, 0)));
    FakeEditingPort port;
    port.allowModification = true;
    TheBookDatabase().Open(path.toStdString(), FixtureBook::password());
    CurrentUserId = Fixture::Manager;
    RoleToken = MakeRoleToken("经理", "222222");
    CurrentCategoryId = Fixture::DailyCategory;
    ASSERT_TRUE(读取栏目属性());
    CurrentFilter = "全部的帐目";
    加载帐目();
    ASSERT_GE(EntryCount(), 7);

    // Entry 4 made normal first: a protected entry takes no cell.
    TheBookDatabase().Execute("update [1] set 状态=0 where ID=4");
    加载帐目();
    port.Type(收入, 4, "4000");
    EditorDirty = true;
    保存帐条();
    ASSERT_TRUE(新增一条帐目());
    port.Type(摘要, EntryCount(), "对方新增");
    EditorDirty = true;
    保存帐条();
    TheBookDatabase().Close();
}

TEST_F(PageSyncTest, TwoProcessesSeeEachOthersChangesWithinOneSyncPeriod)
{
    ASSERT_TRUE(新增一条帐目()); // our own new entry, before the other computer acts
    const int ours = PageEntries[8].ID;
    const std::vector<Currency> balancesBefore = ExpectedBalances();
    const Currency totalBefore = ColumnAttributes[收入].Total;

    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(PeerBookVariable, QString::fromStdString(book.path()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    peer.setProcessEnvironment(environment);
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SyncPeerProcess.*"});
    ASSERT_TRUE(peer.waitForFinished(60000));
    const QString output = QString::fromUtf8(peer.readAll());
    ASSERT_EQ(peer.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    // The checks start at the fifth tick after a load; from there one period
    // of the real timer brings the change in.
    SyncTickCount = 4;
    PageSyncTimer timer;
    QSignalSpy ticks(&timer, &PageSyncTimer::ticked);
    timer.start();
    ASSERT_TRUE(ticks.wait(PageSyncTimer::IntervalMs + 3000));
    timer.stop();
    EXPECT_EQ(ticks.takeFirst().at(0).toInt(), static_cast<int>(SyncOutcome::Refreshed));
    EXPECT_EQ(PageEntries[4].Cells[收入], "4000");
    EXPECT_EQ(PageEntries[4].操作员, Fixture::Manager);
    EXPECT_EQ(ColumnAttributes[收入].Total, totalBefore + MoneyOf("1000"));
    for (int r = 4; r <= EntryCount(); ++r)
        EXPECT_EQ(PageEntries[r].Balance, balancesBefore[static_cast<std::size_t>(r)] + MoneyOf("1000")) << "row " << r;

    // The other computer's new entry arrives with the switch down; ours stays.
    port.syncSwitchDown = true;
    EXPECT_EQ(SyncTick(), SyncOutcome::Reloaded);
    ASSERT_EQ(EntryCount(), 9);
    EXPECT_EQ(PageEntries[8].ID, ours);
    EXPECT_EQ(PageEntries[9].Cells[摘要], "对方新增");
    EXPECT_EQ(PageEntries[4].Cells[收入], "4000");
    ExpectDerivedNumbersConsistent();
    const std::vector<int> live = LiveBookIds(Fixture::DailyCategory);
    EXPECT_EQ(live, (std::vector<int>{1, 2, 3, 4, 5, 6, 9, ours, PageEntries[9].ID}));
}

} // namespace

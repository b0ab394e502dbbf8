// Two computers on one book. The page state is global, so each computer is a
// process of its own: this test program started again as a peer that opens
// the book in a real main window (offscreen) and is stepped over a pipe, one
// command a line, answering one "PEER ..." line. The test reads the book
// itself after each step.
#include "EntryCommandsFixture.h"

#include "grid/PictureBox.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/ValText.h"
#include "core/storage/BookDatabase.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/RowWrite.h"
#include "pages/StatusCycle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

constexpr const char* PeerBookVariable = "JIBU_SYNC_PEERS_BOOK";
constexpr const char* PeerUserVariable = "JIBU_SYNC_PEERS_USER";
constexpr int Summary = 3, Income = 6, Spending = 7;

// ---------------------------------------------------------------------------
// The peer: one computer, answering the commands of the test below.

class SyncPeerSide : public EntryCommandsTest {
protected:
    std::string Run(const std::string& command, std::istringstream& args);
    std::string RowText(int row);
    std::string EditorText();
    std::string Told();
    std::string Check();
    void TypeInto(int column, int row, const std::string& text);

    std::unique_ptr<ScopedClock> clock;
};

std::string Rest(std::istringstream& args)
{
    std::string text;
    std::getline(args >> std::ws, text);
    return text;
}

void SyncPeerSide::TypeInto(int column, int row, const std::string& text)
{
    OpenEditor(column, row);
    // Key by key; a Chinese character comes as the key event an input method
    // gives, with its text.
    for (const QChar ch : QString::fromStdString(text)) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(editing->Editor().Text1, ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editing->Editor().Text1, &press);
        }
    }
}

std::string SyncPeerSide::RowText(int row)
{
    if (row < 1 || row > EntryCount())
        return "none";
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    return std::to_string(entry.ID) + "|" + std::to_string(entry.状态) + "|" + entry.Cells[Summary] + "|" +
           entry.Cells[Income] + "|" + entry.Cells[Spending];
}

std::string SyncPeerSide::EditorText()
{
    CellEditor& editor = editing->Editor();
    if (!editor.IsOpen())
        return "closed";
    return editor.Tag + "|" + (EditorDirty ? "typed" : "clean") + "|" + editor.Text1->toPlainText().toStdString();
}

std::string SyncPeerSide::Told()
{
    std::string texts;
    for (const std::string& text : ShownTexts())
        texts += (texts.empty() ? "" : "|") +
                 (text == ChangedElsewhereText ? "changed elsewhere" : text == DeletedElsewhereText ? "deleted elsewhere" : text);
    ForgetShown();
    return texts.empty() ? "nothing" : texts;
}

// What the screen must agree with: the drawn totals strip (with the entry
// count beside it) is the one the page's state draws now, the totals are the
// sums over the page, and every entry can be scrolled to.
std::string SyncPeerSide::Check()
{
    std::string faults;
    PageView& view = window->PageView1();
    const QImage drawn = view.Picture5->surface().copy();
    window->显示栏目();
    if (drawn != view.Picture5->surface())
        faults += "the totals strip was stale;";
    for (const int column : {Income, Spending}) {
        Currency sum;
        for (int row = 1; row <= EntryCount(); ++row)
            if (PageEntries[static_cast<std::size_t>(row)].状态 != EntryStatus::Voided)
                sum += CellNumber(PageEntries[static_cast<std::size_t>(row)].Cells[column]);
        if (sum != ColumnAttributes[static_cast<std::size_t>(column)].Total)
            faults += "column " + std::to_string(column) + " total " +
                      ColumnAttributes[static_cast<std::size_t>(column)].Total.toText() + " against " + sum.toText() + ";";
    }
    const int value = window->VScroll1()->value();
    if (value < 0 || value > std::max(EntryCount() - 1, 0) || (EntryCount() <= 5 && value != 0))
        faults += "scrolled to " + std::to_string(value) + " of " + std::to_string(EntryCount()) + " entries;";
    return faults.empty() ? "ok" : faults;
}

std::string SyncPeerSide::Run(const std::string& command, std::istringstream& args)
{
    int column = 0, row = 0;
    if (command == "type") {
        args >> column >> row;
        TypeInto(column, row, Rest(args));
        return EditorText();
    }
    if (command == "open") { // the editor on a cell, as a click there does
        args >> column >> row;
        OpenEditor(column, row);
        return EditorText();
    }
    if (command == "commit")
        return 保存帐条() ? "done" : "kept";
    if (command == "tick") {
        // The checks begin at the fifth tick after a load; each step ticks once.
        SyncTickCount = std::max(SyncTickCount, 4);
        return std::to_string(static_cast<int>(SyncTick()));
    }
    if (command == "select") {
        args >> row;
        Select({row});
        return "selected";
    }
    if (command == "mark") { // a click on the row's status mark in the row strip
        args >> row;
        const StatusClickResult result = ClickStatusMark(row, true);
        window->显示();
        return std::to_string(static_cast<int>(result.kind));
    }
    if (command == "menu") {
        Menu(Rest(args));
        return "ran";
    }
    if (command == "syncswitch") {
        Button(Form1::SyncSwitchButton);
        return window->SyncSwitchDown() ? "down" : "up";
    }
    if (command == "scroll") {
        args >> row;
        window->VScroll1()->SetValue(row);
        return std::to_string(window->VScroll1()->value());
    }
    if (command == "clock") {
        clock = std::make_unique<ScopedClock>(QDateTime::fromString(QString::fromStdString(Rest(args)), "yyyy-MM-dd HH:mm:ss"));
        return "set";
    }
    if (command == "row") {
        args >> row;
        return RowText(row);
    }
    if (command == "count")
        return std::to_string(EntryCount());
    if (command == "editor")
        return EditorText();
    if (command == "told")
        return Told();
    if (command == "check")
        return Check();
    return "unknown " + command;
}

TEST_F(SyncPeerSide, AnswersTheTest)
{
    const QByteArray path = qgetenv(PeerBookVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as a peer of SyncPeersTest";
    TheBookDatabase().Close();
    TheBookDatabase().Open(path.toStdString(), FixtureBook::password());
    Open();
    if (qgetenv(PeerUserVariable) == "B")
        LogIn(Fixture::Manager, "经理", "经理");
    SwitchOn();
    std::cout << "PEER ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream args(line);
        std::string command;
        args >> command;
        if (command == "quit")
            break;
        const std::string reply = Run(command, args);
        std::cout << "PEER " << reply << std::endl;
    }
    window->close();
}

// ---------------------------------------------------------------------------
// The test: two peers on one book file.

class Peer {
public:
    Peer(const std::string& book, const char* name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(PeerBookVariable, QString::fromStdString(book));
        environment.insert(PeerUserVariable, name);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SyncPeerSide.*"});
        ready_ = Reply() == "ready";
    }
    ~Peer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            process_.closeWriteChannel();
            if (!process_.waitForFinished(20000))
                process_.kill();
        }
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ready() const { return ready_; }

    std::string operator()(const std::string& command)
    {
        process_.write((command + "\n").c_str());
        return Reply();
    }

    // Ends the peer; true when its own checks passed.
    ::testing::AssertionResult Finish()
    {
        process_.write("quit\n");
        process_.closeWriteChannel();
        if (!process_.waitForFinished(20000))
            return ::testing::AssertionFailure() << "the peer did not end";
        output_ += process_.readAll().toStdString();
        if (process_.exitCode() != 0 || output_.find("[  PASSED  ] 1 test") == std::string::npos)
            return ::testing::AssertionFailure() << output_;
        return ::testing::AssertionSuccess();
    }

private:
    std::string Reply()
    {
        for (;;) {
            while (!process_.canReadLine())
                if (!process_.waitForReadyRead(30000))
                    return "no answer: " + output_ + process_.readAll().toStdString();
            const std::string line = process_.readLine().toStdString();
            output_ += line;
            if (line.rfind("PEER ", 0) == 0)
                return line.substr(5, line.find_last_not_of("\r\n") - 4);
        }
    }

    QProcess process_;
    std::string output_;
    bool ready_ = false;
};

class SyncPeersTest : public EntryCommandsTest {
protected:
    // Entries 11..15 (or the given ones) on page 0 of both peers.
    void StartPeers(std::initializer_list<int> ids = {11, 12, 13, 14, 15})
    {
        ReplaceDailyEntries(ids);
        a = std::make_unique<Peer>(book.path(), "A");
        b = std::make_unique<Peer>(book.path(), "B");
        ASSERT_TRUE(a->ready());
        ASSERT_TRUE(b->ready());
    }
    void TearDown() override
    {
        if (a)
            EXPECT_TRUE(a->Finish());
        if (b)
            EXPECT_TRUE(b->Finish());
        a.reset();
        b.reset();
        EntryCommandsTest::TearDown();
    }
    static std::string Stored(int id, const char* field) { return BookField("1", id, field); }
    static std::string Tick(Peer& peer) { return peer("tick"); }
    static std::string Outcome(SyncOutcome outcome) { return std::to_string(static_cast<int>(outcome)); }

    std::unique_ptr<Peer> a, b;
};

std::string Cell(int column, int row) { return std::to_string(column) + " " + std::to_string(row); }

TEST_F(SyncPeersTest, DifferentCellsOfOneEntryBothReachTheBookAndBothScreens)
{
    StartPeers();
    for (const bool sameSecond : {true, false}) {
        SCOPED_TRACE(sameSecond ? "in the same second" : "seconds apart");
        const std::string summary = sameSecond ? "甲改" : "甲再改";
        const std::string amount = sameSecond ? "50" : "60";
        (*a)("clock 2030-01-02 03:04:05");
        (*b)(sameSecond ? "clock 2030-01-02 03:04:05" : "clock 2030-01-02 03:04:09");
        (*a)("type " + Cell(Summary, 1) + " " + summary);
        EXPECT_EQ((*a)("commit"), "done");
        (*b)("type " + Cell(Spending, 1) + " " + amount);
        EXPECT_EQ((*b)("commit"), "done");
        EXPECT_EQ((*b)("told"), "nothing");
        EXPECT_EQ(Stored(11, "摘要"), summary);
        EXPECT_EQ(Stored(11, "支出"), amount);

        for (Peer* peer : {a.get(), b.get()}) {
            Tick(*peer);
            EXPECT_EQ((*peer)("row 1"), "11|0|" + summary + "|11|" + amount);
            EXPECT_EQ((*peer)("check"), "ok");
        }
    }
}

TEST_F(SyncPeersTest, SameCellInTheSameSecondTellsTheSecondWriter)
{
    StartPeers();
    (*a)("type " + Cell(Income, 2) + " 7000");
    (*b)("type " + Cell(Income, 2) + " 8000");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ((*b)("commit"), "kept");

    EXPECT_EQ((*b)("told"), "changed elsewhere");
    EXPECT_EQ(Stored(12, "收入"), "7000");
    EXPECT_EQ((*b)("row 2"), "12|0|第12条|7000|0");
    EXPECT_EQ((*b)("editor"), "062|typed|8000"); // offered again
    EXPECT_EQ((*b)("check"), "ok");
    EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Unchanged));
    EXPECT_EQ((*a)("row 2"), "12|0|第12条|7000|0");

    // Committed again (a click on another cell), now over what B was shown,
    // the offered text is stored; A's screen follows at its next tick.
    EXPECT_EQ((*b)("open " + Cell(Summary, 3)), "033|clean|第13条");
    EXPECT_EQ(Stored(12, "收入"), "8000");
    EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Refreshed));
    EXPECT_EQ((*a)("row 2"), "12|0|第12条|8000|0");
    EXPECT_EQ((*a)("check"), "ok");
}

TEST_F(SyncPeersTest, DeleteMoveAndInsertElsewhereNeitherResurrectNorMisplaceNorDropTypedText)
{
    StartPeers();
    // Deleted on A, edited on B: refused, and B's page drops the entry.
    (*a)("select 2");
    (*a)("menu 帐目删除");
    EXPECT_EQ(Stored(12, "状态"), "200");
    (*b)("type " + Cell(Income, 2) + " 99");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ((*b)("told"), "deleted elsewhere");
    EXPECT_EQ(Stored(12, "状态"), "200");
    EXPECT_EQ(Stored(12, "收入"), "12");
    EXPECT_EQ((*b)("count"), "4");
    EXPECT_EQ((*b)("row 2"), "13|0|第13条|13|0");
    EXPECT_EQ((*b)("editor"), "closed");
    EXPECT_EQ((*b)("check"), "ok");

    // Moved on A while B's editor is open on the entry: B's commit lands nowhere.
    (*b)("type " + Cell(Summary, 2) + " 乙改");
    (*a)("open " + Cell(Summary, 2));
    (*a)("menu 帐目下移");
    EXPECT_EQ(Stored(13, "摘要"), "第14条");
    EXPECT_EQ(Stored(14, "摘要"), "第13条");
    EXPECT_EQ((*b)("commit"), "kept");
    EXPECT_EQ((*b)("told"), "changed elsewhere");
    EXPECT_EQ(Stored(13, "摘要"), "第14条");
    EXPECT_EQ(Stored(14, "摘要"), "第13条");
    // B reads the page again; its text waits on its own entry, now row 3.
    EXPECT_EQ((*b)("row 2"), "13|0|第14条|14|0");
    EXPECT_EQ((*b)("row 3"), "14|0|第13条|13|0");
    EXPECT_EQ((*b)("editor"), "033|typed|乙改");

    // Inserted on A while B holds typed text: the sync waits, the text stays.
    (*b)("syncswitch");
    (*a)("open " + Cell(Summary, 1));
    (*a)("menu 帐目插入");
    EXPECT_EQ((*a)("count"), "5");
    // No reload drops the text, and no row is taken in while the rows stand
    // for other entries.
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Unchanged));
    EXPECT_EQ((*b)("count"), "4");
    EXPECT_EQ((*b)("editor"), "033|typed|乙改");
    // Its commit finds the entries moved on by the insert: refused, the page
    // read again and the text offered on its entry, now row 4.
    EXPECT_EQ((*b)("commit"), "kept");
    EXPECT_EQ(Stored(13, "摘要"), "第11条");
    EXPECT_EQ(Stored(15, "摘要"), "第13条");
    EXPECT_EQ((*b)("count"), "5");
    EXPECT_EQ((*b)("editor"), "034|typed|乙改");
    EXPECT_EQ(Stored(12, "状态"), "200");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ(Stored(15, "摘要"), "乙改");
}

TEST_F(SyncPeersTest, ReloadAfterADeleteElsewhereKeepsEveryEntryReachable)
{
    StartPeers({11, 12, 13, 14});
    (*b)("syncswitch");
    (*b)("scroll 3");
    (*a)("select 1");
    (*a)("menu 帐目删除");
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Reloaded));
    EXPECT_EQ((*b)("count"), "3");
    EXPECT_EQ((*b)("check"), "ok");
    EXPECT_EQ((*b)("editor"), "closed");
    // The editor shows the entry its commit changes.
    EXPECT_EQ((*b)("type " + Cell(Summary, 1) + " 乙"), "031|typed|乙");
    EXPECT_EQ((*b)("row 1"), "12|0|第12条|12|0");
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ(Stored(12, "摘要"), "乙");
    EXPECT_EQ(Stored(13, "摘要"), "第13条");
}

TEST_F(SyncPeersTest, RefreshAndReloadRedrawTheTotalsAndTheCount)
{
    StartPeers();
    (*b)("syncswitch");
    (*a)("type " + Cell(Income, 3) + " 1300");
    EXPECT_EQ((*a)("commit"), "done");
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Refreshed));
    EXPECT_EQ((*b)("row 3"), "13|0|第13条|1300|0");
    EXPECT_EQ((*b)("check"), "ok");

    (*a)("open " + Cell(Summary, 5));
    (*a)("menu 帐目插入");
    EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Reloaded));
    EXPECT_EQ((*b)("count"), "6");
    EXPECT_EQ((*b)("check"), "ok");
}

// Every row of the daily table as the test reads it from the book.
std::vector<std::string> DailyRows() { return EntryCommandsTest::BookRows("1"); }

// After A moved entries through the rows (an insert at row 1, or row 2 moved
// down), B's page, read before, pairs its rows with other entries. Whatever B
// then writes from that page is refused whole: B is told, the book keeps what
// A left, and B's page is read again.
TEST_F(SyncPeersTest, WritesFromAPageReadBeforeEntriesMovedElsewhereAreRefusedWhole)
{
    struct Case {
        const char* name;
        std::vector<std::string> onB; // B's steps; the last one writes
    };
    const std::vector<Case> cases = {
        {"a typed amount", {"type " + Cell(Income, 3) + " 500", "commit"}},
        {"a reference-free text", {"type " + Cell(Summary, 3) + " 丙改", "commit"}},
        {"a delete", {"select 2", "menu 帐目删除"}},
        {"a void", {"select 2", "menu 帐目注销"}},
        {"a protection", {"select 2", "menu 帐目保护"}},
        {"a status mark", {"mark 2"}},
        {"a move", {"select 2", "menu 帐目下移"}},
        {"an insert", {"open " + Cell(Summary, 2), "menu 帐目插入"}},
    };
    for (const char* move : {"insert", "move"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(move) + " on A, then " + c.name + " on B");
            StartPeers();
            if (std::string(move) == "insert") {
                (*a)("open " + Cell(Summary, 1));
                (*a)("menu 帐目插入");
            } else {
                (*a)("select 1");
                (*a)("menu 帐目下移");
            }
            const std::vector<std::string> afterA = DailyRows();
            for (const std::string& step : c.onB)
                (*b)(step);
            EXPECT_EQ((*b)("told"), "changed elsewhere");
            EXPECT_EQ(DailyRows(), afterA);
            // B shows the book as it is now.
            EXPECT_EQ((*b)("count"), (*a)("count"));
            for (int row = 1; row <= 6; ++row)
                EXPECT_EQ((*b)("row " + std::to_string(row)), (*a)("row " + std::to_string(row)));
            EXPECT_EQ((*b)("check"), "ok");
            a->Finish();
            b->Finish();
            a.reset();
            b.reset();
        }
    }
}

TEST_F(SyncPeersTest, ARefusedTypedTextIsOfferedAgainOnItsOwnEntry)
{
    StartPeers();
    (*a)("open " + Cell(Summary, 1));
    (*a)("menu 帐目插入");
    // 第13条 was B's row 3; it is row 4 now.
    (*b)("type " + Cell(Income, 3) + " 500");
    EXPECT_EQ((*b)("commit"), "kept");
    EXPECT_EQ((*b)("told"), "changed elsewhere");
    EXPECT_EQ((*b)("row 4"), "14|0|第13条|13|0");
    EXPECT_EQ((*b)("editor"), "064|typed|500");
    EXPECT_EQ(Stored(13, "收入"), "12");
    EXPECT_EQ(Stored(14, "收入"), "13");
    // Committed again, it lands on 第13条.
    EXPECT_EQ((*b)("commit"), "done");
    EXPECT_EQ(Stored(14, "收入"), "500");
    EXPECT_EQ(Stored(13, "收入"), "12");
}

// B's acknowledged amount stays with its entry when A then inserts from a
// page that does not show it yet: A's insert is refused, not carried out
// with the amount moving into the entry above.
TEST_F(SyncPeersTest, AnInsertFromAStalePageNeverCarriesAnotherComputersChangeIntoAnotherEntry)
{
    StartPeers();
    (*b)("type " + Cell(Income, 3) + " 500");
    EXPECT_EQ((*b)("commit"), "done");
    const std::vector<std::string> afterB = DailyRows();
    (*a)("open " + Cell(Summary, 1));
    (*a)("menu 帐目插入");
    EXPECT_EQ((*a)("told"), "changed elsewhere");
    EXPECT_EQ(DailyRows(), afterB);
    EXPECT_EQ((*a)("row 3"), "13|0|第13条|500|0");
}

TEST_F(SyncPeersTest, UndoLeavesAnotherComputersWorkAlone)
{
    for (const bool synced : {false, true}) {
        SCOPED_TRACE(synced ? "A's page shows B's change" : "A's page does not show it yet");
        // A inserts; B types into the new entry; A's undo would delete it.
        StartPeers();
        (*a)("open " + Cell(Summary, 1));
        (*a)("menu 帐目插入");
        EXPECT_EQ(Tick(*b), Outcome(SyncOutcome::Reloaded));
        (*b)("type " + Cell(Summary, 1) + " 乙的新帐");
        EXPECT_EQ((*b)("commit"), "done");
        if (synced)
            EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Refreshed));
        (*a)("told");
        (*a)("menu 工具恢复");
        EXPECT_EQ((*a)("told"), "changed elsewhere");
        EXPECT_EQ(Stored(11, "摘要"), "乙的新帐");
        EXPECT_EQ(Stored(11, "状态"), "0");
        EXPECT_EQ((*a)("row 1"), "11|0|乙的新帐|0|0");
        a->Finish();
        b->Finish();
        a.reset();
        b.reset();

        // A changes 摘要 of 乙; B its 支出; A's undo would put 支出 back.
        StartPeers();
        (*a)("type " + Cell(Summary, 2) + " 乙改");
        EXPECT_EQ((*a)("commit"), "done");
        (*b)("type " + Cell(Spending, 2) + " 99");
        EXPECT_EQ((*b)("commit"), "done");
        if (synced)
            EXPECT_EQ(Tick(*a), Outcome(SyncOutcome::Refreshed));
        (*a)("menu 工具恢复");
        EXPECT_EQ(Stored(12, "支出"), "99");
        if (synced) {
            EXPECT_EQ((*a)("told"), "changed elsewhere");
            EXPECT_EQ(Stored(12, "摘要"), "乙改");
        } else {
            // A's undo takes back only what A changed.
            EXPECT_EQ((*a)("told"), "nothing");
            EXPECT_EQ(Stored(12, "摘要"), "第12条");
        }
        a->Finish();
        b->Finish();
        a.reset();
        b.reset();
    }
}

TEST_F(SyncPeersTest, TheSecondDeleteOfOneEntryIsToldItIsGone)
{
    StartPeers();
    (*a)("select 2");
    (*a)("menu 帐目删除");
    (*b)("select 2");
    (*b)("menu 帐目删除");
    EXPECT_EQ((*b)("told"), "deleted elsewhere");
    EXPECT_EQ(Stored(12, "状态"), "200");
    EXPECT_EQ((*b)("count"), "4");
    EXPECT_EQ((*b)("row 2"), "13|0|第13条|13|0");
    EXPECT_EQ((*b)("check"), "ok");
}

} // namespace

/*
 * Checks how messages are stored, shown as pop-ups and carried over from an older book layout. The
 * fixture opens the book for each test; 创建提醒 writes rows to it and 查看提醒 opens a window for each
 * one that is due. Tests then look at those windows, or close the book and read the file through
 * BookOnDisk. The upgrade tests close the book first, as 自动升级提醒数据库 works on the file named by
 * CurrentBookPath.
 */
#include "BooksTestSupport.h"
#include "books/Form23.h"
#include "books/Messages.h"
#include "core/DateText.h"
#include "support/FixtureBook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

namespace {

// Finds the pop-ups among the application's windows, as 查看提醒 does not return them. Their order is
// not defined, so tests sort or compare them pairwise.
std::vector<Form23*> PopUps()
{
    std::vector<Form23*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* popup = qobject_cast<Form23*>(widget); popup && popup->isVisible())
            found.push_back(popup);
    return found;
}

// Closes the windows and then has their pending deletions carried out at once, since a test does
// not return to an event loop that would do it. The pointers in `popups` must not be used
// afterwards.
void CloseAll(const std::vector<Form23*>& popups)
{
    for (Form23* popup : popups)
        popup->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MessagesTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        book.Open();
    }
    FixtureBook book;
};

TEST_F(MessagesTest, AMessageToAllUsersIsOneRowPerUserOfTheBook)
{
    创建提醒("老板", "2024-03-10", AllUsers, "通知", "明天'盘点'");
    EXPECT_TRUE(ChangedFlag);
    // The shared connection is closed first, so that what is read next is what reached the file.
    book.Close();
    BookOnDisk onDisk(book.path());
    EXPECT_EQ(onDisk.Column("select * from 提醒 where 标题='通知' order by ID", "接收用户"),
              (std::vector<std::string>{"老板", "王经理", "小李", "访客", "小张"}));
    // The quotes in the text come back unchanged in all five rows.
    EXPECT_EQ(onDisk.Column("select * from 提醒 where 标题='通知'", "内容"), std::vector<std::string>(5, "明天'盘点'"));
    EXPECT_EQ(onDisk.Column("select * from 提醒 where 标题='通知'", "已读"), std::vector<std::string>(5, "False"));
}

TEST_F(MessagesTest, AnUnreadableReceiveDateIsReportedAndSetsNothing)
{
    创建提醒("老板", "", "小李", "坏", "日期");
    ASSERT_EQ(ReportTitles(), std::vector<std::string>{"创建提醒"});
    // The place is made of sender, receiver, title and content, in that order and without
    // separators.
    EXPECT_EQ(RecordedErrorReports()[0].context.place, "创建提醒:老板小李坏日期");
    EXPECT_FALSE(ChangedFlag);
}

// Due: on or before today, unread, for this user; a time after midnight makes
// the message due the next day. Showing marks read without ChangedFlag.
TEST_F(MessagesTest, DueMessagesPopUpOnceAndAreMarkedRead)
{
    // Pins today to 2024-03-10, 10:00, which the dates below are chosen around.
    ScopedClock clock(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
    for (const char* date : {"2024-03-11", "2024-03-10", "2024-03-10 08:00:00", SystemReceiveDate})
        创建提醒("老板", date, "王经理", date, "内容");
    // Due by its date but meant for another user, so it must not pop up for 王经理.
    创建提醒("老板", "2024-03-01", "小李", "别人的", "内容");
    // Creating the messages has set the flag; it is cleared here so that the check below is about
    // showing them only.
    ChangedFlag = false;
    CurrentUserName = "王经理";
    查看提醒(nullptr);
    const auto popups = PopUps();
    std::vector<std::string> titles;
    for (Form23* popup : popups)
        titles.push_back(popup->titleLabel()->text().toStdString());
    std::sort(titles.begin(), titles.end());
    // The titles are the dates themselves, so they tell which got through: 03-11 is tomorrow, and
    // 03-10 08:00 counts as later than the day although it is already 10:00. 对帐 is the fixture's
    // own message.
    EXPECT_EQ(titles, (std::vector<std::string>{"2000-1-1", "2024-03-10", "对帐"}));
    EXPECT_FALSE(ChangedFlag);
    CloseAll(popups);

    查看提醒(nullptr); // once shown, never again
    EXPECT_TRUE(PopUps().empty());
    book.Close();
    BookOnDisk onDisk(book.path());
    EXPECT_EQ(onDisk.Column("select * from 提醒 where 已读=True order by 标题", "标题"),
              (std::vector<std::string>{"2000-1-1", "2024-03-10", "对帐"}));
}

TEST_F(MessagesTest, ThePopUpShowsTheMessageAndSlidesUpToItsPlace)
{
    CurrentUserName = "王经理";
    查看提醒(nullptr);
    const auto popups = PopUps();
    ASSERT_EQ(popups.size(), 1u);
    Form23* popup = popups[0];
    EXPECT_EQ(popup->senderLabel()->text(), "发送者：老板");
    EXPECT_EQ(popup->contentBox()->toPlainText(), "请核对一月的帐目");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Before the event loop turns, the top of the window is at the lower edge of the screen, at
    // most 3 pixels above it.
    EXPECT_GE(popup->y(), screen.bottom() - 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->sliding(); }, 10000));
    // In twips at 15 to the pixel. QRect::bottom() is the last row inside the screen, hence the +
    // 1.
    const int bottomGapTwips = (screen.bottom() + 1 - (popup->y() + popup->height())) * 15;
    // The slide stops at the first step past 500, so whole pixels leave 34, 35 or 36, that is 510,
    // 525 or 540 twips.
    EXPECT_GT(bottomGapTwips, 500);
    EXPECT_LE(bottomGapTwips, 545);
    // The right gap is not reached by sliding but set directly: 500 / 15 is 33 in whole pixels.
    EXPECT_EQ(screen.right() + 1 - (popup->x() + popup->width()), 500 / 15);
    EXPECT_EQ(popup->pos(), Form23::EndPosition(screen, popup->size()));
    CloseAll(popups);
}

TEST_F(MessagesTest, PopUpsDueAtOnceStandBesideEachOtherOnTheScreen)
{
    // Two more messages for 王经理, who already has one from the fixture, so three are due together.
    for (const char* title : {"盘点", "交税"})
        TheBookDatabase().Execute("INSERT INTO 提醒 (发送用户,接收用户,标题,内容,接收日期) VALUES (?,?,?,?,?)",
                                  {"老板", "王经理", title, "x", FieldValue::StoredDateTime("2024-01-05 00:00:00")});
    CurrentUserName = "王经理";
    查看提醒(nullptr);
    const auto popups = PopUps();
    ASSERT_EQ(popups.size(), 3u);
    // Places are compared only when all have stopped, as a sliding window is still partly off the
    // screen.
    for (Form23* popup : popups)
        ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->sliding(); }, 10000));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (std::size_t i = 0; i < popups.size(); ++i) {
        EXPECT_TRUE(screen.contains(popups[i]->frameGeometry())) << i;
        for (std::size_t j = i + 1; j < popups.size(); ++j)
            EXPECT_FALSE(popups[i]->frameGeometry().intersects(popups[j]->frameGeometry())) << i << " and " << j;
    }
    CloseAll(popups);
}

// The places of the pop-ups: side by side from the right edge, a second row
// above when a row is full, every one inside the area.
TEST(PopUpPlaces, FillRowsFromTheRightEdgeInsideTheArea)
{
    const QSize size(255, 168);
    // A common screen, one whose usable area begins 40 pixels down, and a narrow one: 600 less the
    // 33 at the right holds two windows of 255 at most, so six slots need three rows or more.
    for (const QRect area : {QRect(0, 0, 1024, 728), QRect(0, 40, 1920, 1040), QRect(0, 0, 600, 1300)}) {
        std::vector<QRect> places;
        for (int slot = 0; slot < 6; ++slot)
            places.emplace_back(Form23::EndPosition(area, size, slot), size);
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(area.contains(places[i])) << i;
            for (std::size_t j = i + 1; j < places.size(); ++j)
                EXPECT_FALSE(places[i].intersects(places[j])) << i << " and " << j;
        }
        EXPECT_EQ(places[0].right(), area.right() - 500 / 15);
    }
}

// A book of an older layout: 提醒 of 7 fields and a TEXT 配置.内容.
std::string MakeOldBook(const std::string& folder)
{
    // Builds a current book first and then swaps two of its tables for their old forms. The old 提醒
    // has no 已读 field; its one row and the 页号 row show what the upgrade drops and what it keeps.
    const std::string path = folder + "旧.kx8";
    BookDatabase db;
    db.Create(path, BookSchema::DefaultBookPassword);
    BookSchema::CreateFixedTables(db);
    db.DropTable("提醒");
    db.Execute("CREATE TABLE 提醒 (ID COUNTER PRIMARY KEY,发送日期 DATETIME,发送用户 TEXT(50),接收日期 DATETIME,"
               "接收用户 TEXT(50),标题 TEXT(50),内容 TEXT(200))");
    db.Execute("INSERT INTO 提醒 (发送用户,标题) VALUES (?,?)", {"甲", "旧"});
    db.DropTable("配置");
    db.Execute("CREATE TABLE 配置 (名称 TEXT(50) PRIMARY KEY,内容 TEXT(255))");
    db.Execute("INSERT INTO 配置 (名称,内容) VALUES (?,?)", {"页号", "3"});
    db.Close();
    return path;
}

TEST_F(MessagesTest, OpeningAnOlderBookBringsItsTablesUpToDate)
{
    // The upgrade opens and closes the book itself, so the shared database must not be holding
    // one.
    book.Close();
    CurrentBookPath = MakeOldBook(Folder());
    自动升级提醒数据库();
    EXPECT_FALSE(TheBookDatabase().IsOpen());
    {
        BookOnDisk onDisk(CurrentBookPath);
        // The seven old fields and the added one. The table is made anew, so the old message is
        // gone, while the 配置 row survives the change of its column to Memo.
        EXPECT_EQ(onDisk.db().GetTableDef("提醒").fields.size(), 8u);
        EXPECT_EQ(onDisk.Count("提醒"), 0);
        EXPECT_EQ(onDisk.db().GetTableDef("配置").Find("内容")->type.dao, DaoType::Memo);
        // (The change gives the book its state mark: rows of their own.)
        EXPECT_EQ(onDisk.Column("select * from 配置 where 名称='页号'", "内容"), std::vector<std::string>{"3"});
    }
    // A book that already has the current layout goes through the same call and must keep its
    // message.
    CurrentBookPath = book.path();
    自动升级提醒数据库();
    BookOnDisk current(book.path());
    EXPECT_EQ(current.Column("select * from 提醒", "标题"), std::vector<std::string>{"对帐"});
}

TEST_F(MessagesTest, ABookTheUpgradeCannotOpenIsLeftAlone)
{
    book.Close();
    CurrentBookPath = Folder() + "无.kx8";
    自动升级提醒数据库();
    EXPECT_EQ(ShownTexts().size(), 1u);
    // The missing file was not created by the attempt to open it; the fixture book lies in another
    // folder.
    EXPECT_TRUE(FolderBytes(Folder()).empty());
}

} // namespace

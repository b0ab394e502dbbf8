/*
 * Tests the ladder of answers to repeated wrong passwords, for login, password reset and password
 * change. The parameterised test climbs all eight rungs for one kind at a time and compares the
 * box shown, the stops and the warning rows with a table, then reads the warnings back from the
 * closed book. Two further tests cover the separate counts of the kinds and the stop that runs
 * without a main window.
 */
#include "BooksTestSupport.h"
#include "books/LoginAttemptLadder.h"
#include "support/FixtureBook.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

struct Rung {
    std::string box; // "" = no box
    std::string title;
    int warningsSoFar; // rows from 系统 per user after this miss
    int stops;
};

// One entry per miss, in order, eight for every kind. Login has five plain misses and adds its
// warnings at the sixth; the other kinds have four plain ones and warn at the fifth. Later rungs
// keep 1 in warningsSoFar because the rows stay in the book and no more are added.
std::vector<Rung> Expected(LoginAttemptLadder::Kind kind)
{
    using Kind = LoginAttemptLadder::Kind;
    const std::string recorded = "\r\n\r\n你的重新设置错误，已经被记录。";
    if (kind == Kind::Login) {
        const Rung plain{"密码不对，无法登入，请再试一次！(请注意大小写)", "验证密码", 0, 0};
        return {plain, plain, plain, plain, plain,
                {"请不要试图暴力破解别人的密码，再给你几次机会！\r\n\r\n否则将关闭电脑。\r\n\r\n你的这次登入错误，已经被记录。",
                 "验证密码", 1, 0},
                {"请不要试图暴力破解别人的密码，再给你一些机会！\r\n\r\n否则将关闭电脑。", "验证密码", 1, 0},
                {"", "", 1, 1}};
    }
    const Rung plain{kind == Kind::Reset ? "设置失败，用户名或第二密码错误。" : "设置失败，用户名或密码错误。", "错误", 0, 0};
    // Used for both the sixth and the seventh miss of a reset or a change, whereas login has a
    // different text on each of its two warning rungs.
    const Rung second{"请不要试图暴力破解别人的密码，再给你一点机会！\r\n\r\n否则将关闭电脑。" + recorded, "验证密码", 1, 0};
    return {plain, plain, plain, plain,
            {"请不要试图暴力破解别人的密码，再给你几次机会！\r\n\r\n否则将关闭电脑。" + recorded, "验证密码", 1, 0},
            second, second, {"", "", 1, 1}};
}

std::string WarningText(LoginAttemptLadder::Kind kind)
{
    switch (kind) {
    case LoginAttemptLadder::Kind::Login: return "登入《小李》时多次输入密码错误";
    case LoginAttemptLadder::Kind::Reset: return "重设《小李》密码时多次输入密码错误";
    case LoginAttemptLadder::Kind::Change: return "修改《小李》密码时多次输入密码错误";
    }
    return {};
}

class LadderTest : public BooksTest, public ::testing::WithParamInterface<LoginAttemptLadder::Kind> {};

TEST_P(LadderTest, EachMissClimbsOneRungAndTheEighthStops)
{
    FixtureBook book;
    book.Open();
    const auto kind = GetParam();
    const std::vector<Rung> rungs = Expected(kind);
    int miss = 0;
    for (const Rung& rung : rungs) {
        ++miss;
        messages->shown.clear();
        // A new object for every miss: the rungs are only reached if the count outlives the ladder
        // that recorded it.
        LoginAttemptLadder ladder(kind);
        const auto outcome = ladder.Miss("小李");
        EXPECT_EQ(outcome == LoginAttemptLadder::Outcome::Stopped, rung.stops == 1) << "miss " << miss;
        // stop.stops is a running total, so this also proves that no earlier miss has stopped the
        // program.
        EXPECT_EQ(stop.stops, rung.stops) << "miss " << miss;
        if (rung.box.empty()) {
            EXPECT_TRUE(messages->shown.empty()) << "miss " << miss;
        } else {
            // An assertion rather than an expectation, because the next lines index shown[0] and
            // would read past an empty list.
            ASSERT_EQ(messages->shown.size(), 1u) << "miss " << miss;
            EXPECT_EQ(messages->shown[0].text, rung.box) << "miss " << miss;
            EXPECT_EQ(messages->shown[0].title, rung.title) << "miss " << miss;
            EXPECT_EQ(messages->shown[0].icon, MessageIcon::Error);
        }
        Recordset warnings = TheBookDatabase().OpenRecordset("select * from 提醒 where 发送用户='系统'");
        // The book has five users and each gets a row: 0 rows before the warning rung, 1 * 5 = 5
        // from there on. Ten would mean that a later miss had warned again.
        EXPECT_EQ(warnings.RecordCount(), rung.warningsSoFar * 5) << "miss " << miss;
    }
    book.Close();
    // On disk: one warning per user of the book, due at once, unread.
    BookOnDisk onDisk(book.path());
    EXPECT_EQ(onDisk.Column("select * from 提醒 where 发送用户='系统' order by ID", "接收用户"),
              (std::vector<std::string>{"老板", "王经理", "小李", "访客", "小张"}));
    EXPECT_EQ(onDisk.Column("select * from 提醒 where 发送用户='系统'", "内容"), std::vector<std::string>(5, WarningText(kind)));
    EXPECT_EQ(onDisk.Column("select * from 提醒 where 发送用户='系统'", "接收日期"), std::vector<std::string>(5, "2000-01-01"));
    EXPECT_EQ(onDisk.Column("select * from 提醒 where 发送用户='系统'", "标题"), std::vector<std::string>(5, "怀疑暴力破解密码"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LadderTest,
                         ::testing::Values(LoginAttemptLadder::Kind::Login, LoginAttemptLadder::Kind::Reset,
                                           LoginAttemptLadder::Kind::Change));

TEST_F(BooksTest, LaddersCountApartAndASuccessStartsTheirCountAgain)
{
    FixtureBook book;
    book.Open();
    LoginAttemptLadder login(LoginAttemptLadder::Kind::Login), reset(LoginAttemptLadder::Kind::Reset);
    // Four misses stay below login's first warning at the sixth, so only the counts matter here.
    for (int i = 0; i < 4; ++i)
        login.Miss("老板");
    reset.Miss("老板");
    EXPECT_EQ(login.misses(), 4);
    EXPECT_EQ(reset.misses(), 1);
    EXPECT_EQ(LoginAttemptLadder(LoginAttemptLadder::Kind::Change).misses(), 0);
    login.Success();
    // Asked of a new ladder, to show that the success cleared the shared count and not just a
    // value in the object called login.
    EXPECT_EQ(LoginAttemptLadder(LoginAttemptLadder::Kind::Login).misses(), 0);
    EXPECT_EQ(reset.misses(), 1);
}

// Without a main window the stop closes the book and ends the program's
// event loop; nothing else.
TEST_F(BooksTest, TheHeadlessStopClosesTheBookAndEndsTheEventLoop)
{
    // With no port installed, StopPort() gives the headless stop under test instead of the
    // fixture's recorder.
    SetProgramStopPort(nullptr);
    FixtureBook book;
    book.Open();
    // Queued with a zero delay so that it runs inside exec() below. Ending an event loop that has
    // not started yet would have no effect, and exec() would then wait for the guard.
    QTimer::singleShot(0, [] { StopPort().StopProgram(); });
    QTimer guard; // ends a stop that never comes; gone with the test
    guard.setSingleShot(true);
    // 99 differs from the expected 0, so a stop that doesn't end the loop fails the test after
    // five seconds instead of hanging it.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(TheBookDatabase().IsOpen());
}

} // namespace

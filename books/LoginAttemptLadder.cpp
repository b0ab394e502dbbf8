/*
 * Escalates on repeated wrong passwords. A dialog calls Miss after a wrong answer and Success
 * after a right one; both work on the counter of the ladder's kind, which two ladders of the same
 * kind share. Miss works out the number of this miss, compares it with the stop and with the
 * kind's own rung, and shows the matching box. The texts come from small helpers chosen by kind.
 */
#include "books/LoginAttemptLadder.h"

#include "books/Messages.h"
#include "books/ProgramStop.h"
#include "core/MessageBoxes.h"

namespace {

constexpr int StopAt = 8;
constexpr const char* WarningTitle = "怀疑暴力破解密码";
constexpr const char* LadderTitle = "验证密码";
constexpr const char* ResetRecorded = "你的重新设置错误，已经被记录。";

struct Rung {
    int warnEveryoneAt;      // the miss that writes to every user
    const char* plainText;   // the box of the plain misses
    const char* plainTitle;
};

// Login warns everyone one miss later than the other two kinds, so its second warning comes at 7
// only, while theirs comes at 6 and 7.
Rung RungsOf(LoginAttemptLadder::Kind kind)
{
    switch (kind) {
    case LoginAttemptLadder::Kind::Login:
        return {6, "密码不对，无法登入，请再试一次！(请注意大小写)", LadderTitle};
    case LoginAttemptLadder::Kind::Reset:
        return {5, "设置失败，用户名或第二密码错误。", "错误"};
    case LoginAttemptLadder::Kind::Change:
        return {5, "设置失败，用户名或密码错误。", "错误"};
    }
    return {};
}

std::string WarningContent(LoginAttemptLadder::Kind kind, const std::string& user)
{
    switch (kind) {
    case LoginAttemptLadder::Kind::Login:
        return "登入《" + user + "》时多次输入密码错误";
    case LoginAttemptLadder::Kind::Reset:
        return "重设《" + user + "》密码时多次输入密码错误";
    case LoginAttemptLadder::Kind::Change:
        return "修改《" + user + "》密码时多次输入密码错误";
    }
    return {};
}

std::string FirstWarning(LoginAttemptLadder::Kind kind)
{
    const std::string recorded =
        kind == LoginAttemptLadder::Kind::Login ? "你的这次登入错误，已经被记录。" : ResetRecorded;
    return "请不要试图暴力破解别人的密码，再给你几次机会！\r\n\r\n否则将关闭电脑。\r\n\r\n" + recorded;
}

std::string SecondWarning(LoginAttemptLadder::Kind kind)
{
    if (kind == LoginAttemptLadder::Kind::Login)
        return "请不要试图暴力破解别人的密码，再给你一些机会！\r\n\r\n否则将关闭电脑。";
    return std::string("请不要试图暴力破解别人的密码，再给你一点机会！\r\n\r\n否则将关闭电脑。\r\n\r\n") + ResetRecorded;
}

void Box(const std::string& text, const std::string& title)
{
    ShowMessage(text, title, MessageIcon::Error, MessageButtons::Ok);
}

} // namespace

std::int16_t& LoginAttemptLadder::Counter(Kind kind)
{
    // Indexed by the enum's value, so the array needs one element for each Kind.
    static std::int16_t counters[3] = {0, 0, 0};
    return counters[static_cast<int>(kind)];
}

void LoginAttemptLadder::ResetAll()
{
    for (Kind kind : {Kind::Login, Kind::Reset, Kind::Change})
        Counter(kind) = 0;
}

void LoginAttemptLadder::Success() { Counter(kind_) = 0; }

LoginAttemptLadder::Outcome LoginAttemptLadder::Miss(const std::string& userName)
{
    std::int16_t& counter = Counter(kind_);
    const int miss = counter + 1; // this miss, counted from 1
    if (miss >= StopAt) {
        // Stored before the stop is requested. The counter then stands at 8, so a further miss
        // counts as 9 and asks for the stop again.
        counter = static_cast<std::int16_t>(miss);
        StopPort().StopProgram();
        return Outcome::Stopped;
    }
    const Rung rung = RungsOf(kind_);
    if (miss < rung.warnEveryoneAt) {
        Box(rung.plainText, rung.plainTitle);
    } else if (miss == rung.warnEveryoneAt) {
        // The result is not looked at: 创建提醒 reports its own failure, and the user still gets the
        // box and the miss still counts.
        创建提醒(SystemSender, SystemReceiveDate, AllUsers, WarningTitle, WarningContent(kind_, userName));
        Box(FirstWarning(kind_), LadderTitle);
    } else {
        Box(SecondWarning(kind_), LadderTitle);
    }
    counter = static_cast<std::int16_t>(miss);
    return Outcome::Refused;
}

#pragma once
// The escalation on wrong passwords shared by the login window and the
// password reset and change dialogs. Each dialog has its own miss counter that
// lives for the whole program run (not per window, not per book); a success
// sets it to 0. The rungs:
//   login:  misses 1-5 a plain box, 6 a warning to every user of the book and
//           a box, 7 a second warning, 8 the orderly stop;
//   reset / change: misses 1-4 a plain box, 5 the warning to every user and a
//           box, 6 and 7 a second warning, 8 the orderly stop.
// The warning to every user is a message from "系统" through 创建提醒 into the
// open book; the stop goes through ProgramStop.h.
#include <cstdint>
#include <string>

class LoginAttemptLadder {
public:
    enum class Kind { Login, Reset, Change };
    enum class Outcome { Refused, Stopped };

    explicit LoginAttemptLadder(Kind kind) : kind_(kind) {}

    // One wrong answer about `userName`: the rung's box (and message to every
    // user); Stopped at the eighth, after StopPort().StopProgram(), and the
    // caller then closes its dialog.
    Outcome Miss(const std::string& userName);
    // A right answer: the counter goes back to 0.
    void Success();

    std::int16_t misses() const { return Counter(kind_); }

    // The program-wide counter of each kind (tests set it).
    static std::int16_t& Counter(Kind kind);
    static void ResetAll();

private:
    Kind kind_;
};

#pragma once
// The wrong-password rules of the book-password box. Wrong entries are
// counted for the whole program run, across every verify-mode call, until a
// password is accepted; from the sixth one on each wrong entry locks the box.
#include <cstdint>
#include <string>

enum class WrongPasswordAnswer
{
    Tell,     // a message box (WrongPasswordMessage)
    Lock,     // no message: the box locks for PasswordLock::Ticks ticks
};

namespace PasswordLock {
inline constexpr int Ticks = 1800;     // ticks of a lock
inline constexpr int TickMs = 100;     // 1800 ticks of 100 ms: 3 minutes
inline constexpr const char* Caption = "将会在进度到尽头后，才解除锁定";
}

// The miss counter itself (program-wide, never reset by opening the box).
std::int16_t& PasswordMissCount();

// Counts one wrong entry and says how the box answers it.
WrongPasswordAnswer RecordWrongPassword();
// An accepted password clears the count.
void RecordAcceptedPassword();

// The text shown for the wrong entry that brought the count to misses
// (first to fifth).
std::string WrongPasswordMessage(std::int16_t misses);

/*
 * Keeps one static counter that wrong entries raise and an accepted password zeroes.
 */
#include "core/dialogs/PasswordMisses.h"

std::int16_t& PasswordMissCount()
{
    static std::int16_t misses = 0;
    return misses;
}

WrongPasswordAnswer RecordWrongPassword()
{
    std::int16_t& misses = PasswordMissCount();
    // Stops at 32767: a wrap to negative would end the locking.
    if (misses < INT16_MAX)
        ++misses;
    return misses > 5 ? WrongPasswordAnswer::Lock : WrongPasswordAnswer::Tell;
}

void RecordAcceptedPassword()
{
    PasswordMissCount() = 0;
}

std::string WrongPasswordMessage(std::int16_t misses)
{
    const std::string line = "密码不对，无法打开文件，请再试一次！(请注意大小写)";
    if (misses <= 2)
        return line;
    // The third miss shows 2, the fifth 0.
    return line + "\r\n\r\n您还有" + std::to_string(5 - misses) + "次机会，否则会锁死软件3分钟.";
}

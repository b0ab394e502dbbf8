/*
 * Turns role names into keyed tokens and back by way of one table, Roles. The checks on the
 * logged-in user decode the global RoleToken afresh at each call, so a changed token counts at
 * once. A name or code word without a row ends as an empty text, level 0 or false.
 */
#include "core/RoleToken.h"

#include "core/AppGlobals.h"
#include "core/KeyedEncoding.h"
#include "core/Utf8Text.h"

#include <cstdio>
#include <random>

namespace {

struct Role {
    std::string_view name, codeWord;
    int level;
};

constexpr Role Roles[] = {
    {"总裁", "zongcai", 4}, {"经理", "jingli", 3}, {"员工", "yuanggong", 2}, {"客人", "youke", 1}};

double SystemRandom()
{
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// Single precision, as the old random numbers were: up to 7 significant digits.
std::string DecimalText(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(static_cast<float>(value)));
    return buffer;
}

} // namespace

std::string RoleCodeWord(std::string_view roleName)
{
    for (const auto& r : Roles)
        if (r.name == roleName)
            return std::string(r.codeWord);
    return {};
}

std::string RoleNameOfCodeWord(std::string_view codeWord)
{
    for (const auto& r : Roles)
        if (!codeWord.empty() && r.codeWord == codeWord)
            return std::string(r.name);
    return {};
}

int RoleLevel(std::string_view roleName)
{
    for (const auto& r : Roles)
        if (r.name == roleName)
            return r.level;
    return 0;
}

std::string NewRoleKey(const std::function<double()>& random)
{
    std::string text;
    for (int draw = 0; draw < 1000; ++draw) {
        text = DecimalText(random ? random() : SystemRandom());
        // 0.5 prints as "0.5", too short, and is drawn again; 0.1234567 gives the key "0.1234".
        if (text.size() >= 7)
            return text.substr(0, 6);
    }
    // Zeros fill the last text up to six characters: "0.5" becomes "0.5000".
    return (text + "000000").substr(0, 6); // a source that only ever gives short numbers

}

std::string MakeRoleToken(std::string_view roleName, std::string_view key)
{
    const std::string code = RoleCodeWord(roleName);
    if (code.empty())
        return {};
    // The key's length is not checked here, but DecodeRoleToken takes the first six characters as
    // the key, so it must have six.
    return std::string(key) + KeyedEncode(code, key);
}

std::string DecodeRoleToken(std::string_view token)
{
    return KeyedDecode(CharMid(token, 7), CharLeft(token, 6));
}

std::string RoleNameOfToken(std::string_view token)
{
    return RoleNameOfCodeWord(DecodeRoleToken(token));
}

std::string CurrentRoleName()
{
    return RoleNameOfToken(RoleToken);
}

bool CurrentRoleIsOneOf(std::initializer_list<std::string_view> roleNames)
{
    const std::string code = DecodeRoleToken(RoleToken);
    // An unknown name in the list has an empty code word too; leaving here keeps it from matching
    // an empty token.
    if (code.empty())
        return false;
    for (auto name : roleNames)
        if (RoleCodeWord(name) == code)
            return true;
    return false;
}

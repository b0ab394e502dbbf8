#pragma once
// The logged-in user's role is kept encoded in RoleToken: a key of six
// characters, chosen at random at each login, followed by the role's code word
// keyed-encoded with that key. Every permission check decodes it.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// "总裁" -> "zongcai", "经理" -> "jingli", "员工" -> "yuanggong", "客人" -> "youke";
// empty for any other text.
std::string RoleCodeWord(std::string_view roleName);
// The reverse; empty for any other text.
std::string RoleNameOfCodeWord(std::string_view codeWord);

// "总裁" 4, "经理" 3, "员工" 2, "客人" 1, anything else 0.
int RoleLevel(std::string_view roleName);

// A new key: random numbers in [0, 1) are drawn until the decimal text of one
// has at least 7 characters; its first 6 characters are the key. The source
// of numbers is replaceable for tests.
std::string NewRoleKey(const std::function<double()>& random = {});

// key + KeyedEncode(code word, key); empty when the role is none of the four.
std::string MakeRoleToken(std::string_view roleName, std::string_view key);

// The code word in a token (empty for the empty token).
std::string DecodeRoleToken(std::string_view token);

// The role name of a token ("" when it holds none).
std::string RoleNameOfToken(std::string_view token);

// Checks on the logged-in user's token (AppGlobals RoleToken).
std::string CurrentRoleName();
bool CurrentRoleIsOneOf(std::initializer_list<std::string_view> roleNames);

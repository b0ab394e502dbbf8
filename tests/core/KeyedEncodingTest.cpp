/*
 * Checks the keyed Base64 encoding of GBK bytes and the role tokens built on it. A key only
 * reorders the 64 digits of the alphabet, so the same key is needed to decode. A role token
 * carries its six-character key in front of the encoded role, which lets it be decoded without
 * further input. The current user's token is shared by the whole program.
 */
#include "core/AppGlobals.h"
#include "core/KeyedEncoding.h"
#include "core/RoleToken.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(KeyedEncoding, EmptyKeyIsStandardBase64OverGbkBytes)
{
    // 帐 is the two GBK bytes D5 CA, whose bits split into 53, 28 and 40, the digits 1, c and o,
    // with one = as padding.
    struct Case { const char* text; const char* encoded; };
    const Case cases[] = {{"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"zongcai", "em9uZ2NhaQ=="},
                          {"帐", "1co="}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(KeyedEncode(c.text, ""), c.encoded) << c.text;
        EXPECT_EQ(KeyedDecode(c.encoded, ""), c.text) << c.text;
    }
}

TEST(KeyedEncoding, KeysChangeOnlyTheDigits)
{
    for (const char* key : {"0.7055", "0.1234", "帐本", "x"})
        for (const char* text : {"a", "ab", "abc", "yuanggong", "帐本a", "混合 text，。"}) {
            const std::string plain = KeyedEncode(text, ""), keyed = KeyedEncode(text, key);
            ASSERT_EQ(keyed.size(), plain.size()) << key << text;
            EXPECT_EQ(keyed.find('='), plain.find('=')) << key << text;
            EXPECT_EQ(KeyedDecode(keyed, key), text) << key << text;
        }
    EXPECT_NE(KeyedEncode("zongcai", "0.7055"), KeyedEncode("zongcai", "0.1234"));
}

TEST(KeyedEncoding, AlphabetDependsOnlyOnTheKeyBytes)
{
    const std::string a = KeyedAlphabet("0.7055");
    // One padding character at index 0 and 64 digits after it. Comparing the sorted digits below
    // proves that none is lost or doubled.
    EXPECT_EQ(a.size(), 65u);
    EXPECT_EQ(a[0], '=');
    std::string sorted = a.substr(1), standard = KeyedAlphabet("").substr(1);
    std::sort(sorted.begin(), sorted.end());
    std::sort(standard.begin(), standard.end());
    EXPECT_EQ(sorted, standard);
    EXPECT_EQ(KeyedAlphabet("0.7055"), a);
    EXPECT_EQ(KeyedAlphabet("a"), KeyedAlphabet("aa")); // the key is used cyclically
}

TEST(KeyedEncoding, ShortAlphabetAndDamagedInput)
{
    const std::string standard = KeyedAlphabet("");
    EXPECT_EQ(Base64EncodeWithAlphabet("abc", standard.substr(0, 64)), "");
    EXPECT_EQ(Base64DecodeWithAlphabet("YQ", standard), "a");    // missing characters
    EXPECT_EQ(Base64DecodeWithAlphabet("Y!==", standard), "");   // a foreign second character
    // The last two bytes come from the Qs alone: with Q as 16, they are 16/4 = 4 and 16.
    EXPECT_EQ(Base64DecodeWithAlphabet("!QQQ", standard), "?\x04\x10"); // -2 enters the first byte
}

TEST(RoleToken, EncodesTheRoleWithTheKeyInFront)
{
    const std::string token = MakeRoleToken("经理", "0.7055");
    EXPECT_EQ(token.substr(0, 6), "0.7055");
    EXPECT_EQ(DecodeRoleToken(token), "jingli");
    EXPECT_EQ(RoleNameOfToken(token), "经理");
    // A name that is no known role gives an empty token, not an encoded one.
    EXPECT_EQ(MakeRoleToken("会计", "0.7055"), "");
    EXPECT_EQ(DecodeRoleToken(""), "");
    EXPECT_EQ(RoleNameOfToken(""), "");
    for (const char* role : {"总裁", "经理", "员工", "客人"})
        EXPECT_EQ(RoleNameOfToken(MakeRoleToken(role, NewRoleKey())), role);
}

TEST(RoleToken, KeysComeFromTheFirstLongEnoughNumber)
{
    // 0.5 and 0.25 are too short as text to fill six characters, so the third draw supplies the
    // key. A fourth draw would index past the vector.
    std::vector<double> draws = {0.5, 0.25, 0.70554751};
    std::size_t next = 0;
    EXPECT_EQ(NewRoleKey([&] { return draws[next++]; }), "0.7055");
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(NewRoleKey([] { return 0.0; }).size(), 6u); // never hangs
}

TEST(RoleToken, ChecksTheLoggedInUser)
{
    // Saved first because the next lines overwrite the shared token. The checks up to the restore
    // are EXPECT, not ASSERT, so a failure cannot skip it.
    const LoggedInUser saved = SaveLoggedInUser();
    RoleToken = MakeRoleToken("员工", "0.3141");
    EXPECT_EQ(CurrentRoleName(), "员工");
    EXPECT_TRUE(CurrentRoleIsOneOf({"总裁", "员工"}));
    EXPECT_FALSE(CurrentRoleIsOneOf({"总裁", "经理"}));
    ClearLoggedInUser();
    EXPECT_FALSE(CurrentRoleIsOneOf({"总裁", "经理", "员工", "客人"}));
    RestoreLoggedInUser(saved);
    EXPECT_EQ(RoleLevel("总裁"), 4);
    EXPECT_EQ(RoleLevel("客人"), 1);
    EXPECT_EQ(RoleLevel("x"), 0);
}

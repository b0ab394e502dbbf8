/*
 * Pins the password digest to fixed values, since a digest stored earlier must still match the
 * same password. The tests cover ASCII text, the choice and order of words by mode, and Chinese
 * text.
 */
#include "core/PasswordDigest.h"

#include <gtest/gtest.h>

TEST(Md5Hex, AsciiGivesTheStandardDigest)
{
    // Padding adds at least nine bytes, a marker and an eight-byte length: 55 + 9 fills one
    // 64-byte block, 56 + 9 needs a second.
    struct Case { std::string text; const char* digest; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"ABC", "902fbdd2b1df0c4f70b4a5d23525e932"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"}, // one block
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"}, // two blocks
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Hex(c.text, 2), c.digest) << c.text;
}

TEST(Md5Hex, ModesJoinTheChainingWordsInTheirOrder)
{
    // The index is the mode. With the digest's words as A=90015098, B=3cd24fb0, C=d6963f7d,
    // D=28e17f72, mode 1 gives B C, mode 5 gives D A, and modes outside 1 to 8 give an empty text.
    const char* expected[] = {"", "3cd24fb0d6963f7d", "900150983cd24fb0d6963f7d28e17f72", "90015098d6963f7d",
                              "3cd24fb028e17f72", "28e17f7290015098", "28e17f72d6963f7d3cd24fb090015098",
                              "d6963f7d3cd24fb09001509828e17f72", "3cd24fb028e17f7290015098d6963f7d", ""};
    for (int mode = 0; mode <= 9; ++mode)
        EXPECT_EQ(Md5Hex("abc", mode), expected[mode]) << mode;
    EXPECT_EQ(Md5Hex("", 1), "8f00b204e9800998");
    EXPECT_EQ(Md5Hex("abc", -1), "");
}

TEST(Md5Hex, ChineseTextUsesOneSignExtendedUnitPerCharacter)
{
    struct Case { const char* text; const char* digest; };
    const Case cases[] = {
        {"帐", "863527a860dcb18aa3a3d2d156f4230a"},   // not MD5 of its GBK bytes (b5e6ee82...)
        {"a帐", "c1c07c5d020d8dce02b3580c3b29df47"},
        {"密码123", "026112dd907e4d2b96b45595e2d76efa"},
        {"澄岚记簿", "26b580018c6bbb59853c2ad650973d8f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Hex(c.text), c.digest) << c.text;
    // The sign extension of the first character already sets bytes 2 and 3.
    EXPECT_EQ(Md5Hex("帐abc"), Md5Hex("帐aXY"));
}

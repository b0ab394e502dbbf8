// The byte layout: a new container, directory blocks, item texts.
#include "ContainerTestSupport.h"

#include "core/Gbk.h"
#include "legacy/ContainerFormat.h"

#include <gtest/gtest.h>

using namespace container;

TEST(ContainerFormat, NewContainerIsTheFixedHeaderAnEmptyRootAndRandomFill)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/新.KX7";
    File file;
    ASSERT_GT(file.打开文件(path), 0);
    // The root block starts at position 1260 and an empty one is just its 4-byte length, so the
    // last byte is at 1263.
    EXPECT_EQ(file.文件长度(), 1263);
    file.关闭文件();

    const std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 1263u);
    // Six GBK characters of two bytes each fill the first twelve bytes.
    EXPECT_EQ(bytes.substr(0, 12), GbkEncode("澄岚文件格式"));
    EXPECT_EQ(bytes.substr(12, 10), std::string(10, '\0'));
    EXPECT_EQ(Int32At(bytes, 160), 1260);
    for (int position : {100, 104, 110, 1260})
        EXPECT_EQ(Int32At(bytes, position), 0) << position;
    // Offset 1046 is position 1047, so everything behind the random fill is zero, the empty root
    // included.
    EXPECT_EQ(bytes.substr(1046), std::string(1263 - 1046, '\0'));
    bool allZero = true;
    // Positions count from 1. The skipped ranges are the number fields checked above; the
    // remaining 1008 bytes must not exceed 254, and random ones are practically never all zero.
    for (int p = 23; p <= 1046; ++p) {
        const auto b = static_cast<unsigned char>(bytes[static_cast<std::size_t>(p - 1)]);
        if (p >= 100 && p < 108) continue;
        if (p >= 110 && p < 114) continue;
        if (p >= 160 && p < 164) continue;
        EXPECT_LE(b, 254) << p;
        allZero = allZero && b == 0;
    }
    EXPECT_FALSE(allZero) << "the fill is random bytes";
}

TEST(ContainerFormat, DirectoryBodyIsCountEntriesAndNamesWithoutAFinalSeparator)
{
    const std::vector<DirectoryEntry> entries{{"x", 3, 1264}, {"y", 0, 1300}};
    const std::string body = EncodeDirectory(entries);
    // Numbers are stored low byte first: 1264 is F0 04 and 1300 is 14 05. The size is 2 + 2 * 8 +
    // 3 = 21, given explicitly because the literal contains zero bytes.
    const std::string expected("\x02\x00" "\x03\x00\x00\x00" "\xF0\x04\x00\x00" "\x00\x00\x00\x00" "\x14\x05\x00\x00"
                               "x\xFFy", 21);
    EXPECT_EQ(body, expected);
    EXPECT_EQ(EncodeBlock(entries).substr(0, 4), Int32Bytes(21));
    // An empty directory has no body, not even a count.
    EXPECT_EQ(EncodeBlock({}), Int32Bytes(0));
    EXPECT_EQ(BlockSize(entries), 25);

    // A separator behind the last name is accepted and does not create a third entry.
    for (const std::string& stored : {body, body + "\xFF"}) {
        const auto decoded = DecodeDirectory(stored);
        ASSERT_EQ(decoded.size(), 2u);
        EXPECT_EQ(decoded[0].Name(), "x");
        EXPECT_EQ(decoded[1].Name(), "y");
        EXPECT_EQ(decoded[0].length, 3);
        EXPECT_EQ(decoded[1].position, 1300);
    }
}

TEST(ContainerFormat, NamesKeepFortyCharactersAndEmptyNamesStayInPlace)
{
    // "a" and "账" alternate, so the first forty characters are twenty of each: 20 + 40 = 60 bytes
    // in GBK, 20 + 60 = 80 in UTF-8.
    std::string name45;
    for (int i = 0; i < 45; ++i)
        name45 += i % 2 ? "账" : "a";
    const auto decoded = DecodeDirectory(EncodeDirectory({{RawName(name45), 1, 5}, {"", 0, 9}, {"z", 2, 7}}));
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(GbkWidth(decoded[0].Name()), 60); // 20 single-byte + 20 double-byte characters
    EXPECT_EQ(decoded[0].Name(), name45.substr(0, 20 + 20 * 3));
    // Names are matched to entries by order, so dropping an empty one would give "z" to the wrong
    // entry.
    EXPECT_EQ(decoded[1].Name(), "");
    EXPECT_EQ(decoded[2].Name(), "z");
}

TEST(ContainerFormat, DamagedBodiesAreErrorsNotReadsPastTheirEnd)
{
    const std::string body = EncodeDirectory({{"x", 3, 1264}, {"y", 0, 1300}});
    std::string tooMany = body;
    // Three entries would need at least 2 + 24 = 26 bytes, but the body has 21.
    tooMany[0] = 3; // three entries in a body that holds two
    std::string negative = body;
    // Byte 5 is the high byte of the first entry's length, so 0x80 makes it negative.
    negative[5] = '\x80';
    // The one-byte body is shorter than the count itself, and the cut at 12 falls two bytes into
    // the second entry.
    for (const std::string& bad : {std::string("\x01"), tooMany, negative, body.substr(0, 12)})
        EXPECT_THROW(DecodeDirectory(bad), ContainerError);
}

TEST(ContainerFormat, ItemTexts)
{
    // Empty text is stored as a single zero byte, so an item never has zero bytes.
    EXPECT_EQ(EncodeText(""), std::string(1, '\0'));
    EXPECT_EQ(EncodeText("a").size(), 1u);
    EXPECT_EQ(EncodeText("账").size(), 2u);
    EXPECT_EQ(DecodeText(std::string(1, '\0')), "");
    EXPECT_EQ(DecodeText(EncodeText("收入 100 元")), "收入 100 元");

    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"ok\xFF" "end", "ok end"},          // a byte that is no character
        {"a\xFF" "b", "a b"},
        {"x\x81\x20y", "x y"},               // a lead byte with a trail that does not fit: one blank
        {GbkEncode("账") + "\xB1", "账 "},   // a lead byte at the very end
        {"?\xFF?", "? ?"},                   // question marks of the text itself stay
    };
    for (const Case& c : cases) {
        bool bad = false;
        EXPECT_EQ(DecodeText(c.bytes, &bad), c.text) << c.text;
        EXPECT_TRUE(bad) << c.text;
    }
    // Starts as true to show that decoding clean text clears the flag and does not merely leave it
    // alone.
    bool bad = true;
    DecodeText("plain ? text", &bad);
    EXPECT_FALSE(bad);
}

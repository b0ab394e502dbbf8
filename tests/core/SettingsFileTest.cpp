#include "core/Gbk.h"
#include "core/IniDocument.h"
#include "core/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path = (dir.path() + "/记簿配置.INI").toStdString();

    void WriteRaw(const std::string& bytes)
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string ReadRaw()
    {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    std::string Read(const char* section, const char* key) { return IniRead(path, section, key, IniNoRecord); }
};

} // namespace

TEST_F(SettingsFileTest, MissingFileGivesTheDefaultAndTheFirstWriteCreatesIt)
{
    EXPECT_EQ(Read("窗口", "宽度"), "INI无记录");
    EXPECT_NE(IniWrite(path, "窗口", "宽度", "800"), 0);
    EXPECT_EQ(Read("窗口", "宽度"), "800");
    EXPECT_EQ(ReadRaw(), GbkEncode("[窗口]\r\n宽度=800\r\n")); // GBK, CR LF
}

TEST_F(SettingsFileTest, ReadsWithWindowsProfileRules)
{
    WriteRaw(GbkEncode("; comment\r\n[显示]\r\n缓存页内容=1\r\nEmpty=\r\nBlanks =  a b  \r\n"
                       "Quoted=\"  q  \"\r\n[Print]\nCopies=2\n[显示]\n缓存页内容=0\n"));
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"显示", "缓存页内容", "1"},       // the first of two equal sections wins
        {"显示", "empty", "INI无记录"},    // present but empty
        {"显示", "BLANKS", "a b"},         // keys ignore case; blanks trimmed
        {"显示", "Quoted", "q"},           // quotes stripped, then blanks
        {"print", "copies", "2"},          // LF-only lines
        {"显示", "Copies", "INI无记录"},   // keys belong to their section
        {"无", "x", "INI无记录"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(SettingsFileTest, WritingReplacesOrAddsAndKeepsOtherLines)
{
    WriteRaw(GbkEncode("[窗口]\r\n宽度=1\r\n\r\n[保存]\r\n镜像文件夹1=/a\r\n"));
    IniWrite(path, "窗口", "宽度", "2");
    IniWrite(path, "窗口", "高度", "3");
    IniWrite(path, "打印", "行距", "4");
    EXPECT_EQ(GbkDecode(ReadRaw()),
              "[窗口]\r\n宽度=2\r\n高度=3\r\n\r\n[保存]\r\n镜像文件夹1=/a\r\n[打印]\r\n行距=4\r\n");
    IniWrite(path, "窗口", "宽度", "");
    EXPECT_EQ(Read("窗口", "宽度"), "INI无记录"); // writing empty is as good as never written
}

TEST_F(SettingsFileTest, ALineBreakInAValueCannotInjectKeys)
{
    IniWrite(path, "注册", "后追文本", "标题\r\n[注册]\r\n图=/etc/passwd");
    EXPECT_EQ(Read("注册", "后追文本"), "标题");
    EXPECT_EQ(Read("注册", "图"), "INI无记录");
}

TEST_F(SettingsFileTest, LongValuesAreCutTo2047BytesWithoutSplittingACharacter)
{
    IniWrite(path, "s", "ascii", std::string(3000, 'x'));
    EXPECT_EQ(Read("s", "ascii"), std::string(2047, 'x'));
    std::string chinese;
    for (int i = 0; i < 1500; ++i)
        chinese += "帐";
    IniWrite(path, "s", "cjk", chinese);
    EXPECT_EQ(GbkWidth(Read("s", "cjk")), 2046);
}

TEST_F(SettingsFileTest, UnreadableOrMalformedFilesGiveDefaults)
{
    WriteRaw(std::string("\xff\xfe[\0\0=]]]\n=\n[\n==x\n\x81", 18));
    EXPECT_EQ(Read("窗口", "宽度"), "INI无记录");
    // A folder in the file's place: nothing is read, and nothing is replaced.
    const std::string folder = (dir.path() + "/folder.ini").toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    EXPECT_EQ(IniRead(folder, "a", "b", IniNoRecord), "INI无记录");
    EXPECT_EQ(IniWrite(folder, "a", "b", "c"), 0);
}

TEST(IniCleanValue, TurnsNulsIntoBlanksAndTrims)
{
    std::string text("\0a b\0 ", 6);
    EXPECT_EQ(IniCleanValue(text), "a b");
    EXPECT_EQ(text, " a b  ");
}

TEST(IniDocument, MatchesDoubleByteNamesExactly)
{
    // Two characters whose trail bytes are "A" and "a": not the same name.
    const std::string a = "\x81\x41", b = "\x81\x61";
    IniDocument doc("[" + a + "]\r\nk=1\r\n");
    EXPECT_TRUE(doc.Value(a, "K").has_value());
    EXPECT_FALSE(doc.Value(b, "k").has_value());
}

#include "core/ErrorReport.h"
#include "core/Gbk.h"
#include "core/IniDocument.h"
#include "core/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <memory>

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
    // A folder that is not there: nothing written, and none is told done.
    const std::string nowhere = (dir.path() + "/没有/记簿配置.INI").toStdString();
    EXPECT_EQ(IniWrite(nowhere, "a", "b", "c"), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere)));
}

// Two programs of one program folder writing the settings file at the same
// time: each is this test program started again as a writer (below), and
// both start writing at one signal. Every key each wrote is in the file.
namespace {

constexpr const char* WriterFileVariable = "JIBU_SETTINGS_WRITER_FILE";
constexpr const char* WriterNameVariable = "JIBU_SETTINGS_WRITER_NAME";
constexpr int KeysPerWriter = 150;

std::string WriterKey(const std::string& writer, int n) { return writer + "键" + std::to_string(n); }

class SettingsWriter {
public:
    SettingsWriter(const std::string& file, const std::string& name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(WriterFileVariable, QString::fromStdString(file));
        environment.insert(WriterNameVariable, QString::fromStdString(name));
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SettingsWriterSide.*"});
    }
    ~SettingsWriter()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // Whether it printed `line` (waiting for it while the writer runs); the
    // test program's own lines before it are passed over.
    bool Printed(const std::string& line)
    {
        for (;;) {
            while (!process_.canReadLine())
                if (!process_.waitForReadyRead(30000))
                    return false;
            if (process_.readLine().trimmed().toStdString() == line)
                return true;
        }
    }
    // Sent at once, not when the writer is next waited for: both write together.
    void Go()
    {
        process_.write("go\n");
        process_.waitForBytesWritten();
    }

private:
    QProcess process_;
};

// Two writer programs, one per name, write their keys to `path` at once;
// each says it wrote `each` of them.
void WriteAtOnce(const std::string& path, const std::array<std::string, 2>& names, int each)
{
    std::array<std::unique_ptr<SettingsWriter>, 2> writers;
    for (std::size_t i = 0; i < writers.size(); ++i) {
        writers[i] = std::make_unique<SettingsWriter>(path, names[i]);
        ASSERT_TRUE(writers[i]->Printed("ready")) << names[i];
    }
    for (auto& writer : writers)
        writer->Go();
    for (std::size_t i = 0; i < writers.size(); ++i)
        EXPECT_TRUE(writers[i]->Printed("written " + std::to_string(each))) << names[i];
}

} // namespace

TEST(SettingsWriterSide, WritesItsKeys)
{
    const QByteArray file = qgetenv(WriterFileVariable);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as a writer of the settings file tests";
    const std::string name = qgetenv(WriterNameVariable).toStdString();
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    int written = 0;
    for (int n = 1; n <= KeysPerWriter; ++n)
        written += IniWrite(file.toStdString(), "写入", WriterKey(name, n), std::to_string(n)) != 0;
    std::cout << "written " << written << std::endl;
}

TEST_F(SettingsFileTest, TwoProgramsWritingAtOnceLoseNoWrite)
{
    IniWrite(path, "保存", "镜像文件夹1", "/镜像");
    const std::array<std::string, 2> names{"甲", "乙"};
    WriteAtOnce(path, names, KeysPerWriter);
    int survived = 0;
    for (const std::string& name : names)
        for (int n = 1; n <= KeysPerWriter; ++n)
            survived += Read("写入", WriterKey(name, n).c_str()) == std::to_string(n);
    EXPECT_EQ(survived, 2 * KeysPerWriter);
    EXPECT_EQ(Read("保存", "镜像文件夹1"), "/镜像");
}

// The settings file as the user may have it: its name in another letter case
// (as Windows writes it just as well), a link to a file elsewhere, or either
// made read-only. Two programs write through the usual name at once: every
// key lands in the file that is there (the link stays a link, no second file
// appears); a read-only file is not written and each write says so.
TEST_F(SettingsFileTest, TwoProgramsWriteTheFileThatIsThereInAnyCaseThroughALinkButNotAReadOnlyOne)
{
    const std::string folder = dir.path().toStdString() + "/";
    QDir().mkpath(dir.path() + "/别处");
    struct Case {
        const char* what;
        std::string actual; // the file the settings are in
        bool linked;        // the usual name is a link to it
        bool readOnly;
    };
    const Case cases[] = {
        {"in lower case", folder + "记簿配置.ini", false, false},
        {"in mixed case", folder + "记簿配置.Ini", false, false},
        {"through a link", folder + "别处/设置.ini", true, false},
        {"read-only", folder + "记簿配置.INI", false, true},
        {"read-only in lower case", folder + "记簿配置.ini", false, true},
        {"read-only through a link", folder + "别处/设置.ini", true, true},
    };
    const std::string before = GbkEncode("[保存]\r\n镜像文件夹1=/镜像\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(dir.path() + "/" + name);
        QFile::remove(dir.path() + "/别处/设置.ini");
        {
            QFile actual(QString::fromStdString(c.actual));
            ASSERT_TRUE(actual.open(QIODevice::WriteOnly));
            actual.write(before.data(), static_cast<qint64>(before.size()));
        }
        if (c.linked) {
            ASSERT_TRUE(QFile::link(QString::fromStdString(c.actual), QString::fromStdString(path)));
        }
        if (c.readOnly)
            QFile::setPermissions(QString::fromStdString(c.actual), QFileDevice::ReadOwner | QFileDevice::ReadGroup);

        const std::array<std::string, 2> names{"甲", "乙"};
        const int each = c.readOnly ? 0 : KeysPerWriter;
        WriteAtOnce(path, names, each);

        const std::string actualBytes = [&] {
            QFile actual(QString::fromStdString(c.actual));
            return actual.open(QIODevice::ReadOnly) ? actual.readAll().toStdString() : std::string();
        }();
        IniDocument written(actualBytes);
        int survived = 0;
        for (const std::string& name : names)
            for (int n = 1; n <= KeysPerWriter; ++n)
                survived += written.Value(GbkEncode("写入"), GbkEncode(WriterKey(name, n))) == std::to_string(n);
        EXPECT_EQ(survived, 2 * each);
        EXPECT_EQ(Read("写入", WriterKey("甲", 1).c_str()), c.readOnly ? "INI无记录" : "1") << "read as it was written";
        EXPECT_EQ(Read("保存", "镜像文件夹1"), "/镜像");
        if (c.readOnly) {
            EXPECT_EQ(actualBytes, before);
        }
        EXPECT_EQ(QFileInfo(QString::fromStdString(path)).isSymLink(), c.linked) << "the link stays a link";
        QStringList expected{QFileInfo(QString::fromStdString(c.linked ? path : c.actual)).fileName()};
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), expected)
            << "no second settings file, no temporary left";
    }
}

// A settings write that fails is no silent success: it is reported with its
// reason, once for a run of failed writes (a window writes many keys one
// after the other), and again after a write that succeeded.
TEST_F(SettingsFileTest, AFailedWriteIsReportedOnceUntilAWriteSucceeds)
{
    ClearRecordedErrorReports();
    WriteRaw(GbkEncode("[保存]\r\n镜像文件夹1=/镜像\r\n"));
    const QString file = QString::fromStdString(path);
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    EXPECT_EQ(IniWrite(path, "打印", "打印份数", "2"), 0);
    EXPECT_EQ(IniWrite(path, "打印", "行距", "3"), 0);
    ASSERT_EQ(RecordedErrorReports().size(), 1u);
    EXPECT_EQ(RecordedErrorReports()[0].context.title, "保存设置");
    EXPECT_NE(RecordedErrorReports()[0].reason.find("没有权限操作此文件或文件夹"), std::string::npos)
        << RecordedErrorReports()[0].reason;

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(IniWrite(path, "打印", "打印份数", "2"), 1);
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    EXPECT_EQ(IniWrite(path, "打印", "行距", "3"), 0);
    EXPECT_EQ(RecordedErrorReports().size(), 2u);
    EXPECT_EQ(Read("打印", "打印份数"), "2");
    EXPECT_EQ(Read("打印", "行距"), "INI无记录");
    ClearRecordedErrorReports();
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

/*
 * Runs LaunchUpdater on a temporary program folder and checks the files left there, the messages
 * shown and the start requests made. The folder, version and start function all come in through
 * the environment, so no program is really started. A replacement file that passes the checks on
 * type, owner and write permission takes the updater's place before the start. One that fails
 * stays where it is with a message, and an updater already present is started instead, provided it
 * passes the permission check itself.
 */
#include "core/MessageBoxes.h"
#include "core/dialogs/UpdaterLaunch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps its own copies of the strings, because the starter receives them only as references.
struct StartCall
{
    std::string program, argument, folder;
};

// A program folder in a temporary directory, and a starter that records.
class UpdaterFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The closing slash is needed because PathOf appends the bare file name.
        environment.folder = dir.path().toStdString() + "/";
        environment.version = "8.5.1597";
        // Answering true tells LaunchUpdater that the start succeeded.
        environment.start = [this](const std::string& p, const std::string& a, const std::string& f) {
            starts.push_back({p, a, f});
            return true;
        };
    }

public:
    // These helpers are public because the plant functions in the case table call them through an
    // UpdaterFolder reference, which a test class derived from the fixture could not do with
    // protected members.
    std::string PathOf(const char* name) const { return environment.folder + name; }

    // The explicit chmod makes the permission bits exact: a new file's mode depends on the umask,
    // and an existing file keeps its old one. The default 0755 lets only the owner write.
    void Write(const char* name, const QByteArray& content, mode_t mode = 0755)
    {
        QFile file(QString::fromStdString(PathOf(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ASSERT_EQ(::chmod(PathOf(name).c_str(), mode), 0);
    }

    // The marker tells a file that cannot be opened from an empty one.
    QByteArray Read(const char* name) const
    {
        QFile file(QString::fromStdString(PathOf(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    bool Exists(const char* name) const { return QFile::exists(QString::fromStdString(PathOf(name))); }

protected:
    QTemporaryDir dir;
    UpdaterEnvironment environment;
    std::vector<StartCall> starts;
    ScopedMessageRecorder messages;
};

} // namespace

TEST_F(UpdaterFolder, StartsTheUpdaterWithTheParameterText)
{
    Write(UpdaterFileName, "old");
    EXPECT_EQ(LaunchUpdater(UpdaterProductNumber, 123456, true, environment), 0);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, PathOf(UpdaterFileName));
    EXPECT_EQ(starts[0].argument, "检测,8,8.5.1597,123456,0");
    EXPECT_EQ(starts[0].folder, environment.folder);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(UpdaterFolder, SafeReplacementTakesTheUpdatersPlace)
{
    // The first round has no updater at all. The second writes "old" over the "new" left by the
    // first, so reading "new" again proves a second replacement.
    for (bool oldPresent : {false, true}) {
        if (oldPresent)
            Write(UpdaterFileName, "old");
        Write(UpdaterReplacementFileName, "new");
        starts.clear();
        LaunchUpdater(UpdaterProductNumber, 1, true, environment);
        EXPECT_EQ(Read(UpdaterFileName), "new") << oldPresent;
        EXPECT_FALSE(Exists(UpdaterReplacementFileName)) << oldPresent;
        EXPECT_EQ(starts.size(), 1u) << oldPresent;
    }
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(UpdaterFolder, UnsafeReplacementIsLeftAloneAndTheReasonShown)
{
    struct Case
    {
        const char* what;
        std::function<void(UpdaterFolder&)> plant;
        std::string reason;
    };
    // 0775 sets the write bit for the group and 0757 the one for everyone else; either is enough
    // for refusal, with the same reason.
    const Case cases[] = {
        {"writable by the group",
         [](UpdaterFolder& f) { f.Write(UpdaterReplacementFileName, "new", 0775); }, "其他用户可以修改它"},
        {"writable by everyone",
         [](UpdaterFolder& f) { f.Write(UpdaterReplacementFileName, "new", 0757); }, "其他用户可以修改它"},
        {"a link",
         [](UpdaterFolder& f) {
             // The link's target is an ordinary file with mode 0755, so the refusal comes from the
             // link itself.
             f.Write("elsewhere", "new");
             ASSERT_EQ(::symlink(f.PathOf("elsewhere").c_str(), f.PathOf(UpdaterReplacementFileName).c_str()), 0);
         },
         "它不是普通文件"},
        {"a folder",
         [](UpdaterFolder& f) { ASSERT_EQ(::mkdir(f.PathOf(UpdaterReplacementFileName).c_str(), 0755), 0); },
         "它不是普通文件"},
    };
    for (const Case& c : cases) {
        // Emptying the folder removes the link or directory of the case before, and recreating it
        // under the same path keeps environment.folder valid.
        ASSERT_TRUE(dir.remove());
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        Write(UpdaterFileName, "old");
        c.plant(*this);
        messages->shown.clear();
        starts.clear();
        LaunchUpdater(UpdaterProductNumber, 1, true, environment);
        EXPECT_EQ(Read(UpdaterFileName), "old") << c.what;
        EXPECT_TRUE(Exists(UpdaterReplacementFileName)) << c.what;
        ASSERT_EQ(messages->shown.size(), 1u) << c.what;
        EXPECT_EQ(messages->shown[0].title, "出错提示");
        EXPECT_NE(messages->shown[0].text.find(UpdaterReplacementFileName), std::string::npos) << c.what;
        EXPECT_NE(messages->shown[0].text.find(c.reason), std::string::npos) << messages->shown[0].text;
        EXPECT_EQ(starts.size(), 1u) << c.what << ": the old updater still runs";
    }
}

TEST_F(UpdaterFolder, ReplacementOwnedByAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    Write(UpdaterReplacementFileName, "new");
    // Write left the mode at 0755, so the owner is the only thing wrong with the file.
    ASSERT_EQ(::chown(PathOf(UpdaterReplacementFileName).c_str(), 65534, 65534), 0);
    LaunchUpdater(UpdaterProductNumber, 1, true, environment);
    EXPECT_FALSE(Exists(UpdaterFileName));
    EXPECT_TRUE(Exists(UpdaterReplacementFileName));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("它的所有者不是当前用户"), std::string::npos);
    EXPECT_TRUE(starts.empty());
}

// The updater gets the permission check as well, even when no replacement is waiting.
TEST_F(UpdaterFolder, UpdaterWritableByOthersIsNotStarted)
{
    Write(UpdaterFileName, "old", 0777);
    LaunchUpdater(UpdaterProductNumber, 1, true, environment);
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("其他用户可以修改它"), std::string::npos);
}

// The third argument silences only the message about a missing updater; the refusals tested above
// are shown although it is true.
TEST_F(UpdaterFolder, MissingUpdaterIsQuietOrTold)
{
    LaunchUpdater(UpdaterProductNumber, 1, true, environment);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(starts.empty());

    LaunchUpdater(UpdaterProductNumber, 1, false, environment);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "出错提示");
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages->shown[0].text,
              "《自动更新.exe》\r\n\r\n文件丢失！\r\n\r\n    此程序是负责自动更新你的软件的，\r\n\r\n"
              "让你的软件同步保持最新的状态，\r\n\r\n没有他就缺少这功能了，\r\n\r\n建议你重装这个软件。");
    EXPECT_TRUE(starts.empty());
}

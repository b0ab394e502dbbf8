// Copies land whole or not at all, never onto their own source, leave no
// temporary behind for good, and removing a file means the trash.
#include "core/FileSafety.h"

#include "core/DesktopTrash.h"

#include "support/TemporaryTrash.h"

#include <QDir>
#include <QUrl>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class FileSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString() + "/";
        source = folder + "家用.kx8";
        WriteFile(source, bytes);
    }
    QStringList Names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir dir;
    std::string folder;
    std::string source;
    // Bytes with a NUL and every value, so a text-mode or short copy shows.
    const std::string bytes = [] {
        std::string text(3 << 20, '\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>(i * 7 % 256);
        return text;
    }();
};

TEST_F(FileSafetyTest, CopyToAFreeNameLandsWholeWithTheSourcesPermissions)
{
    ::chmod(source.c_str(), 0640);
    std::error_code error;
    ASSERT_TRUE(CopyFileSafely(source, folder + "副本.KX8", ExistingTarget::Keep, error)) << error.message();
    EXPECT_EQ(ReadFile(folder + "副本.KX8"), bytes);
    EXPECT_EQ(ReadFile(source), bytes);
    struct stat status {};
    ASSERT_EQ(::stat((folder + "副本.KX8").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(), QStringList({"副本.KX8", "家用.kx8"})); // no temporary file left
}

TEST_F(FileSafetyTest, CopyOntoItsOwnSourceIsRefusedWhateverTheSpelling)
{
    QDir(dir.path()).mkdir("子");
    std::filesystem::create_symlink(source, folder + "链接.kx8");
    std::filesystem::create_hard_link(source, folder + "硬链接.kx8");
    const std::string targets[] = {source, folder + "家用.KX8", folder + "子/../家用.kx8", folder + "/./家用.Kx8",
                                   folder + "链接.kx8", folder + "硬链接.kx8"};
    for (const std::string& target : targets) {
        for (ExistingTarget mode : {ExistingTarget::Keep, ExistingTarget::Replace}) {
            std::error_code error;
            EXPECT_FALSE(CopyFileSafely(source, target, mode, error)) << target;
            EXPECT_EQ(error, FileSafetyError::SameFile) << target;
            EXPECT_TRUE(IsSameFile(target, source)) << target;
        }
    }
    EXPECT_EQ(ReadFile(source), bytes);
    EXPECT_EQ(Names(), QStringList({"家用.kx8", "硬链接.kx8", "链接.kx8"}));
    EXPECT_FALSE(IsSameFile(source, folder + "家用2.kx8"));
}

TEST_F(FileSafetyTest, ATakenNameIsReplacedOnlyWhenAskedAndNeverInAnotherLetterCase)
{
    WriteFile(folder + "其他.kx8", "other");
    std::error_code error;
    EXPECT_FALSE(CopyFileSafely(source, folder + "其他.kx8", ExistingTarget::Keep, error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(ReadFile(folder + "其他.kx8"), "other");

    // A name that differs only in letter case would leave two books looking alike.
    for (ExistingTarget mode : {ExistingTarget::Keep, ExistingTarget::Replace}) {
        EXPECT_FALSE(CopyFileSafely(source, folder + "其他.KX8", mode, error));
        EXPECT_EQ(error, std::errc::file_exists);
    }
    EXPECT_EQ(Names(), QStringList({"其他.kx8", "家用.kx8"}));

    EXPECT_TRUE(CopyFileSafely(source, folder + "其他.kx8", ExistingTarget::Replace, error)) << error.message();
    EXPECT_EQ(ReadFile(folder + "其他.kx8"), bytes);
    EXPECT_EQ(Names(), QStringList({"其他.kx8", "家用.kx8"}));
}

TEST_F(FileSafetyTest, AFailedCopyLeavesNoHalfFileAndTheOldTargetAsItWas)
{
    WriteFile(folder + "其他.kx8", "other");
    QDir(dir.path()).mkdir("文件夹.kx8"); // reading a folder fails after the temporary file exists
    std::error_code error;
    EXPECT_FALSE(CopyFileSafely(folder + "文件夹.kx8", folder + "其他.kx8", ExistingTarget::Replace, error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(CopyFileSafely(folder + "文件夹.kx8", folder + "新.kx8", ExistingTarget::Keep, error));
    EXPECT_FALSE(CopyFileSafely(folder + "无此文件.kx8", folder + "新.kx8", ExistingTarget::Keep, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(ReadFile(folder + "其他.kx8"), "other");
    EXPECT_EQ(Names(), QStringList({"其他.kx8", "家用.kx8"}));
}

TEST_F(FileSafetyTest, MovingIntoPlaceChangesLetterCaseButNeverMergesTwoFiles)
{
    std::error_code error;
    EXPECT_TRUE(MoveIntoPlace(source, source, ExistingTarget::Keep, error)); // nothing to do
    EXPECT_TRUE(MoveIntoPlace(source, folder + "家用.KX8", ExistingTarget::Keep, error)) << error.message();
    EXPECT_EQ(Names(), QStringList({"家用.KX8"}));

    WriteFile(folder + "家用.kx8", "other");
    EXPECT_FALSE(MoveIntoPlace(folder + "家用.KX8", folder + "家用.kx8", ExistingTarget::Replace, error));
    EXPECT_EQ(error, std::errc::file_exists);

    std::filesystem::create_hard_link(folder + "家用.KX8", folder + "别名.kx8");
    EXPECT_FALSE(MoveIntoPlace(folder + "家用.KX8", folder + "别名.kx8", ExistingTarget::Replace, error));
    EXPECT_EQ(error, FileSafetyError::SameFile);
    EXPECT_EQ(ReadFile(folder + "家用.KX8"), bytes);
    EXPECT_EQ(ReadFile(folder + "家用.kx8"), "other");

    EXPECT_FALSE(MoveIntoPlace(folder + "家用.KX8", folder + "家用.kx8", ExistingTarget::Keep, error));
    EXPECT_TRUE(MoveIntoPlace(folder + "家用.kx8", folder + "旧.kx8", ExistingTarget::Keep, error));
    EXPECT_EQ(ReadFile(folder + "旧.kx8"), "other");
}

// The trash's info file of a trashed name.
std::string TrashInfoOf(const QString& dataHome, const std::string& name)
{
    return ReadFile((dataHome + "/Trash/info/").toStdString() + name + ".trashinfo");
}

TEST_F(FileSafetyTest, RemovingMovesToTheDesktopTrashMadeWhereTheEnvironmentPlacesIt)
{
    struct Case {
        const char* what;
        std::function<QByteArray(const TemporaryTrash&)> dataHome; // null: unset
        std::function<QString(const TemporaryTrash&)> trash;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", [](const TemporaryTrash& t) { return t.dataHome().toUtf8(); },
         [](const TemporaryTrash& t) { return t.dataHome() + "/Trash"; }},
        {"unset", [](const TemporaryTrash&) { return QByteArray(); },
         [](const TemporaryTrash& t) { return t.home() + "/.local/share/Trash"; }},
        {"empty", [](const TemporaryTrash&) { return QByteArray(""); },
         [](const TemporaryTrash& t) { return t.home() + "/.local/share/Trash"; }},
        {"relative", [](const TemporaryTrash&) { return QByteArray("data"); },
         [](const TemporaryTrash& t) { return t.home() + "/.local/share/Trash"; }},
    };
    for (const Case& c : cases) {
        WriteFile(source, bytes);
        TemporaryTrash trash;
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome(trash));
        const QString trashFolder = c.trash(trash);
        EXPECT_EQ(HomeTrashFolder(), trashFolder.toStdString()) << c.what;
        ASSERT_FALSE(QDir(trashFolder).exists()) << c.what;
        std::error_code error;
        std::string trashed;
        ASSERT_TRUE(MoveToTrash(source, error, &trashed)) << c.what << ": " << error.message();
        EXPECT_EQ(trashed, (trashFolder + "/files/家用.kx8").toStdString()) << c.what;
        EXPECT_EQ(Names(), QStringList()) << c.what;
        EXPECT_EQ(ReadFile(trashed), bytes) << c.what;
        const std::string info = ReadFile((trashFolder + "/info/家用.kx8.trashinfo").toStdString());
        const std::string encoded = QUrl::toPercentEncoding(QString::fromStdString(source), "/").toStdString();
        EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + encoded + "\nDeletionDate=", 0), 0u) << c.what << ": " << info;
        for (const QString& made : {trashFolder, trashFolder + "/files", trashFolder + "/info"}) {
            struct stat status {};
            ASSERT_EQ(::stat(made.toUtf8().constData(), &status), 0) << made.toStdString();
            EXPECT_EQ(status.st_mode & 077, 0u) << made.toStdString() << " is the user's alone";
        }
        EXPECT_FALSE(QDir(QDir::currentPath() + "/files").exists()) << "nothing beside the working folder";
    }
}

TEST_F(FileSafetyTest, ANameAlreadyInTheTrashGivesTheNextOneAUniqueName)
{
    TemporaryTrash trash;
    std::vector<std::string> trashed;
    for (int copy = 0; copy < 3; ++copy) {
        WriteFile(source, "book " + std::to_string(copy));
        std::error_code error;
        std::string where;
        ASSERT_TRUE(MoveToTrash(source, error, &where)) << error.message();
        trashed.push_back(where);
    }
    EXPECT_EQ(trash.trashedNames(), QStringList({"家用.2.kx8", "家用.3.kx8", "家用.kx8"}));
    for (int copy = 0; copy < 3; ++copy)
        EXPECT_EQ(ReadFile(trashed[static_cast<std::size_t>(copy)]), "book " + std::to_string(copy));
    EXPECT_NE(TrashInfoOf(trash.dataHome(), "家用.3.kx8").find("Path=" + QUrl::toPercentEncoding(QString::fromStdString(source), "/").toStdString()),
              std::string::npos);
}

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// A name whose info file ("<name>.trashinfo") or temporary copy
// ("<name>.~tmpXXXXXX", from another file system) would pass the file
// system's 255 bytes is shortened in the trash, at a character's end, keeping
// the number of a taken name and the extension; the info file still records
// the whole original path.
TEST_F(FileSafetyTest, ANameTooLongForItsInfoFileIsShortenedInTheTrash)
{
    const std::string han = "帐"; // 3 bytes
    struct Case {
        const char* what;
        std::string name;
        std::vector<std::string> inTrash; // after trashing it three times, in order
    };
    const Case cases[] = {
        {"82 characters and .kx8 (250 bytes)", Repeated(han, 82) + ".kx8",
         {Repeated(han, 80) + ".kx8", Repeated(han, 79) + ".2.kx8", Repeated(han, 79) + ".3.kx8"}},
        {"85 characters, no extension (255 bytes)", Repeated(han, 85),
         {Repeated(han, 81), Repeated(han, 80) + ".2", Repeated(han, 80) + ".3"}},
        {"an extension of 253 bytes", "a." + Repeated(han, 84),
         {"a." + Repeated(han, 80), "a." + Repeated(han, 80) + ".2", "a." + Repeated(han, 80) + ".3"}},
        {"244 bytes: its temporary just fits", std::string(240, 'a') + ".kx8",
         {std::string(240, 'a') + ".kx8", std::string(238, 'a') + ".2.kx8", std::string(238, 'a') + ".3.kx8"}},
        {"245 bytes: its info file fits, its temporary not", std::string(241, 'a') + ".kx8",
         {std::string(240, 'a') + ".kx8", std::string(238, 'a') + ".2.kx8", std::string(238, 'a') + ".3.kx8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryTrash trash;
        const std::string original = folder + c.name;
        const std::string encoded = QUrl::toPercentEncoding(QString::fromStdString(original), "/").toStdString();
        for (std::size_t copy = 0; copy < c.inTrash.size(); ++copy) {
            WriteFile(original, "book " + std::to_string(copy));
            std::error_code error;
            std::string where;
            ASSERT_TRUE(MoveToTrash(original, error, &where)) << error.message();
            EXPECT_EQ(where, trash.filesFolder() + c.inTrash[copy]);
            EXPECT_EQ(ReadFile(where), "book " + std::to_string(copy));
            EXPECT_LE(c.inTrash[copy].size() + std::strlen(".~tmpXXXXXX"), 255u);
            EXPECT_EQ(TrashInfoOf(trash.dataHome(), c.inTrash[copy]).rfind("[Trash Info]\nPath=" + encoded + "\n", 0), 0u);
        }
        EXPECT_FALSE(std::filesystem::exists(original));
    }
}

TEST_F(FileSafetyTest, ATrashThatCannotBeMadeLeavesTheFileAndNeverDeletesIt)
{
    TemporaryTrash trash;
    // A file where the data folder would be, a file named Trash, a file named Trash/info.
    const std::vector<std::function<void()>> blockers = {
        [&] { WriteFile(trash.dataHome().toStdString(), "x"); },
        [&] {
            QDir().mkpath(trash.dataHome());
            WriteFile((trash.dataHome() + "/Trash").toStdString(), "x");
        },
        [&] {
            QDir().mkpath(trash.dataHome() + "/Trash/files");
            WriteFile((trash.dataHome() + "/Trash/info").toStdString(), "x");
        },
    };
    for (std::size_t i = 0; i < blockers.size(); ++i) {
        std::filesystem::remove_all(trash.dataHome().toStdString());
        blockers[i]();
        std::error_code error;
        EXPECT_FALSE(MoveToTrash(source, error)) << i;
        EXPECT_TRUE(error) << i;
        EXPECT_EQ(ReadFile(source), bytes) << i;
    }
    std::error_code error;
    std::filesystem::remove(source);
    EXPECT_FALSE(MoveToTrash(source, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// The copy's temporary lies in the trash: a long name is shortened so that it
// fits there too.
TEST_F(FileSafetyTest, AFileOnAnotherFileSystemIsCopiedIntoTheTrashWholeAndThenRemoved)
{
    QTemporaryDir memory(QStringLiteral("/dev/shm/trash-test-XXXXXX"));
    struct stat here {}, there {};
    if (!memory.isValid() || ::stat(folder.c_str(), &here) != 0 || ::stat(memory.path().toUtf8().constData(), &there) != 0
        || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to trash from";
    const struct {
        const char* what;
        std::string name, inTrash;
    } cases[] = {
        {"a short name", "家用.kx8", "家用.kx8"},
        {"250 bytes", std::string(246, 'a') + ".kx8", std::string(240, 'a') + ".kx8"},
        {"82 characters and .kx8 (250 bytes)", Repeated("帐", 82) + ".kx8", Repeated("帐", 80) + ".kx8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryTrash trash;
        const std::string away = memory.path().toStdString() + "/" + c.name;
        WriteFile(away, bytes);
        std::error_code error;
        std::string trashed;
        ASSERT_TRUE(MoveToTrash(away, error, &trashed)) << error.message();
        EXPECT_FALSE(std::filesystem::exists(away));
        EXPECT_EQ(trashed, trash.filesFolder() + c.inTrash);
        EXPECT_EQ(ReadFile(trashed), bytes);
        EXPECT_EQ(trash.trashedNames(), QStringList({QString::fromStdString(c.inTrash)}));
    }
}

} // namespace

namespace {

// Makes a file look last written two minutes ago.
void Age(const std::string& path)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
}

// The temporary a copy to `target` writes, once it holds `size` bytes; empty
// when none does within ten seconds.
std::string WrittenTemporary(const std::string& folder, const std::string& target, std::uintmax_t size)
{
    for (int wait = 0; wait < 1000; ++wait) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(target + ".~tmp", 0) == 0 && entry.file_size() == size)
                return folder + name;
        }
        ::usleep(10000);
    }
    return {};
}

} // namespace

// A copy killed while it writes (its source a pipe that stops delivering)
// leaves its temporary behind. The cleaning leaves it while the copy lives
// and removes it once the copy is dead and the file a minute old, and never
// touches another name.
TEST_F(FileSafetyTest, TheTemporaryOfAKilledCopyIsRemovedAndNothingElse)
{
    const std::string target = folder + "镜像.KX8";
    const std::string pipe = folder + "管道";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const pid_t copier = ::fork();
    ASSERT_NE(copier, -1);
    if (copier == 0) {
        std::error_code error;
        CopyFileSafely(pipe, target, ExistingTarget::Replace, error);
        ::_exit(0);
    }
    const int feed = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    ASSERT_EQ(::write(feed, bytes.data(), 1 << 16), 1 << 16);
    const std::string temporary = WrittenTemporary(folder, "镜像.KX8", 1 << 16);
    ASSERT_FALSE(temporary.empty());
    Age(temporary);
    EXPECT_EQ(RemoveAbandonedTemporaries(target), 0) << "the copy still writes it";

    ::kill(copier, SIGKILL);
    ::waitpid(copier, nullptr, 0);
    ::close(feed);
    const std::string others[] = {
        folder + "镜像.KX8.~tmp12345",      // not a name a copy makes
        folder + "镜像.KX8.~tmp12345!",
        folder + "镜像.KX8.~tmpABCDEFG",
        folder + "其他.KX8.~tmpABCDEF",     // another target's
        folder + "镜像.KX8.bak",
    };
    for (const std::string& other : others) {
        WriteFile(other, "x");
        Age(other);
    }
    const std::string fresh = folder + "镜像.KX8.~tmpFRESH1"; // a copy that has just begun
    WriteFile(fresh, "x");
    // A name is one in any letter case: a copy to the name spelled otherwise
    // (before a 更名 that changed only its case) left this one.
    const std::string otherSpelling = folder + "镜像.kx8.~tmpABCDEF";
    WriteFile(otherSpelling, "x");
    Age(otherSpelling);

    EXPECT_EQ(RemoveAbandonedTemporaries(target), 2);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_FALSE(std::filesystem::exists(otherSpelling));
    for (const std::string& other : others)
        EXPECT_TRUE(std::filesystem::exists(other)) << other;
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_FALSE(std::filesystem::exists(target));
}

namespace {

// A program writing the temporary `path` as the door does (holding its lock),
// played by a child process that stays until it is killed.
class TemporaryWriter {
public:
    TemporaryWriter(const std::string& path, const std::string& bytes)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            struct flock writing {};
            writing.l_type = F_WRLCK;
            writing.l_whence = SEEK_SET;
            ::fcntl(fd, F_OFD_SETLK, &writing);
            (void)!::write(fd, bytes.data(), bytes.size());
            (void)!::write(ready[1], "r", 1);
            for (;;)
                ::pause();
        }
        char got = 0;
        (void)!::read(ready[0], &got, 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~TemporaryWriter() { Kill(); }
    void Kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

} // namespace

// A copy into the trash from another file system killed while it wrote
// leaves the name it claimed (its info file) and its full-size temporary
// beside that name. The next trashing clears both once the copy is dead; a
// copy still writing keeps its own, and a file the user trashed whose name
// looks like a temporary stays with its info.
TEST_F(FileSafetyTest, AKilledCopyIntoTheTrashLeavesNeitherItsTemporaryNorItsInfo)
{
    TemporaryTrash trash;
    std::error_code error;
    WriteFile(folder + "先.txt", "先");
    ASSERT_TRUE(MoveToTrash(folder + "先.txt", error)) << error.message();
    const std::string files = trash.filesFolder();
    const std::string info = trash.dataHome().toStdString() + "/Trash/info/";

    // Killed: its claim and its temporary, a minute old, no lock held.
    TemporaryWriter killed(files + "死.kx8.~tmpAB12cd", bytes);
    WriteFile(info + "死.kx8.trashinfo", "[Trash Info]\nPath=/x/死.kx8\n");
    killed.Kill();
    // Alive: still writing its temporary.
    TemporaryWriter alive(files + "活.kx8.~tmpEF34gh", bytes);
    WriteFile(info + "活.kx8.trashinfo", "[Trash Info]\nPath=/x/活.kx8\n");
    // The user's: trashed with its info.
    WriteFile(files + "用户.txt.~tmpIJ56kl", "用户的");
    WriteFile(info + "用户.txt.~tmpIJ56kl.trashinfo", "[Trash Info]\nPath=/x/用户.txt.~tmpIJ56kl\n");
    for (const std::string& old : {files + "死.kx8.~tmpAB12cd", files + "活.kx8.~tmpEF34gh", files + "用户.txt.~tmpIJ56kl",
                                   info + "死.kx8.trashinfo", info + "活.kx8.trashinfo",
                                   info + "用户.txt.~tmpIJ56kl.trashinfo"})
        Age(old);

    ASSERT_TRUE(MoveToTrash(source, error)) << error.message();
    EXPECT_FALSE(std::filesystem::exists(files + "死.kx8.~tmpAB12cd"));
    EXPECT_FALSE(std::filesystem::exists(info + "死.kx8.trashinfo"));
    EXPECT_EQ(ReadFile(files + "活.kx8.~tmpEF34gh"), bytes) << "a live copy's temporary stays";
    EXPECT_TRUE(std::filesystem::exists(info + "活.kx8.trashinfo"));
    EXPECT_EQ(ReadFile(files + "用户.txt.~tmpIJ56kl"), "用户的");
    EXPECT_TRUE(std::filesystem::exists(info + "用户.txt.~tmpIJ56kl.trashinfo"));
    EXPECT_EQ(ReadFile(files + "家用.kx8"), bytes);

    alive.Kill();
    WriteFile(folder + "后.txt", "后");
    ASSERT_TRUE(MoveToTrash(folder + "后.txt", error)) << error.message();
    EXPECT_FALSE(std::filesystem::exists(files + "活.kx8.~tmpEF34gh")) << "once its copy is dead";
    EXPECT_FALSE(std::filesystem::exists(info + "活.kx8.trashinfo"));
}

// Every whole-file write (an export, a chart, the settings file) and every
// copy first clears the temporaries that killed writes to the same name left,
// full-size, beside it; a write still going on keeps its own.
TEST_F(FileSafetyTest, AWriteClearsTheTemporariesKilledWritesToItsNameLeft)
{
    struct Write {
        const char* what;
        std::string target;
        std::function<bool(const std::string&, std::error_code&)> run;
    };
    const Write writes[] = {
        {"an export", folder + "报表.xls",
         [&](const std::string& target, std::error_code& error) {
             return WriteFileWhole(target, "新的报表", ExistingTarget::Replace, error);
         }},
        {"the settings file", folder + "记簿配置.INI",
         [&](const std::string& target, std::error_code& error) {
             return WriteFileWhole(target, "[保存]\r\n", ExistingTarget::Replace, error, WrittenFile::Settings);
         }},
        {"a copy", folder + "镜像.KX8",
         [&](const std::string& target, std::error_code& error) {
             return CopyFileSafely(source, target, ExistingTarget::Replace, error);
         }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        TemporaryWriter killed(w.target + ".~tmpAB12cd", bytes);
        killed.Kill();
        TemporaryWriter alive(w.target + ".~tmpEF34gh", bytes);
        Age(w.target + ".~tmpAB12cd");
        Age(w.target + ".~tmpEF34gh");
        std::error_code error;
        EXPECT_TRUE(w.run(w.target, error)) << error.message();
        EXPECT_FALSE(std::filesystem::exists(w.target + ".~tmpAB12cd"));
        EXPECT_EQ(ReadFile(w.target + ".~tmpEF34gh"), bytes);
        alive.Kill();
        EXPECT_TRUE(w.run(w.target, error)) << error.message();
        EXPECT_FALSE(std::filesystem::exists(w.target + ".~tmpEF34gh"));
    }
}

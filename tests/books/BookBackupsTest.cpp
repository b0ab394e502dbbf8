// The book's protecting files: rotation of the generations, the opening copy,
// the mirror folders, a process killed between steps and a second process
// writing while copies are taken.
#include "books/BookBackups.h"

#include "FileCallCounter.h"
#include "OtherComputer.h"

#include "core/FileRename.h"
#include "core/SettingsFile.h"
#include "core/storage/BookIdentity.h"
#include "core/storage/BookState.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <sqlite3.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace BookFiles;

namespace {

const std::string Title = "测试帐本";

std::string Read(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in)
        return "<missing>";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(fs::u8path(path), std::ios::binary) << text;
}

// Writes at `path` an earlier copy of the book at `bookPath` (carrying its
// identity and the mark of a state the book had), told apart by `marker`,
// which MarkOf reads back.
void WriteCopy(const std::string& bookPath, const std::string& path, const std::string& marker)
{
    const BookStates book = EnsureBookFileStates(bookPath);
    fs::copy_file(fs::u8path(bookPath), fs::u8path(path), fs::copy_options::overwrite_existing);
    BookDatabase db;
    db.Open(path, BookSchema::BookPassword());
    db.Execute("insert into 配置 (名称,内容) values ('标记',?)", {FieldValue(marker)});
    // The marker tells copies apart; it is no change made in the copy.
    db.Execute("update 配置 set 内容=? where 名称=?", {FieldValue(book.mark), FieldValue(BookSchema::SettingKey::StateMark)});
}

// The marker of a copy WriteCopy made ("" for a copy of the book without one),
// the text of a file that is no book, "<missing>" when there is none.
std::string MarkOf(const std::string& path)
{
    if (!fs::exists(fs::u8path(path)))
        return "<missing>";
    try {
        BookDatabase db;
        db.OpenForReading(path, BookSchema::BookPassword());
        Recordset rs = db.OpenRecordset("select 内容 from 配置 where 名称='标记'");
        return rs.Eof() ? std::string() : rs.Text("内容");
    } catch (...) {
        return Read(path);
    }
}

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
        names.insert(entry.path().filename().string());
    return names;
}

std::string Folder(const QTemporaryDir& dir) { return dir.path().toStdString() + "/"; }

// Opens a copy as a book and checks that the engine finds it whole.
bool OpensWhole(const std::string& path)
{
    try {
        BookDatabase db;
        db.Open(path, BookSchema::BookPassword());
        SqlStatement check = db.Prepare("PRAGMA integrity_check");
        if (!check.Step() || std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.handle(), 0))) != "ok")
            return false;
        if (!db.TableExists("载荷"))
            return true;
        SqlStatement rounds = db.Prepare("SELECT count(DISTINCT 轮) FROM 载荷");
        return rounds.Step() && rounds.ColumnInteger(0) == 1;
    } catch (...) {
        return false;
    }
}

struct HooksOff {
    ~HooksOff() { SetStepHooks({}); }
};

} // namespace

TEST(BookFileNames, FollowTheBookTitle)
{
    EXPECT_EQ(BookTitle("/a/b/家用.kx8"), "家用");
    EXPECT_EQ(OpeningCopyName("家用"), "家用_BAK~~~~.kx8");
    EXPECT_EQ(GenerationName("家用", 1), "家用_备份.KX8");
    EXPECT_EQ(GenerationName("家用", 2), "家用_备份2.KX8");
    EXPECT_EQ(GenerationName("家用", 3), "家用_备份3.KX8");
    EXPECT_EQ(MirrorBookName("家用"), "家用.KX8");
}

// The files of a rotation, by a marker: a copy of the book WriteCopy made
// ("g1", "new"), one opened and typed into as a book since ("changed g2", a
// state the book never had), a file of the user's that is no book ("text g2");
// "" = the file is absent.
void Place(const std::string& bookPath, const std::string& path, const std::string& marker)
{
    if (marker.rfind("text", 0) == 0)
        return Write(path, marker);
    WriteCopy(bookPath, path, marker);
    if (marker.rfind("changed", 0) != 0)
        return;
    BookDatabase db;
    db.Open(path, BookSchema::BookPassword());
    db.Execute("update 配置 set 内容=? where 名称=?",
               {FieldValue("0123456789abcdef"), FieldValue(BookSchema::SettingKey::StateMark)});
}

struct RotationCase {
    const char* name;
    std::array<const char*, 3> before; // generations 1..3
    bool openingCopy;
    bool readOnlyOldest;
    const char* failingStep; // nullptr = none
    bool promoted;
    std::array<const char*, 3> after;
    bool openingCopyLeft;
};

class Rotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(Rotation, KeepsEveryGenerationItShould)
{
    const RotationCase& c = GetParam();
    FixtureBook book;
    const BookStates states = EnsureBookFileStates(book.path());
    QTemporaryDir dir;
    const std::string folder = Folder(dir);
    HooksOff off;
    for (int n = 1; n <= 3; ++n)
        if (*c.before[n - 1])
            Place(book.path(), folder + GenerationName(Title, n), c.before[n - 1]);
    if (c.openingCopy)
        Place(book.path(), folder + OpeningCopyName(Title), "new");
    if (c.readOnlyOldest)
        fs::permissions(fs::u8path(folder + GenerationName(Title, 3)), fs::perms::owner_read);
    if (c.failingStep)
        SetStepHooks({nullptr, [&](const std::string& step) { return step == c.failingStep; }});

    EXPECT_EQ(PromoteOpeningCopy(folder, Title, states), c.promoted);

    std::set<std::string> expectedNames;
    for (int n = 1; n <= 3; ++n) {
        const std::string path = folder + GenerationName(Title, n);
        EXPECT_EQ(MarkOf(path), *c.after[n - 1] ? c.after[n - 1] : "<missing>") << "generation " << n;
        if (*c.after[n - 1])
            expectedNames.insert(GenerationName(Title, n));
    }
    if (c.openingCopyLeft)
        expectedNames.insert(OpeningCopyName(Title));
    EXPECT_EQ(Names(folder), expectedNames) << "no other file is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    BookBackups, Rotation,
    ::testing::Values(
        RotationCase{"none", {"", "", ""}, true, false, nullptr, true, {"new", "", ""}, false},
        RotationCase{"one", {"g1", "", ""}, true, false, nullptr, true, {"new", "g1", ""}, false},
        RotationCase{"two", {"g1", "g2", ""}, true, false, nullptr, true, {"new", "g1", "g2"}, false},
        RotationCase{"three", {"g1", "g2", "g3"}, true, false, nullptr, true, {"new", "g1", "g2"}, false},
        RotationCase{"gap", {"g1", "", "g3"}, true, false, nullptr, true, {"new", "g1", "g3"}, false},
        RotationCase{"noOpeningCopy", {"g1", "g2", "g3"}, false, false, nullptr, false, {"g1", "g2", "g3"}, false},
        RotationCase{"readOnlyOldest", {"g1", "g2", "g3"}, true, true, nullptr, true, {"new", "g1", "g2"}, false},
        RotationCase{"retireFails", {"g1", "g2", "g3"}, true, false, "retire 3", false, {"g1", "g2", "g3"}, true},
        RotationCase{"middleMoveFails", {"g1", "g2", "g3"}, true, false, "move 1>2", false, {"g1", "g2", "g3"}, true},
        RotationCase{"lastMoveFails", {"g1", "g2", ""}, true, false, "move opening>1", false, {"g1", "g2", ""}, true},
        // A file that would move and holds no state of the book unchanged
        // since stays, and with it every other.
        RotationCase{"changedNewest", {"changed g1", "g2", ""}, true, false, nullptr, false, {"changed g1", "g2", ""}, true},
        RotationCase{"changedOldest", {"g1", "g2", "changed g3"}, true, false, nullptr, false, {"g1", "g2", "changed g3"}, true},
        RotationCase{"usersFile", {"g1", "text g2", ""}, true, false, nullptr, false, {"g1", "text g2", ""}, true},
        RotationCase{"changedPastTheGap", {"g1", "", "changed g3"}, true, false, nullptr, true, {"new", "g1", "changed g3"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class BackupsWithBook : public ::testing::Test {
protected:
    FixtureBook book;
    BookStates states = EnsureBookFileStates(book.path()); // as the first opening gives them
    QTemporaryDir programDir;
    std::string program = Folder(programDir);
    std::string Opening() const { return program + OpeningCopyName(Title); }
    std::string Generation(int n) const { return program + GenerationName(Title, n); }
    std::array<std::string, 2> noMirrors;
};

TEST_F(BackupsWithBook, ChangedCloseMakesTheOpeningCopyTheNewestGeneration)
{
    const std::string original = Read(book.path());
    WriteCopy(book.path(), Generation(1), "g1");
    BookBackups backups(program);
    ASSERT_TRUE(backups.TakeOpeningCopy(book.path()));
    EXPECT_EQ(Read(Opening()), original);
    backups.Close(book.path(), true, noMirrors);

    EXPECT_EQ(Read(Generation(1)), original);
    EXPECT_EQ(MarkOf(Generation(2)), "g1");
    EXPECT_FALSE(fs::exists(fs::u8path(Opening())));
    EXPECT_FALSE(backups.HoldsOpeningCopy());
}

TEST_F(BackupsWithBook, UnchangedCloseDeletesOnlyItsOwnOpeningCopy)
{
    WriteCopy(book.path(), Generation(1), "g1");
    {
        BookBackups backups(program);
        ASSERT_TRUE(backups.TakeOpeningCopy(book.path()));
        backups.Close(book.path(), false, noMirrors);
        EXPECT_FALSE(fs::exists(fs::u8path(Opening())));
        EXPECT_EQ(MarkOf(Generation(1)), "g1");
    }
    {
        // A login that was cancelled took no copy: an opening copy found at
        // close belongs to another run and stays.
        Write(Opening(), "someone else's");
        BookBackups backups(program);
        backups.Close(book.path(), false, noMirrors);
        backups.Close(book.path(), true, noMirrors);
        EXPECT_EQ(MarkOf(Opening()), "someone else's");
        EXPECT_EQ(MarkOf(Generation(1)), "g1");
    }
    {
        // Our copy was replaced by another file of the same name meanwhile.
        fs::remove(fs::u8path(Opening()));
        BookBackups backups(program);
        ASSERT_TRUE(backups.TakeOpeningCopy(book.path()));
        fs::remove(fs::u8path(Opening()));
        Write(Opening(), "replaced");
        backups.Close(book.path(), false, noMirrors);
        EXPECT_EQ(MarkOf(Opening()), "replaced");
    }
}

TEST_F(BackupsWithBook, AStaleOpeningCopyBecomesTheNewestGenerationBeforeANewOne)
{
    WriteCopy(book.path(), Generation(1), "g1");
    WriteCopy(book.path(), Opening(), "left by a run that died");
    BookBackups backups(program);
    ASSERT_TRUE(backups.TakeOpeningCopy(book.path()));
    EXPECT_EQ(MarkOf(Generation(1)), "left by a run that died");
    EXPECT_EQ(MarkOf(Generation(2)), "g1");
    EXPECT_EQ(Read(Opening()), Read(book.path()));
}

TEST_F(BackupsWithBook, MirrorFoldersAreFilledWithoutTouchingTheirSources)
{
    QTemporaryDir plainDir, linksDir;
    const std::string plain = plainDir.path().toStdString(); // no final separator
    const std::string bookFolderLink = linksDir.path().toStdString() + "/book";
    const std::string programLink = linksDir.path().toStdString() + "/program";
    fs::create_directory_symlink(fs::u8path(book.folder()), fs::u8path(bookFolderLink));
    fs::create_directory_symlink(fs::u8path(program), fs::u8path(programLink));
    WriteCopy(book.path(), Generation(1), "g1");
    WriteCopy(book.path(), Generation(2), "g2");
    const std::string original = Read(book.path());

    struct MirrorCase {
        const char* name;
        std::string folder;
        std::string storedAs;
        std::vector<std::string> filled; // names expected in the folder afterwards
    };
    const std::vector<MirrorCase> cases = {
        {"no final separator", plain, plain + "/", {MirrorBookName(Title), GenerationName(Title, 1), GenerationName(Title, 2)}},
        {"the book's folder through a symlink", bookFolderLink, bookFolderLink + "/",
         {GenerationName(Title, 1), GenerationName(Title, 2)}},
        {"the program folder through a symlink", programLink, programLink + "/", {MirrorBookName(Title)}},
        {"unreachable", "/nonexistent-mirror/kept", "/nonexistent-mirror/kept/", {}},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = c.folder;
        FillMirrorFolder(folder, book.path(), program, Title, states);
        EXPECT_EQ(folder, c.storedAs);
        for (const std::string& name : c.filled)
            EXPECT_TRUE(fs::exists(fs::u8path(folder + name))) << name;
        // The sources are whole and unchanged.
        EXPECT_EQ(Read(book.path()), original);
        EXPECT_TRUE(OpensWhole(book.path()));
        EXPECT_EQ(MarkOf(Generation(1)), "g1");
        EXPECT_EQ(MarkOf(Generation(2)), "g2");
    }
    EXPECT_EQ(Read(plain + "/" + MirrorBookName(Title)), original);
    EXPECT_TRUE(OpensWhole(plain + "/" + MirrorBookName(Title)));
    EXPECT_EQ(MarkOf(plain + "/" + GenerationName(Title, 2)), "g2");
    // The book's own folder gains no second book that differs only in letter case.
    EXPECT_EQ(Names(book.folder()).count(MirrorBookName(Title)), 0u);
}

TEST_F(BackupsWithBook, AChangedCloseFillsBothMirrorsAndAnUnreachableOneHarmsNothing)
{
    QTemporaryDir mirrorDir;
    std::array<std::string, 2> mirrors = {"/nonexistent-mirror", mirrorDir.path().toStdString()};
    BookBackups backups(program);
    ASSERT_TRUE(backups.TakeOpeningCopy(book.path()));
    backups.Close(book.path(), true, mirrors);
    EXPECT_EQ(mirrors[1], mirrorDir.path().toStdString() + "/");
    EXPECT_EQ(Names(mirrors[1]), (std::set<std::string>{MirrorBookName(Title), GenerationName(Title, 1)}));
    EXPECT_TRUE(OpensWhole(mirrors[1] + MirrorBookName(Title)));
    EXPECT_TRUE(OpensWhole(Generation(1)));
}

// Copies cut off by a crash left their temporaries (as large as the book) in
// the program folder and a mirror folder; the next open and changed close of
// the book remove those of its own copies, and nothing else.
TEST_F(BackupsWithBook, TheNextBackupRemovesTheTemporariesOfCopiesCutOffByACrash)
{
    QTemporaryDir mirrorDir;
    std::array<std::string, 2> mirrors = {Folder(mirrorDir), ""};
    const std::vector<std::string> leftByTheCrash = {
        Opening() + ".~tmpAb12Cd",
        mirrors[0] + MirrorBookName(Title) + ".~tmpXy34Zw",
        mirrors[0] + GenerationName(Title, 1) + ".~tmp000001",
        mirrors[0] + GenerationName(Title, 3) + ".~tmp000003",
    };
    const std::vector<std::string> others = {
        program + OpeningCopyName("别的帐本") + ".~tmpAb12Cd", // another book's copy
        mirrors[0] + MirrorBookName("别的帐本") + ".~tmpXy34Zw",
        mirrors[0] + MirrorBookName(Title) + ".~tmp",
        mirrors[0] + MirrorBookName(Title) + ".old",
        program + "说明.txt",
    };
    const auto twoMinutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const auto* paths : {&leftByTheCrash, &others}) {
        for (const std::string& path : *paths) {
            Write(path, Read(book.path()));
            fs::last_write_time(fs::u8path(path), twoMinutesAgo);
        }
    }
    BookBackups backups(program);
    ASSERT_TRUE(backups.TakeOpeningCopy(book.path()));
    EXPECT_FALSE(fs::exists(fs::u8path(leftByTheCrash[0]))) << "the opening copy tidies the program folder";
    backups.Close(book.path(), true, mirrors);

    for (const std::string& path : leftByTheCrash)
        EXPECT_FALSE(fs::exists(fs::u8path(path))) << path;
    for (const std::string& path : others)
        EXPECT_TRUE(fs::exists(fs::u8path(path))) << path;
    EXPECT_TRUE(OpensWhole(mirrors[0] + MirrorBookName(Title)));
}

// One run as the program makes it: open (with an opening copy left by a
// dead run) and a changed close with two mirror folders.
static void OpenAndCloseChanged(const std::string& bookPath, const std::string& program,
                                std::array<std::string, 2> mirrors)
{
    BookBackups backups(program);
    backups.TakeOpeningCopy(bookPath);
    backups.Close(bookPath, true, mirrors);
}

TEST_F(BackupsWithBook, AProcessKilledAfterAnyFileStepLosesNothing)
{
    HooksOff off;
    auto prepare = [&](const std::string& folder) {
        for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
            fs::remove_all(entry.path());
        WriteCopy(book.path(), folder + GenerationName(Title, 1), "m1");
        WriteCopy(book.path(), folder + GenerationName(Title, 2), "m2");
        WriteCopy(book.path(), folder + GenerationName(Title, 3), "m3");
        WriteCopy(book.path(), folder + OpeningCopyName(Title), "stale");
    };
    QTemporaryDir mirror1, mirror2;
    const std::array<std::string, 2> mirrors = {mirror1.path().toStdString(), mirror2.path().toStdString()};

    std::vector<std::string> steps;
    prepare(program);
    SetStepHooks({[&](const std::string& step) { steps.push_back(step); }, nullptr});
    OpenAndCloseChanged(book.path(), program, mirrors);
    SetStepHooks({});
    ASSERT_GE(steps.size(), 15u);

    const std::string bookBytes = Read(book.path());
    for (size_t kill = 0; kill < steps.size(); ++kill) {
        SCOPED_TRACE("killed after step " + std::to_string(kill) + " " + steps[kill]);
        prepare(program);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            size_t done = 0;
            SetStepHooks({[&](const std::string&) {
                              if (done++ == kill)
                                  ::kill(::getpid(), SIGKILL);
                          },
                          nullptr});
            OpenAndCloseChanged(book.path(), program, mirrors);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::multiset<std::string> kept;
        for (int n = 1; n <= 3; ++n)
            kept.insert(MarkOf(program + GenerationName(Title, n)));
        kept.insert(MarkOf(program + OpeningCopyName(Title)));
        kept.erase("<missing>");
        EXPECT_EQ(kept.count("stale"), 1u);
        EXPECT_EQ(kept.count("m1"), 1u);
        EXPECT_GE(std::set<std::string>(kept.begin(), kept.end()).size(), 3u) << "three generations under real names";
        EXPECT_EQ(Read(book.path()), bookBytes);

        // The next run tidies up and keeps three generations, the newest the book.
        OpenAndCloseChanged(book.path(), program, mirrors);
        EXPECT_EQ(Read(program + GenerationName(Title, 1)), bookBytes);
        for (int n = 2; n <= 3; ++n)
            EXPECT_TRUE(fs::exists(fs::u8path(program + GenerationName(Title, n))));
        for (const std::string& name : Names(program))
            EXPECT_TRUE(name.find(".KX8") != std::string::npos || name == SettingsFileName) << name << " is no generation";
        EXPECT_TRUE(OpensWhole(book.path()));
    }
}

TEST_F(BackupsWithBook, CopiesTakenWhileAnotherProcessWritesOpenWhole)
{
    {
        BookDatabase db;
        db.Open(book.path(), BookSchema::BookPassword());
        // One row per page; every commit stamps all rows with its round, so a
        // torn copy shows more than one round.
        db.RunSql("CREATE TABLE 载荷 (轮 INTEGER, 内容 BLOB)");
        db.RunSql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) "
                  "INSERT INTO 载荷 SELECT 0, zeroblob(3000) FROM n");
    }
    const pid_t writer = fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
        try {
            BookDatabase db;
            db.Open(book.path(), BookSchema::BookPassword());
            for (int round = 1; round <= 150; ++round)
                db.RunSql("UPDATE 载荷 SET 轮 = " + std::to_string(round));
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    // A copy waits for the writer only as long as the engine's busy timeout
    // and is skipped after it, as closing skips a failing step; a loaded
    // machine can reach that. Every copy that was made must open whole.
    HooksOff off;
    std::set<std::string> done;
    SetStepHooks({[&](const std::string& step) { done.insert(step); }, nullptr});
    QTemporaryDir mirrorDir;
    std::array<std::string, 2> mirrors = {mirrorDir.path().toStdString() + "/", ""};
    const std::string mirrorBook = mirrors[0] + MirrorBookName(Title);
    auto copyRound = [&] {
        done.clear();
        fs::remove(fs::u8path(mirrorBook));
        BookBackups backups(program);
        if (backups.TakeOpeningCopy(book.path())) {
            EXPECT_TRUE(OpensWhole(Opening()));
        }
        backups.Close(book.path(), true, mirrors);
        if (done.count("move opening>1")) {
            EXPECT_TRUE(OpensWhole(Generation(1)));
        }
        if (done.count("mirror book")) {
            EXPECT_TRUE(OpensWhole(mirrorBook));
        }
        return done.count("opening copy") && done.count("move opening>1") && done.count("mirror book");
    };
    for (int round = 0; round < 12; ++round)
        copyRound();
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(copyRound()) << "without a writer every copy is made";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

namespace {

// A folder whose rename that must not replace gives EINVAL (a network
// folder): moves link the new name, then unlink the old one. The link
// numbered `killAt` (from 0) is the program's last: it is killed right after.
int RefusedRename(const char*, const char*)
{
    errno = EINVAL;
    return -1;
}

int linksMade = 0;
int killAtLink = -1;

int LinkCountingKills(const char* from, const char* to)
{
    const int done = ::link(from, to);
    if (linksMade++ == killAtLink)
        ::kill(::getpid(), SIGKILL);
    return done;
}

struct OnANetworkFolder {
    OnANetworkFolder() { SetRenameCalls({RefusedRename, LinkCountingKills}); }
    ~OnANetworkFolder() { SetRenameCalls({}); }
};

// One changed close in a child process with `calls` in place, whose link
// numbered `kill` (from 0) is its last; whether it was killed.
bool CloseKilledAtLink(const std::string& bookPath, const std::string& program, int kill, RenameCalls calls)
{
    const pid_t child = fork();
    if (child == -1)
        return false;
    if (child == 0) {
        SetRenameCalls(calls);
        linksMade = 0;
        killAtLink = kill;
        OpenAndCloseChanged(bookPath, program, {});
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

// The names of the folder whose file has another name too.
std::set<std::string> SharedNames(const std::string& folder)
{
    std::set<std::string> shared;
    for (const std::string& name : Names(folder))
        if (fs::hard_link_count(fs::u8path(folder + name)) > 1)
            shared.insert(name);
    return shared;
}

} // namespace

// A second process killed between the link and the unlink of any move of a
// backup leaves a file under two names; the next close still makes the
// changed book the newest generation, and no two names stay one file.
TEST_F(BackupsWithBook, AMoveKilledBetweenLinkAndUnlinkStopsNoLaterBackup)
{
    const OnANetworkFolder network;
    auto prepare = [&] {
        for (const auto& entry : fs::directory_iterator(fs::u8path(program)))
            fs::remove_all(entry.path());
        WriteCopy(book.path(), Generation(1), "m1");
        WriteCopy(book.path(), Generation(2), "m2");
        WriteCopy(book.path(), Generation(3), "m3");
    };
    prepare();
    linksMade = 0;
    OpenAndCloseChanged(book.path(), program, noMirrors);
    const int links = linksMade;
    ASSERT_GE(links, 4) << "the opening copy and the rotation's moves";

    for (int kill = 0; kill < links; ++kill) {
        SCOPED_TRACE("killed after link " + std::to_string(kill));
        prepare();
        ASSERT_TRUE(CloseKilledAtLink(book.path(), program, kill, {RefusedRename, LinkCountingKills}));
        EXPECT_FALSE(SharedNames(program).empty()) << "one file under two names";

        // The book changes, and is opened and closed again on this computer.
        {
            BookDatabase db;
            db.Open(book.path(), BookSchema::BookPassword());
            db.Execute("insert into [1] ([状态],[摘要]) values (0,'又记一笔')");
        }
        OpenAndCloseChanged(book.path(), program, noMirrors);
        EXPECT_EQ(Read(Generation(1)), Read(book.path())) << "the newest generation is the changed book";
        EXPECT_TRUE(SharedNames(program).empty());
        for (const std::string& name : Names(program))
            EXPECT_TRUE(name.find(".KX8") != std::string::npos || name == SettingsFileName) << name << " is no generation";
    }
}

namespace {

// The same folder, the program killed after a move's note is written and
// renameat2 refused, before the link numbered `killAtLink` (from 0) is made.
int LinkKilledBefore(const char* from, const char* to)
{
    if (linksMade++ == killAtLink)
        ::kill(::getpid(), SIGKILL);
    return ::link(from, to);
}

std::set<std::string> MoveNotes(const std::string& folder)
{
    std::set<std::string> notes;
    for (const std::string& name : Names(folder))
        if (name.rfind(".~移动-", 0) == 0)
            notes.insert(name);
    return notes;
}

} // namespace

// A close killed inside any move of the rotation before its link (the move's
// note written, nothing moved) stops no later backup: the next run takes its
// opening copy, the one left behind becomes a generation, and the run after
// that one's changed close makes the changed book the newest generation with
// every earlier generation still there.
TEST_F(BackupsWithBook, AMoveKilledBeforeItsLinkStopsNoLaterBackup)
{
    auto prepare = [&] {
        for (const auto& entry : fs::directory_iterator(fs::u8path(program)))
            fs::remove_all(entry.path());
        WriteCopy(book.path(), Generation(1), "m1");
        WriteCopy(book.path(), Generation(2), "m2");
    };
    SetRenameCalls({RefusedRename, LinkKilledBefore});
    prepare();
    linksMade = 0;
    OpenAndCloseChanged(book.path(), program, noMirrors);
    const int links = linksMade;
    SetRenameCalls({});
    ASSERT_GE(links, 4) << "the opening copy and the rotation's three moves";

    for (const bool networkAfter : {true, false}) {
        for (int kill = 0; kill < links; ++kill) {
            SCOPED_TRACE("killed before link " + std::to_string(kill) + (networkAfter ? ", still" : ", no longer") +
                         " on the network folder");
            prepare();
            const std::string bookBefore = Read(book.path());
            ASSERT_TRUE(CloseKilledAtLink(book.path(), program, kill, {RefusedRename, LinkKilledBefore}));
            ASSERT_FALSE(MoveNotes(program).empty()) << "killed with its note written";

            if (networkAfter)
                SetRenameCalls({RefusedRename, nullptr});
            {
                BookBackups backups(program);
                EXPECT_TRUE(backups.TakeOpeningCopy(book.path())) << "the next run's opening copy";
                {
                    BookDatabase db;
                    db.Open(book.path(), BookSchema::BookPassword());
                    db.Execute("insert into [1] ([状态],[摘要]) values (0,'又记一笔')");
                }
                backups.Close(book.path(), true, noMirrors);
            }
            SetRenameCalls({});
            EXPECT_EQ(Read(Generation(1)), bookBefore) << "the newest generation is the book as this run found it";
            for (int n = 2; n <= 3; ++n)
                EXPECT_NE(Read(Generation(n)), "<missing>") << "generation " << n;
            EXPECT_FALSE(fs::exists(fs::u8path(Opening())));
            EXPECT_TRUE(MoveNotes(program).empty());
            EXPECT_TRUE(SharedNames(program).empty());
        }
    }
}

namespace {

// Gives the book at `path` the marker MarkOf reads back (none for ""), as a
// write of its user would change it.
void SetMark(const std::string& path, const std::string& marker)
{
    BookDatabase db;
    db.Open(path, BookSchema::BookPassword());
    db.Execute("delete from 配置 where 名称='标记'");
    if (!marker.empty())
        db.Execute("insert into 配置 (名称,内容) values ('标记',?)", {FieldValue(marker)});
}

// The markers of the books in the program folder, each file once (a move
// cut off between its link and its unlink leaves one file under two names);
// a file that does not open whole counts as "torn".
std::multiset<std::string> MarksInFolder(const std::string& folder)
{
    std::multiset<std::string> marks;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const std::string& name : Names(folder)) {
        struct stat status {};
        // (the settings file, with a temporary of a write of it the kill cut off)
        if (name.rfind(SettingsFileName, 0) == 0 || name.rfind(".~移动-", 0) == 0 || ::lstat((folder + name).c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode) || !seen.emplace(status.st_dev, status.st_ino).second)
            continue;
        marks.insert(OpensWhole(folder + name) ? MarkOf(folder + name) : "torn");
    }
    return marks;
}

} // namespace

// A changed close on folders whose renameat2 refuses (EINVAL, as on NFS),
// generations 1 and 2 in the program folder and no 3, a mirror folder,
// killed just before and just after each of its calls that name or unname a
// file (link, unlink, rename, renameat2, remove): every generation and the
// run's opening copy are still in the program folder, whole; the next run
// promotes that opening copy, takes its own, and its changed close rotates
// the generations on and fills the mirror.
TEST_F(BackupsWithBook, AChangedCloseKilledAtAnyFileCallWithoutRenameat2LosesNoGeneration)
{
    const std::string bookPath = book.path();
    QTemporaryDir mirrorDir;
    std::array<std::string, 2> mirrors = {Folder(mirrorDir), ""};
    auto prepare = [&] {
        for (const std::string& folder : {program, mirrors[0]})
            for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
                fs::remove_all(entry.path());
        SetMark(bookPath, "");
        WriteCopy(bookPath, Generation(1), "m1");
        WriteCopy(bookPath, Generation(2), "m2");
        SetMark(bookPath, "opened by the killed run");
    };
    FileCalls::RefuseRenameat2(true);
    struct RenameBack {
        ~RenameBack() { FileCalls::RefuseRenameat2(false); }
    } renameBack;

    prepare();
    const std::string entries = EntriesReadBack(bookPath);
    long calls = 0;
    {
        BookBackups backups(program);
        ASSERT_TRUE(backups.TakeOpeningCopy(bookPath));
        FileCalls::StartCounting();
        backups.Close(bookPath, true, mirrors);
        calls = FileCalls::StopCounting();
    }
    ASSERT_GE(calls, 9 + 3) << "three moves, each a refused renameat2, a link and an unlink, and the mirror copies";
    EXPECT_EQ(MarkOf(Generation(1)), "opened by the killed run");

    for (const FileCalls::KillWhen when : {FileCalls::KillWhen::Before, FileCalls::KillWhen::After}) {
        for (long kill = 0; kill < calls; ++kill) {
            SCOPED_TRACE(std::string("killed ") + (when == FileCalls::KillWhen::Before ? "before" : "after") +
                         " file call " + std::to_string(kill + 1) + " of " + std::to_string(calls));
            prepare();
            {
                BookBackups backups(program);
                ASSERT_TRUE(backups.TakeOpeningCopy(bookPath));
                SetMark(bookPath, "closed by the killed run");
                const pid_t child = fork();
                ASSERT_NE(child, -1);
                if (child == 0) {
                    FileCalls::StartCounting(kill, when);
                    backups.Close(bookPath, true, mirrors);
                    ::_exit(0);
                }
                int status = 0;
                ::waitpid(child, &status, 0);
                ASSERT_TRUE(WIFSIGNALED(status));
            } // the killed run's object goes without a close
            EXPECT_EQ(MarksInFolder(program),
                      (std::multiset<std::string>{"m1", "m2", "opened by the killed run"}))
                << "every generation and the opening copy, whole, each under one name";

            BookBackups next(program);
            EXPECT_TRUE(next.TakeOpeningCopy(bookPath)) << "the next run's opening copy";
            EXPECT_EQ(MarkOf(Generation(1)), "opened by the killed run");
            EXPECT_EQ(MarkOf(Generation(2)), "m1");
            EXPECT_EQ(MarkOf(Generation(3)), "m2");
            EXPECT_EQ(MarkOf(Opening()), "closed by the killed run");
            SetMark(bookPath, "closed by the next run");
            next.Close(bookPath, true, mirrors);
            EXPECT_EQ(MarkOf(Generation(1)), "closed by the killed run");
            EXPECT_EQ(MarkOf(Generation(2)), "opened by the killed run");
            EXPECT_EQ(MarkOf(Generation(3)), "m1");
            EXPECT_EQ(MarksInFolder(program),
                      (std::multiset<std::string>{"closed by the killed run", "opened by the killed run", "m1"}));
            EXPECT_EQ(MarkOf(mirrors[0] + MirrorBookName(Title)), "closed by the next run");
            EXPECT_TRUE(OpensWhole(mirrors[0] + MirrorBookName(Title)));
            for (int n = 1; n <= 3; ++n)
                EXPECT_EQ(MarkOf(mirrors[0] + GenerationName(Title, n)), MarkOf(Generation(n))) << "mirrored " << n;
            EXPECT_EQ(EntriesReadBack(bookPath), entries);
        }
    }
}

// The backups of books of one title driven at random: 2–4 programs (a child
// process each, with a program folder of its own or a shared one) share one
// or two mirror folders; their books are named alike in folders whose names
// differ in letter case, in characters the settings file (GBK) cannot spell,
// or not at all under different parents, and one lives in a mirror folder.
// Random steps: open, change, close (at times killed after a random file
// step, or inside a random write of a book, a settings file or a copy: the
// book's identity, the title's claim, the byte copy), a program killed with
// its book open, 更名 (to another title or to its own in another letter
// case), 复制 (at times killed inside a write), 新建, 优化, 删除 and an
// export written over a random file present. The user's own steps too: a
// copy in a program or mirror folder (the mirror copy, a mirrored or a
// program-folder generation, an opening copy) opened as a book by any
// program and typed into; a book copied with the file system under its own
// name into another folder, or under a backup name in another letter case
// into a program or mirror folder, both used on; a book copied so while a
// program has it open, between two writes of its session (each program
// types its entries on the one connection it keeps from open to close). Time: every open writes
// what a login writes (the log line, the login count), and a book is aged
// by hundreds of sessions of any program, only looked at or changed. After
// every step:
//   - every book reads whole with exactly its own entries;
//   - every copy of a book in the program and mirror folders reads whole and
//     holds a state that book had;
//   - no file under a backup name that held one book's copy is replaced by
//     another book's (a book grown from a copy opened as a book shares the
//     states it grew from), and no file the program did not make is changed;
//   - every settings key a program wrote is still there;
//   - every entry ever typed into any file is still in some file (a book, a
//     copy, the trash);
//   - after a changed close, a generation in the program folder holds the
//     book as that run opened it and each mirror folder a file holding it as
//     it was closed, unless the program reported an error (an error report
//     or a message) in that run;
//   - a copy a program tells or reports as changed elsewhere, or as not the
//     book's, is not one of the book's own unchanged states.
// Each book is told by a tag of the test's own in its settings table (the
// program's identity is not what is judged): a copy carries the tag of the
// book it was copied from until the user first types into it, which gives it
// a tag of its own, so the same run shows what the program did before books
// knew themselves. The run goes on past a fault and counts each kind.
// JIBU_BACKUPS_RANDOM_SEED=<n> runs both runs with that seed, and
// JIBU_BACKUPS_RANDOM_STEPS=<n> with that many steps.
#include "books/BookBackups.h"

#include "KillInsideWrites.h"
#include "books/BookOperations.h"
#include "books/CreateBook.h"
#include "books/LoginStatistics.h"
#include "books/OperationLog.h"
#include "books/OtherComputer.h"
#include "books/SessionLogin.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/FileSafety.h"
#include "core/MessageBoxes.h"
#include "core/SettingsFile.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookSettings.h"
#include "support/FixtureBook.h"
#include "support/TemporaryTrash.h"

#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <tuple>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* TagKey = "测试标签";
constexpr const char* EntryMark = "标签";

using Counts = std::map<std::string, int>; // entries by the tag of the book that wrote them

std::string Bytes(const std::string& path)
{
    std::ifstream file(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::u8path(path), error);
}

std::string FileName(const std::string& path) { return fs::u8path(path).filename().string(); }

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// A file in the folder of `path` named as it is, letter case ignored.
bool NameTakenIgnoringCase(const std::string& path)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::u8path(path).parent_path(), error))
        if (SameIgnoringCase(entry.path().filename().string(), FileName(path)))
            return true;
    return false;
}

// What a file holds as a book: its tag and its entries by tag.
struct BookState {
    std::string tag;
    Counts counts;
    bool operator==(const BookState& other) const { return tag == other.tag && counts == other.counts; }
};

// A settings file, by its name in any letter case.
bool IsSettingsFile(const std::string& path) { return SameIgnoringCase(FileName(path), SettingsFileName); }

std::optional<BookState> ReadBook(BookDatabase& book)
{
    if (book.OpenRecordset("PRAGMA integrity_check").Text("integrity_check") != "ok")
        return std::nullopt;
    BookState state;
    Recordset tag = book.OpenRecordset("select 内容 from 配置 where 名称=?", {FieldValue(TagKey)});
    if (!tag.Eof())
        state.tag = tag.Text("内容");
    for (Recordset rs = book.OpenRecordset("select 摘要 from [1]"); !rs.Eof(); rs.MoveNext()) {
        const std::string text = rs.Text("摘要");
        if (text.rfind(EntryMark, 0) == 0)
            ++state.counts[text.substr(std::string(EntryMark).size())];
    }
    return state;
}

// What the files hold as books, nothing for a file that is not a readable,
// whole book. A write cut off in a file (its journal beside it) is put back
// as the next program to open it would, in a copy of the two, so nothing is
// touched. A file is read again only once it, or its journal, changed.
class FileStates {
public:
    std::optional<BookState> Of(const std::string& path)
    {
        const std::string journal = JournalPath(path);
        const std::string key = StatKey(path) + "|" + StatKey(journal);
        if (const auto known = read_.find(path); known != read_.end() && known->second.first == key)
            return known->second.second;
        std::optional<BookState> state = Exists(journal) ? ReadPuttingBack(path, journal) : Read(path);
        if (Settled(path) && Settled(journal))
            read_[path] = {key, state};
        return state;
    }

private:
    static std::string StatKey(const std::string& path)
    {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            return "-";
        return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
               std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
               std::to_string(status.st_mtim.tv_nsec) + ":" + std::to_string(status.st_ctim.tv_sec) + "." +
               std::to_string(status.st_ctim.tv_nsec);
    }
    // Changed long enough ago that a later change cannot carry the same time
    // stamp (file times tick coarsely).
    static bool Settled(const std::string& path)
    {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            return true;
        const auto changed = std::chrono::seconds(std::max(status.st_mtim.tv_sec, status.st_ctim.tv_sec));
        return std::chrono::system_clock::now().time_since_epoch() - changed > std::chrono::seconds(2);
    }
    static std::optional<BookState> Read(const std::string& path)
    {
        try {
            BookDatabase book;
            book.OpenForReading(path, FixtureBook::password());
            return ReadBook(book);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    std::optional<BookState> ReadPuttingBack(const std::string& path, const std::string& journal)
    {
        const std::string copy = scratch_.path().toStdString() + "/读.kx8";
        std::error_code error;
        fs::remove(fs::u8path(JournalPath(copy)), error);
        fs::copy_file(fs::u8path(path), fs::u8path(copy), fs::copy_options::overwrite_existing, error);
        if (error)
            return std::nullopt;
        fs::copy_file(fs::u8path(journal), fs::u8path(JournalPath(copy)), fs::copy_options::overwrite_existing, error);
        try {
            BookDatabase book;
            book.Open(copy, FixtureBook::password());
            return ReadBook(book);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    std::map<std::string, std::pair<std::string, std::optional<BookState>>> read_;
    QTemporaryDir scratch_;
};

void Tag(const std::string& path, const std::string& tag)
{
    BookDatabase book;
    book.Open(path, FixtureBook::password());
    book.Execute("delete from 配置 where 名称=?", {FieldValue(TagKey)});
    book.Execute("insert into 配置 (名称,内容) values (?,?)", {FieldValue(TagKey), FieldValue(tag)});
}

// `count` entries typed into the open book, tagged `tag`.
void TypeEntries(BookDatabase& book, const std::string& tag, int count)
{
    for (int i = 0; i < count; ++i)
        book.Execute("insert into [1] ([状态],[摘要]) values (0,?)", {FieldValue(EntryMark + tag)});
}

void Write(const std::string& path, const std::string& tag, int count)
{
    BookDatabase book;
    book.Open(path, FixtureBook::password());
    TypeEntries(book, tag, count);
}

// The section/key names of a settings file, as its bytes spell them.
std::set<std::string> SettingsKeys(const std::string& file)
{
    std::set<std::string> keys;
    std::istringstream lines(Bytes(file));
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
            section = line;
        else if (const auto equals = line.find('='); equals != std::string::npos)
            keys.insert(section + line.substr(0, equals));
    }
    return keys;
}

// Where a program is killed: after its n-th file step of the backups, or
// just before its n-th write of any file (0: not).
struct Kill {
    int afterStep = 0;
    int atWrite = 0;
    std::string Describe() const
    {
        if (afterStep)
            return " killed after step " + std::to_string(afterStep);
        if (atWrite)
            return " killed at write " + std::to_string(atWrite);
        return "";
    }
};

// What a program's command gave: whether it finished (false: killed),
// whether it reported an error meanwhile, and the first text it reported or
// told the user.
struct Outcome {
    bool done = false;
    bool reported = false;
    std::string text;
    std::vector<std::string> judged; // the files it told or reported as not an unchanged copy of its book
    std::string notice; // what the close told the user of where the copies went
};

// Between a child's answer and the notice its close told (the answer's own
// list of judged files is separated by '\x1f').
constexpr char NoticeMark = '\x1e';

// What a child's command reported: an error report or a message that is
// not mere information ("reported"), and the first text shown, on one line.
class ReportWatch {
public:
    ReportWatch() { ClearRecordedErrorReports(); }
    std::string Answer()
    {
        std::string answer = "done";
        std::string text;
        if (!RecordedErrorReports().empty()) {
            answer += " reported";
            text = RecordedErrorReports().front().context.title + ": " + RecordedErrorReports().front().reason;
        }
        for (const MessageRequest& shown : messages_->shown) {
            if (shown.icon != MessageIcon::Information && answer == "done")
                answer += " reported";
            if (text.empty())
                text = shown.text;
        }
        std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return answer + "\t" + text + "\t" + Judged();
    }

private:
    // The files named as changed elsewhere or as not the book's in every
    // text reported or shown, separated by '\x1f'.
    std::string Judged()
    {
        std::vector<std::string> texts;
        for (const auto& report : RecordedErrorReports())
            texts.push_back(report.reason);
        for (const MessageRequest& shown : messages_->shown)
            texts.push_back(shown.text);
        static const QRegularExpression judged(
            "[「［]([^」］]+)[」］](?:已在别处作为帐本打开并修改过|占用，它不是这个帐本的备份)");
        std::string names;
        for (const std::string& text : texts)
            for (auto match = judged.globalMatch(QString::fromStdString(text)); match.hasNext();)
                names += (names.empty() ? "" : "\x1f") + match.next().captured(1).toStdString();
        return names;
    }

    ScopedMessageRecorder messages_;
};

// --- Time: the sessions of a book over months -------------------------------

// `sessions` sessions of the book (a line "<sessions> <percent changed>"),
// each a login and, in so many of them, a setting the user sets changed: the
// book's entries stay as they are.
void AgeBook(const std::string& book, const std::string& line)
{
    std::istringstream words(line);
    int sessions = 0, changedPercent = 0;
    words >> sessions >> changedPercent;
    std::mt19937 random(static_cast<unsigned>(sessions * 101 + changedPercent));
    for (int session = 0; session < sessions; ++session) {
        if (OpenBookDatabase(book, BookSchema::BookPassword()) != 0)
            return;
        创建日志(OpeningLogText("老板"));
        UpdateLoginStatistics(Fixture::President);
        if (static_cast<int>(random() % 100) < changedPercent)
            StoreBookSetting("测试设置", std::to_string(session) + "-" + std::to_string(random()));
        CloseBookDatabase();
    }
}

// ----------------------------------------------------------------------------

// One program (a child process): told 'o' it opens the book named in its
// command file and takes the opening copy, keeping the book open on one
// connection, told 'w' it types entries there (the tag and how many in its
// command file), told 'c' it closes the book (changed or not, as the command
// file says), told 'k' it dies at once;
// the kill lines of the command file kill it inside a command; told 'a' it
// ages a book by sessions of its own.
class Program {
public:
    Program(std::string name, std::string folder, std::array<std::string, 2> mirrors, std::string commands)
        : name_(std::move(name)), folder_(std::move(folder)), mirrors_(std::move(mirrors)),
          commands_(std::move(commands))
    {
        Start();
    }

    Outcome Open(const std::string& book, Kill kill)
    {
        open_ = book;
        changed_ = false;
        const Outcome outcome = Tell('o', book + "\n0\n", kill);
        reportedThisRun_ = outcome.reported;
        return outcome;
    }
    // Sessions of the book `book` at the program's computer (it has its own book closed).
    Outcome Age(const std::string& book, int sessions, int changedPercent)
    {
        return Tell('a', book + "\n" + std::to_string(sessions) + " " + std::to_string(changedPercent) + "\n", {});
    }
    // The user types `count` entries tagged `tag` into the open book.
    Outcome Type(const std::string& tag, int count)
    {
        return Tell('w', tag + "\n" + std::to_string(count) + "\n", {});
    }
    Outcome Close(Kill kill)
    {
        const Outcome outcome = Tell('c', open_ + "\n" + (changed_ ? "1" : "0") + "\n", kill);
        open_.clear();
        return outcome;
    }
    void Die() { Tell('k', "\n0\n", {}); }
    void Changed() { changed_ = true; }
    bool changed() const { return changed_; }
    bool reportedThisRun() const { return reportedThisRun_; }
    const std::string& open() const { return open_; }
    const std::string& name() const { return name_; }
    const std::string& folder() const { return folder_; }
    const std::array<std::string, 2>& mirrors() const { return mirrors_; }
    // The book as this run opened it.
    std::optional<BookState> opened;

    void Quit()
    {
        child_->Ask('q');
        child_->Stop();
    }

private:
    void Start()
    {
        const std::string folder = folder_, commands = commands_;
        const std::array<std::string, 2> mirrors = mirrors_;
        auto backups = std::make_shared<BookBackups>(folder);
        auto presence = std::make_shared<BookPresence>();
        auto session = std::make_shared<BookDatabase>(); // the book as the run has it open
        child_ = std::make_unique<OtherProgram>(OtherProgram::Answering([=](char command) -> std::string {
            if (command == 'q')
                ::_exit(0); // a program started later keeps the command pipe open: no end of it comes
            if (command == 'k')
                ::kill(::getpid(), SIGKILL);
            std::istringstream text(Bytes(commands));
            std::string book, changed, afterStep, atWrite;
            std::getline(text, book);
            std::getline(text, changed);
            std::getline(text, afterStep);
            std::getline(text, atWrite);
            const int killAfter = std::stoi(afterStep);
            auto steps = std::make_shared<int>(0);
            if (killAfter > 0)
                BookFiles::SetStepHooks({[=](const std::string&) {
                                             if (++*steps == killAfter)
                                                 ::kill(::getpid(), SIGKILL);
                                         },
                                         nullptr});
            ReportWatch reports;
            KillInsideWrites::Arm(std::stoi(atWrite));
            std::string notice;
            if (command == 'w') {
                try {
                    TypeEntries(*session, book, std::stoi(changed));
                } catch (const std::exception& failure) {
                    return std::string("done reported\t") + failure.what() + "\t";
                }
            } else if (command == 'o') {
                presence->HoldShared(book);
                backups->TakeOpeningCopy(book);
                LogIn(book);
                try {
                    session->Open(book, BookSchema::BookPassword());
                } catch (const std::exception&) { // typed into, it says so
                }
            } else if (command == 'a') {
                AgeBook(book, changed);
            } else {
                session->Close();
                presence->Release();
                std::array<std::string, 2> folders = mirrors;
                backups->Close(book, changed == "1", folders);
                notice = backups->TakeNotice();
            }
            KillInsideWrites::Arm(0);
            BookFiles::SetStepHooks({});
            std::replace_if(notice.begin(), notice.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
            return reports.Answer() + NoticeMark + notice;
        }));
    }
    Outcome Tell(char command, const std::string& text, Kill kill)
    {
        std::ofstream(fs::u8path(commands_), std::ios::trunc)
            << text << kill.afterStep << "\n" << kill.atWrite << "\n";
        std::string answer = child_->Ask(command);
        if (answer.rfind("done", 0) == 0) {
            const std::size_t mark = answer.find(NoticeMark);
            const std::string notice = mark == std::string::npos ? std::string() : answer.substr(mark + 1);
            answer = answer.substr(0, mark);
            const std::size_t tab = answer.find('\t'), second = answer.find('\t', tab + 1);
            Outcome outcome{true, answer.rfind("done reported", 0) == 0, answer.substr(tab + 1, second - tab - 1),
                            {}, notice};
            std::istringstream names(second == std::string::npos ? std::string() : answer.substr(second + 1));
            for (std::string name; std::getline(names, name, '\x1f');)
                outcome.judged.push_back(name);
            return outcome;
        }
        child_->Stop(); // killed: a new program starts on the same folders
        open_.clear();
        Start();
        return {};
    }

    std::string name_, folder_;
    std::array<std::string, 2> mirrors_;
    std::string commands_;
    std::string open_;
    bool changed_ = false;         // the user typed into its book this run
    bool reportedThisRun_ = false; // its opening reported an error
    std::unique_ptr<OtherProgram> child_;
};

// 复制 in a program of its own, killed just before its `killAtWrite`-th
// write (0: not): 1 made, 0 refused, -1 killed.
int CopyInAProgram(const std::string& source, const std::string& target, int killAtWrite)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ScopedMessageRecorder messages;
        KillInsideWrites::Arm(killAtWrite);
        const bool made = CopyBookFile(source, target);
        KillInsideWrites::Arm(0);
        ::_exit(made ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 0 ? 1 : 0;
}

struct Book {
    std::string path;
    std::string tag; // the tag its file carries
    Counts counts;
    // False for a copy the user made outside the program (or a 复制 killed
    // before it was a book of its own): it carries the tag of the book it
    // was copied from until the user first types into it.
    bool ownTag = true;
};

class RandomBackups {
public:
    RandomBackups(const std::string& fixture, int programs, unsigned seed) : fixture_(fixture), random_(seed)
    {
        const std::string root = root_.path().toStdString() + "/";
        const int mirrorCount = Pick(1, 2);
        for (int m = 0; m < mirrorCount; ++m)
            mirrors_.push_back(MakeFolder(root + "镜像" + std::to_string(m) + "/"));
        const bool shared = Pick(0, 1) == 0;
        for (int p = 0; p < programs; ++p) {
            const std::string folder = MakeFolder(root + "程序" + std::to_string(shared ? 0 : p) + "/");
            if (std::find(programFolders_.begin(), programFolders_.end(), folder) == programFolders_.end())
                programFolders_.push_back(folder);
            std::array<std::string, 2> mirrors{mirrors_[Pick(0, mirrorCount - 1)], ""};
            if (mirrorCount == 2 && Pick(0, 1) == 0)
                mirrors[1] = mirrors_[mirrors[0] == mirrors_[0] ? 1 : 0];
            programs_.emplace_back("程序" + std::to_string(shared ? 0 : p) + "#" + std::to_string(p), folder, mirrors,
                                   root + "命令" + std::to_string(p) + ".txt");
        }
        for (const char* folder : {"店A/", "店a/", "店😀/", "店😎/", "가게/", "상점/", "甲/店/", "乙/店/"})
            bookFolders_.push_back(MakeFolder(root + folder));
        std::shuffle(bookFolders_.begin(), bookFolders_.end(), random_);
        for (int b = 0; b < 4; ++b)
            AddBook(bookFolders_[static_cast<std::size_t>(b)] + "我的小店.kx8", Copied(fixture_));
        AddBook(mirrors_[0] + "我的小店.KX8", Copied(fixture_)); // a book that lives in a mirror folder
        AddBook(bookFolders_[4] + "Abc小店.kx8", Copied(fixture_)); // a title with letters of two cases
        // Files of the user's under names the backups would take, some in another letter case.
        userFiles_[mirrors_[0] + "我的小店_备份2.KX8"] = "用户自己的文件";
        userFiles_[mirrors_[0] + "abc小店_备份.kx8"] = "用户自己的文件";
        userFiles_[programFolders_[0] + "我的小店(店A)_备份.KX8"] = "用户自己的文件";
        userFiles_[programFolders_[0] + "abc小店_bak~~~~.KX8"] = "用户自己的文件";
        for (const auto& [path, text] : userFiles_)
            std::ofstream(fs::u8path(path), std::ios::binary) << text;
        for (const std::string& folder : programFolders_)
            keys_[folder] = SettingsKeys(folder + SettingsFileName);
    }

    ~RandomBackups()
    {
        for (Program& program : programs_)
            program.Quit();
    }

    void Run(int steps)
    {
        for (step_ = 1; step_ <= steps; ++step_) {
            Step();
            Check();
        }
    }
    // Each kind of fault found: the steps it was found after, and the first one.
    struct Found {
        int steps = 0;
        int firstStep = 0, lastStep = 0;
        std::string first;
        std::string trace; // the steps up to the first
    };
    const std::map<std::string, Found>& faults() const { return faults_; }
    const std::vector<std::string>& notes() const { return notes_; }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <typename T> T& PickOf(std::vector<T>& items) { return items[static_cast<std::size_t>(Pick(0, static_cast<int>(items.size()) - 1))]; }

    static std::string MakeFolder(const std::string& folder)
    {
        fs::create_directories(fs::u8path(folder));
        return folder;
    }
    std::string Copied(const std::string& from)
    {
        const std::string to = root_.path().toStdString() + "/副本" + std::to_string(++made_) + ".tmp";
        fs::copy_file(fs::u8path(from), fs::u8path(to));
        return to;
    }
    std::string NewTag() { return "B" + std::to_string(++tags_); }
    void AddBook(const std::string& path, const std::string& madeAt)
    {
        fs::rename(fs::u8path(madeAt), fs::u8path(path));
        Book book{path, NewTag(), {}};
        Tag(path, book.tag);
        book.counts = states_.Of(path)->counts;
        history_[book.tag].insert(book.counts);
        books_.push_back(book);
    }
    bool OpenAnywhere(const std::string& path) const
    {
        return std::any_of(programs_.begin(), programs_.end(), [&](const Program& p) { return p.open() == path; });
    }
    std::vector<Book*> Alive(bool closedOnly)
    {
        std::vector<Book*> alive;
        for (Book& book : books_)
            if (!book.path.empty() && !(closedOnly && OpenAnywhere(book.path)))
                alive.push_back(&book);
        return alive;
    }
    Book* BookAt(const std::string& path)
    {
        for (Book& book : books_)
            if (book.path == path)
                return &book;
        return nullptr;
    }
    // A free name for a new book: a title of the run in one of its folders.
    std::string FreeName()
    {
        static const char* titles[] = {"我的小店", "我的小店", "新店", "我的小店2", "Abc小店"};
        for (int tries = 0; tries < 20; ++tries) {
            const std::string path = PickOf(bookFolders_) + titles[Pick(0, 4)] + ".kx8";
            if (!NameTakenIgnoringCase(path))
                return path;
        }
        return {};
    }
    // `title` with its letters in another case; empty when it has none.
    std::string InAnotherCase(const std::string& title)
    {
        QString text = QString::fromStdString(title);
        bool letters = false;
        for (QChar& c : text) {
            if (c.unicode() < 128 && c.isLetter()) {
                letters = true;
                c = Pick(0, 1) ? c.toUpper() : c.toLower();
            }
        }
        if (!letters)
            return {};
        if (text.toStdString() == title) {
            const int first = static_cast<int>(text.indexOf(QRegularExpression("[A-Za-z]")));
            text[first] = text[first].isUpper() ? text[first].toLower() : text[first].toUpper();
        }
        return text.toStdString();
    }
    std::vector<std::string> FilesIn(const std::vector<std::string>& folders) const
    {
        std::vector<std::string> files;
        for (const std::string& folder : folders)
            for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    std::vector<std::string> FilesOfThePrograms() const
    {
        std::vector<std::string> folders = programFolders_;
        folders.insert(folders.end(), mirrors_.begin(), mirrors_.end());
        return FilesIn(folders);
    }
    // Every file of the run a book may be in, the trash included.
    std::vector<std::string> EveryBookFile()
    {
        std::vector<std::string> files;
        for (const fs::path& top : {fs::u8path(root_.path().toStdString()), fs::u8path(trash_.filesFolder())}) {
            std::error_code error;
            for (fs::recursive_directory_iterator it(top, error), end; !error && it != end; it.increment(error))
                if (it->is_regular_file() && HasBookExtension(it->path().string()))
                    files.push_back(it->path().string());
        }
        return files;
    }
    // The copies in the program and mirror folders (no book, no file of the user's).
    std::vector<std::string> Copies()
    {
        std::vector<std::string> copies;
        for (const std::string& file : FilesOfThePrograms())
            if (!userFiles_.count(file) && !BookAt(file) && HasBookExtension(file) && states_.Of(file))
                copies.push_back(file);
        return copies;
    }

    Kill PickKill(int oneIn, int mostSteps, int mostWrites)
    {
        Kill kill;
        const int roll = Pick(1, oneIn);
        if (roll == 1)
            kill.afterStep = Pick(1, mostSteps);
        else if (roll == 2)
            kill.atWrite = Pick(1, Pick(1, mostWrites)); // the first writes more often: a later open writes less
        return kill;
    }

    void Step()
    {
        if (Pick(0, 5) == 0) {
            MovesStep();
            return;
        }
        Program& program = programs_[static_cast<std::size_t>(Pick(0, static_cast<int>(programs_.size()) - 1))];
        if (Pick(0, 19) == 0) {
            AgeStep(program);
            return;
        }
        if (!program.open().empty() && BookAt(program.open()) && Pick(0, 9) == 0) {
            // The file manager copies the book the program has open, between two writes of its session.
            if (program.changed())
                notes_.push_back("a book copied between two writes of a session");
            CopyWhereTheUserMay(*BookAt(program.open()));
            return;
        }
        const int what = Pick(0, 13);
        if (!program.open().empty() && what < 8) {
            if (what < 4)
                UserWrites(program);
            else if (what < 7)
                CloseStep(program);
            else {
                Note(program, "is killed with " + program.open() + " open");
                program.Die();
            }
            return;
        }
        if (program.open().empty() && what < 5) {
            std::string path;
            if (what < 4) {
                std::vector<Book*> alive = Alive(false);
                if (alive.empty())
                    return;
                path = PickOf(alive)->path;
            } else { // a copy, opened as a book
                std::vector<std::string> copies = Copies();
                if (copies.empty())
                    return;
                path = PickOf(copies);
            }
            // An open writes the identity into a book of an older program (some
            // 20 writes), the title's claim (2 or 3) and the opening copy (2).
            const Kill kill = PickKill(8, 4, 24);
            Note(program, std::string(BookAt(path) ? "opens " : "opens the copy ") + path + kill.Describe());
            if (!BookAt(path))
                notes_.push_back("a copy opened as a book");
            const Outcome outcome = program.Open(path, kill);
            NoteKill(kill, outcome);
            NoteTold(outcome);
            CheckJudged(program, path, outcome);
            if (outcome.done) {
                const Book* book = BookAt(path);
                program.opened = book ? std::optional<BookState>(BookState{book->tag, book->counts}) : states_.Of(path);
            }
            return;
        }
        ManagerStep(what);
    }

    // --- Time ------------------------------------------------------------------

    // Hundreds of sessions of a book (one a program has open too) by the
    // program's computer: only looked at, or some or all of them changing a
    // setting the user sets.
    void AgeStep(Program& program)
    {
        std::vector<Book*> alive = Alive(false);
        alive.erase(std::remove_if(alive.begin(), alive.end(), [&](const Book* b) { return b->path == program.open(); }),
                    alive.end());
        if (alive.empty())
            return;
        Book& book = *PickOf(alive);
        const int sessions = Pick(150, 400);
        const int changedPercent = std::array<int, 4>{0, 0, 30, 100}[static_cast<std::size_t>(Pick(0, 3))];
        std::string retagged;
        if (changedPercent > 0 && !book.ownTag) { // a copy the user made becomes a book of its own
            book.tag = NewTag();
            book.ownTag = true;
            Tag(book.path, book.tag);
            history_[book.tag].insert(book.counts);
            retagged = " (now " + book.tag + ")";
        }
        Note(program, "ages " + book.path + " by " + std::to_string(sessions) + " sessions, " +
                          std::to_string(changedPercent) + "% changed" + retagged);
        const Outcome outcome = program.Age(book.path, sessions, changedPercent);
        notes_.push_back(changedPercent ? "a book aged by sessions, some changed" : "a book aged by sessions only looking");
        NoteKill({}, outcome);
        NoteTold(outcome);
    }

    // The files a program told or reported as changed elsewhere or as not the
    // backups of the book `bookPath`: none of them holds one of that book's
    // own states unchanged (a copy typed into carries a tag of its own).
    void CheckJudged(const Program& program, const std::string& bookPath, const Outcome& outcome)
    {
        if (outcome.judged.empty())
            return;
        const std::optional<BookState> book = states_.Of(bookPath);
        const std::string tag = book ? book->tag : std::string();
        for (const std::string& name : outcome.judged) {
            std::vector<std::string> files;
            if (name.find('/') != std::string::npos) {
                files.push_back(name);
            } else { // named by its file name only: in the program's folders
                std::vector<std::string> folders{program.folder()};
                for (const std::string& mirror : program.mirrors())
                    if (!mirror.empty())
                        folders.push_back(mirror);
                for (const std::string& folder : folders)
                    if (Exists(folder + name))
                        files.push_back(folder + name);
            }
            for (const std::string& file : files) {
                const std::optional<BookState> state = states_.Of(file);
                if (state && !tag.empty() && state->tag == tag && history_[tag].count(state->counts))
                    Fault("the book's own unchanged copy was judged another's",
                          program.name() + " with " + bookPath + ": " + file + " holds " + Describe(*state));
                else
                    notes_.push_back("a copy changed elsewhere or another's was told");
            }
        }
    }

    // ---------------------------------------------------------------------------

    // The user types entries into the program's book. A copy opened as a
    // book and a copy made outside the program become books of their own.
    void UserWrites(Program& program)
    {
        const std::string path = program.open();
        if (!BookAt(path)) {
            const std::optional<BookState> state = states_.Of(path);
            if (!state) {
                Fault("a copy opened as a book does not read whole", path);
                return;
            }
            books_.push_back({path, state->tag, state->counts, false});
            owners_.erase(path);
        }
        Book& book = *BookAt(path);
        std::string retagged;
        const int count = Pick(1, 3);
        try {
            if (!book.ownTag) {
                book.tag = NewTag();
                book.ownTag = true;
                Tag(path, book.tag);
                retagged = " (now " + book.tag + ")";
            }
        } catch (const std::exception& failure) {
            Fault("a book cannot be typed into", path + ": " + failure.what());
            return;
        }
        if (const Outcome typed = program.Type(book.tag, count); !typed.done || typed.reported) {
            Fault("a book cannot be typed into", path + ": " + typed.text);
            return;
        }
        book.counts[book.tag] += count;
        history_[book.tag].insert(book.counts);
        typed_[book.tag] = book.counts[book.tag];
        program.Changed();
        Note(program, "writes " + std::to_string(count) + " in " + path + retagged);
    }

    void CloseStep(Program& program) { CloseStep(program, PickKill(6, 8, 16)); }
    void CloseStep(Program& program, const Kill kill)
    {
        const std::string path = program.open();
        const bool changed = program.changed();
        const std::optional<BookState> opened = program.opened;
        Note(program, std::string("closes ") + (changed ? "changed " : "") + path + kill.Describe());
        const Outcome outcome = program.Close(kill);
        NoteKill(kill, outcome);
        NoteTold(outcome);
        CheckJudged(program, path, outcome);
        NoteWhereCopiesWent(program, path, outcome);
        const Book* book = BookAt(path);
        if (!outcome.done || !changed || !book || book->path.empty())
            return;
        const bool reported = program.reportedThisRun() || outcome.reported;
        if (reported)
            notes_.push_back("a changed close reported an error");
        // A generation in the program folder that holds the book as this run
        // opened it: the newest, unless a run of another program on the same
        // folder and book took this run's opening copy over and rotated since.
        bool generation = false;
        for (const std::string& file : FilesIn({program.folder()}))
            for (const char* name : {"_备份.KX8", "_备份2.KX8", "_备份3.KX8"})
                if (EndsWith(file, name) && states_.Of(file) == opened)
                    generation = true;
        if (!generation && !reported)
            Fault("a changed close made no generation of the book as it was opened, unreported", path);
        const BookState closed{book->tag, book->counts};
        for (const std::string& mirror : program.mirrors()) {
            if (mirror.empty())
                continue;
            bool copied = false;
            for (const std::string& file : FilesIn({mirror}))
                if (HasBookExtension(file) && states_.Of(file) == closed)
                    copied = true;
            if (!copied && !reported)
                Fault("a changed close left a mirror folder without the book as closed, unreported", path + " in " + mirror);
        }
        if (!reported && opened)
            SeeWhereCopiesAre(program, path, *opened, closed);
    }

    void ManagerStep(int what)
    {
        ScopedMessageRecorder messages;
        std::vector<Book*> closed = Alive(true);
        if (closed.empty())
            return;
        Book* book = PickOf(closed);
        switch (what % 8) {
        case 0: { // 更名, at times to its own title in another letter case
            const std::string title = fs::u8path(book->path).stem().string();
            const std::string otherCase = InAnotherCase(title);
            const std::string target = Pick(0, 1) && !otherCase.empty() ? otherCase + ".kx8" : FreeName();
            if (target.empty())
                return;
            const std::string newTitle = fs::u8path(target).stem().string();
            const std::string renamed = fs::u8path(book->path).parent_path().string() + "/" + newTitle + ".KX8";
            trace_.push_back("更名 " + book->path + " -> " + newTitle);
            if (RenameBookFile(book->path, newTitle)) {
                ForgetCopiesOf(book->path);
                book->path = renamed;
            }
            return;
        }
        case 1: { // 复制, at times killed inside a write
            const std::string target = FreeName();
            if (target.empty())
                return;
            // The byte copy (2 writes), then the new identity (some 20).
            const int kill = Pick(0, 3) == 0 ? Pick(1, Pick(1, 24)) : 0;
            trace_.push_back("复制 " + book->path + " -> " + target +
                             (kill ? " killed at write " + std::to_string(kill) : ""));
            const Book source = *book;
            const int made = CopyInAProgram(source.path, target, kill);
            NoteKill({0, kill}, {made != -1, false, {}, {}, {}});
            if (made == 1) {
                Book added{target, NewTag(), source.counts};
                Tag(target, added.tag);
                history_[added.tag].insert(added.counts);
                books_.push_back(added);
            } else if (made == -1 && Exists(target)) { // killed once the copy was in place
                books_.push_back({target, source.tag, source.counts, false});
            }
            return;
        }
        case 2: { // 新建
            const std::string target = FreeName();
            if (target.empty())
                return;
            trace_.push_back("新建 from " + book->path + " -> " + target);
            if (!CreateBook(book->path, target, NewBookMode::Continuation))
                return;
            Book added{target, NewTag(), {}};
            Tag(target, added.tag);
            history_[added.tag].insert(added.counts);
            books_.push_back(added);
            return;
        }
        case 3: // 优化
            trace_.push_back("优化 " + book->path);
            OptimizeBookFile(book->path);
            return;
        case 4: { // 删除
            trace_.push_back("删除 " + book->path);
            std::error_code error;
            if (MoveToTrash(book->path, error)) {
                ForgetCopiesOf(book->path);
                book->path.clear();
            }
            return;
        }
        case 5: { // an export (a chart, a print to a file) over a file present
            std::vector<std::string> files = FilesOfThePrograms();
            files.erase(std::remove_if(files.begin(), files.end(), [&](const std::string& f) { return userFiles_.count(f); }),
                        files.end());
            if (files.empty())
                return;
            const std::string target = PickOf(files);
            std::error_code error;
            const bool written = WriteFileWhole(target, "帐目输出", ExistingTarget::Replace, error);
            trace_.push_back("输出到 " + target + (written ? " (written)" : " (refused)"));
            if (written) {
                const std::string folder = fs::u8path(target).parent_path().string() + "/";
                // A book's name and a settings file are refused by the door.
                if (HasBookExtension(target) || IsSettingsFile(target))
                    Fault("an export replaced a book's or the settings file", target);
                else
                    notes_.push_back("an export replaced " + FileName(target));
                if (FileName(target) == SettingsFileName)
                    keys_[folder].clear();
                owners_.erase(target);
            }
            return;
        }
        default:
            CopyWhereTheUserMay(*book);
            return;
        }
    }

    // The file manager copies the book under its name into another folder,
    // or into a program or mirror folder, under a backup name in another
    // letter case.
    void CopyWhereTheUserMay(const Book& book)
    {
        if (Pick(0, 1) == 0) {
            UserCopies(book, PickOf(bookFolders_) + FileName(book.path));
            return;
        }
        std::vector<std::string> folders = programFolders_;
        folders.insert(folders.end(), mirrors_.begin(), mirrors_.end());
        const std::string folder = PickOf(folders);
        const std::string title = fs::u8path(book.path).stem().string();
        std::vector<std::string> names = {title + ".kx8", title + "_备份.kx8", title + "_bak~~~~.KX8"};
        if (const std::string other = InAnotherCase(title); !other.empty()) {
            names.push_back(other + ".KX8");
            names.push_back(other + "_备份.KX8");
        }
        UserCopies(book, folder + PickOf(names));
    }

    // A plain byte copy, as a file manager makes: a book the user goes on using.
    void UserCopies(const Book& book, const std::string& target)
    {
        // Two books whose names differ only in letter case are one to the
        // program; only a backup name in another case stands beside another.
        const std::string folder = fs::u8path(target).parent_path().string() + "/";
        const bool bookFolder = std::find(bookFolders_.begin(), bookFolders_.end(), folder) != bookFolders_.end();
        if (Exists(target) || (bookFolder && NameTakenIgnoringCase(target)))
            return;
        trace_.push_back("文件管理器复制 " + book.path + " -> " + target);
        std::error_code error;
        if (!fs::copy_file(fs::u8path(book.path), fs::u8path(target), error))
            return;
        // A book a program died writing is whole only with the journal beside
        // it: the user copies the two, as a file manager copying the folder's
        // files would (the file alone would be torn by the user's copy, not
        // by the program).
        if (Exists(JournalPath(book.path)))
            fs::copy_file(fs::u8path(JournalPath(book.path)), fs::u8path(JournalPath(target)), error);
        const Book copy{target, book.tag, book.counts, false};
        owners_.erase(target);
        books_.push_back(copy);
    }

    // How often a kill hit: a kill at a later write than the command makes is none.
    void NoteKill(const Kill& kill, const Outcome& outcome)
    {
        if (outcome.done)
            return;
        if (kill.atWrite || kill.afterStep)
            notes_.push_back(kill.atWrite ? "killed inside a write" : "killed after a file step");
        else
            Fault("a program died unasked", "");
    }
    void NoteTold(const Outcome& outcome)
    {
        if (!outcome.text.empty())
            notes_.push_back(std::string(outcome.reported ? "reported: " : "told: ") + WithinTheRun(outcome.text));
    }
    void Note(const Program& program, const std::string& what) { trace_.push_back(program.name() + ": " + what); }
    void Fault(const std::string& kind, const std::string& what)
    {
        Found& found = faults_[kind];
        if (found.steps == 0 || found.lastStep != step_) {
            ++found.steps;
            found.lastStep = step_;
        }
        if (found.firstStep)
            return;
        found.firstStep = step_;
        found.first = WithinTheRun(what);
        for (const std::string& line : trace_)
            found.trace += "  " + WithinTheRun(line) + "\n";
    }
    // A text with the paths in it named from the run's folder.
    std::string WithinTheRun(std::string text) const
    {
        const std::string root = root_.path().toStdString() + "/";
        for (std::size_t at; (at = text.find(root)) != std::string::npos;)
            text.erase(at, root.size());
        return text;
    }

    void Check()
    {
        for (Book& book : books_) {
            if (book.path.empty())
                continue;
            const std::optional<BookState> state = states_.Of(book.path);
            // A copy the user made and never typed into holds a state of the
            // book it was copied from: the program may take it for a copy of
            // its own, move it on or bring it up to date; nothing typed is lost.
            const bool untouchedCopy =
                !book.ownTag &&
                (state ? state->tag == book.tag && history_[book.tag].count(state->counts) : !Exists(book.path));
            if (untouchedCopy && !state) {
                notes_.push_back("a copy the user made and never changed was moved on");
                book.path.clear();
            } else if (untouchedCopy && !(*state == BookState{book.tag, book.counts})) {
                notes_.push_back("a copy the user made and never changed was given another state of its book");
                book.counts = state->counts;
            } else if (!state) {
                Fault("a book does not read whole", book.path);
                book.path.clear(); // gone for the user: the run goes on with the others
            } else if (!(*state == BookState{book.tag, book.counts})) {
                Fault("a book holds other entries than its own",
                      book.path + " holds " + Describe(*state) + " for " + Describe({book.tag, book.counts}));
                // The run goes on with the book as it is, under a tag of its own
                // from the next entry typed, so the fault is not found again.
                book.tag = state->tag;
                book.counts = state->counts;
                book.ownTag = false;
                history_[book.tag].insert(book.counts);
            }
        }
        for (const std::string& file : FilesOfThePrograms()) {
            if (userFiles_.count(file) || BookAt(file) || !HasBookExtension(file))
                continue;
            const std::optional<BookState> state = states_.Of(file);
            if (!state) {
                Fault("a copy does not read whole", file);
                continue;
            }
            if (state->tag.empty()) {
                owners_.erase(file);
                continue;
            }
            if (!history_[state->tag].count(state->counts))
                Fault("a copy holds a state its book never had", file + " holds " + Describe(*state));
            auto [known, added] = owners_.emplace(file, *state);
            // A book grown from a copy (opened and typed into) had the states
            // that copy had: one line of states, whose copies may replace one
            // another as a book's do (what one lacks is in the book).
            if (!added && known->second.tag != state->tag) {
                if (Holds(*state, known->second))
                    notes_.push_back("a copy was replaced by one of a book grown from its state");
                else if (Holds(known->second, *state))
                    notes_.push_back("a copy was replaced by one of a state its book grew from");
                else
                    Fault("a copy of one book was replaced by another's",
                          file + ", a copy " + Describe(known->second) + ", now holds " + Describe(*state));
            }
            known->second = *state;
        }
        for (auto it = owners_.begin(); it != owners_.end();)
            it = Exists(it->first) ? std::next(it) : owners_.erase(it);
        for (const auto& [path, text] : userFiles_)
            if (Bytes(path) != text)
                Fault("a file of the user's was replaced", path);
        for (auto& [folder, keys] : keys_) {
            const std::set<std::string> now = SettingsKeys(folder + SettingsFileName);
            for (const std::string& key : keys)
                if (!now.count(key))
                    Fault("a settings key is gone", key + " of " + folder);
            keys = now;
        }
        // Every entry typed is still in some file: the most of each tag's.
        std::map<std::string, int> most;
        for (const std::string& file : EveryBookFile())
            if (const std::optional<BookState> state = states_.Of(file))
                for (const auto& [tag, count] : state->counts)
                    most[tag] = std::max(most[tag], count);
        for (const auto& [tag, typed] : typed_)
            if (most[tag] < typed)
                Fault("entries typed are in no file",
                      tag + ": " + std::to_string(typed) + " typed, at most " + std::to_string(most[tag]) + " in a file");
    }
    // Whether `state` holds every entry `earlier` holds.
    static bool Holds(const BookState& state, const BookState& earlier)
    {
        return std::all_of(earlier.counts.begin(), earlier.counts.end(), [&](const auto& entries) {
            const auto held = state.counts.find(entries.first);
            return held != state.counts.end() && held->second >= entries.second;
        });
    }
    static std::string Describe(const BookState& state)
    {
        std::string text = state.tag + " {";
        for (const auto& [tag, count] : state.counts)
            text += tag + ":" + std::to_string(count) + " ";
        return text + "}";
    }

    // ---- Where the book's copies go, and the word to the user ----
    // Steps: a copy in a program or mirror folder typed into as a book on a
    // computer of its own, so the copies of its book move to a title of
    // their own; a second program on a program folder opening a book open in
    // another program there; an open book closed and killed inside the moves
    // (after one of its first file steps, or at one of its first writes, the
    // settings file's among them).
    // Invariants, at each changed close of a book that reports nothing, for
    // the program folder and each mirror folder, by the copy that shows where
    // the book's copies are (the generation holding the book as opened, the
    // mirror copy holding it as closed): each time it is under another name
    // than at the last such close from the same program folder, the move was
    // told once to a program of that folder (at this close or one since the
    // last); no move is told twice; and a mirror copy is under the name the
    // book's copies had there first, or one the user was told.
    void MovesStep()
    {
        switch (Pick(0, 4)) {
        case 0:
        case 1: { // a generation 1 or a mirror copy typed into as a book elsewhere
            std::vector<std::string> copies = Copies();
            copies.erase(std::remove_if(copies.begin(), copies.end(),
                                        [&](const std::string& c) {
                                            return OpenAnywhere(c) || c.find("BAK") != std::string::npos ||
                                                   c.find("_备份2") != std::string::npos ||
                                                   c.find("_备份3") != std::string::npos;
                                        }),
                         copies.end());
            if (copies.empty())
                return;
            const std::string path = PickOf(copies);
            const std::optional<BookState> state = states_.Of(path);
            Book book{path, NewTag(), state->counts};
            const int count = Pick(1, 3);
            try {
                Tag(path, book.tag);
                Write(path, book.tag, count);
            } catch (const std::exception& failure) {
                Fault("a copy cannot be typed into as a book", path + ": " + failure.what());
                return;
            }
            book.counts[book.tag] += count;
            history_[book.tag].insert(book.counts);
            typed_[book.tag] = book.counts[book.tag];
            owners_.erase(path);
            books_.push_back(book);
            trace_.push_back("另一台电脑把副本当帐本打开，写入 " + std::to_string(count) + " 条: " + path + " (" + book.tag + ")");
            return;
        }
        case 2: { // a second run of an open book on the same program folder
            for (Program& open : programs_)
                for (Program& other : programs_)
                    if (&open != &other && !open.open().empty() && other.open().empty() &&
                        open.folder() == other.folder()) {
                        const std::string path = open.open();
                        Note(other, "opens " + path + " too, open in " + open.name());
                        const Outcome outcome = other.Open(path, {});
                        NoteKill({}, outcome);
                        if (outcome.done) {
                            const Book* book = BookAt(path);
                            other.opened = book ? std::optional<BookState>(BookState{book->tag, book->counts})
                                                : states_.Of(path);
                        }
                        return;
                    }
            return;
        }
        case 3: { // a whole changed run of a book whose copies a program of its folder saw
            std::vector<Program*> closed;
            for (Program& program : programs_)
                if (program.open().empty())
                    closed.push_back(&program);
            if (closed.empty())
                return;
            Program& program = *PickOf(closed);
            std::vector<std::string> seen;
            for (const auto& [key, name] : copiesAt_)
                if (std::get<0>(key) == program.folder() && BookAt(std::get<2>(key)) && !OpenAnywhere(std::get<2>(key)))
                    seen.push_back(std::get<2>(key));
            if (seen.empty())
                return;
            const std::string path = PickOf(seen);
            Note(program, "opens " + path + " for a whole run");
            const Outcome outcome = program.Open(path, {});
            NoteKill({}, outcome);
            if (!outcome.done)
                return;
            const Book* book = BookAt(path);
            program.opened = BookState{book->tag, book->counts};
            UserWrites(program);
            CloseStep(program);
            return;
        }
        default: { // a changed close killed inside the moves
            std::vector<Program*> open;
            for (Program& program : programs_)
                if (!program.open().empty() && program.changed())
                    open.push_back(&program);
            if (open.empty())
                return;
            Kill kill;
            if (Pick(0, 1))
                kill.afterStep = Pick(1, 4);
            else
                kill.atWrite = Pick(1, 6);
            CloseStep(*PickOf(open), kill);
            return;
        }
        }
    }

    using CopiesKey = std::tuple<std::string, std::string, std::string>; // program folder, folder, book
    static std::string Lower(const std::string& name) { return QString::fromStdString(name).toLower().toStdString(); }

    // The names a close told the user the copies of `path` went to.
    void NoteWhereCopiesWent(const Program& program, const std::string& path, const Outcome& outcome)
    {
        static const std::string to = "改存为「";
        if (!outcome.notice.empty())
            trace_.push_back("  told: " + outcome.notice);
        for (std::size_t at = outcome.notice.find(to); at != std::string::npos; at = outcome.notice.find(to, at + 1)) {
            const std::size_t start = at + to.size();
            const std::size_t end = outcome.notice.find("」", start);
            if (end == std::string::npos)
                break;
            const std::string name = Lower(outcome.notice.substr(start, end - start));
            toldEver_[{program.folder(), path}].insert(name);
            if (++toldNotSeen_[{program.folder(), path, name}] > 1)
                Fault("a move of a book's copies was told twice", name);
        }
    }
    // Where the close of `path` by `program` put the copies that show where its copies are.
    void SeeWhereCopiesAre(const Program& program, const std::string& path, const BookState& opened,
                           const BookState& closed)
    {
        // (A copy the user made of a book holds its states too: the copies
        // of this book are those of its titles.)
        const std::string title = Lower(fs::u8path(path).stem().string());
        const auto only = [&](const std::string& folder, const std::function<bool(const std::string&)>& shows) {
            std::vector<std::string> found;
            for (const std::string& file : FilesIn({folder}))
                if (Lower(FileName(file)).rfind(title, 0) == 0 && shows(file))
                    found.push_back(file);
            return found.size() == 1 ? found.front() : std::string();
        };
        const std::string generation = only(program.folder(), [&](const std::string& file) {
            return EndsWith(file, "_备份.KX8") && states_.Of(file) == opened;
        });
        if (!generation.empty())
            SeeCopy(program, program.folder(), path, generation, false);
        for (const std::string& mirror : program.mirrors()) {
            if (mirror.empty())
                continue;
            const std::string copy = only(mirror, [&](const std::string& file) {
                return HasBookExtension(file) && file.find("_备份") == std::string::npos && !BookAt(file) &&
                       states_.Of(file) == closed;
            });
            if (!copy.empty())
                SeeCopy(program, mirror, path, copy, true);
        }
    }
    void SeeCopy(const Program& program, const std::string& folder, const std::string& path, const std::string& copy,
                 bool mirror)
    {
        const std::string name = Lower(copy);
        int& toldNotSeen = toldNotSeen_[{program.folder(), path, name}];
        auto [last, first] = copiesAt_.emplace(CopiesKey{program.folder(), folder, path}, name);
        if (first) {
            firstCopiesAt_[last->first] = name;
            toldNotSeen = std::max(toldNotSeen - 1, 0); // its first copies went elsewhere than first tried: told
        } else if (last->second != name) {
            if (--toldNotSeen < 0) {
                Fault("a move of a book's copies was not told", path + ": " + last->second + " -> " + name);
                toldNotSeen = 0;
            } else {
                notes_.push_back(mirror ? "a move of the mirror copies was told" : "a move of the generations was told");
            }
            last->second = name;
        }
        // A move told there that no changed close saw (the copies went on
        // elsewhere first) is done with.
        const std::string there = Lower(folder);
        for (auto& [key, told] : toldNotSeen_)
            if (std::get<0>(key) == program.folder() && std::get<1>(key) == path && std::get<2>(key) != name &&
                std::get<2>(key).rfind(there, 0) == 0 && std::get<2>(key).find('/', there.size()) == std::string::npos)
                told = 0;
        if (mirror && name != firstCopiesAt_[last->first] && !toldEver_[{program.folder(), path}].count(name))
            Fault("a mirror copy of the book is under another name than at first, untold", path + ": " + name);
    }
    void ForgetCopiesOf(const std::string& path)
    {
        for (auto* names : {&copiesAt_, &firstCopiesAt_})
            for (auto it = names->begin(); it != names->end();)
                it = std::get<2>(it->first) == path ? names->erase(it) : std::next(it);
        for (auto it = toldNotSeen_.begin(); it != toldNotSeen_.end();)
            it = std::get<1>(it->first) == path ? toldNotSeen_.erase(it) : std::next(it);
        for (auto it = toldEver_.begin(); it != toldEver_.end();)
            it = it->first.second == path ? toldEver_.erase(it) : std::next(it);
    }
    std::map<CopiesKey, std::string> copiesAt_, firstCopiesAt_; // the name showing where the copies are: last, first
    std::map<CopiesKey, int> toldNotSeen_;                     // (program folder, book, name): moves told, not yet seen
    std::map<std::pair<std::string, std::string>, std::set<std::string>> toldEver_;

    std::string fixture_;
    std::mt19937 random_;
    QTemporaryDir root_;
    TemporaryTrash trash_;
    FileStates states_;
    std::vector<std::string> mirrors_, programFolders_, bookFolders_;
    std::vector<Program> programs_;
    std::vector<Book> books_;
    std::map<std::string, std::set<Counts>> history_; // every state each tag's book had
    std::map<std::string, int> typed_;                // the entries the user typed, by tag
    std::map<std::string, std::string> userFiles_;
    std::map<std::string, BookState> owners_; // a backup or mirror name and the copy there
    std::map<std::string, std::set<std::string>> keys_;
    std::map<std::string, Found> faults_;
    std::vector<std::string> notes_, trace_;
    int made_ = 0, tags_ = 0, step_ = 0;
};

int FromEnvironment(const char* name, int otherwise)
{
    bool given = false;
    const int value = qEnvironmentVariableIntValue(name, &given);
    return given ? value : otherwise;
}

class BackupsRandomTest : public ::testing::TestWithParam<std::pair<int, unsigned>> {};

TEST_P(BackupsRandomTest, NoEntryTypedIsLostAndBackupsAreMadeOrReported)
{
    const auto [programs, fixedSeed] = GetParam();
    const unsigned seed = static_cast<unsigned>(FromEnvironment("JIBU_BACKUPS_RANDOM_SEED", static_cast<int>(fixedSeed)));
    const int steps = FromEnvironment("JIBU_BACKUPS_RANDOM_STEPS", 150);
    FixtureBook fixture;
    RandomBackups run(fixture.path(), programs, seed);
    run.Run(steps);
    std::cout << "[ random   ] " << programs << " programs, seed " << seed << ", " << steps << " steps: ";
    if (run.faults().empty())
        std::cout << "no fault";
    else
        std::cout << "Faults:";
    for (const auto& [kind, found] : run.faults())
        std::cout << " " << kind << " " << found.steps << " (first at step " << found.firstStep << ");";
    std::map<std::string, int> notes;
    for (const std::string& note : run.notes())
        ++notes[note];
    for (const auto& [note, times] : notes)
        std::cout << " noted " << times << "x: " << note << ";";
    std::cout << std::endl;
    for (const auto& [kind, found] : run.faults())
        ADD_FAILURE() << kind << " after step " << found.firstStep << ": " << found.first << "\nSteps:\n" << found.trace;
}

INSTANTIATE_TEST_SUITE_P(Seeds, BackupsRandomTest,
                         ::testing::Values(std::pair<int, unsigned>{2, 95}, std::pair<int, unsigned>{4, 195}),
                         [](const auto& info) { return std::to_string(info.param.first) + "programs"; });

} // namespace

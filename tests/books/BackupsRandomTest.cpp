// The backups of books of one title driven at random: 2–4 programs (a child
// process each, with a program folder of its own or a shared one) share one
// or two mirror folders; their books are named alike in folders whose names
// differ in letter case, in characters the settings file (GBK) cannot spell,
// or not at all under different parents, and one lives in a mirror folder.
// Random steps: open, change, close (at times killed after a random file
// step), 更名, 复制, 新建, 优化, 删除 and an export written over a random file
// present. After every step:
//   - every book reads whole with exactly its own entries;
//   - every copy of a book in the program and mirror folders holds a state
//     that book had;
//   - no file under a backup name that held one book's copy is replaced by
//     another book's, and no file the program did not make is changed;
//   - every settings key a program wrote is still there.
// Each book is told by a tag of the test's own in its settings table (the
// program's identity is not what is judged), so the same run shows what the
// program did before books knew themselves.
// JIBU_BACKUPS_RANDOM_SEED=<n> runs both runs with that seed, and
// JIBU_BACKUPS_RANDOM_STEPS=<n> with that many steps.
#include "books/BookBackups.h"

#include "books/BookOperations.h"
#include "books/CreateBook.h"
#include "books/OtherComputer.h"
#include "core/AppGlobals.h"
#include "core/FileSafety.h"
#include "core/MessageBoxes.h"
#include "core/SettingsFile.h"
#include "support/FixtureBook.h"
#include "support/TemporaryTrash.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>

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

// What a file holds as a book: its tag and its entries by tag; nothing when
// it is not a readable, whole book.
struct BookState {
    std::string tag;
    Counts counts;
};

// A settings file, by its name in any letter case.
bool IsSettingsFile(const std::string& path)
{
    return QString::fromStdString(fs::u8path(path).filename().string())
               .compare(QString::fromUtf8(SettingsFileName), Qt::CaseInsensitive) == 0;
}

std::optional<BookState> ReadState(const std::string& path)
{
    try {
        BookDatabase book;
        book.OpenForReading(path, FixtureBook::password());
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
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void Tag(const std::string& path, const std::string& tag)
{
    BookDatabase book;
    book.Open(path, FixtureBook::password());
    book.Execute("delete from 配置 where 名称=?", {FieldValue(TagKey)});
    book.Execute("insert into 配置 (名称,内容) values (?,?)", {FieldValue(TagKey), FieldValue(tag)});
}

void Write(const std::string& path, const std::string& tag, int count)
{
    BookDatabase book;
    book.Open(path, FixtureBook::password());
    for (int i = 0; i < count; ++i)
        book.Execute("insert into [1] ([状态],[摘要]) values (0,?)", {FieldValue(EntryMark + tag)});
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

// One program (a child process): told 'o' it opens the book named in its
// command file and takes the opening copy, told 'c' it closes the book
// (changed or not, as the command file says); a number in the command file
// kills it after that many file steps.
class Program {
public:
    Program(std::string folder, std::array<std::string, 2> mirrors, std::string commands)
        : folder_(std::move(folder)), mirrors_(std::move(mirrors)), commands_(std::move(commands))
    {
        Start();
    }

    // Opens `book`; false when the program was killed.
    bool Open(const std::string& book, int killAfter)
    {
        open_ = book;
        return Tell('o', book + "\n0\n" + std::to_string(killAfter));
    }
    bool Close(bool changed, int killAfter)
    {
        const bool done = Tell('c', open_ + "\n" + (changed ? "1" : "0") + "\n" + std::to_string(killAfter));
        open_.clear();
        return done;
    }
    const std::string& open() const { return open_; }
    const std::string& folder() const { return folder_; }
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
        child_ = std::make_unique<OtherProgram>(OtherProgram::Answering([=](char command) -> std::string {
            if (command == 'q')
                ::_exit(0); // a program started later keeps the command pipe open: no end of it comes
            std::istringstream text(Bytes(commands));
            std::string book, changed, kill;
            std::getline(text, book);
            std::getline(text, changed);
            std::getline(text, kill);
            const int killAfter = std::stoi(kill);
            auto steps = std::make_shared<int>(0);
            if (killAfter > 0)
                BookFiles::SetStepHooks({[=](const std::string&) {
                                             if (++*steps == killAfter)
                                                 ::kill(::getpid(), SIGKILL);
                                         },
                                         nullptr});
            if (command == 'o') {
                presence->HoldShared(book);
                backups->TakeOpeningCopy(book);
            } else {
                presence->Release();
                std::array<std::string, 2> folders = mirrors;
                backups->Close(book, changed == "1", folders);
            }
            BookFiles::SetStepHooks({});
            return "done";
        }));
    }
    bool Tell(char command, const std::string& text)
    {
        std::ofstream(fs::u8path(commands_), std::ios::trunc) << text;
        if (child_->Ask(command) == "done")
            return true;
        child_->Stop(); // killed: a new program starts on the same folders
        open_.clear();
        Start();
        return false;
    }

    std::string folder_;
    std::array<std::string, 2> mirrors_;
    std::string commands_;
    std::string open_;
    std::unique_ptr<OtherProgram> child_;
};

struct Book {
    std::string path;
    std::string tag;
    Counts counts;
    std::set<Counts> history; // every state it had
    bool changed = false;     // since it was opened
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
            programs_.emplace_back(folder, mirrors, root + "命令" + std::to_string(p) + ".txt");
        }
        for (const char* folder : {"店A/", "店a/", "店😀/", "店😎/", "가게/", "상점/", "甲/店/", "乙/店/"})
            bookFolders_.push_back(MakeFolder(root + folder));
        std::shuffle(bookFolders_.begin(), bookFolders_.end(), random_);
        for (int b = 0; b < 4; ++b)
            AddBook(bookFolders_[static_cast<std::size_t>(b)] + "我的小店.kx8", Copied(fixture_));
        AddBook(mirrors_[0] + "我的小店.KX8", Copied(fixture_)); // a book that lives in a mirror folder
        // Files of the user's under names the backups would take.
        userFiles_[mirrors_[0] + "我的小店_备份2.KX8"] = "用户自己的文件";
        userFiles_[programFolders_[0] + "我的小店(店A)_备份.KX8"] = "用户自己的文件";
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
        for (int step = 0; step < steps && faults_.empty(); ++step) {
            Step();
            Check();
        }
    }
    const std::vector<std::string>& faults() const { return faults_; }
    const std::vector<std::string>& notes() const { return notes_; }
    std::string Trace() const
    {
        std::string text;
        for (const std::string& line : trace_)
            text += "  " + line + "\n";
        return text;
    }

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
    void AddBook(const std::string& path, const std::string& madeAt)
    {
        fs::rename(fs::u8path(madeAt), fs::u8path(path));
        Book book{path, "B" + std::to_string(books_.size() + 1), {}, {}};
        Tag(path, book.tag);
        book.counts = ReadState(path)->counts;
        book.history.insert(book.counts);
        books_.push_back(book);
    }
    bool OpenAnywhere(const Book& book) const
    {
        return std::any_of(programs_.begin(), programs_.end(), [&](const Program& p) { return p.open() == book.path; });
    }
    std::vector<Book*> Alive(bool closedOnly)
    {
        std::vector<Book*> alive;
        for (Book& book : books_)
            if (!book.path.empty() && !(closedOnly && OpenAnywhere(book)))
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
        static const char* titles[] = {"我的小店", "我的小店", "新店", "我的小店2"};
        for (int tries = 0; tries < 20; ++tries) {
            const std::string path = PickOf(bookFolders_) + titles[Pick(0, 3)] + ".kx8";
            if (ExistingNameIgnoringCase(path).empty())
                return path;
        }
        return {};
    }
    std::vector<std::string> FilesOfThePrograms() const
    {
        std::vector<std::string> files;
        std::vector<std::string> folders = programFolders_;
        folders.insert(folders.end(), mirrors_.begin(), mirrors_.end());
        for (const std::string& folder : folders)
            for (const auto& entry : fs::directory_iterator(fs::u8path(folder)))
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    void Step()
    {
        Program& program = programs_[static_cast<std::size_t>(Pick(0, static_cast<int>(programs_.size()) - 1))];
        const int what = Pick(0, 11);
        if (!program.open().empty() && what < 7) {
            Book* book = BookAt(program.open());
            if (what < 4 && book) { // the user writes entries
                const int count = Pick(1, 3);
                Write(book->path, book->tag, count);
                book->counts[book->tag] += count;
                book->history.insert(book->counts);
                book->changed = true;
                Note(program, "writes " + std::to_string(count) + " in " + book->path);
                return;
            }
            const bool changed = book && book->changed;
            const int kill = Pick(0, 5) == 0 ? Pick(1, 8) : 0;
            Note(program, std::string("closes ") + (changed ? "changed " : "") + program.open() +
                              (kill ? " killed after step " + std::to_string(kill) : ""));
            program.Close(changed, kill);
            return;
        }
        if (program.open().empty() && what < 5) {
            std::vector<Book*> alive = Alive(false);
            if (alive.empty())
                return;
            Book* book = PickOf(alive);
            book->changed = false;
            const int kill = Pick(0, 7) == 0 ? Pick(1, 4) : 0;
            Note(program, "opens " + book->path + (kill ? " killed after step " + std::to_string(kill) : ""));
            program.Open(book->path, kill);
            return;
        }
        ManagerStep(what);
    }

    void ManagerStep(int what)
    {
        ScopedMessageRecorder messages;
        std::vector<Book*> closed = Alive(true);
        if (closed.empty())
            return;
        Book* book = PickOf(closed);
        switch (what % 6) {
        case 0: { // 更名
            const std::string target = FreeName();
            if (target.empty())
                return;
            const std::string title = fs::u8path(target).stem().string();
            const std::string renamed = fs::u8path(book->path).parent_path().string() + "/" + title + ".KX8";
            trace_.push_back("更名 " + book->path + " -> " + title);
            if (RenameBookFile(book->path, title))
                book->path = renamed;
            return;
        }
        case 1:
        case 2: { // 复制 or 新建
            const std::string target = FreeName();
            if (target.empty())
                return;
            const bool copy = what % 6 == 1;
            trace_.push_back(std::string(copy ? "复制 " : "新建 from ") + book->path + " -> " + target);
            const bool made = copy ? CopyBookFile(book->path, target) : CreateBook(book->path, target, NewBookMode::Continuation);
            if (!made)
                return;
            Book added{target, "B" + std::to_string(books_.size() + 1), copy ? book->counts : Counts{}, {}};
            Tag(target, added.tag);
            added.history.insert(added.counts);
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
            if (MoveToTrash(book->path, error))
                book->path.clear();
            return;
        }
        default: { // an export (a chart, a print to a file) over a file present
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
                    Fault("an export replaced " + target);
                else
                    notes_.push_back("an export replaced " + fs::u8path(target).filename().string());
                if (fs::u8path(target).filename().string() == SettingsFileName)
                    keys_[folder].clear();
                owners_.erase(target);
            }
            return;
        }
        }
    }

    void Note(const Program& program, const std::string& what) { trace_.push_back(program.folder() + ": " + what); }
    void Fault(const std::string& what)
    {
        faults_.push_back(what);
    }

    void Check()
    {
        std::map<std::string, const Book*> byTag;
        for (const Book& book : books_) {
            byTag[book.tag] = &book;
            if (book.path.empty())
                continue;
            const std::optional<BookState> state = ReadState(book.path);
            if (!state)
                Fault(book.path + " does not read whole");
            else if (state->tag != book.tag || state->counts != book.counts)
                Fault(book.path + " holds " + Describe(*state) + " for " + book.tag + " " + Describe({book.tag, book.counts}));
        }
        for (const std::string& file : FilesOfThePrograms()) {
            if (userFiles_.count(file) || BookAt(file) || !HasBookExtension(file))
                continue;
            const std::optional<BookState> state = ReadState(file);
            if (!state || state->tag.empty()) {
                owners_.erase(file);
                continue;
            }
            const auto owner = byTag.find(state->tag);
            if (owner != byTag.end() && !owner->second->history.count(state->counts))
                Fault(file + " holds " + Describe(*state) + ", never a state of " + state->tag);
            auto [known, added] = owners_.emplace(file, state->tag);
            if (!added && known->second != state->tag)
                Fault(file + ", a copy of " + known->second + ", was replaced by a copy of " + state->tag + " " +
                      Describe(*state));
            known->second = state->tag;
        }
        for (auto it = owners_.begin(); it != owners_.end();)
            it = Exists(it->first) ? std::next(it) : owners_.erase(it);
        for (const auto& [path, text] : userFiles_)
            if (Bytes(path) != text)
                Fault("the user's file " + path + " was replaced");
        for (auto& [folder, keys] : keys_) {
            const std::set<std::string> now = SettingsKeys(folder + SettingsFileName);
            for (const std::string& key : keys)
                if (!now.count(key))
                    Fault("the settings key " + key + " of " + folder + " is gone");
            keys = now;
        }
    }
    static std::string Describe(const BookState& state)
    {
        std::string text = "{";
        for (const auto& [tag, count] : state.counts)
            text += tag + ":" + std::to_string(count) + " ";
        return text + "}";
    }

    std::string fixture_;
    std::mt19937 random_;
    QTemporaryDir root_;
    TemporaryTrash trash_;
    std::vector<std::string> mirrors_, programFolders_, bookFolders_;
    std::vector<Program> programs_;
    std::vector<Book> books_;
    std::map<std::string, std::string> userFiles_;
    std::map<std::string, std::string> owners_; // a backup or mirror name and the tag of the copy there
    std::map<std::string, std::set<std::string>> keys_;
    std::vector<std::string> faults_, notes_, trace_;
    int made_ = 0;
};

int FromEnvironment(const char* name, int otherwise)
{
    bool given = false;
    const int value = qEnvironmentVariableIntValue(name, &given);
    return given ? value : otherwise;
}

class BackupsRandomTest : public ::testing::TestWithParam<std::pair<int, unsigned>> {};

TEST_P(BackupsRandomTest, NoBookSettingOrFileOfTheUserIsReplacedByAnothersCopy)
{
    const auto [programs, fixedSeed] = GetParam();
    const unsigned seed = static_cast<unsigned>(FromEnvironment("JIBU_BACKUPS_RANDOM_SEED", static_cast<int>(fixedSeed)));
    const int steps = FromEnvironment("JIBU_BACKUPS_RANDOM_STEPS", 150);
    FixtureBook fixture;
    RandomBackups run(fixture.path(), programs, seed);
    run.Run(steps);
    std::cout << "[ random   ] " << programs << " programs, seed " << seed << ", " << steps << " steps: "
              << (run.faults().empty() ? std::string("no fault") : run.faults().front());
    std::map<std::string, int> notes;
    for (const std::string& note : run.notes())
        ++notes[note];
    for (const auto& [note, times] : notes)
        std::cout << "; noted " << times << "x: " << note;
    std::cout << std::endl;
    EXPECT_TRUE(run.faults().empty()) << run.faults().front() << "\nSteps:\n" << run.Trace();
}

INSTANTIATE_TEST_SUITE_P(Seeds, BackupsRandomTest,
                         ::testing::Values(std::pair<int, unsigned>{2, 95}, std::pair<int, unsigned>{4, 195}),
                         [](const auto& info) { return std::to_string(info.param.first) + "programs"; });

} // namespace

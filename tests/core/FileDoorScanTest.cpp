// Every file the program creates, writes, copies, moves or removes goes
// through the file door (core/FileSafety.h), which judges the target for
// every caller. This test reads the program's own source folders (not the
// tests, benchmarks or fuzz targets) and names each file that calls the file
// system's rename, remove, copy or a write-open itself, outside the door and
// the database engine's layer: a new window cannot write past the door.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace {

// The door itself (with the lock that holds a file alone while it is
// changed), and the database engine's layer, which writes its books.
const QStringList AllowedFiles = {"core/FileSafety.cpp", "core/FileRename.cpp", "core/DesktopTrash.cpp",
                                  "core/FileUpdateLock.cpp"};
const QStringList AllowedFolders = {"core/storage/"};
// Not the program's own code.
const QStringList SkippedFolders = {"tests", "bench", "fuzz"};

QString SourceRoot()
{
    // Another tree can be scanned by naming it (to see what an older one did).
    if (const char* root = std::getenv("JIBU_SCAN_ROOT"); root && *root)
        return QString::fromLocal8Bit(root);
    return QStringLiteral(JIBU_SOURCE_DIR);
}

// The text without comments; with `strings` false, without string literals too.
QString WithoutComments(const QString& text, bool strings)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
        } else if (c == '/' && next == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'))
                ++i;
            ++i;
            out += ' ';
        } else if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == '\\')
                    ++i;
                else if (strings)
                    out += text[i];
            }
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

struct RawCall {
    const char* what;
    QRegularExpression pattern;
    bool inStrings; // the pattern reads string literals (a mode)
};

const std::vector<RawCall>& RawCalls()
{
    static const std::vector<RawCall> calls = {
        {"QFile::rename/remove/copy", QRegularExpression(R"(\bQFile::(rename|remove|copy|link|moveToTrash)\b)"), false},
        {"QDir remove/rename", QRegularExpression(R"(\bQDir\b[^;]*\.(remove|rename|removeRecursively)\s*\()"), false},
        {"QSaveFile", QRegularExpression(R"(\bQSaveFile\b)"), false},
        {"std::ofstream/fstream", QRegularExpression(R"(\b(std::)?(w?ofstream|w?fstream|basic_ofstream|basic_fstream)\b(?!>))"),
         false},
        {"std::filesystem rename/remove/copy",
         QRegularExpression(R"(\b(filesystem|fs)::(rename|remove|remove_all|copy|copy_file|copy_symlink|create_hard_link|)"
                            R"(create_symlink|resize_file)\s*\()"),
         false},
        {"rename/unlink/link", QRegularExpression(R"((^|[^\w.>])(::|std::)?(rename|renameat2?|unlink|unlinkat|link|linkat)\s*\()"),
         false},
        {"std::remove of a path", QRegularExpression(R"((::|std::)remove\s*\([^,()]*\))"), false},
        {"fopen for writing", QRegularExpression(R"(\b(fopen|fdopen|freopen)\s*\([^;]*"[^"]*[wa+][^"]*")"), true},
        {"open for writing", QRegularExpression(R"(\b(::)?(open|openat|creat)\s*\([^;]*\bO_(WRONLY|RDWR\s*\|\s*O_CREAT|CREAT|TRUNC|APPEND)\b)"),
         false},
        {"mkstemp", QRegularExpression(R"(\bmkstemp\w*\s*\()"), false},
    };
    return calls;
}

// The QFile objects of a file opened for writing, removed, renamed or copied by name.
QStringList QFileObjectCalls(const QString& code)
{
    QStringList found;
    static const QRegularExpression declared(R"(\bQFile\s+(\w+)\s*[;({=])");
    for (auto match = declared.globalMatch(code); match.hasNext();) {
        const QString name = QRegularExpression::escape(match.next().captured(1));
        const QRegularExpression writes("\\b" + name + R"(\s*(\.|->)\s*open\s*\([^;]*\b(WriteOnly|ReadWrite|Append|Truncate)\b)");
        const QRegularExpression changes("\\b" + name + R"(\s*(\.|->)\s*(remove|rename|copy|link|moveToTrash)\s*\()");
        if (code.contains(writes))
            found << "a QFile opened for writing";
        if (code.contains(changes))
            found << "a QFile removed, renamed or copied";
    }
    return found;
}

// What `path` (relative to the root) calls outside the door.
QStringList RawCallsIn(const QString& absolute)
{
    QFile file(absolute);
    if (!file.open(QIODevice::ReadOnly))
        return {"unreadable"};
    const QString text = QString::fromUtf8(file.readAll());
    const QString code = WithoutComments(text, true);
    const QString bare = WithoutComments(text, false);
    QStringList found;
    for (const RawCall& call : RawCalls())
        if ((call.inStrings ? code : bare).contains(call.pattern))
            found << call.what;
    found << QFileObjectCalls(bare);
    found.removeDuplicates();
    return found;
}

bool Allowed(const QString& relative)
{
    if (AllowedFiles.contains(relative))
        return true;
    for (const QString& folder : AllowedFolders)
        if (relative.startsWith(folder))
            return true;
    return false;
}

bool Skipped(const QString& relative)
{
    const QString top = relative.section('/', 0, 0);
    return SkippedFolders.contains(top) || top.startsWith("build") || top.startsWith('.');
}

// Every source file of the program outside the door, with the raw calls it makes.
QStringList CallersOutsideTheDoor(const QString& root)
{
    QStringList callers;
    const QDir base(root);
    QDirIterator it(root, {"*.cpp", "*.h", "*.c", "*.cc", "*.hpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = base.relativeFilePath(it.next());
        if (Skipped(relative) || Allowed(relative))
            continue;
        if (const QStringList found = RawCallsIn(it.filePath()); !found.isEmpty())
            callers << relative + ": " + found.join(", ");
    }
    callers.sort();
    return callers;
}

} // namespace

TEST(FileDoorScan, NoFileOfTheProgramWritesMovesOrRemovesFilesPastTheDoor)
{
    const QString root = SourceRoot();
    ASSERT_TRUE(QFile::exists(root + "/core/FileSafety.cpp")) << root.toStdString();
    const QStringList callers = CallersOutsideTheDoor(root);
    EXPECT_TRUE(callers.isEmpty()) << "These files write, move or remove files themselves; use the file door "
                                      "(core/FileSafety.h):\n"
                                   << callers.join("\n").toStdString();
}

// The scan finds each kind of raw call, and not what only looks like one.
TEST(FileDoorScan, FindsEveryKindOfRawCallAndNoLookAlike)
{
    struct Case {
        const char* code;
        bool found;
    };
    const Case cases[] = {
        {"QFile::rename(a, b);", true},
        {"QFile::remove(a);", true},
        {"QFile::copy(a, b);", true},
        {"QFile f(p); f.open(QIODevice::WriteOnly);", true},
        {"QFile f(p); f.open(QIODevice::ReadOnly);", false},
        {"QFile file_; void X() { file_.remove(); }", true},
        {"std::ofstream out(p);", true},
        {"std::ifstream in(p);", false},
        {"#include <fstream>", false},
        {"std::filesystem::rename(a, b);", true},
        {"std::filesystem::remove(a, e);", true},
        {"std::filesystem::copy_file(a, b);", true},
        {"::rename(a, b);", true},
        {"::unlink(p);", true},
        {"::link(a, b);", true},
        {"std::rename(a, b);", true},
        {"FILE* f = fopen(p, \"wb\");", true},
        {"FILE* f = fopen(p, \"rb\");", false},
        {"QSaveFile file(p);", true},
        {"int fd = ::open(p, O_WRONLY | O_CREAT, 0666);", true},
        {"int fd = ::open(p, O_RDONLY);", false},
        {"text.erase(std::remove(text.begin(), text.end(), 'x'), text.end());", false},
        {"// ::unlink(p); in a comment", false},
        {"Show(\"rename(a, b) failed\");", false},
        {"QBuffer b(&bytes); b.open(QIODevice::WriteOnly);", false},
        {"WriteFileWhole(p, bytes, ExistingTarget::Replace, error);", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString bare = WithoutComments(QString::fromUtf8(c.code), false);
        const QString code = WithoutComments(QString::fromUtf8(c.code), true);
        bool found = !QFileObjectCalls(bare).isEmpty();
        for (const RawCall& call : RawCalls())
            found = found || (call.inStrings ? code : bare).contains(call.pattern);
        EXPECT_EQ(found, c.found);
    }
}

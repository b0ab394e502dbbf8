// Every file the program creates, writes, copies, moves or removes goes
// through the file door (core/FileSafety.h), which judges the target for
// every caller. This test reads the program's own source folders (not the
// tests, benchmarks or fuzz targets) and names each file that calls the file
// system's rename, remove, copy or a write-open itself, or writes a file any
// other way (a picture or a PDF saved to a path, Qt's temporary, settings and
// lock files, a truncate, a database created), outside the door and the
// database engine's layer: a new window cannot write past the door.
#include "ProgramSources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>


namespace {

// The door itself (with the lock that holds a file alone while it is
// changed), and the database engine's layer, which writes its books. The old
// container's store writes its bytes in place, as the old control did, into a
// file it holds locked alone and only once it carries the container's mark
// (legacy/FileSession.cpp); a new container is made through the door.
const QStringList AllowedFiles = {"core/FileSafety.cpp", "core/FileRename.cpp", "core/DesktopTrash.cpp",
                                  "core/FileUpdateLock.cpp", "legacy/ByteStore.cpp"};
const QStringList AllowedFolders = {"core/storage/"};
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
        {"fopen with the mode in a variable", QRegularExpression(R"(\b(fopen|fdopen|freopen)\s*\([^;,]*,\s*(?![\s"]))"), true},
        {"open for reading and writing, then pwrite or write",
         QRegularExpression(R"(^(?=[\s\S]*\bO_RDWR\b)[\s\S]*(^|[^\w.>])(::)?(pwrite|pwritev|pwrite64|write|writev)\s*\()"),
         false},
        {"truncate", QRegularExpression(R"((^|[^\w.>])(::)?f?truncate(64)?\s*\()"), false},
        {"QFile::resize", QRegularExpression(R"(\bQFile::resize\b)"), false},
        {"QImage/QPixmap saved to a path",
         QRegularExpression(R"(^(?=[\s\S]*\b(QImage|QPixmap|QPicture)\b)[\s\S]*\.save\s*\(\s*(?![&)\s]))"), false},
        {"QPdfWriter on a path", QRegularExpression(R"(\bQPdfWriter\s*>?\s*(\w+\s*)?[({]\s*(?![&)}\s]))"), false},
        {"QPrinter::setOutputFileName", QRegularExpression(R"(\bsetOutputFileName\s*\()"), false},
        {"QTemporaryFile/QSettings/QLockFile", QRegularExpression(R"(\b(QTemporaryFile|QSettings|QLockFile)\b)"), false},
        {"sqlite3_open that creates",
         QRegularExpression(R"(\bsqlite3_open(16)?\s*\(|\bsqlite3_open_v2\s*\(([^;]*SQLITE_OPEN_CREATE|(?![^;]*SQLITE_OPEN_(READONLY|READWRITE))))"),
         false},
        {"gsf_output_stdio_new", QRegularExpression(R"(\bgsf_output_stdio_new\w*\s*\()"), false},
    };
    return calls;
}

// The names `declared` (its first group) gives objects of a class in `code`.
QStringList ObjectNames(const QString& code, const QRegularExpression& declared)
{
    QStringList names;
    for (auto match = declared.globalMatch(code); match.hasNext();)
        names << QRegularExpression::escape(match.next().captured(1));
    return names;
}

// Whether an open(...) of the object `name` opens it for writing, or with a
// mode the scan cannot read (a variable): only a mode spelt ReadOnly is none.
bool OpensForWriting(const QString& code, const QString& name)
{
    const QRegularExpression open("\\b" + name + R"(\s*(\.|->)\s*open\s*\(([^;]*)\))");
    for (auto match = open.globalMatch(code); match.hasNext();) {
        const QString mode = match.next().captured(2);
        if (mode.contains(QRegularExpression(R"(\b(WriteOnly|ReadWrite|Append|Truncate)\b)")) ||
            !mode.contains(QRegularExpression(R"(\bReadOnly\b)")))
            return true;
    }
    return false;
}

// The QFile objects (by value, through a pointer or a smart pointer) of a file
// opened for writing, resized, removed, renamed or copied by name, and the QDir
// objects that remove or rename, each in statements of their own.
QStringList QFileObjectCalls(const QString& code)
{
    QStringList found;
    static const QRegularExpression declaredFile(
        R"((?:\bQFile\b\s*\*?\s*|\b(?:unique_ptr|shared_ptr|QScopedPointer)\s*<\s*QFile\s*>\s*)(\w+)\s*[;({=])");
    QStringList files = ObjectNames(code, declaredFile);
    static const QRegularExpression assignedFile(
        R"(\b(\w+)\s*=\s*(?:new\s+QFile\b|std::make_(?:unique|shared)\s*<\s*QFile\s*>))");
    files << ObjectNames(code, assignedFile);
    for (const QString& name : files) {
        const QRegularExpression changes("\\b" + name + R"(\s*(\.|->)\s*(remove|rename|copy|link|moveToTrash|resize)\s*\()");
        if (OpensForWriting(code, name))
            found << "a QFile opened for writing";
        if (code.contains(changes))
            found << "a QFile removed, renamed, resized or copied";
    }
    static const QRegularExpression declaredDir(R"(\bQDir\s*\*?\s*(\w+)\s*[;({=])");
    for (const QString& name : ObjectNames(code, declaredDir)) {
        const QRegularExpression changes("\\b" + name + R"(\s*(\.|->)\s*(remove|rename|removeRecursively)\s*\()");
        if (code.contains(changes))
            found << "a QDir that removes or renames";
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

// Every source file of the program outside the door, with the raw calls it makes.
QStringList CallersOutsideTheDoor(const QString& root)
{
    QStringList callers;
    for (const QString& relative : ProgramSources(root)) {
        if (Allowed(relative))
            continue;
        if (const QStringList found = RawCallsIn(root + "/" + relative); !found.isEmpty())
            callers << relative + ": " + found.join(", ");
    }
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
        // Ways of writing that do not name a write-open.
        {"QImage picture(8, 8, QImage::Format_RGB32); picture.save(path, \"BMP\");", true},
        {"const QPixmap shot = grab(); shot.save(QString::fromStdString(p));", true},
        {"QImage picture; QBuffer b(&bytes); picture.save(&b, \"BMP\");", false},
        {"QImage picture; QPainter dc(&picture); dc.save(); dc.restore();", false},
        {"QPdfWriter writer(QString::fromStdString(p));", true},
        {"auto writer = new QPdfWriter(path);", true},
        {"writer_ = std::make_unique<QPdfWriter>(&buffer_);", false},
        {"std::unique_ptr<QPdfWriter> writer_;", false},
        {"printer.setOutputFileName(path);", true},
        {"QTemporaryFile file; file.open();", true},
        {"QSettings settings(path, QSettings::IniFormat);", true},
        {"QLockFile lock(path + \".lock\");", true},
        {"QFile f(p); f.open(mode);", true},
        {"QFile* f = new QFile(p); f->open(QIODevice::WriteOnly);", true},
        {"auto f = std::make_unique<QFile>(p); f->open(how);", true},
        {"QFile* f = new QFile(p); f->open(QIODevice::ReadOnly | QIODevice::Text);", false},
        {"FILE* f = fopen(p, mode);", true},
        {"FILE* f = std::fopen(p.c_str(), \"r\");", false},
        {"int fd = ::open(p, O_RDWR); ::pwrite(fd, data, size, 0);", true},
        {"int fd = ::open(p, O_RDWR | O_CLOEXEC); ::fcntl(fd, F_OFD_SETLK, &lock);", false},
        {"::truncate(p, 0);", true},
        {"ftruncate(fd, size);", true},
        {"text.truncate(4);", false},
        {"QFile::resize(p, 0);", true},
        {"QFile f(p); f.resize(0);", true},
        {"QDir d(p);\nd.remove(name);", true},
        {"const QDir listing(folder); listing.entryList();", false},
        {"sqlite3_open_v2(p, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);", true},
        {"sqlite3_open_v2(p, &db, flags, nullptr);", true},
        {"sqlite3_open(p, &db);", true},
        {"sqlite3_open_v2(p, &db, SQLITE_OPEN_READONLY, nullptr);", false},
        {"GsfOutput* out = gsf_output_stdio_new(p, &error);", true},
        {"GsfOutput* out = gsf_output_memory_new();", false},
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

// The files the program writes that are not books — a chart saved as a
// bitmap, the Excel export, the settings file, a document printed to a file —
// go through the file door: never over a book, a book's journal or a file
// another computer (a second process) has open or holds alone as a book.
// Every book involved is read back after each write.
#include "books/OtherComputer.h"

#include "books/BookFileNames.h"
#include "books/BookOperations.h"
#include "core/AppGlobals.h"
#include "core/FileSafety.h"
#include "core/Gbk.h"
#include "core/MessageBoxes.h"
#include "core/SettingsFile.h"
#include "core/storage/BookJournal.h"
#include "mainwindow/workbook/ExcelWorkbookFile.h"
#include "core/dialogs/FileDialogs.h"
#include "reporting/BitmapFile.h"
#include "reporting/QtPrintTargets.h"
#include "support/TemporaryTrash.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path)
{
    std::ifstream file(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A writer of the program: true when it wrote, with what it told otherwise.
struct Writer {
    const char* what;
    std::function<bool(const std::string& target, std::string& told)> write;
};

const Writer Writers[] = {
    {"保存图表",
     [](const std::string& target, std::string& told) {
         QImage picture(8, 8, QImage::Format_RGB32);
         picture.fill(Qt::white);
         return SaveBitmapFile(picture, target, told);
     }},
    {"帐目输出到文件",
     [](const std::string& target, std::string& told) {
         try {
             WriteWorkbookFile(target, std::string(600, '\0'));
             return true;
         } catch (const WorkbookWriteError& failure) {
             told = failure.what();
             return false;
         }
     }},
    {"the settings file",
     [](const std::string& target, std::string& told) {
         const bool written = IniWrite(target, "设置", "镜像文件夹1", "D:\\镜像") == 1;
         if (!written)
             told = "not written";
         return written;
     }},
    {"a whole file through the door, as print to a file writes it",
     [](const std::string& target, std::string& told) {
         std::error_code error;
         if (const std::error_code refusal = JudgeTarget(target, WrittenFile::Other, ExistingTarget::Replace)) {
             told = refusal.message();
             return false;
         }
         return WriteFileWhole(target, "%PDF-1.4\n", ExistingTarget::Replace, error);
     }},
};

class FileDoorWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.path().toStdString() + "/";
        fixtureEntries = std::stoi(EntriesReadBack(fixture.path()));
    }
    // A book at `path` (any name) with 14 entries more than the fixture's.
    void MakeBook(const std::string& path)
    {
        fs::copy_file(fs::u8path(fixture.path()), fs::u8path(path), fs::copy_options::overwrite_existing);
        AddEntries(path, 14);
    }
    std::string Whole() const { return WholeWithEntries(fixtureEntries + 14); }

    FixtureBook fixture;
    QTemporaryDir dir;
    std::string folder;
    int fixtureEntries = 0;
};

// Each writer × each target it must not write: refused, with the reason
// told, and the book there (or beside) reads back whole with its entries.
TEST_F(FileDoorWriters, NoWriterWritesOverABookAJournalOrAFileInUseAsABook)
{
    TemporaryTrash trash;
    struct Target {
        const char* what;
        std::string book;   // the book involved
        std::string target; // what the writer is given
        OtherUse other;     // what another computer does with the book
        const char* reason; // in what the user is told (chart and export)
    };
    const Target targets[] = {
        {"a book open on another computer", folder + "乙.kx8", folder + "乙.kx8", OtherUse::OpenThere,
         "这是帐本或者帐本的备份"},
        {"a book under another name open on another computer", folder + "乙.dat", folder + "乙.dat",
         OtherUse::OpenThere, "这个帐本正在被其他电脑打开使用"},
        {"a book under another name held alone by another computer", folder + "乙.dat", folder + "乙.dat",
         OtherUse::HeldAloneThere, "这个帐本正在被其他电脑打开使用"},
        {"a book with a hot journal", folder + "乙.kx8", folder + "乙.kx8", OtherUse::DiedInsideAWrite,
         "这是帐本或者帐本的备份"},
        {"a book under another name with a hot journal", folder + "乙.dat", folder + "乙.dat",
         OtherUse::DiedInsideAWrite, "这个帐本有一次没有完成的写入"},
        {"the journal of a book", folder + "乙.kx8", folder + "乙.kx8-journal", OtherUse::DiedInsideAWrite,
         "这是帐本的日志文件"},
        {"the journal of a book in another letter case", folder + "乙.kx8", folder + "乙.KX8-JOURNAL",
         OtherUse::DiedInsideAWrite, "这是帐本的日志文件"},
    };
    for (const Writer& writer : Writers) {
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(writer.what) + " over " + t.what);
            fs::remove(fs::u8path(t.book));
            fs::remove(fs::u8path(JournalPath(t.book)));
            MakeBook(t.book);
            OtherProgram computer = OtherComputer(t.book);
            const int otherEntries = PutOther(computer, t.book, t.other);
            const std::string journal = Bytes(JournalPath(t.book));

            std::string told;
            EXPECT_FALSE(writer.write(t.target, told));
            if (std::string_view(writer.what) != "the settings file" && std::string_view(writer.what).find("print to a file") == std::string_view::npos) {
                EXPECT_NE(told.find(t.reason), std::string::npos) << told;
                EXPECT_NE(told.find("请另选一个文件名"), std::string::npos) << told;
            }
            EXPECT_EQ(Bytes(JournalPath(t.book)), journal) << "the journal stays the book's";
            OtherGoesOn(computer, t.other);
            const int extra = otherEntries + (t.other == OtherUse::OpenThere ? 1 : 0);
            EXPECT_EQ(EntriesReadBack(t.book), WholeWithEntries(fixtureEntries + 14 + extra));
        }
    }
    EXPECT_TRUE(trash.trashedNames().isEmpty());
}

// A name taken in another letter case is refused; a free name is written,
// and a journal left beside a free name (its book moved away without it)
// goes to the trash first, never into what is written.
TEST_F(FileDoorWriters, ATakenNameInAnotherCaseIsRefusedAndAJournalBesideAFreeNameIsCleared)
{
    TemporaryTrash trash;
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.what);
        std::ofstream(fs::u8path(folder + "图表.BMP")) << "已有";
        std::string told;
        // The settings file is the one of its name in any letter case (SettingsFile.h).
        if (std::string_view(writer.what) != "the settings file") {
            EXPECT_FALSE(writer.write(folder + "图表.bmp", told));
            EXPECT_EQ(Bytes(folder + "图表.BMP"), "已有");
        }
        EXPECT_FALSE(fs::exists(fs::u8path(folder + "图表.bmp")));

        fs::remove(fs::u8path(folder + "新.out"));
        std::ofstream(fs::u8path(JournalPath(folder + "新.out"))) << "留下的日志";
        EXPECT_TRUE(writer.write(folder + "新.out", told)) << told;
        EXPECT_FALSE(HasJournal(folder + "新.out"));
    }
    EXPECT_EQ(trash.trashedNames().size(), static_cast<qsizetype>(std::size(Writers)));
}

// The program's own files — the settings file (in any letter case, through a
// link either way), a template, the backup generations, the opening copy and
// the generation set aside in the program folder, the mirror copies — are no
// target of a chart, an export, a print to a file or a 复制: each is refused
// with the export's refusal for a book, the file keeps its bytes and the
// settings still read back.
TEST_F(FileDoorWriters, TheProgramsOwnFilesAreNoTargetOfAnotherWriter)
{
    QTemporaryDir programDir, mirrorDir, elsewhereDir;
    const std::string program = programDir.path().toStdString() + "/";
    const std::string mirror = mirrorDir.path().toStdString() + "/";
    const std::string elsewhere = elsewhereDir.path().toStdString() + "/";
    struct Restore {
        std::string appDir = AppDir;
        std::array<std::string, 2> mirrors = MirrorFolders;
        ~Restore() { AppDir = appDir, MirrorFolders = mirrors; }
    } restore;
    AppDir = program;
    MirrorFolders = {"", mirror};

    ScopedMessageRecorder messages;
    Writer writers[std::size(Writers) + 1];
    std::copy(std::begin(Writers), std::end(Writers), writers);
    writers[std::size(Writers)] = {"复制", [&](const std::string& target, std::string& told) {
                                        messages->shown.clear();
                                        const bool copied = CopyBookFile(fixture.path(), target);
                                        for (const auto& request : messages->shown)
                                            told += request.text;
                                        return copied;
                                    }};
    const std::string settingsText = GbkEncode("[保存]\r\n镜像文件夹2=" + mirror + "\r\n");
    struct Target {
        const char* what;
        std::string file;   // the program's file
        std::string target; // what the writer is given
        const char* reason;
        bool link = false;  // `target` is a link to `file`
        bool anotherInstallation = false; // the settings of another program folder
    };
    const Target targets[] = {
        {"the settings file", program + SettingsFileName, program + SettingsFileName, "这是本程序自己的文件"},
        {"the settings file in lower case", program + "记簿配置.ini", program + SettingsFileName, "这是本程序自己的文件"},
        {"a link to the settings file", program + SettingsFileName, elsewhere + "链接.txt", "这是本程序自己的文件", true},
        {"the file the settings file links to", elsewhere + "设置.ini", elsewhere + "设置.ini", "这是本程序自己的文件"},
        {"another program folder's settings file", elsewhere + "记簿配置.ini", elsewhere + "记簿配置.ini",
         "这是本程序自己的文件", false, true},
        {"the template", program + "通用帐本.模板8", program + "通用帐本.模板8", "这是本程序自己的文件"},
        {"a backup generation", program + BookFiles::GenerationName("我的小店", 2),
         program + BookFiles::GenerationName("我的小店", 2), "这是帐本或者帐本的备份"},
        {"an opening copy", program + BookFiles::OpeningCopyName("我的小店"), program + BookFiles::OpeningCopyName("我的小店"),
         "这是帐本或者帐本的备份"},
        {"the generation set aside", program + BookFiles::RetiredGenerationName("我的小店"),
         program + BookFiles::RetiredGenerationName("我的小店"), "这是帐本或者帐本的备份"},
        {"a mirror copy", mirror + BookFiles::MirrorBookName("我的小店"), mirror + BookFiles::MirrorBookName("我的小店"),
         "这是帐本或者帐本的备份"},
        {"a mirrored generation", mirror + BookFiles::GenerationName("我的小店", 1),
         mirror + BookFiles::GenerationName("我的小店", 1), "这是帐本或者帐本的备份"},
    };
    for (const Writer& writer : writers) {
        for (const Target& t : targets) {
            if (std::string_view(writer.what) == "the settings file")
                continue; // its own writer
            SCOPED_TRACE(std::string(writer.what) + " over " + t.what);
            for (const std::string& folderOf : {program, mirror, elsewhere})
                for (const auto& entry : fs::directory_iterator(fs::u8path(folderOf)))
                    fs::remove(entry.path());
            const bool settings = std::string_view(t.reason) == "这是本程序自己的文件" &&
                                  std::string_view(t.what).find("template") == std::string_view::npos;
            if (std::string_view(t.what) == "the file the settings file links to")
                fs::create_symlink(fs::u8path(t.file), fs::u8path(program + SettingsFileName));
            if (settings)
                std::ofstream(fs::u8path(t.file), std::ios::binary) << settingsText;
            else
                MakeBook(t.file);
            if (t.link)
                fs::create_symlink(fs::u8path(t.file), fs::u8path(t.target));
            // A mirror copy is known by the generation beside it.
            if (std::string_view(t.what) == "a mirror copy")
                MakeBook(mirror + BookFiles::GenerationName("我的小店", 1));
            const std::string bytes = Bytes(t.file);

            std::string told;
            EXPECT_FALSE(writer.write(t.target, told));
            if (std::string_view(writer.what).find("print to a file") == std::string_view::npos) {
                EXPECT_NE(told.find("不能输出到［"), std::string::npos) << told;
                EXPECT_NE(told.find(t.reason), std::string::npos) << told;
                EXPECT_NE(told.find("请另选一个文件名"), std::string::npos) << told;
            }
            EXPECT_EQ(Bytes(t.file), bytes);
            if (settings) {
                EXPECT_EQ(IniRead(t.anotherInstallation ? t.file : SettingsFilePath(), "保存", "镜像文件夹2", IniNoRecord),
                          mirror);
            } else {
                EXPECT_EQ(EntriesReadBack(t.file), Whole());
            }
        }
    }
}

// Print to a file: the PDF target writes each job to "<chosen>_001.pdf"...;
// a book another computer has open under such a name is not written over.
TEST_F(FileDoorWriters, PrintToAFileDoesNotWriteOverABookOpenElsewhere)
{
    const std::string chosen = folder + "报表";
    const std::string written = PdfJobFileName(chosen, 1);
    MakeBook(written);
    OtherProgram computer = OtherComputer(written);
    const int otherEntries = PutOther(computer, written, OtherUse::OpenThere);

    ScopedFileDialogRecorder files;
    files->answers.push_back(FileDialogAnswer{{chosen}, 0});
    const std::unique_ptr<PrintTarget> pdf = MakePdfTarget();
    ASSERT_TRUE(pdf->BeginPrinting(nullptr));
    std::string told;
    EXPECT_EQ(pdf->BeginJob(told), nullptr);
    EXPECT_NE(told.find("这个帐本正在被其他电脑打开使用"), std::string::npos) << told;

    OtherGoesOn(computer, OtherUse::OpenThere);
    EXPECT_EQ(EntriesReadBack(written), WholeWithEntries(fixtureEntries + 14 + otherEntries + 1));

    // Once the other computer is gone and the book elsewhere, the name takes the document.
    fs::remove(fs::u8path(written));
    files->answers.push_back(FileDialogAnswer{{chosen}, 0});
    ASSERT_TRUE(pdf->BeginPrinting(nullptr));
    std::unique_ptr<PrintJob> job = pdf->BeginJob(told);
    ASSERT_NE(job, nullptr) << told;
    job->Painter().drawLine(0, 0, 100, 100);
    EXPECT_TRUE(job->Finish(told)) << told;
    EXPECT_EQ(Bytes(written).substr(0, 5), "%PDF-");
}

} // namespace

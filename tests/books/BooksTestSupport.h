#pragma once
// What the books tests share: a program folder holding only our template, a
// book folder, fakes for the orderly stop and the print window, recorded
// message boxes and error reports, and readers that look at a book on disk by
// opening it again.
#include "books/ListPrintAdapter.h"
#include "books/LoginAttemptLadder.h"
#include "books/ProgramStop.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "pages/PageState.h"
#include "support/RecordingListPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class FakeStop : public ProgramStopPort {
public:
    void StopProgram() override { ++stops; }
    int stops = 0;
};

// Records what the print window would print, and the caption while it is up.
using FakePrint = RecordingListPrint;

// Every file of a folder with its bytes: "nothing was written" is this map
// unchanged.
inline std::map<std::string, QByteArray> FolderBytes(const std::string& folder)
{
    std::map<std::string, QByteArray> files;
    const QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::ReadOnly);
        files[name.toStdString()] = file.readAll();
    }
    return files;
}

// A book on disk, opened afresh for looking (its own connection).
class BookOnDisk {
public:
    explicit BookOnDisk(const std::string& path) { db_.Open(path, BookSchema::DefaultBookPassword); }
    ~BookOnDisk() { db_.Close(); }
    BookDatabase& db() { return db_; }

    // One column of a query as texts, in order.
    std::vector<std::string> Column(const std::string& sql, const std::string& field, const SqlParams& params = {})
    {
        std::vector<std::string> values;
        Recordset rs = db_.OpenRecordset(sql, params);
        for (; !rs.Eof(); rs.MoveNext())
            values.push_back(rs.Text(field));
        return values;
    }
    long Count(const std::string& table)
    {
        Recordset rs = db_.OpenRecordset("select * from " + table);
        return rs.RecordCount();
    }

private:
    BookDatabase db_;
};

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid() && bookDir.isValid());
        savedAppDir = AppDir;
        AppDir = programDir.path().toStdString() + "/";
        CurrentBookPath.clear();
        ClearLoggedInUser();
        ChangedFlag = false;
        AlwaysOnTop = false;
        LoginAttemptLadder::ResetAll();
        SetProgramStopPort(&stop);
        SetListPrintPort(&print);
        ClearRecordedErrorReports();
        savedSink = SetErrorReportSink([](const ErrorReportRecord&) {});
    }
    void TearDown() override
    {
        CloseBookDatabase();
        SetProgramStopPort(nullptr);
        SetListPrintPort(nullptr);
        SetErrorReportSink(savedSink);
        LoginAttemptLadder::ResetAll();
        ClearLoggedInUser();
        CurrentBookPath.clear();
        AppDir = savedAppDir;
    }

    // Our template, as the build put it beside the program, copied into this
    // test's program folder.
    void InstallOurTemplate()
    {
        const std::string target = AppDir + std::filesystem::path(JIBU_TEMPLATE_FILE).filename().string();
        std::filesystem::copy_file(JIBU_TEMPLATE_FILE, target);
    }
    std::string Folder() const { return bookDir.path().toStdString() + "/"; }

    std::vector<std::string> ShownTexts()
    {
        std::vector<std::string> texts;
        for (const MessageRequest& request : messages->shown)
            texts.push_back(request.text);
        return texts;
    }
    std::vector<std::string> ReportTitles() const
    {
        std::vector<std::string> titles;
        for (const ErrorReportRecord& record : RecordedErrorReports())
            titles.push_back(record.context.title);
        return titles;
    }

    QTemporaryDir programDir{QDir::tempPath() + "/jibu-program-XXXXXX"};
    QTemporaryDir bookDir{QDir::tempPath() + "/jibu-books-XXXXXX"};
    FakeStop stop;
    FakePrint print;
    ScopedMessageRecorder messages;
    std::string savedAppDir;
    ErrorReportSink savedSink;
};

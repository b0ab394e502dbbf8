// The toolbar's calculator: the program folder's own when it runs, else the
// first desktop calculator on the PATH, else the message that it is missing.
#include "MainWindowFixture.h"

#include "core/AppGlobals.h"
#include "mainwindow/ShellCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program that writes its name into `marker` when it runs.
void WriteFakeProgram(const QString& path, const QString& marker, bool executable = true)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // For a path ending in kcalc the script writes "kcalc" and a line break. The single quotes
    // keep a marker path with blanks in one piece.
    file.write(("#!/bin/sh\necho " + QFileInfo(path).fileName() + " > '" + marker + "'\n").toUtf8());
    file.close();
    // Without the execute bit the file exists but cannot be started, which is how the "cannot run
    // here" cases are made.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

class CalculatorTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // PATH belongs to the whole process, so it is saved before a case replaces it and put back
        // in TearDown, which runs even after a failed assertion.
        savedPath = qgetenv("PATH");
        marker = bin.filePath("started");
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        MainWindowTest::TearDown();
    }
    QTemporaryDir bin;
    QByteArray savedPath;
    QString marker;
};

TEST_F(CalculatorTest, StartsTheFoldersOwnElseTheDesktopsElseSaysItIsMissing)
{
    const struct {
        const char* name;
        bool ownThere, ownRuns, desktopOnPath;
        const char* started; // empty: the message
    } cases[] = {
        {"a desktop calculator on the PATH", false, false, true, "kcalc"},
        {"an empty PATH", false, false, false, ""},
        {"the folder's own", true, true, true, "计算器.exe"},
        {"the folder's own cannot run here", true, false, true, "kcalc"},
        {"the folder's own cannot run, nothing on the PATH", true, false, false, ""},
    };
    Form1& form = MakeWindow();
    const QString own = QString::fromStdString(AppDir + CalculatorFileName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one window and one folder. A marker left by the first case would satisfy
        // the next wait, and a leftover program could be started in place of the expected one.
        QFile::remove(marker);
        QFile::remove(own);
        QFile::remove(bin.filePath("kcalc"));
        messages->shown.clear();
        if (c.ownThere)
            WriteFakeProgram(own, marker, c.ownRuns);
        if (c.desktopOnPath)
            WriteFakeProgram(bin.filePath("kcalc"), marker);
        // PATH holds the temporary folder or nothing, so calculators installed in the usual
        // folders play no part. The script still runs, since it names /bin/sh in full.
        qputenv("PATH", c.desktopOnPath ? bin.path().toUtf8() : QByteArray());

        form.Commands().RunHandler("计算器");
        if (*c.started) {
            // The program creates the marker, then writes its line into it.
            const auto written = [&] {
                // A marker that is not there yet reads as empty text, so the wait goes on.
                QFile file(marker);
                return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            };
            ASSERT_TRUE(WaitUntil([&] { return written().endsWith(QLatin1Char('\n')); }, 10000));
            EXPECT_EQ(written().trimmed(), QString::fromUtf8(c.started));
            EXPECT_TRUE(messages->shown.empty());
        } else {
            ASSERT_EQ(messages->shown.size(), 1u);
            EXPECT_EQ(messages->shown[0].text, CalculatorMissingText);
        }
    }
    QFile::remove(own);
}

} // namespace

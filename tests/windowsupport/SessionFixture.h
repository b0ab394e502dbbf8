#pragma once
// A shown main window with the book commands installed, over a program folder
// and a book folder of its own that holds a copy of the fixture book as
// "甲.kx8"; books are opened as a user would, through the book manager and
// the login window.
#include "SessionDriver.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabaseOps.h"
#include "mainwindow/BookSession.h"
#include "mainwindow/Form1.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareFolders();
        StartWindow();
        form->show();
    }
    void TearDown() override
    {
        form->close();
        form.reset();
        CloseBookDatabase();
        SetErrorReportSink(savedSink);
        AppDir = savedAppDir;
    }

    // The program folder becomes AppDir; the book folder gets "甲.kx8".
    void PrepareFolders()
    {
        savedAppDir = AppDir;
        AppDir = programDir.path().toStdString() + "/";
        folder = bookDir.path().toStdString() + "/";
        CopyFixtureAs("甲.kx8");
    }
    void CopyFixtureAs(const std::string& name)
    {
        std::filesystem::copy_file(std::filesystem::u8path(fixture.path()), std::filesystem::u8path(folder + name));
    }
    // No one logged in, error reports kept quiet, and the main window made
    // with its timer stopped (each test runs the commands itself).
    void StartWindow()
    {
        ClearLoggedInUser();
        savedSink = SetErrorReportSink([](const ErrorReportRecord&) {});
        form = std::make_unique<Form1>();
        form->Timer1().stop();
        InstallBookSessionCommands(*form);
    }

    void Open(const std::string& name = "甲.kx8", const std::string& user = "老板")
    {
        ChooseInManager(folder, name);
        AnswerLogin(user, user.empty() ? "" : Fixture::UserPassword);
        form->Commands().RunHandler("帐本管理");
    }

    FixtureBook fixture;
    QTemporaryDir programDir, bookDir;
    std::string folder, savedAppDir;
    ScopedMessageRecorder messages;
    ErrorReportSink savedSink;
    std::unique_ptr<Form1> form;
};

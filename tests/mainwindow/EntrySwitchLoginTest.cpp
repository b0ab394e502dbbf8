// The allow-modification switch across logins, in the window the program
// starts: a president's open switch never reaches the next user.
#include "SessionDriver.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowFactory.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(EntrySwitchLoginTest, StaffLoggingInAfterAPresidentFindsTheSwitchOff)
{
    FixtureBook fixture;
    QTemporaryDir programDir, bookDir;
    // AppDir is a global; it points to a temporary folder during the test and is put back at the
    // end.
    const std::string savedAppDir = AppDir;
    AppDir = programDir.path().toStdString() + "/";
    const std::string folder = bookDir.path().toStdString() + "/";
    // Works on a copy of the fixture's book, in the folder that the manager is then told to open.
    std::filesystem::copy_file(std::filesystem::u8path(fixture.path()), std::filesystem::u8path(folder + "甲.kx8"));
    ScopedMessageRecorder messages;
    const ErrorReportSink savedSink = SetErrorReportSink([](const ErrorReportRecord&) {});
    std::unique_ptr<Form1> form(MakeMainWindow());
    form->Timer1().stop();
    form->show();
    const auto click8 = [&] { QTest::mouseClick(form->ToolTab(8), Qt::LeftButton, {}, QPoint(9, 9)); };

    // The answers are set up first, because the command below asks for the book and the login
    // while it runs.
    ChooseInManager(folder, "甲.kx8");
    AnswerLogin("老板", Fixture::UserPassword);
    form->Commands().RunHandler("帐本管理");
    ASSERT_TRUE(form->BookIsOpen());
    click8();
    ASSERT_TRUE(form->AllowModificationChecked());

    // First way to a new user: switching users with the book still open.
    AnswerLogin("小李", Fixture::UserPassword);
    form->Commands().Action("用户切换")->trigger();
    ASSERT_EQ(CurrentUserName, "小李");
    EXPECT_FALSE(form->AllowModificationChecked());
    EXPECT_TRUE(form->ToolTab(8)->复选值());
    // Being off is not enough: the staff user's own click must be refused too.
    click8();
    EXPECT_FALSE(form->AllowModificationChecked());
    EXPECT_EQ(form->Timer5Tag(), "抱歉，你是【员工】身份的用户，不能修改帐目。");

    // Opening the book again, as the president, starts locked too.
    AnswerLogin("老板", Fixture::UserPassword);
    form->Commands().Action("用户切换")->trigger();
    click8();
    ASSERT_TRUE(form->AllowModificationChecked());
    // Second way: the switch is on again, and the book is opened anew by another user.
    ChooseInManager(folder, "甲.kx8");
    AnswerLogin("小李", Fixture::UserPassword);
    form->Commands().RunHandler("帐本管理");
    EXPECT_FALSE(form->AllowModificationChecked());

    form->close();
    // The window goes before the database it shows is closed; then the sink and the folder are
    // restored.
    form.reset();
    CloseBookDatabase();
    SetErrorReportSink(savedSink);
    AppDir = savedAppDir;
}

} // namespace

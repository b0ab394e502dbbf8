#include "DialogDriver.h"
#include "controls/Command.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/AboutBox.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AboutBox, ShowsTitleAndVersionAboveOtherWindowsAndOpensOnce)
{
    QWidget mainWindow;
    mainWindow.show();
    AboutBox* box = AboutBox::ShowAbout(&mainWindow);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("关于 澄岚记簿8"));
    EXPECT_EQ(box->titleLabel()->text(), QStringLiteral("澄岚记簿8"));
    EXPECT_EQ(box->versionLabel()->text(), QStringLiteral("V8.0.0"));
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(AboutBox::ShowAbout(&mainWindow), box) << "the box already open comes back";

    QPointer<AboutBox> watch(box);
    ClickOn(box->okButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 5000)) << "确定 unloads the box";
}

TEST(AboutBox, SystemInformationStartsTheToolFoundOrSaysItIsUnavailable)
{
    ScopedMessageRecorder messages;
    QTemporaryDir bin;
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());

    EXPECT_FALSE(StartSysInfo());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "此时系统信息不可用");
    EXPECT_EQ(messages->shown[0].title, "澄岚记簿8");
    EXPECT_EQ(messages->shown[0].icon, MessageIcon::None);

    // A tool on the PATH is started: it leaves a mark to show it ran.
    const QString marker = bin.filePath("ran");
    QFile tool(bin.filePath(QString::fromLatin1(SystemInfoPrograms[1])));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\necho ran > '" + marker.toLocal8Bit() + "'\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(StartSysInfo());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    EXPECT_EQ(messages->shown.size(), 1u);

    qputenv("PATH", savedPath);
}

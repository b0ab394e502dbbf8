#include "DialogDriver.h"
#include "controls/Command.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/AboutBox.h"
#include "support/TopLevelClick.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// One modal window over another: the box joins the one on top; when that one
// closes it joins the one still up, stays off the top and takes its click.
TEST(AboutBox, UnderModalWindowsOneOverAnotherTheBoxStaysUsable)
{
    QWidget mainWindow;
    mainWindow.show();
    QPointer<AboutBox> box = AboutBox::ShowAbout(&mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    const auto joined = [&](QWidget& modal) {
        return box->windowHandle()->transientParent() == modal.windowHandle()
            && !box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    QDialog outer(&mainWindow);
    bool joinedInner = false, joinedOuter = false, closedUnderOuter = false;
    QTimer::singleShot(0, &outer, [&] {
        QDialog inner(&outer);
        QTimer::singleShot(0, &inner, [&] {
            joinedInner = joined(inner);
            inner.reject();
        });
        inner.exec();
        joinedOuter = QTest::qWaitFor([&] { return joined(outer); }, 5000);
        ClickThroughWindow(box->okButton());
        closedUnderOuter = QTest::qWaitFor([&] { return box.isNull(); }, 5000);
        outer.reject();
    });
    outer.exec();
    EXPECT_TRUE(joinedInner);
    EXPECT_TRUE(joinedOuter);
    EXPECT_TRUE(closedUnderOuter);
}

// A click on the box while a modal window is up gives the box the focus (the
// window manager raises and focuses a clicked window): the modal window comes
// back over it and takes the focus again, and the box's own button still works.
TEST(AboutBox, AClickOnItWhileAModalWindowIsUpLeavesThatWindowOverIt)
{
    QWidget mainWindow;
    mainWindow.show();
    QPointer<AboutBox> box = AboutBox::ShowAbout(&mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QDialog modal(&mainWindow);
    std::vector<QWindow*> focused;
    bool joined = false, boxHadFocus = false, modalBackInFocus = false, closedUnderModal = false;
    QTimer::singleShot(0, &modal, [&] {
        joined = QTest::qWaitFor([&] { return box->windowHandle()->transientParent() == modal.windowHandle(); }, 5000);
        // Only the focus changes that follow are judged: the wait gives the modal time to take it.
        static_cast<void>(QTest::qWaitForWindowActive(&modal));
        const QMetaObject::Connection watch = QObject::connect(
            qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* window) { focused.push_back(window); });
        box->activateWindow(); // what the window manager does with the click
        boxHadFocus = QTest::qWaitFor(
            [&] { return std::find(focused.begin(), focused.end(), box->windowHandle()) != focused.end(); }, 5000);
        modalBackInFocus = QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == modal.windowHandle(); }, 5000);
        QObject::disconnect(watch);
        ClickThroughWindow(box->okButton());
        closedUnderModal = QTest::qWaitFor([&] { return box.isNull(); }, 5000);
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(joined);
    EXPECT_TRUE(boxHadFocus);
    EXPECT_TRUE(modalBackInFocus);
    EXPECT_TRUE(closedUnderModal);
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

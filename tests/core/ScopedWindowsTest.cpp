// One registry for the windows that close with their book or with their
// columns: a change of the columns closes only the windows over the columns,
// closing the book closes every window, and a window its unload leaves alive
// still closes with the book.
#include "core/ScopedWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void DeleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(ScopedWindows, EachScopeClosesItsWindowsNewestFirstAndTheBookClosesAll)
{
    std::vector<std::string> unloaded;
    QWidget bookWindow;
    QWidget columnWindow;
    QPointer<QWidget> deletedWithColumns = new QWidget;
    RegisterScopedWindow(&bookWindow, WindowScope::Book, [&] { unloaded.push_back("book"); });
    RegisterScopedWindow(&columnWindow, WindowScope::Columns, [&] { unloaded.push_back("columns"); });
    RegisterScopedWindow(deletedWithColumns, WindowScope::Columns);
    RegisterScopedWindow(nullptr, WindowScope::Book);
    EXPECT_EQ(ScopedWindowCount(), 3);

    CloseScopedWindows(WindowScope::Columns);
    DeleteLaterNow();
    EXPECT_TRUE(deletedWithColumns.isNull());
    EXPECT_EQ(unloaded, (std::vector<std::string>{"columns"}));
    // The column window its unload left alive is still one of the book's.
    EXPECT_EQ(ScopedWindowCount(), 2);
    CloseScopedWindows(WindowScope::Columns);
    EXPECT_EQ(unloaded, (std::vector<std::string>{"columns"}));

    CloseScopedWindows(WindowScope::Book);
    EXPECT_EQ(unloaded, (std::vector<std::string>{"columns", "columns", "book"}));
    EXPECT_EQ(ScopedWindowCount(), 0);
}

TEST(ScopedWindows, ADestroyedWindowIsForgottenAndARegisteredOneTakesItsNewScope)
{
    int unloads = 0;
    {
        QWidget gone;
        RegisterScopedWindow(&gone, WindowScope::Columns, [&] { ++unloads; });
    }
    QWidget window;
    RegisterScopedWindow(&window, WindowScope::Columns, [&] { unloads += 10; });
    RegisterScopedWindow(&window, WindowScope::Book, [&] { unloads += 100; });
    EXPECT_EQ(ScopedWindowCount(), 1);
    CloseScopedWindows(WindowScope::Columns);
    EXPECT_EQ(unloads, 0);
    CloseScopedWindows(WindowScope::Book);
    EXPECT_EQ(unloads, 100);
}

// A modal window whose unload only hides it lives on until its loop returns;
// a first tick still due then (its set-up reading the book) must not run.
TEST(ScopedWindows, AnUnloadedWindowThatLivesOnRunsNoTimerOfItsOwn)
{
    QWidget window;
    int ticks = 0;
    auto* firstTick = new QTimer(&window);
    firstTick->setSingleShot(true);
    QObject::connect(firstTick, &QTimer::timeout, [&] { ++ticks; });
    firstTick->start(0);
    RegisterScopedWindow(&window, WindowScope::Book, [&] { window.hide(); });
    CloseScopedWindows(WindowScope::Book);
    EXPECT_FALSE(firstTick->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
}

} // namespace

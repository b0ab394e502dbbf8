/*
 * Holds the registered window cases and the helpers their bodies call to close the book or wait
 * for set-up timers.
 */
#include "WindowTextCases.h"

#include "core/storage/BookDatabaseOps.h"
#include "core/AppGlobals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>

namespace {

std::vector<WindowTextCase>& Cases()
{
    // Created on first use, because cases register during static initialisation, whose order
    // across files is not fixed.
    static std::vector<WindowTextCase> cases;
    return cases;
}

} // namespace

bool RegisterWindowTextCase(WindowTextCase windowCase)
{
    Cases().push_back(std::move(windowCase));
    return true;
}

const std::vector<WindowTextCase>& RegisteredWindowTextCases() { return Cases(); }

void CloseWindowTextBook()
{
    CloseBookDatabase();
    CurrentBookPath.clear();
    ClearLoggedInUser();
}

void LetFirstTicksRun(QWidget* window)
{
    constexpr int FirstTickMs = 150;
    std::set<QTimer*> pending;
    std::vector<QMetaObject::Connection> connections;
    for (QTimer* timer : window->findChildren<QTimer*>()) {
        // Idle and slower timers are not waited for: one at 100 ms counts, one at 1000 ms does
        // not.
        if (!timer->isActive() || timer->interval() > FirstTickMs)
            continue;
        pending.insert(timer);
        const auto fired = [&pending, timer] { pending.erase(timer); };
        connections.push_back(QObject::connect(timer, &QTimer::timeout, fired));
        // A timer deleted before it fires also leaves the set, or the wait would run its full ten
        // seconds.
        connections.push_back(QObject::connect(timer, &QObject::destroyed, fired));
    }
    const QPointer<QWidget> open(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.empty() || open.isNull(); }, 10000)) << "first ticks that never came";
    // The handlers refer to the local set, so they must not outlive this call.
    for (const QMetaObject::Connection& connection : connections)
        QObject::disconnect(connection);
    // What the ticks posted (layouts, repaints) runs too.
    QCoreApplication::processEvents();
}

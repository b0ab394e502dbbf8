/*
 * Prepares the book with the customer manager installed, and offers two ways to drive that window.
 * WithManager goes through Ctrl+N in the main window and works from a timer while the manager is
 * modal; OpenManager creates one directly and returns it to the caller. Both wait for Timerok to
 * stop before the window is used. The rest turns rows into mouse points and gathers names,
 * messages and reports for comparison.
 */
#include "CustomerManagerFixture.h"

#include "customers/CustomerManagerInstall.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

void CustomerManagerTest::SetUp()
{
    FilterWindowTest::SetUp();
    InstallCustomerManager(*form);
    OpenBook();
}

void CustomerManagerTest::WithManager(const std::function<void(Form4&)>& steps)
{
    bool ran = false;
    // On the heap because the callback below disposes of it. The key press further down blocks
    // while the manager is open, so only a timer can run the steps.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, steps, &ran] {
        auto* found = qobject_cast<Form4*>(QApplication::activeModalWidget());
        if (!found || found->Timerok()->isActive())
            return;
        // Stopped before the steps, which may run the event loop themselves and would otherwise be
        // started a second time.
        poll->stop();
        poll->deleteLater();
        // Becomes null if the steps destroy the window, so the check after them stays valid.
        QPointer<Form4> manager(found);
        ran = true;
        steps(*manager);
        if (manager && manager->isVisible())
            manager->close();
    });
    poll->start();
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(ran) << "Ctrl+N showed no customer manager";
    if (!ran)
        delete poll;
}

std::unique_ptr<Form4> CustomerManagerTest::OpenManager()
{
    auto manager = std::make_unique<Form4>(form.get());
    manager->show();
    EXPECT_TRUE(WaitUntil([&] { return !manager->Timerok()->isActive(); }));
    return manager;
}

void CustomerManagerTest::ClickRow(ListView& list, int row)
{
    // The first row begins 21 pixels down, below the header; half a row more hits the middle.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(40, 21 + row * list.rowHeight() + list.rowHeight() / 2));
}

void CustomerManagerTest::DoubleClickRow(ListView& list, int row)
{
    const QPoint at(40, 21 + row * list.rowHeight() + list.rowHeight() / 2);
    QTest::mouseClick(&list, Qt::LeftButton, {}, at);
    QTest::mouseDClick(&list, Qt::LeftButton, {}, at);
}

int CustomerManagerTest::RowNamed(ListView& list, const std::string& name)
{
    for (int r = 0; r < list.列表个数(); ++r)
        if (list.L_列表(r, 0) == name)
            return r;
    return -1;
}

std::vector<std::string> CustomerManagerTest::ListedNames(ListView& list)
{
    std::vector<std::string> names;
    for (int r = 0; r < list.列表个数(); ++r)
        names.push_back(list.L_列表(r, 0));
    return names;
}

std::vector<std::string> CustomerManagerTest::ShownTexts()
{
    std::vector<std::string> texts;
    for (const MessageRequest& request : messages->shown)
        texts.push_back(request.text);
    return texts;
}

void CustomerManagerTest::ExpectReport(const std::string& title)
{
    // Exactly one report is allowed, and it is then removed so that the next call starts from
    // none.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].context.title, title);
    reports.clear();
}

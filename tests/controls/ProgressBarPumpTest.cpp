// A long operation's loop that assigns the progress bar's value: windows
// repaint and timers run from inside it, the Stop button works, and no other
// queued user input runs a command in the middle of the loop.
#include "controls/ProgressBar.h"
#include "controls/ProgressBarPump.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A click as the window system queues it: press and release at the centre.
void queueClick(QWidget& w)
{
    const QPointF centre(w.width() / 2.0, w.height() / 2.0);
    const QPointF global = w.mapToGlobal(centre);
    QCoreApplication::postEvent(&w, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&w, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
}

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The customer manager's situation: a window with the bar, a Stop button,
// another command button, a text box and a panel that wants repainting.
struct TotallingWindow {
    QWidget window;
    ProgressBar* bar = new ProgressBar(&window, "进度条1");
    QPushButton* stop = new QPushButton("停止", &window);
    QPushButton* other = new QPushButton("删除", &window);
    QLineEdit* edit = new QLineEdit(&window);
    PaintCounter* panel = new PaintCounter;
    std::int64_t clock = 1000;
    bool stopRequested = false;
    int otherClicks = 0;

    TotallingWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{bar, stop, other, edit, panel})
            layout->addWidget(w);
        panel->setMinimumSize(50, 50);
        window.resize(300, 300);
        window.show();
        QApplication::processEvents();
        bar->SetStopButton(stop);
        bar->SetTickSource([this] { return clock; });
        QObject::connect(stop, &QPushButton::clicked, [this] { stopRequested = true; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherClicks; });
    }

    // Totals n customers, assigning the value after each; 50 ms a customer.
    int runLoop(int n, const std::function<void(int)>& atStep)
    {
        bar->Set最大值(n);
        bar->Set最小值(0);
        int done = 0;
        for (; done < n && !stopRequested; ++done) {
            if (atStep)
                atStep(done);
            clock += 50;
            bar->Set值(done);
        }
        return done;
    }
};

TEST(ProgressBarPumpTest, StopButtonEndsTheLoopButOtherQueuedClicksNeverRun)
{
    TotallingWindow w;
    const int done = w.runLoop(1000, [&](int step) {
        if (step == 10)
            queueClick(*w.other);
        if (step == 300)
            queueClick(*w.stop);
    });
    EXPECT_TRUE(w.stopRequested);
    EXPECT_LT(done, 1000);
    EXPECT_GT(done, 300);
    EXPECT_EQ(w.otherClicks, 0);
    // The dropped click does not come back once the loop is over.
    QApplication::processEvents();
    EXPECT_EQ(w.otherClicks, 0);
    // Outside the loop the same button works as always.
    queueClick(*w.other);
    QApplication::processEvents();
    EXPECT_EQ(w.otherClicks, 1);
}

TEST(ProgressBarPumpTest, ClicksArrivingThroughTheWindowAreSortedTheSameWay)
{
    TotallingWindow w;
    // Input that comes in through the window system while the loop pumps.
    const int done = w.runLoop(1000, [&](int step) {
        if (step == 20)
            QTimer::singleShot(0, [&] { QTest::mouseClick(w.other, Qt::LeftButton); });
        if (step == 400)
            QTimer::singleShot(0, [&] { QTest::mouseClick(w.stop, Qt::LeftButton); });
    });
    EXPECT_TRUE(w.stopRequested);
    EXPECT_GT(done, 400);
    EXPECT_LT(done, 1000);
    EXPECT_EQ(w.otherClicks, 0);
}

TEST(ProgressBarPumpTest, TimersAndRepaintsRunButTypingDoesNot)
{
    TotallingWindow w;
    w.edit->setFocus();
    int timerFired = 0;
    const int paintsBefore = w.panel->paints;
    w.runLoop(200, [&](int step) {
        if (step == 5) {
            QTimer::singleShot(0, [&] { ++timerFired; });
            w.panel->update();
            QCoreApplication::postEvent(w.edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        }
    });
    EXPECT_EQ(timerFired, 1);
    EXPECT_GT(w.panel->paints, paintsBefore);
    EXPECT_EQ(w.edit->text(), QString());
    // The bar's own timer ticks through the pump as well.
    EXPECT_TRUE(w.bar->timer().isActive());
}

TEST(ProgressBarPumpTest, InputForChildrenOfTheAllowedWidgetRuns)
{
    QWidget stopArea;
    auto* inner = new QPushButton("停止", &stopArea);
    inner->resize(80, 30);
    QPushButton outside("别的");
    outside.resize(80, 30);
    stopArea.show();
    outside.show();
    int innerClicks = 0, outsideClicks = 0;
    QObject::connect(inner, &QPushButton::clicked, [&] { ++innerClicks; });
    QObject::connect(&outside, &QPushButton::clicked, [&] { ++outsideClicks; });
    queueClick(*inner);
    queueClick(outside);
    RunPendingEvents({&stopArea});
    EXPECT_EQ(innerClicks, 1);
    EXPECT_EQ(outsideClicks, 0);
}

} // namespace

#pragma once
// The result of one statistic, "显示统计": the groups and their sums in a
// list on the left, a splitter, and the bar chart on the right with its
// scroll bar; "密集型" and "显示量" change the chart, "打印文字统计" prints
// the list and "保存图表" saves the chart as a bitmap. The statistic runs
// once, 100 ms after the window opens, with the choices it was given.
#include "core/Currency.h"
#include "reporting/StatisticChart.h"
#include "reporting/StatisticQuery.h"

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

class Command;
class ListView;
class QCheckBox;
class QScrollBar;
class QTimer;

// The chart's picture box: keeps what was drawn until it is drawn again,
// and reports the mouse over it.
class ChartPicture : public QWidget {
    Q_OBJECT
public:
    explicit ChartPicture(QWidget* parent);
    QImage& Image() { return image_; }

signals:
    void mouseMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage image_;
};

class Form24 : public QWidget {
    Q_OBJECT
public:
    // While the statistic runs the hourglass shows over every window,
    // the dialog's "显示统计" included.
    explicit Form24(StatisticChoices choices);

    void RunStatistic(); // the first tick of Timerok
    void 显示图表();
    void MouseOverChart(int x, int y);
    void SaveChart();        // 保存图表
    void PrintStatistic();   // 打印文字统计

    const std::vector<Currency>& GroupSums() const { return listed_.sums; }
    Currency MaxSum() const { return maxSum_; }
    int HoverRow() const { return hoverRow_; }
    ListView* ListView2() const { return listView2_; }
    ChartPicture* Picture1() const { return picture1_; }
    QWidget* Picture2() const { return picture2_; }
    QScrollBar* HScroll1() const { return hscroll1_; }
    QCheckBox* Check1() const { return check1_; } // 显示量
    QCheckBox* Check2() const { return check2_; } // 密集型
    Command* Command1() const { return command1_; }
    Command* Command2() const { return command2_; }
    QTimer* Timerok() const { return timerOk_; }
    // The chart's geometry and rows as the next drawing uses them.
    ChartGeometry Geometry() const;
    const ChartRows& Rows();
    // Moves the splitter as a drag to that left edge (in pixels) would.
    void MoveSplitterTo(int left);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void PlaceFromSplitter();
    void FollowSort();
    // The result rows in the list's order: labels, amounts and sums.
    void TakeListOrder();
    int ClampedSplitterLeft(int left) const;

    StatisticChoices choices_;
    ListView* listView2_ = nullptr;
    QWidget* picture2_ = nullptr;
    ChartPicture* picture1_ = nullptr;
    QScrollBar* hscroll1_ = nullptr;
    QWidget* frame1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;
    Command* command1_ = nullptr;
    Command* command2_ = nullptr;
    QTimer* timerOk_ = nullptr;

    std::vector<Currency> sumsByKey_; // each group's sum by its row's key, as run
    ChartRows listed_;                // the rows in the list's order, and how the chart shows them
    Currency maxSum_;
    int hoverRow_ = -1;
    bool ran_ = false;
    int splitterDownX_ = 0;
    bool splitterHeld_ = false;
};

using 显示统计 = Form24;

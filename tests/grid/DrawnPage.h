#pragma once
// The fixture book's page "全部的帐目" of 日常收支 loaded through the page
// engine and drawn by a page view placed in a 700 × 400 container, offscreen.
// The window's scroll bars are plain numbers here.
//
// Rows 1..7 are the live entries with IDs 1, 2, 3 (voided), 4 (protected), 5,
// 6 and 9. Columns: [2]日期 10 [3]摘要 20 [4]客户 10 [5]物品 8 [6]收入 10
// [7]支出 10 [8]差额 10 [9]余额 12 [10]操作员 6 [11]修改时间 19.
#include "DailyPageTest.h"
#include "grid/PageView.h"
#include "support/FixtureBook.h"

#include "core/Colours.h"
#include "core/DateText.h"

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

namespace DailyColumn {
inline constexpr int 日期 = 2, 摘要 = 3, 客户 = 4, 收入 = 6, 支出 = 7;
}

class DrawnPageTest : public DailyPageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Repaints strips and rows as a change of the page does.
    void Redraw();
    EntryRecord& Row(int r);

    QWidget container;
    std::unique_ptr<PageView> view;
    int verticalValue = 0;
    int horizontalValue = 0;
    int horizontalMaximum = -1;
    std::string hint;
    std::string openedFilterTag;
    ScopedClock clock{QDateTime(QDate(2024, 1, 13), QTime(12, 0, 0))};
};

// True when the image shows the text at (x, y) in that colour over that
// background, pixel for pixel as the drawing helpers set it.
::testing::AssertionResult ShowsText(const QImage& image, int x, int y, const std::string& text, ColorRef colour,
                                     ColorRef background);
QRgb RgbOf(ColorRef colour);

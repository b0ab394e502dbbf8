// The windows built before the entry aids reach the real picker and lunar
// calendar only through what InstallEntryAids hands them.
#include "books/ReceiveDatePicker.h"
#include "entryaids/DatePicker.h"
#include "entryaids/EntryAidsInstall.h"
#include "grid/EntryAidsPort.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `pick` while the picker it should open is closed unpicked; returns
// whether a picker was shown and what `pick` answered.
std::pair<bool, std::string> PickAndClose(const std::function<std::string()>& pick)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (InRQ* picker = InRQ::Shown()) {
            shown = true;
            picker->reject();
        }
    });
    std::string answer = pick();
    return {shown, answer};
}

TEST(EntryAidsInstallTest, GridAndMessageManagerGetTheRealPickerAndLunarTexts)
{
    const GridEntryAids before = SetGridEntryAids({});
    const ReceiveDatePicker receiveBefore = SetReceiveDatePicker({});
    InstallEntryAids();

    // 2024-02-10 is the first day of the lunar year 甲辰, a Saturday.
    EXPECT_NE(GridLunarDateText(QDate(2024, 2, 10)).find("正月初一"), std::string::npos);
    EXPECT_EQ(GridWeekdayChar(QDate(2024, 2, 10)), "六");

    const auto grid = PickAndClose([] { return PickGridDate(1500, 1500, "2013-08-06"); });
    EXPECT_TRUE(grid.first);
    EXPECT_EQ(grid.second, "2013-08-06");
    const auto receive = PickAndClose([] { return PickReceiveDate(1500, 1500, "2013-08-07"); });
    EXPECT_TRUE(receive.first);
    EXPECT_EQ(receive.second, "2013-08-07");

    SetGridEntryAids(before);
    SetReceiveDatePicker(receiveBefore);
}

} // namespace

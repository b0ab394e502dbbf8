/*
 * Wraps the picker and calendar calls in lambdas that capture nothing and registers them through
 * two setters, one picker lambda serving both grid and receive date.
 */
#include "entryaids/EntryAidsInstall.h"

#include "books/ReceiveDatePicker.h"
#include "entryaids/DatePicker.h"
#include "entryaids/LunarCalendar.h"
#include "grid/EntryAidsPort.h"

void InstallEntryAids()
{
    auto pick = [](float left, float top, const std::string& text) { return InRQ::InputRQ(left, top, text); };
    SetGridEntryAids({
        pick,
        [](const QDate& date) { return SolarToLunar(date, 0); },
        [](const QDate& date) { return WeekdayChar(date.year(), date.month(), date.day()); },
    });
    SetReceiveDatePicker(pick);
}

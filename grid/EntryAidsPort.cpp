/*
 * Holds one process-wide set of entry aids and forwards the grid's questions to it, falling back
 * to the start text or "" where a member is empty.
 */
#include "grid/EntryAidsPort.h"

#include <utility>

namespace {
GridEntryAids& Installed()
{
    // Built on first use, so installing works even during static initialisation.
    static GridEntryAids aids;
    return aids;
}
} // namespace

GridEntryAids SetGridEntryAids(GridEntryAids aids)
{
    return std::exchange(Installed(), std::move(aids));
}

std::string PickGridDate(float left, float top, const std::string& text)
{
    return Installed().pickDate ? Installed().pickDate(left, top, text) : text;
}

std::string GridLunarDateText(const QDate& date)
{
    return Installed().lunarDateText ? Installed().lunarDateText(date) : std::string();
}

std::string GridWeekdayChar(const QDate& date)
{
    return Installed().weekdayChar ? Installed().weekdayChar(date) : std::string();
}

/*
 * Keeps one process-wide watch function, null at first, which SetShowingWatch swaps and
 * WatchShowing calls when set.
 */
#include "core/ShowingWatch.h"

#include <utility>

namespace {

ShowingWatch& WatchSlot()
{
    static ShowingWatch watch = nullptr;
    return watch;
}

} // namespace

ShowingWatch SetShowingWatch(ShowingWatch watch)
{
    return std::exchange(WatchSlot(), watch);
}

void WatchShowing(const std::string& text)
{
    if (const ShowingWatch watch = WatchSlot())
        watch(text);
}

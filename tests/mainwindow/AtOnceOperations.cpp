/*
 * Turns random numbers into the text commands a sync peer reads. Next draws the kind of operation
 * by weight and then the rows it touches, using the number of entries the caller gives to keep the
 * rows within the page. The generator is the only state that changes between calls, so a run
 * follows from the seed and the entry counts passed in.
 */
#include "AtOnceOperations.h"

#include "SyncPeer.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int MeetingRows = 20; // rows picked among the first ones
constexpr int MostPasted = 40;

// The order must match the weights in Next, since the index drawn there is used as a Kind.
enum Kind { EditCell, Insert, Delete, Up, Down, Paste, Undo, Redo, Tick, SyncSwitch, Reload, OtherPage };

} // namespace

AtOnceOperations::AtOnceOperations(unsigned seed, int computer, std::vector<int> customers)
    : random_(seed), computer_(computer), customers_(std::move(customers))
{
}

std::string AtOnceOperations::Edit(int operation, int entries)
{
    static const int fields[] = {Summary, Income, Spending};
    const int column = fields[Pick(0, 2)];
    // Operation 460 of computer 3 types "N3_460" or the amount 300460. Amounts of different
    // computers stay apart while operation numbers are below 100000.
    const std::string value = column == Summary ? "N" + std::to_string(computer_) + "_" + std::to_string(operation)
                                                : std::to_string(computer_ * 100000 + operation);
    return "do edit " + std::to_string(column) + " " + std::to_string(Pick(1, std::min(entries, MeetingRows))) + " " +
           value;
}

// `count` rows from `first` on, as far as the page has them.
std::string AtOnceOperations::Rows(const char* command, int first, int count)
{
    std::string text = std::string("do ") + command;
    for (int row = first; row < first + count; ++row)
        text += " " + std::to_string(row);
    return text;
}

std::string AtOnceOperations::Next(int operation, int entries)
{
    // Kinds that need a row, or two for a move, get weight 0 when the page has too few. This also
    // keeps Pick from being called with a low bound above the high one.
    const bool any = entries > 0, two = entries > 1;
    const int meeting = std::min(entries, MeetingRows);
    // The last six kinds need no entry, so even for an empty page the weights are not all zero.
    const std::vector<int> weights = {any ? 45 : 0, any ? 8 : 0, any ? 6 : 0, two ? 5 : 0, two ? 5 : 0, any ? 6 : 0,
                                      6,            4,           8,           2,           2,           2};
    switch (std::discrete_distribution<int>(weights.begin(), weights.end())(random_)) {
    case EditCell: return Edit(operation, entries);
    case Insert: return "do insert " + std::to_string(Pick(1, meeting));
    case Delete: {
        const int first = Pick(1, meeting);
        // At most the rows from `first` to the end: with 5 entries and first 5, one row whatever
        // is drawn.
        return Rows("delete", first, std::min(Pick(1, 3), entries - first + 1));
    }
    case Up: return "do up " + std::to_string(Pick(2, meeting));
    // The last row cannot move down: 20 entries allow rows 1 to 19.
    case Down: return "do down " + std::to_string(Pick(1, std::min(meeting, entries - 1)));
    case Paste: { // copies of a row, each named anew: "N3_460_2" is the second of them
        std::string command = "pasteas " + std::to_string(Pick(1, meeting));
        // The copies are numbered downward, so three of them end in _3, _2 and _1.
        for (int copy = Pick(1, MostPasted); copy > 0; --copy)
            command += " N" + std::to_string(computer_) + "_" + std::to_string(operation) + "_" + std::to_string(copy);
        return command;
    }
    case Undo: return "do undo";
    case Redo: return "do redo";
    case Tick: return "do tick";
    case SyncSwitch: return "syncswitch";
    case Reload: return "do reload";
    default: {
        // 0 stands for all entries and n for the n-th customer, so an empty customer list gives
        // "do showdaily".
        const int page = Pick(0, static_cast<int>(customers_.size()));
        return page == 0 ? "do showdaily" : "do showcustomer " + std::to_string(customers_[static_cast<std::size_t>(page - 1)]);
    }
    }
}

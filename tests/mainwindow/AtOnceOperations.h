#pragma once
// The operations one computer runs, as fast as it can, while others run
// theirs on the same book at the same time (SyncPeersAtOnceTest.cpp): the
// peer's own commands (SyncPeer.h), picked at random with a seed of its own.
// Cell edits make almost half of them (摘要, 收入 or 支出); then inserts,
// deletes of one to three entries, moves up and down, pastes of 1 to 40
// copies of a row, undo, redo, sync ticks, the sync switch, the page read
// again, and now and then a customer's page or back to all entries. Rows
// are picked among the first 20 of the page, where the computers meet.
//
// Every 摘要 typed or pasted is one no other operation gives ("N3_460" is
// typed by the 460th operation of computer 3, "N3_461_2" is the second copy
// its 461st pastes), so a 摘要 other than blank tells one entry wherever
// its contents move.
#include <random>
#include <string>
#include <vector>

class AtOnceOperations {
public:
    // `computer`: 1..; `customers`: the row IDs of the customers whose pages may be shown.
    AtOnceOperations(unsigned seed, int computer, std::vector<int> customers);

    // The next command, as the peer reads it, for a page of `entries` entries.
    std::string Next(int operation, int entries);

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string Edit(int operation, int entries);
    std::string Rows(const char* command, int first, int count);

    std::mt19937 random_;
    int computer_;
    std::vector<int> customers_;
};

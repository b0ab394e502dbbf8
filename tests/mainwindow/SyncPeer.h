#pragma once
// Several computers on one book. The page state is global, so each computer
// is a process of its own: the test program started again as a peer that
// opens the book in a real main window (offscreen) and is stepped over a
// pipe, one command a line, answering one "PEER ..." line. The commands are
// listed at SyncPeerSide::Run in SyncPeer.cpp.
#include <QProcess>

#include <gtest/gtest.h>

#include <string>

// The columns of the daily category the peers type into.
constexpr int Summary = 3, Income = 6, Spending = 7;

class Peer {
public:
    // `name` "A" is the president; any other name logs in as a manager.
    // `busyTimeoutMs`: how long the peer waits for a book another program
    // holds before its write fails busy (0: the program's own timeout).
    Peer(const std::string& book, const char* name, int busyTimeoutMs = 0);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ready() const { return ready_; }

    // Sends one command; returns the peer's answer.
    std::string operator()(const std::string& command);
    // The same in two halves, for peers that run at the same time: the
    // command sent, and later its answer, waited for while the peer prints
    // nothing for up to `waitMs`.
    void Post(const std::string& command);
    std::string Reply(int waitMs = 30000);

    // What the peer printed besides its answers so far.
    const std::string& output() const { return output_; }

    // Ends the peer; true when its own checks passed.
    ::testing::AssertionResult Finish();

private:

    QProcess process_;
    std::string output_;
    bool ready_ = false;
};

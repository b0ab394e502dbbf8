// Four computers on one book of 60 entries at the same time, each a process
// of its own (SyncPeer.h) running its operations as fast as the book lets it
// (AtOnceOperations.h), none waiting for the others: unlike the randomized
// test, whose computers take turns, the writes and reads of one fall
// between those of another as they do on a network. After every operation
// each computer holds its page against the book inside one read of its own
// (PageAgainstBook.h): no entry shown twice, none missing between the
// page's rows where the book's record of content moves vouches for them.
// At the end each screen agrees with its page and the book is whole.
//
// The run is short among the program's tests; JIBU_SYNC_PEERS_AT_ONCE=<n>
// runs n operations on each computer, and JIBU_SYNC_PEERS_SEED=<number>
// another seed (each computer takes the seed plus its number), and
// JIBU_SYNC_PEERS_RANDOM=verbose prints every operation of every computer
// (with the time it ended, in ms, its answer and the page's row IDs). Runs at the
// same time differ with the timing, seed or not.
#include "SyncPeer.h"

#include "EntryCommandsFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/SqlStatement.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr const char* OperationsVariable = "JIBU_SYNC_PEERS_AT_ONCE";
constexpr const char* SeedVariable = "JIBU_SYNC_PEERS_SEED";
constexpr const char* VerboseVariable = "JIBU_SYNC_PEERS_RANDOM"; // "verbose": every operation printed
constexpr int ShortRun = 150;
constexpr int Entries = 60;
// A computer prints every operation it ends; this long without one, it has stopped.
constexpr int SilenceMs = 120000;
const char* const Users[] = {"A", "B", "C", "D"};

int FromEnvironment(const char* variable, int otherwise)
{
    bool given = false;
    const int value = qEnvironmentVariableIntValue(variable, &given);
    return given && value > 0 ? value : otherwise;
}

// The last lines a computer printed: its operations before the end.
std::string Tail(const std::string& output, int lines)
{
    std::size_t at = output.size();
    for (int k = 0; k <= lines && at != std::string::npos && at > 0; ++k)
        at = output.rfind('\n', at - 1);
    return at == std::string::npos ? output : output.substr(at + 1);
}

class SyncPeersAtOnceTest : public EntryCommandsTest {};

TEST_F(SyncPeersAtOnceTest, FourComputersAtOnceShowNoEntryTwiceAndNoneMissing)
{
    const int operations = FromEnvironment(OperationsVariable, ShortRun);
    const unsigned seed = static_cast<unsigned>(FromEnvironment(SeedVariable, 80));
    std::vector<int> ids(Entries);
    std::iota(ids.begin(), ids.end(), 1);
    ReplaceDailyEntries(ids); // customers 1 and 2, every other entry
    std::vector<std::unique_ptr<Peer>> peers;
    for (const char* user : Users) {
        peers.push_back(std::make_unique<Peer>(book.path(), user));
        ASSERT_TRUE(peers.back()->ready()) << user;
    }
    for (std::size_t k = 0; k < peers.size(); ++k)
        peers[k]->Post("atonce " + std::to_string(seed + k) + " " + std::to_string(operations) + " " +
                       std::to_string(k + 1) + " 1 2");
    for (std::size_t k = 0; k < peers.size(); ++k) {
        const std::string reply = peers[k]->Reply(SilenceMs);
        std::cout << "[ at once  ] computer " << k + 1 << ", seed " << seed + k << ": " << reply << std::endl;
        EXPECT_EQ(reply.find("after #"), std::string::npos)
            << "computer " << k + 1 << ": " << reply << "\n" << Tail(peers[k]->output(), 12);
        EXPECT_NE(reply.find(std::to_string(operations) + " operations"), std::string::npos) << reply;
        if (qgetenv(VerboseVariable) == "verbose")
            std::cout << peers[k]->output();
    }
    for (std::size_t k = 0; k < peers.size(); ++k)
        EXPECT_EQ((*peers[k])("check"), "ok") << "computer " << k + 1;
    SqlStatement integrity = TheBookDatabase().Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(integrity.Step());
    EXPECT_EQ(integrity.ColumnText(0), "ok");
    integrity.Reset();
    for (const auto& peer : peers)
        EXPECT_TRUE(peer->Finish());
}

} // namespace

#pragma once
// Two computers on one book: peers A and B, each a process of its own over
// the fixture's book (see SyncPeer.h), ended with their own checks passed.
#include "SyncPeer.h"

#include "EntryCommandsFixture.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

class TwoPeersTest : public EntryCommandsTest {
protected:
    // Entries 11..15 (or the given ones, with the given statuses) on page 0 of both peers.
    void StartPeers(std::initializer_list<int> ids = {11, 12, 13, 14, 15}, std::initializer_list<int> statuses = {})
    {
        ReplaceDailyEntries(ids, statuses);
        OpenPeers();
    }
    // Peers A and B on the book as it stands.
    void OpenPeers()
    {
        a = std::make_unique<Peer>(book.path(), "A");
        b = std::make_unique<Peer>(book.path(), "B");
        ASSERT_TRUE(a->ready());
        ASSERT_TRUE(b->ready());
    }
    void TearDown() override
    {
        EndPeers();
        EntryCommandsTest::TearDown();
    }
    // Both peers end, their own checks passed.
    void EndPeers()
    {
        if (a) {
            EXPECT_TRUE(a->Finish());
        }
        if (b) {
            EXPECT_TRUE(b->Finish());
        }
        a.reset();
        b.reset();
    }
    static std::string Stored(int id, const char* field) { return BookField("1", id, field); }
    // The 摘要 of the book's live daily entries in row ID order, joined by ","
    // (a blank entry shows as "_"): the order every page without a sort shows.
    static std::string LiveOrder()
    {
        Recordset rs = TheBookDatabase().OpenRecordset("select 摘要 from 1 where 状态<200 order by ID");
        std::string order;
        for (; !rs.Eof(); rs.MoveNext()) {
            const std::string summary = rs.Text("摘要");
            order += (order.empty() ? "" : ",") + (summary == " " || summary.empty() ? std::string("_") : summary);
        }
        return order;
    }

    // The rows a peer's page shows, each as "<row ID> <摘要>" (a blank 摘要 as
    // "_"), joined by ",".
    static std::string ShownRows(Peer& peer)
    {
        std::string rows;
        std::istringstream page(peer("page"));
        for (std::string row; std::getline(page, row, ';');) {
            std::istringstream fields(row);
            std::string id, status, summary;
            std::getline(fields, id, '|');
            std::getline(fields, status, '|');
            std::getline(fields, summary, '|');
            rows += (rows.empty() ? "" : ",") + id + " " + (summary == " " || summary.empty() ? "_" : summary);
        }
        return rows;
    }
    // The book's live daily rows that meet `condition`, in `order`, as
    // ShownRows gives a page's: what that page shows when read again.
    static std::string BookRowsWhere(const std::string& condition, const std::string& order = "ID")
    {
        Recordset rs = TheBookDatabase().OpenRecordset("select ID, 摘要 from 1 where 状态<200 and (" + condition +
                                                       ") order by " + order);
        std::string rows;
        for (; !rs.Eof(); rs.MoveNext()) {
            const std::string summary = rs.Text("摘要");
            rows += (rows.empty() ? "" : ",") + rs.Text("ID") + " " +
                    (summary == " " || summary.empty() ? std::string("_") : summary);
        }
        return rows;
    }

    std::unique_ptr<Peer> a, b;
};

// A book knows itself: the identity stored inside it is made once, kept by
// every copy of the same book (an optimisation too) and new for every new
// book (新建, 复制); a book of an older program gets one at its first
// opening, and two computers giving it one at once agree on one.
#include "books/BookOperations.h"
#include "books/CreateBook.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookIdentity.h"
#include "core/storage/BookState.h"
#include "support/FixtureBook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class BookIdentityTest : public ::testing::Test {
protected:
    std::string Beside(const std::string& name) const { return book.folder() + "/" + name; }
    FixtureBook book;
    ScopedMessageRecorder messages;
};

TEST_F(BookIdentityTest, AnOlderBookGetsOneAtItsFirstOpeningAndKeepsIt)
{
    EXPECT_EQ(ReadBookFileIdentity(book.path()), "") << "made before books knew themselves";
    const std::string identity = EnsureBookFileIdentity(book.path());
    EXPECT_EQ(identity.size(), 32u);
    EXPECT_EQ(EnsureBookFileIdentity(book.path()), identity);
    EXPECT_EQ(ReadBookFileIdentity(book.path()), identity);
    EXPECT_EQ(StateOfCopy(book.path(), ReadBookFileStates(book.path())), CopyState::Unchanged);
    EXPECT_EQ(StateOfCopy(book.path(), BookStates{}), CopyState::Other);
    const std::string text = Beside("说明.KX8");
    std::ofstream(fs::u8path(text)) << "not a book";
    EXPECT_EQ(ReadBookFileIdentity(text), "");
}

TEST_F(BookIdentityTest, TwoProgramsGivingOneAtOnceAgree)
{
    int pipes[2][2];
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(::pipe(pipes[i]), 0);
        children[i] = ::fork();
        if (children[i] == 0) {
            const std::string identity = EnsureBookFileIdentity(book.path());
            (void)::write(pipes[i][1], identity.data(), identity.size());
            ::_exit(0);
        }
        ::close(pipes[i][1]);
    }
    std::string told[2];
    for (int i = 0; i < 2; ++i) {
        char buffer[64];
        for (ssize_t got; (got = ::read(pipes[i][0], buffer, sizeof buffer)) > 0;)
            told[i].append(buffer, static_cast<std::size_t>(got));
        ::close(pipes[i][0]);
        ::waitpid(children[i], nullptr, 0);
    }
    EXPECT_EQ(told[0].size(), 32u);
    EXPECT_EQ(told[0], told[1]);
    EXPECT_EQ(ReadBookFileIdentity(book.path()), told[0]);
}

TEST_F(BookIdentityTest, ANewBookAndACopyAreBooksOfTheirOwnAnOptimisedBookStaysItself)
{
    const std::string identity = EnsureBookFileIdentity(book.path());
    const BookStates original = ReadBookFileStates(book.path());
    const std::string made = Beside("新帐本.kx8"), copied = Beside("复制的.kx8");
    ASSERT_TRUE(CreateBook(book.path(), made, NewBookMode::Continuation));
    ASSERT_TRUE(CopyBookFile(book.path(), copied));
    ASSERT_TRUE(OptimizeBookFile(book.path()));
    const std::string madeIdentity = ReadBookFileIdentity(made), copiedIdentity = ReadBookFileIdentity(copied);
    EXPECT_EQ(madeIdentity.size(), 32u);
    EXPECT_EQ(copiedIdentity.size(), 32u);
    EXPECT_NE(madeIdentity, identity);
    EXPECT_NE(copiedIdentity, identity);
    EXPECT_NE(madeIdentity, copiedIdentity);
    EXPECT_EQ(ReadBookFileIdentity(book.path()), identity) << "optimised";
    // A new book and a copy start their states afresh: none of them is a
    // state of the other books. The optimised book is in a state of its own
    // (its deleted entries are gone) and remembers the one it was in.
    for (const std::string& path : {made, copied}) {
        const BookStates states = ReadBookFileStates(path);
        EXPECT_EQ(states.mark.size(), 16u) << path;
        EXPECT_TRUE(states.past.empty()) << path;
        EXPECT_EQ(StateOfCopy(path, original), CopyState::Other) << path;
    }
    const BookStates optimised = ReadBookFileStates(book.path());
    EXPECT_FALSE(original.Had(optimised.mark));
    EXPECT_TRUE(optimised.Had(original.mark));
    // A copy of an older program's book has none either, until it is opened.
    const std::string older = Beside("旧的.kx8"), olderCopy = Beside("旧的副本.kx8");
    fs::copy_file(fs::u8path(made), fs::u8path(older));
    {
        BookDatabase db;
        db.Open(older, FixtureBook::password());
        db.Execute("delete from 配置 where 名称='帐本标识'");
    }
    ASSERT_TRUE(CopyBookFile(older, olderCopy));
    EXPECT_EQ(ReadBookFileIdentity(olderCopy), "");
    // Nothing is left beside the copies.
    for (const auto& entry : fs::directory_iterator(fs::u8path(book.folder())))
        EXPECT_EQ(entry.path().extension().string().size(), 4u) << entry.path();
}

} // namespace

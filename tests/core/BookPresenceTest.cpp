// A program holding a book open is seen by every other; taking a book alone
// waits for nobody and keeps newcomers out.
#include "core/BookPresence.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

TEST(BookPresence, SharedHoldersSeeEachOtherAndExcludeAnExclusiveOne)
{
    QTemporaryDir dir;
    const std::string book = dir.path().toStdString() + "/帐本.kx8";
    std::ofstream(book) << "book";

    BookPresence first, second, alone;
    EXPECT_FALSE(IsBookOpenElsewhere(book));
    ASSERT_TRUE(first.HoldShared(book));
    EXPECT_TRUE(second.HoldShared(book)); // many computers may have a book open
    EXPECT_TRUE(IsBookOpenElsewhere(book));
    EXPECT_FALSE(alone.HoldExclusive(book));
    first.Release();
    EXPECT_FALSE(alone.HoldExclusive(book));
    second.Release();
    EXPECT_FALSE(IsBookOpenElsewhere(book));

    ASSERT_TRUE(alone.HoldExclusive(book));
    EXPECT_FALSE(first.HoldShared(book)); // no one opens it while it is being replaced
    EXPECT_TRUE(IsBookOpenElsewhere(book));

    // Another program sees the hold as well.
    const pid_t child = fork();
    if (child == 0)
        _exit(IsBookOpenElsewhere(book) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    alone.Release();
    EXPECT_TRUE(first.HoldShared(book));
    EXPECT_FALSE(BookPresence().HoldShared(dir.path().toStdString() + "/无此帐本.kx8"));
}

namespace {

// Lock calls as file systems answer them.
int LocksUnsupported(int, struct flock*)
{
    errno = ENOLCK;
    return -1;
}
int HeldByAnother(int, struct flock*)
{
    errno = EAGAIN;
    return -1;
}

} // namespace

// A file system without locks still lets this computer hold the book, and
// tells that others cannot see the hold; a lock held by another is a refusal.
TEST(BookPresence, AFileSystemWithoutLocksHoldsTheBookButSaysLocksDoNotWork)
{
    QTemporaryDir dir;
    const std::string book = dir.path().toStdString() + "/帐本.kx8";
    std::ofstream(book) << "book";
    struct Case {
        const char* name;
        PresenceLockCall call;
        bool held;
        bool locksWork;
    };
    const Case cases[] = {
        {"locks work", nullptr, true, true},
        {"no locks on this file system", LocksUnsupported, true, false},
        {"held by another", HeldByAnother, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PresenceLockCall saved = SetPresenceLockCall(c.call);
        BookPresence presence;
        EXPECT_EQ(presence.HoldShared(book), c.held);
        EXPECT_EQ(presence.Holding(), c.held);
        EXPECT_EQ(presence.LocksWork(), c.locksWork);
        SetPresenceLockCall(saved);
        presence.Release();
        EXPECT_TRUE(presence.LocksWork());
    }
}

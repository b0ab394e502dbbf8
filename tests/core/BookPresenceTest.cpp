// A program holding a book open is seen by every other; taking a book alone
// waits for nobody and keeps newcomers out.
#include "core/BookPresence.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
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

namespace {

// What the program holding a book alone may do between another's open of the
// book and its lock, and then let go: move the book into the trash, or put
// the optimised book in its place.
struct Race {
    std::string book, elsewhere;
    int locks = 0;
};
Race race;

int MovedAwayBeforeTheLock(int fd, struct flock* lock)
{
    if (race.locks++ == 0)
        std::rename(race.book.c_str(), race.elsewhere.c_str());
    return ::fcntl(fd, F_OFD_SETLK, lock);
}

int ReplacedBeforeTheLock(int fd, struct flock* lock)
{
    if (race.locks++ == 0) {
        std::ofstream(race.elsewhere) << "optimised";
        std::rename(race.elsewhere.c_str(), race.book.c_str());
    }
    return ::fcntl(fd, F_OFD_SETLK, lock);
}

} // namespace

// A hold is on the file the path names once the lock is granted: a book moved
// away meanwhile is not held at all (its writes would go to the trash), a
// book replaced meanwhile is held in its new file.
TEST(BookPresence, AHoldIsOnTheFileThePathNamesOnceLocked)
{
    QTemporaryDir dir;
    race.book = dir.path().toStdString() + "/帐本.kx8";
    race.elsewhere = dir.path().toStdString() + "/别处.kx8";

    std::ofstream(race.book) << "book";
    race.locks = 0;
    PresenceLockCall saved = SetPresenceLockCall(MovedAwayBeforeTheLock);
    BookPresence opener;
    EXPECT_FALSE(opener.HoldShared(race.book));
    EXPECT_FALSE(opener.Holding());
    EXPECT_FALSE(IsBookOpenElsewhere(race.elsewhere));
    SetPresenceLockCall(saved);

    std::ofstream(race.book) << "book";
    race.locks = 0;
    saved = SetPresenceLockCall(ReplacedBeforeTheLock);
    EXPECT_TRUE(opener.HoldShared(race.book));
    SetPresenceLockCall(saved);
    EXPECT_EQ(race.locks, 2);
    EXPECT_TRUE(IsBookOpenElsewhere(race.book));
    BookPresence alone;
    EXPECT_FALSE(alone.HoldExclusive(race.book));
}

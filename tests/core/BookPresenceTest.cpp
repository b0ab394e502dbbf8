// A program holding a book open is seen by every other; taking a book alone
// waits for nobody and keeps newcomers out.
#include "core/BookPresence.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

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

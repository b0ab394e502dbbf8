#pragma once
// Checks for operations on a book that must fail with one of the old engine's
// error numbers and leave the book file byte for byte as it was.
#include "core/storage/BookError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>

inline std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One operation that must raise the error `number`.
struct RaisingCase {
    const char* what;
    std::function<void()> action;
    int number;
};

// `action` throws a BookError numbered `number`.
inline ::testing::AssertionResult RaisesBookError(const std::function<void()>& action, int number)
{
    try {
        action();
    } catch (const BookError& e) {
        if (e.number() == number)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "error " << e.number() << " instead of " << number << ": "
                                             << e.description();
    }
    return ::testing::AssertionFailure() << "no error";
}

// Every case raises its own number, and the file at `bookPath` does not change.
inline void ExpectEachRaisesAndTheFileStays(std::span<const RaisingCase> cases, const std::string& bookPath)
{
    const std::string before = FileBytes(bookPath);
    for (const RaisingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(RaisesBookError(c.action, c.number));
    }
    EXPECT_TRUE(FileBytes(bookPath) == before) << "the book file changed";
}

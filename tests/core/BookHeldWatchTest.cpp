// Every test program fails a test that shows a box, an error report or a
// window while the book is held for writing (see support/BookHeldWatch.cpp):
// while it is up, every other computer's write would wait on it.
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Transaction.h"
#include "support/FixtureBook.h"

#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using BookHeldWatchTest = FixtureBookTest;

TEST_F(BookHeldWatchTest, WhatComesUpInsideATransactionFailsTheTestAndAfterItDoesNot)
{
    ScopedMessageRecorder messages;
    QWidget window;
    window.setWindowTitle("窗口");
    {
        Transaction held(TheBookDatabase());
        EXPECT_NONFATAL_FAILURE(ShowMessage("框"), "inside a transaction");
        EXPECT_NONFATAL_FAILURE(出错报告::报告("480", "某处", "某事", "原因"), "inside a transaction");
        EXPECT_NONFATAL_FAILURE(window.show(), "the window 窗口");
    }
    window.hide();
    ShowMessage("框");
    出错报告::报告("480", "某处", "某事", "原因");
    window.show();
    EXPECT_EQ(messages->shown.size(), 2u);
}

} // namespace

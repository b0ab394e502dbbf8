#pragma once
// A write of entries that failed for another reason than a refusal, told to
// the user once the write's transaction has ended (a box up while the book
// is held would hold every other computer's writes with it).
//
// A busy book (another computer held it for writing longer than the busy
// timeout) is told in plain words, not with an error report: nothing was
// stored, and what the user typed stays.
#include <exception>

struct ErrorContext;

inline constexpr const char* BookBusyText =
    "帐本正被另一台电脑占用，你的修改没有保存。\r\n\r\n请稍后再试。";

// Whether the failure is the book being busy (locked by another computer).
bool BookWasBusy(const std::exception& error);

// Tells the user that the book was busy.
void TellBookBusy();

// Tells a failed write: a customer or goods row it would name that the book
// no longer has (ReferenceRowMissing) by its box, a cell its column refuses
// (EntryCellRefused) by its words, a busy book by the text above, anything
// else by the error report with `failure`.
void TellWriteFailure(const std::exception& error, const ErrorContext& failure);

// The answer of 直接保存帐目 to a failed write of entry `row` of the page,
// given once the write's transaction has ended: a refusal told (see
// TakeBookRowAfterRefusal), any other failure as above; an entry with a row
// is then read back from the book.
void AnswerEntryWriteFailure(int row, const std::exception_ptr& failure);

#pragma once
// The counts of table 用户 a login keeps: how often each user logged in and
// when last. The program's own bookkeeping: written without a state mark
// (BookState.h), so a book, or a copy of it, opened only to look at stays in
// the state it was in.

// After a login of the user `userId` on the open book: 登入 grows by one (or
// becomes 1 when empty) and 最后登入 becomes now.
void UpdateLoginStatistics(int userId);

#pragma once
// Messages between the users of a book (table 提醒), and the three members the
// main window exposes for them. Senders and receivers are user names; a message
// to "所有用户" becomes one row per user of the book at the time of writing.
#include <string>

class QWidget;

inline constexpr const char* AllUsers = "所有用户";
inline constexpr const char* SystemSender = "系统";
inline constexpr const char* SystemReceiveDate = "2000-1-1"; // due at once

// Writes a message into the open book (every value bound). Sets ChangedFlag.
// Failures are reported (出错报告, "创建提醒") and swallowed; rows already
// written stay and ChangedFlag is then left as it was. Returns whether every
// row was written.
bool 创建提醒(const std::string& sender, const std::string& receiveDate, const std::string& receiver,
              const std::string& title, const std::string& content);

// Brings the book at CurrentBookPath up to date while no book is open: an old
// 提醒 table (fewer than 8 fields) is made anew (empty), a TEXT 配置.内容
// becomes LONGTEXT. Closes the book again. A book that cannot be opened is
// left alone (the open routine showed why) and the result is false, so that
// the opening ends there. Other failures throw BookError to the calling
// command, which decides (skip on opening, report on a switch).
bool 自动升级提醒数据库();

// Shows every due, unread message of CurrentUserName in the open book in its
// own pop-up (Form23) owned by `owner`, marking each read first (ChangedFlag
// untouched). Due: 接收日期 on or before today (Today(), DateText.h), so a
// date with a time after midnight is due the next day. Throws BookError.
void 查看提醒(QWidget* owner);

// The main window's members for the book's log and messages: thin forwards
// to the books library, so that other windows reach them through the main
// window as they always have.
#include "books/Messages.h"
#include "books/OperationLog.h"
#include "mainwindow/Form1.h"

void Form1::创建日志(const std::string& text) { ::创建日志(text); }

void Form1::创建提醒(const std::string& sender, const std::string& receiveDate, const std::string& receiver,
                    const std::string& title, const std::string& content)
{
    ::创建提醒(sender, receiveDate, receiver, title, content);
}

bool Form1::自动升级提醒数据库() { return ::自动升级提醒数据库(); }

void Form1::查看提醒() { ::查看提醒(this); }

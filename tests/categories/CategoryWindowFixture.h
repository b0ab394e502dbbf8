#pragma once
// The main window offscreen on the fixture book with the category commands
// installed, page 0 (日常收支) shown for the president, message boxes and
// error reports recorded; helpers to open the category and column manager
// and to read the book back.
#include "categories/Form15.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "mainwindow/Form1.h"
#include "support/FixtureBook.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class VList;

class CategoryWindowTest : public FixtureBookTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void LogIn(int userId, const std::string& name, const std::string& role);
    // The manager shown (not modal) with its set-up run.
    std::unique_ptr<Form15> OpenManager();
    static std::vector<std::string> Items(const VList& list);
    // Replaces a box's text by typing, as a user would.
    static void TypeInto(QLineEdit* box, const QString& text);
    // Chooses the column list's item that names `column` (its text after "_").
    static void ChooseColumn(Form15& manager, const std::string& column);
    static void ChooseCategory(Form15& manager, const std::string& name);

    // One value of the book, e.g. Stored("类别", "文本2", "ID=1").
    static std::string Stored(const std::string& table, const std::string& field, const std::string& where);
    static long long Count(const std::string& sql);
    static std::vector<std::string> FieldNames(const std::string& table);

    std::vector<std::string> ErrorTitles() const;

    ScopedMessageRecorder messages;
    std::vector<ErrorReportRecord> errors;
    std::unique_ptr<Form1> window;

private:
    std::string savedAppDir_;
    ErrorReportSink savedSink_;
};

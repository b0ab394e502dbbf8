#pragma once
// The main window offscreen on the fixture book with the category commands
// installed, page 0 (日常收支) shown for the president, message boxes and
// error reports recorded; helpers to open the category and column manager
// and to read the book back.
#include "MainWindowFixture.h"

#include "categories/Form15.h"
#include "categories/Form16.h"
#include "core/ErrorReport.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class VList;

class CategoryWindowTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The manager shown (not modal) with its set-up run.
    std::unique_ptr<Form15> OpenManager();
    static std::vector<std::string> Items(const VList& list);
    // Replaces a box's text by typing, as a user would.
    static void TypeInto(QLineEdit* box, const QString& text);
    // Chooses the column list's item that names `column` (its text after "_").
    static void ChooseColumn(Form15& manager, const std::string& column);
    static void ChooseCategory(Form15& manager, const std::string& name);
    // Picks `type` in the column editor's type list, as a user picks it.
    static void PickType(Form15& manager, const char* type);

    // One value of the book, e.g. Stored("类别", "文本2", "ID=1").
    static std::string Stored(const std::string& table, const std::string& field, const std::string& where);
    static long long Count(const std::string& sql);
    static long long CategoryCount() { return Count("select count(*) from 类别"); }
    static std::vector<std::string> FieldNames(const std::string& table);

    std::vector<std::string> ErrorTitles() const;

    // The next input box gets `answer` typed and confirmed (an empty answer
    // cancels it); `proposed` receives the text it offered.
    static void AnswerInput(const std::string& answer, std::string* proposed = nullptr);
    // Edits a cell of the page on screen in the grid's cell editor and commits it.
    void EditCell(int column, int row, const QString& text);
    // Opens the cell (column, drawn row 1 = the top one) of the page on
    // screen in the grid's cell editor by a click through the window, with
    // changes allowed and the page scrolled to its top; the window is active.
    void ClickCell(int column, int drawnRow);
    // Opens the simple column settings dialog from the settings item `item`
    // of the pop-up menu of column `column` of the page on screen and runs
    // `steps` in it; the dialog is closed afterwards if it is still open.
    void FromColumnMenu(const char* item, int column, std::function<void(Form16&)> steps);
    // Keys as the keyboard sends them: to whatever has the focus.
    void TypeKeys(const QString& text);
    void PressKey(Qt::Key key);
    // The column's number on the page on screen (0 when it has none).
    static int ColumnNumber(const std::string& name);

    std::vector<ErrorReportRecord> errors;

private:
    ErrorReportSink savedSink_;
};

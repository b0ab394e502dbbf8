/*
 * Puts the main window on the fixture book for the category tests, drives it with synthesized
 * clicks and keys, and reads the result back. Errors reported while a test runs collect in
 * `errors` through a sink that SetUp installs and TearDown takes out again. The choosing helpers
 * look an item up by its text and select it by index, while the typing helpers send one key event
 * per character. Stored, Count and FieldNames ask the database itself, so a test compares what was
 * saved and not what a window displays.
 */
#include "CategoryWindowFixture.h"

#include "WindowClicks.h"

#include "categories/CategoryCommandsInstall.h"
#include "categories/ColumnEditorBoxes.h"
#include "controls/VList.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "mainwindow/MainWindowFactory.h"
#include "pages/PageState.h"

#include "controls/Command.h"
#include "controls/VScroll.h"
#include "core/dialogs/InputBox.h"
#include "core_dialogs/DialogDriver.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/ColumnHeaderMouse.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/CellCommit.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

void CategoryWindowTest::SetUp()
{
    MainWindowTest::SetUp();
    // Installed before the window is made, so that errors reported during its construction are
    // recorded too.
    savedSink_ = SetErrorReportSink([this](const ErrorReportRecord& record) { errors.push_back(record); });
    LogIn(Fixture::President, "老板", "总裁");
    window.reset(MakeMainWindow());
    InstallCategoryCommands(*window);
    window->Timer1().stop();
    window->show();
    window->EnterOpenState();
    // A global, cleared last so that a test sees only changes made by its own steps.
    ChangedFlag = false;
}

void CategoryWindowTest::TearDown()
{
    // The window goes while the sink is still in place, so errors from its destruction still reach
    // `errors`. A test may already have reset it; a second reset does nothing.
    window.reset();
    ChangedFlag = false;
    SetErrorReportSink(savedSink_);
    MainWindowTest::TearDown();
}

// The caller owns the manager and must let it go before TearDown destroys the window it was built
// on; a local in the test body does.
std::unique_ptr<Form15> CategoryWindowTest::OpenManager()
{
    auto manager = std::make_unique<Form15>(window.get());
    manager->show();
    manager->SetUp();
    return manager;
}

std::vector<std::string> CategoryWindowTest::Items(const VList& list)
{
    // An item's place in the result is its list index, which ChooseColumn and ChooseCategory rely
    // on.
    std::vector<std::string> items;
    for (int i = 0; i < list.ListCount(); ++i)
        items.push_back(list.List(i).toStdString());
    return items;
}

void CategoryWindowTest::TypeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    // With everything selected, the first character replaces the old text. An empty `text` sends
    // no key and leaves the old text standing.
    box->selectAll();
    // Key by key, with the character each key gives (also those an input method gives).
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void CategoryWindowTest::ChooseColumn(Form15& manager, const std::string& column)
{
    const std::vector<std::string> items = Items(*manager.VList2());
    // Only the first "_" splits an item: "5_单价" gives "单价", and a name with a "_" of its own stays
    // whole.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].substr(items[i].find('_') + 1) == column) {
            manager.VList2()->SetListIndex(static_cast<int>(i));
            return;
        }
    // Not fatal: the test goes on with the selection it had.
    ADD_FAILURE() << "no column " << column;
}

void CategoryWindowTest::ChooseCategory(Form15& manager, const std::string& name)
{
    const std::vector<std::string> items = Items(*manager.VList1());
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == name) {
            manager.VList1()->SetListIndex(static_cast<int>(i));
            return;
        }
    ADD_FAILURE() << "no category " << name;
}

void CategoryWindowTest::PickType(Form15& manager, const char* type)
{
    QComboBox* types = manager.Frame2()->Combo1(1);
    types->setCurrentIndex(types->findText(QString::fromUtf8(type)));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so it is
    // emitted here.
    emit types->activated(types->currentIndex());
}

std::string CategoryWindowTest::Stored(const std::string& table, const std::string& field, const std::string& where)
{
    Recordset rs = TheBookDatabase().OpenRecordset("select [" + field + "] from [" + table + "] where " + where);
    return rs.Eof() ? std::string("<none>") : rs.Field(0).ToText();
}

long long CategoryWindowTest::Count(const std::string& sql)
{
    // The query must give a row, as count(*) does even on an empty table, because Eof is not
    // checked.
    Recordset rs = TheBookDatabase().OpenRecordset(sql);
    return rs.Field(0).ToInteger();
}

std::vector<std::string> CategoryWindowTest::FieldNames(const std::string& table)
{
    std::vector<std::string> names;
    // Each entry joins name and type, so comparing two lists shows a retyped or moved field as
    // well as an added or deleted one.
    for (const FieldDef& field : TheBookDatabase().GetTableDef(table).fields)
        names.push_back(field.name + " " + (field.type.counter ? std::string("COUNTER") : DeclaredTypeWord(field.type)));
    return names;
}

std::vector<std::string> CategoryWindowTest::ErrorTitles() const
{
    std::vector<std::string> titles;
    for (const ErrorReportRecord& record : errors)
        titles.push_back(record.context.title);
    return titles;
}

void CategoryWindowTest::AnswerInput(const std::string& answer, std::string* proposed)
{
    // Call this before the step that opens the box. `answer` is copied into the handler, but
    // `proposed` is kept as a pointer and must live until the box has been shown.
    WhenShown<InputBox>([answer, proposed](InputBox& box) {
        if (proposed)
            *proposed = box.textBox()->toPlainText().toStdString();
        box.textBox()->selectAll();
        box.textBox()->insertPlainText(QString::fromStdString(answer));
        if (answer.empty())
            ClickOn(box.cancelButton());
        else
            ClickOn(box.okButton());
    });
}

void CategoryWindowTest::EditCell(int column, int row, const QString& text)
{
    window->Commands().SetChecked("帐目允许修改", true);
    PageEditing& editing = *PageEditingOf(*window);
    // Scrolled to the top, so that `row` does not depend on where an earlier step left the page.
    window->VScroll1()->SetValue(0);
    int at = column;
    editing.模拟按下(at, row);
    editing.Editor().Text1->SetText(QString());
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editing.Editor().Text1, &press);
    }
    保存帐条();
}

void CategoryWindowTest::ClickCell(int column, int drawnRow)
{
    window->Commands().SetChecked("帐目允许修改", true);
    window->VScroll1()->SetValue(0);
    window->activateWindow();
    // Without an active window Qt has no focus widget, and a later TypeKeys would miss the editor.
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, column, drawnRow));
    ASSERT_TRUE(PageEditingOf(*window)->Editor().IsOpen());
}

void CategoryWindowTest::FromColumnMenu(const char* item, int column, std::function<void(Form16&)> steps)
{
    // Stands in for the header click that would tell the menu which column it is for.
    PageEditingOf(*window)->ColumnHeader().SetColumnMenuTag(std::to_string(column));
    bool ran = false;
    // The handler refers to locals of this call, so it has to run before Run returns; the check on
    // `ran` confirms that it did.
    WhenShown<Form16>([&](Form16& dialog) {
        steps(dialog);
        ran = true;
        if (dialog.isVisible())
            dialog.close();
    });
    window->Commands().Run(item);
    EXPECT_TRUE(ran);
}

void CategoryWindowTest::TypeKeys(const QString& text)
{
    // Looked up once, so the whole text goes to one widget even if a key moves the focus; PressKey
    // looks again at each call.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void CategoryWindowTest::PressKey(Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(focus, key);
}

int CategoryWindowTest::ColumnNumber(const std::string& name)
{
    // Columns count from 1, which leaves 0 free for "none". Numbers shift with deletions: once 客户
    // at 3 is gone, 数量 moves from 5 to 4.
    for (int k = 1; k <= ColumnCount(); ++k)
        if (ColumnAttributes[static_cast<std::size_t>(k)].栏目名 == name)
            return k;
    return 0;
}

/*
 * Runs the page view and its in-place editing in a small offscreen window. The page engine reaches
 * them through the port, the editing reaches the scroll values through its host callbacks, and
 * both work on the same numbers in port. The input helpers send real Qt events to the grid box or
 * to the editor's text box, so a test goes through the same handlers as a user. Rows added to the
 * book appear on the page only after Reload.
 */
#include "EditingPage.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/RoleToken.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Transaction.h"
#include "grid/CellTextBox.h"
#include "grid/GridGeometry.h"
#include "grid/RowSelection.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

// Without an editing attached the port answers with empty text, and the view's calls below
// likewise do nothing without a view.
std::string EditingWindowPort::CellEditorText() { return editing ? editing->CellEditorText() : std::string(); }
std::string EditingWindowPort::CellEditorTag() { return editing ? editing->CellEditorTag() : std::string(); }
void EditingWindowPort::CloseCellEditor()
{
    if (editing)
        editing->CloseCellEditor();
}
int EditingWindowPort::VisibleRowCount() { return view ? view->VisibleRowCount : 0; }
// Only stores the numbers; drawing is left to RedrawRows, unlike the editing host's
// setVerticalValue, which draws at once.
void EditingWindowPort::SetVerticalScroll(bool, int maximum, int value)
{
    verticalMaximum = maximum;
    verticalValue = value;
}
void EditingWindowPort::RedrawColumnStrip()
{
    if (view)
        view->显示栏目();
}
void EditingWindowPort::RedrawRows()
{
    if (view)
        view->显示();
}

void EditingPageTest::SetUp()
{
    DailyPageTest::SetUp();
    // These are globals that an earlier test may have left changed.
    ClearRecordedErrorReports();
    ShowCustomerNumbers = false;
    ShowGoodsNumbers = false;
    ChangedFlag = false;
    SelectionAnchor = 0;
    WheelTarget = 0;

    window.resize(760, 460);
    pageArea = new QWidget(&window);
    pageArea->setGeometry(0, 30, 700, 400);
    view = std::make_unique<PageView>(pageArea);
    view->host.verticalValue = [this] { return port.verticalValue; };
    view->host.horizontalValue = [this] { return horizontalValue; };
    view->host.horizontalBarWidth = [] { return 645; };
    view->host.clientSize = [this] { return window.size(); };
    view->host.showHint = [this](const std::string& text) { hint = text; };
    view->Place(700, 400);

    editing = std::make_unique<PageEditing>(*view, &window);
    editing->host.verticalMaximum = [this] { return port.verticalMaximum; };
    editing->host.setVerticalValue = [this](int value) {
        port.verticalValue = value;
        view->显示();
    };
    editing->host.horizontalMaximum = [this] { return horizontalMaximum; };
    // Scrolling sideways slides the whole grid box and keeps its y; the rows are already painted
    // on it, so only the column strip is drawn again.
    editing->host.setHorizontalValue = [this](int value) {
        horizontalValue = value;
        view->Picture6->move(GridLeft(value), view->Picture6->y());
        view->显示栏目();
    };
    editing->host.pageArea = [this] { return pageArea->geometry(); };
    editing->host.runCommand = [this](const std::string& name) { commandsRun.push_back(name); };
    editing->host.commandEnabled = [](const std::string&) { return true; };
    // The date cell's picker answers at once, through the aids the program installs.
    previousAids = SetGridEntryAids({});
    // The empty set above was put in just to get the installed aids back; this copy differs from
    // them in pickDate alone.
    GridEntryAids aids = previousAids;
    aids.pickDate = [](float, float, const std::string&) { return std::string("2024-02-02"); };
    SetGridEntryAids(aids);
    port.view = view.get();
    port.editing = editing.get();
    previousPort = SetEditPort(&port);

    window.show();
    // Qt gives keyboard focus only within the active window, which the editor needs to take keys.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(读取栏目属性());
    Reload();
    ASSERT_EQ(EntryCount(), 7);
}

void EditingPageTest::TearDown()
{
    // The port is taken out first because it holds plain pointers to the view and the editing,
    // which dangle after the resets. The editing goes before the view it refers to.
    SetEditPort(previousPort);
    SetGridEntryAids(previousAids);
    editing.reset();
    view.reset();
    SelectionAnchor = 0;
    DailyPageTest::TearDown();
}

void EditingPageTest::Reload()
{
    // Set on every load, so a test that changed the filter still gets the whole page back.
    CurrentFilter = "全部的帐目";
    加载帐目();
    port.verticalValue = 0; // the loader scrolls to the end: tests start at the top
    view->帐目总宽设置();
    view->显示栏目();
    view->显示();
}

void EditingPageTest::AddBookRows(int count)
{
    // One transaction commits all rows together. AddBookRows(2) adds 行1 with 收入 1 and 行2 with 收入
    // 2.
    Transaction together;
    for (int i = 1; i <= count; ++i)
        TheBookDatabase().Execute("INSERT INTO [1] (状态,日期,摘要,收入) VALUES (0,'2024-01-20 00:00:00',?,?)",
                                  {"行" + std::to_string(i), i});
    together.Commit();
}

EntryRecord& EditingPageTest::Row(int r) { return PageEntries.at(static_cast<std::size_t>(r)); }

// RowBottoms starts with the top edge of the first row, so it holds one element more than there
// are rows.
int EditingPageTest::DrawnRows() const { return static_cast<int>(view->RowBottoms.size()) - 1; }

QPoint EditingPageTest::CellPoint(int column, int drawnRow) const
{
    // Each shown column before the wanted one takes its width plus one character; hidden ones take
    // nothing. At 6 pixels a character, column 4 gives 4 + 11 * 6 + 21 * 6 = 196, and the point
    // lies at x 199. The row's top is the bottom of the row before it, so drawn row 1 uses element
    // 0.
    int x = 4;
    for (int k = 2; k < column; ++k)
        if (ColumnAttributes[static_cast<std::size_t>(k)].显示字数 > 0)
            x += (ColumnAttributes[static_cast<std::size_t>(k)].显示字数 + 1) * CharWidth;
    return {x + 3, view->RowBottoms.at(static_cast<std::size_t>(drawnRow - 1)) + 5};
}

void EditingPageTest::Click(const QPoint& at, Qt::MouseButton button, QPoint aside)
{
    // Both events go to the grid box; a non-zero aside releases the button elsewhere than it was
    // pressed.
    QTest::mousePress(view->Picture6, button, Qt::NoModifier, at);
    QTest::mouseRelease(view->Picture6, button, Qt::NoModifier, at + aside);
}

void EditingPageTest::TypeKeys(const QString& text)
{
    for (QChar c : text) {
        // The key code is 0, so the editor can tell the character only from the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editing->Editor().Text1, &press);
    }
}

void EditingPageTest::CommitByInputMethod(const QString& text)
{
    // The text arrives whole in one event, with no key press before it.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(editing->Editor().Text1, &event);
}

void EditingPageTest::Key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(editing->Editor().Text1, static_cast<Qt::Key>(key), modifiers);
}

std::string EditingPageTest::EditorText() const { return editing->CellEditorText(); }

void EditingPageTest::SetEditorText(const QString& text)
{
    editing->Editor().Text1->SetText(text);
    // Leaves the whole text selected, so the next key acts on the selection and not at a caret.
    editing->Editor().Text1->SelectAll();
}

/*
 * Runs find, single replace and replace all for the page on screen, keeping no search position of
 * its own. The position lives in the cell editor: FindNext starts from the editor's cell and
 * selection, and ShowHit opens the editor on the hit and selects it. Replace then writes over that
 * selection in the editor's box only, leaving the storing to the cell's commit. ReplaceAll works
 * on the page itself, so it has the open cell committed before it starts.
 */
#include "entryaids/Form19.h"

#include "books/WindowParts.h"
#include "controls/Command.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/BusyPointer.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "entryaids/FindReplace.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "mainwindow/EntryCommandSupport.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/ArrivingCellValues.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/PageState.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <exception>

namespace {

QComboBox* PlaceCombo(QWidget* parent, int left, int top, int width, int height)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // Qt would otherwise add typed text to the list on Enter. The history is kept by TakeText
    // alone, which also sets its order.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(TwipsRect(left, top, width, height));
    return box;
}

QCheckBox* PlaceCheck(QWidget* parent, const char* text, int left, int top, int width, int height)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setGeometry(TwipsRect(left, top, width, height));
    return box;
}

// The wait pointer for one command, after one round of pending events.
struct CommandBusy {
    // User input stays queued during this round, so a waiting click or key cannot start a second
    // command inside the first. The pointer member is constructed before this body runs.
    CommandBusy() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
    BusyPointer pointer;
};

// Whether the cell the editor stands on takes the editor's text once
// replaced, by its column's check of a value; a refusal is told, naming the
// column, and the editor keeps its text. The commit takes the text as the
// check does.
bool TakesReplacedText(const std::string& tag, const QString& replaced)
{
    const std::optional<CellAddress> cell = ParseCellAddress(tag);
    // A tag that names no entry of the page, or a column before 2, has no column check to ask, so
    // the text is let through.
    if (!cell || cell->row < 1 || cell->row > EntryCount() || cell->column < 2 || cell->column > ColumnCount())
        return true;
    // Only the yes or no is used. Replace puts its own text into the box, not this copy.
    std::string value = replaced.toStdString();
    return TakeValueForCell(ColumnAttributes[static_cast<std::size_t>(cell->column)], value,
                            PageEntries[static_cast<std::size_t>(cell->row)].Cells[cell->column]);
}

} // namespace

Form19::Form19(Form1& owner) : QDialog(&owner), owner_(owner)
{
    setWindowTitle("查找与替换");
    // The note's four lines at this font end clear of the window's bottom edge
    // and of the buttons right of them.
    MakeFixedDialog(*this, 4380, 2460);
    Label2 = PlaceLabel(this, "查找内容\r\n\r\n替换为", 720, 120, 825, 720);
    Combo1 = PlaceCombo(this, 1560, 60, 2565, 300);
    Combo2 = PlaceCombo(this, 1560, 420, 2565, 300);
    Check1[0] = PlaceCheck(this, "全字区配", 240, 870, 1845, 255);
    Check1[1] = PlaceCheck(this, "区分大小写", 225, 1170, 1845, 255);
    Command1 = PlaceButton(this, "查找下一个", 2910, 945, 1215, 315, [this] { FindNext(); });
    Command2 = PlaceButton(this, "替换", 2910, 1425, 1215, 315, [this] { Replace(); });
    Command3 = PlaceButton(this, "替换全部", 2895, 1890, 1215, 315, [this] { ReplaceAll(); });
    HelpButton = PlaceButton(this, "帮助", 1875, 1890, 885, 315, [] { ShowHelp("czth"); });
    HelpButton->setToolTip(HelpTip);
    Label1 = PlaceLabel(this, "在当前编辑的帐目中查找指定内容，并且可以用其他内容替换他。", 225, 1485, 1590, 870,
                        QColor(0, 0, 192));
    Timer1 = FirstTick(this, 100, [this] {
        SetTopmost(this, AlwaysOnTop);
        Combo1->setFocus();
    });
}

void Form19::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window: its boxes and histories stay for the next showing.
    event->ignore();
    hide();
}

// The boxes are passed by position, so their order must stay that of the fields in FindOptions.
FindOptions Form19::Options() const { return {Check1[0]->isChecked(), Check1[1]->isChecked()}; }

// Moves the text to the top of the box's history, while an empty text is returned without being
// recorded. Typing "abc" over a list of "Abc", "x" leaves "abc", "x", in the spelling typed last.
QString Form19::TakeText(QComboBox* box)
{
    // Read before the list is touched, since removing the current item changes the edit text too.
    const QString text = box->currentText();
    if (text.isEmpty())
        return text;
    const int known = box->findText(text, Qt::MatchFixedString); // ignoring case, as the list's own search
    if (known >= 0)
        box->removeItem(known);
    box->insertItem(0, text);
    box->setCurrentIndex(0);
    box->setEditText(text);
    return text;
}

void Form19::ShowHit(int row, int column, int position, int length)
{
    PageEditing* editing = PageEditingOf(owner_);
    if (!editing)
        return;
    // Leaves a row above the hit where there is one: row 10 asks for scroll value 8, rows 1 and 2
    // for 0. The press below counts rows from the scroll bar's actual value, so with the bar at 8
    // row 10 is pressed as row 2.
    owner_.ScrollRows(row <= 2 ? 0 : row - 2);
    int c = column;
    editing->模拟按下(c, row - owner_.VScroll1()->value());
    CellTextBox* box = editing->Editor().Text1;
    QTextCursor cursor = box->textCursor();
    // Both ends are held within the box's text, as QTextCursor ignores a position past the end.
    // Position 5 with length 3 in a text of 6 characters selects just the last one. An empty find
    // text has length 0 and leaves only a caret, which Replace turns away.
    cursor.setPosition(std::min(position, static_cast<int>(box->Text().size())));
    cursor.setPosition(std::min(position + length, static_cast<int>(box->Text().size())), QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

void Form19::FindNext()
{
    CommandBusy busy;
    try {
        // With no open editor, or a tag that is no cell address, the defaults stand: row 1, column
        // 2, no editor open.
        FindStart start;
        if (PageEditing* editing = PageEditingOf(owner_); editing && editing->Editor().IsOpen()) {
            if (const auto cell = ParseCellAddress(editing->Editor().Tag)) {
                start = {true, cell->row, cell->column, editing->Editor().Text1->textCursor().selectionStart()};
            }
        }
        const FindOptions options = Options();
        const QString find = TakeText(Combo1);
        const std::optional<FindHit> hit = FindNextHit(start, find, options);
        if (!hit) {
            ShowMessage("已查找完指定范围。", "完成", MessageIcon::Warning);
            return;
        }
        ShowHit(hit->row, hit->column, hit->position, static_cast<int>(find.size()));
    } catch (const std::exception& error) {
        出错报告::报告(ErrorContext{"480", "Form19.Command1_Click", "查找"}, error.what());
    }
}

void Form19::Replace()
{
    const QString replacement = TakeText(Combo2);
    PageEditing* editing = PageEditingOf(owner_);
    if (!editing || !editing->Editor().IsOpen() || editing->Editor().Tag.empty()) {
        ShowMessage("还没有开始查找", ProgramTitle, MessageIcon::Warning);
        return;
    }
    if (editing->Editor().IsLocked()) {
        ShowMessage("帐目不允许修改", ProgramTitle, MessageIcon::Warning);
        return;
    }
    CellTextBox* box = editing->Editor().Text1;
    QTextCursor cursor = box->textCursor();
    if (!cursor.hasSelection()) {
        ShowMessage("没有查到的的选取替换内容", ProgramTitle, MessageIcon::Warning);
        return;
    }
    const int start = cursor.selectionStart();
    const QString text = box->Text();
    // The selection is replaced as it stands, whoever made it. In "abcabc" with the first three
    // characters selected, "xy" gives "xyabc" and the caret goes to 2. No selection remains, so
    // pressing 替换 again needs a new hit or selection first.
    const QString replaced = text.left(start) + replacement + text.mid(cursor.selectionEnd());
    // Asked before the box is touched, so a refused text leaves content and selection in place.
    if (!TakesReplacedText(editing->Editor().Tag, replaced))
        return;
    // The same text again leaves the editor untyped, so its commit writes nothing.
    if (replaced != text)
        box->SetText(replaced);
    cursor = box->textCursor();
    cursor.setPosition(start + static_cast<int>(replacement.size()));
    box->setTextCursor(cursor);
}

void Form19::ReplaceAll()
{
    if (!owner_.AllowModificationChecked()) {
        ShowAllowModificationRefusal();
        return;
    }
    // The open cell first: a refused commit stops the replacement with the
    // typed text in view, before it writes over a page read again.
    if (!OpenCellCommitted())
        return;
    // Declared outside the block so that the wait pointer ends with the block, before the report
    // is shown.
    std::optional<ReplaceAllCounts> counts;
    {
        CommandBusy busy;
        const FindOptions options = Options();
        const QString replacement = TakeText(Combo2);
        const QString find = TakeText(Combo1);
        // This comparison respects case whatever the check box says, so replacing "abc" by "ABC"
        // goes ahead.
        if (find == replacement) {
            ShowHint("查找的内容与替代的内容相同，\r\n\r\n这是无效的。");
            return;
        }
        // The leading :: picks the function of FindReplace.h; the plain name would find this
        // member, which takes no arguments.
        counts = ::ReplaceAll(find, replacement, options);
    }
    // The failure has already been reported and the page is as it was, so there is nothing to tell
    // or redraw.
    if (!counts)
        return;
    ShowMessage(ReplaceAllReport(*counts), "完成", MessageIcon::Warning);
    if (counts->replaced > 0) {
        EditPort().RedrawColumnStrip();
        EditPort().RedrawRows();
    }
}

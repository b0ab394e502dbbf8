/*
 * Runs the window in which the current user lists, adds, changes and deletes the messages they
 * sent, kept in the table 提醒. The window is either browsing, with the list and its buttons
 * enabled, or editing, with the panel shown and the list disabled; Browsing switches between the
 * two. editedId_ carries the choice between adding and replacing from the button that opened the
 * panel to SaveClicked. After a save or delete, 加载 reads the list anew from the book.
 */
#include "books/Form11.h"

#include "books/ListPrintAdapter.h"
#include "books/Messages.h"
#include "books/ReceiveDatePicker.h"
#include "books/UserAdmin.h"
#include "books/WindowParts.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/ScopedWindows.h"
#include "core/TrimBlanks.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/Recordset.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* DatePrefix = "接收消息的日期："; // 8 characters: the date starts at the 9th
constexpr int TitleLimit = 25;
constexpr int ContentLimit = 100;

void NoSelection(const char* action)
{
    ShowMessage(std::string("请先选则一条消息。") + CrLf + CrLf + "然后，才能" + action, "出错", MessageIcon::Warning);
}

} // namespace

Form11* Form11::ShowMessageManager(QWidget* owner)
{
    // QPointer becomes null when the closed window is deleted, so the next call creates a new one.
    // While a window exists it is only brought forward, and `owner` has no effect.
    static QPointer<Form11> shown;
    if (!shown) {
        shown = new Form11(owner);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        // Its list and its 删除/修改 act on the rows of this book for this user only.
        RegisterScopedWindow(shown, WindowScope::Book);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

Form11::Form11(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("提醒管理(发送一条消息给某个用户，在其登入后就能看到)"));
    setFixedSize(471, 327);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(MakeControlFont(9, "宋体"));
    BuildControls();
    BuildPanel();

    // The first load waits for the timer's tick instead of running in the constructor, so a window
    // just constructed still has an empty list.
    timerOk_ = FirstTick(this, 100, [this] {
        SetTopmost(this, AlwaysOnTop);
        加载();
    });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
}

void Form11::BuildControls()
{
    listView2_ = new ListView(this);
    listView2_->setObjectName(QStringLiteral("ListView2"));
    listView2_->setGeometry(TwipsRect(60, 90, 6915, 3765));
    listView2_->Set显示图标(false);
    listView2_->Set显示网格(false);
    // The receive date is a day, the send date a day and a time of day.
    const std::pair<const char*, int> columns[] = {{"标题", 70}, {"接收用户", 60}, {"接收日期", 65},
                                                   {"已读", 30}, {"内容", 100},    {"发送日期", 120}};
    // The order of the columns is a contract: 加载 fills the cells in this order, and the handlers
    // read them by number, 0 for 标题, 1 for 接收用户, 2 for 接收日期 and 4 for 内容.
    for (const auto& [name, width] : columns)
        listView2_->IA_增加列表头(name, 0, 0, width);

    help_ = PlaceButton(this, "帮助", 720, 3930, 885, 330, [] { ShowHelp("tx"); });
    help_->setToolTip(Q(HelpTip));
    command7_ = PlaceButton(this, "打印", 1920, 3930, 915, 345, [this] { PrintClicked(); });
    // Asked once, while the window is built; a later change of the port does not reach this
    // button. Browsing leaves it alone too.
    command7_->SetEnabled(PrintPort().CanPrint());
    command2_ = PlaceButton(this, "新增", 3180, 3930, 900, 345, [this] { AddClicked(); });
    command3_ = PlaceButton(this, "删除", 4485, 3930, 900, 345, [this] { DeleteClicked(); });
    command1_ = PlaceButton(this, "修改", 5850, 3930, 900, 345, [this] { ModifyClicked(); });
    PlaceLabel(this, "原理：用户之间互相发送短信。或系统发现了问题将问题发送给所有用户。", 165, 4365, 6690, 270);
    PlaceLabel(this, "自己只能管自己发送给别人的提醒，当用户登入后看到此条，将会自动删除。", 180, 4650, 6690, 270);
}

void Form11::BuildPanel()
{
    frame1_ = new QGroupBox(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    // Below the list's header, so that the caption does not run into its titles.
    frame1_->setGeometry(TwipsRect(1425, 420, 4080, 3480));
    frame1_->setAutoFillBackground(true);

    PlaceLabel(frame1_, "接收消息的用户：", 150, 360, 1650, 285);
    combo1_ = new QComboBox(frame1_);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setGeometry(TwipsRect(1650, 300, 2235, 315));
    // The entry for all users must stay at index 0, where 加载 and ModifyClicked expect it.
    combo1_->addItem(QString::fromUtf8(AllUsers));
    // The label is also the store of the chosen date, which receiveDate cuts out of its text
    // again.
    dateLabel_ = PlaceLabel(frame1_, std::string(DatePrefix) + "2006-01-01", 120, 810, 3390, 285);
    dateLabel_->setObjectName(QStringLiteral("Label1_1"));
    command4_ = PlaceButton(frame1_, "修改", 3255, 765, 570, 315, [this] { PickDate(); });
    PlaceLabel(frame1_, "消息标题", 135, 1245, 3390, 285);

    text1_ = new QLineEdit(QStringLiteral("最多25个字"), frame1_);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(TwipsRect(945, 1200, 2730, 300));
    text1_->setMaxLength(TitleLimit);
    text1_->setToolTip(QStringLiteral("最多25个字"));
    text2_ = new QPlainTextEdit(QStringLiteral("最多100个字"), frame1_);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setGeometry(TwipsRect(150, 1620, 3780, 1365));
    text2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text2_->setToolTip(QStringLiteral("最多100个字"));
    // QPlainTextEdit has no length limit of its own, so longer text is cut here. setPlainText
    // fires textChanged once more, but the text then has exactly 100 characters, fails the test
    // and ends the recursion: pasting 130 characters leaves the first 100.
    connect(text2_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = text2_->toPlainText();
        if (text.size() > ContentLimit)
            text2_->setPlainText(text.left(ContentLimit));
    });

    command5_ = PlaceButton(frame1_, "完成", 1335, 3045, 1005, 345, [this] { SaveClicked(); });
    command6_ = PlaceButton(frame1_, "取消", 2730, 3045, 975, 345, [this] { ClosePanel(); });
    frame1_->hide();
}

void Form11::加载()
{
    // Emptied and given its first entry outside the try block, so the entry for all users is there
    // even when reading the names fails.
    combo1_->clear();
    combo1_->addItem(QString::fromUtf8(AllUsers));
    listView2_->C_清除列表();
    try {
        for (const std::string& name : ReadUserNames())
            combo1_->addItem(Q(name));
        combo1_->setCurrentIndex(0);
        // The filter on the sender is what limits the window to the user's own messages, since
        // changing and deleting work only on rows loaded here.
        Recordset sent = TheBookDatabase().OpenRecordset("select * from 提醒 where 发送用户=?",
                                                         {FieldValue(CurrentUserName)});
        for (; !sent.Eof(); sent.MoveNext()) {
            const bool read = sent.Field("已读").ToInteger() != 0;
            // One string holds all six cells, parted by "\r" in the order of the headers. The
            // message's ID goes along as the row's key, by which ModifyClicked and DeleteClicked
            // later find the record.
            listView2_->A_增加列表(sent.Text("标题") + "\r" + sent.Text("接收用户") + "\r" + sent.Text("接收日期") +
                                       "\r" + (read ? "是" : "否") + "\r" + sent.Text("内容") + "\r" +
                                       sent.Text("发送日期"),
                                   -1, false, kNoColour, kNoColour, int(sent.Field("ID").ToInteger()));
        }
    } catch (const BookError& failure) {
        // Rows added before the failure stay in the list.
        出错报告::报告("480", "Form11加载", "加载提醒管理", failure.what());
    }
}

// Keeps the panel and the controls behind it opposite: with the panel open, no other message can
// be selected, added or deleted, so editedId_ stays true to what the panel shows.
void Form11::Browsing(bool on)
{
    command1_->SetEnabled(on);
    command2_->SetEnabled(on);
    command3_->SetEnabled(on);
    listView2_->SetEnabled(on);
    frame1_->setVisible(!on);
}

void Form11::OpenPanel(const char* caption)
{
    frame1_->setTitle(QString::fromUtf8(caption));
    Browsing(false);
    // The panel and the list are siblings that overlap, so it must be raised to lie on top.
    frame1_->raise();
    text1_->setFocus();
}

void Form11::AddClicked()
{
    // 0 makes Write insert without deleting anything. The fields are not reset here, so the panel
    // opens with what it last held.
    editedId_ = 0;
    OpenPanel("新增消息");
}

void Form11::ModifyClicked()
{
    const int row = listView2_->X_选中();
    // A negative row means that nothing is selected.
    if (row < 0) {
        NoSelection("修改");
        return;
    }
    const QString receiver = Q(listView2_->L_列表(row, 1));
    // Index 0 stands if the stored receiver is not among the entries. The search can therefore
    // start at 1.
    combo1_->setCurrentIndex(0);
    for (int i = 1; i < combo1_->count(); ++i)
        if (combo1_->itemText(i) == receiver) {
            combo1_->setCurrentIndex(i);
            break;
        }
    text1_->setText(Q(listView2_->L_列表(row, 0)));
    dateLabel_->setText(Q(DatePrefix + listView2_->L_列表(row, 2)));
    text2_->setPlainText(Q(listView2_->L_列表(row, 4)));
    // Remembers the database ID, not the row number, so Write can delete the old record whatever
    // the list shows by then.
    editedId_ = listView2_->Key(row);
    OpenPanel("修改消息");
}

// The prefix, its colon included, is eight characters long, so "接收消息的日期：2006-01-01" gives
// "2006-01-01". Whoever changes DatePrefix must change the 8 as well.
std::string Form11::receiveDate() const { return dateLabel_->text().mid(8).toStdString(); }

void Form11::PickDate()
{
    const QPoint place = mapToGlobal(QPoint(0, 0)) + command4_->pos();
    const std::string date = PickReceiveDate(float(place.x() * 15), float(place.y() * 15), receiveDate());
    // The prefix is put back before the date, because receiveDate counts on it.
    dateLabel_->setText(Q(DatePrefix + date));
}

bool Form11::Refuse(const std::string& text, QWidget* focus)
{
    ShowMessage(text, ProgramTitle, MessageIcon::Error);
    focus->setFocus();
    return true;
}

// Writes the panel's message; a replaced message goes only once its new rows
// are written, so a failed write keeps it.
bool Form11::Write(int replacedId)
{
    // On false nothing has been deleted, and the panel stays open with the user's text.
    if (!创建提醒(CurrentUserName, receiveDate(), combo1_->currentText().toStdString(), text1_->text().toStdString(),
                  text2_->toPlainText().toStdString()))
        return false;
    if (replacedId == 0)
        return true;
    try {
        TheBookDatabase().Execute("Delete from 提醒 where id=?", {FieldValue(replacedId)});
    } catch (const BookError& failure) {
        // A failed delete is reported but still counts as written: the new message exists, and the
        // old one stays beside it in the list.
        出错报告::报告("480", "Form11.Command5_Click", "修改提醒", failure.what());
    }
    return true;
}

void Form11::SaveClicked()
{
    // The trimmed text goes back into the fields, so the tests below and Write see the same text.
    // A title of blanks only becomes empty and is refused.
    text1_->setText(Q(std::string(TrimSpaces(text1_->text().toStdString()))));
    text2_->setPlainText(Q(std::string(TrimSpaces(text2_->toPlainText().toStdString()))));
    if (text1_->text().isEmpty()) {
        Refuse(std::string("不能没有标题！") + CrLf + "请重新输入 ", text1_);
        return;
    }
    if (text2_->toPlainText().isEmpty()) {
        Refuse(std::string("不能没有内容！") + CrLf + "请重新输入 ", text2_);
        return;
    }
    // Checked before Write, so a date that does not read as one is not stored.
    if (!ReadsAsDate(receiveDate())) {
        Refuse(std::string("接收消息的日期不正确！") + CrLf + "请重新选择日期 ", command4_);
        return;
    }
    // Leaving here keeps the panel open, so the user can try again without typing the message
    // anew.
    if (!Write(editedId_))
        return;
    加载();
    ClosePanel();
}

// Leaves editedId_ as it is; both ways of opening the panel set it afresh.
void Form11::ClosePanel() { Browsing(true); }

void Form11::DeleteClicked()
{
    const int row = listView2_->X_选中();
    if (row < 0) {
        NoSelection("删除");
        return;
    }
    MessageRequest question;
    question.text = "删除【" + listView2_->L_列表(row, 0) + "】" + CrLf + CrLf + "发送给：" + listView2_->L_列表(row, 1) +
                    CrLf + CrLf + "你真的要删除他吗？";
    question.title = "提示";
    question.icon = MessageIcon::Warning;
    question.buttons = MessageButtons::OkCancel;
    // The second of the two buttons, Cancel, is the default, so pressing Enter at once deletes
    // nothing.
    question.defaultButton = 2;
    if (ShowMessage(question) != MessageAnswer::Ok)
        return;
    try {
        TheBookDatabase().Execute("Delete from 提醒 where id=?", {FieldValue(listView2_->Key(row))});
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form11.Command3_Click", "删除提醒", failure.what());
    }
    // Reloads after a failed delete too, so the list shows what the table really holds.
    加载();
}

void Form11::PrintClicked()
{
    // Works from the list control, so the printout has the rows of the last 加载 and not a fresh
    // reading of the table.
    PrintList(this, *listView2_, {"提醒列表", "一个提醒都没有，你要打印什么啊？", "没有提醒"});
}

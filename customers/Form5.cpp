/*
 * Runs a modal entry form in two modes told apart by customerId_: 0 registers a new customer,
 * another value edits the stored one. The constructor builds the controls and SetUp fills them 100
 * ms later, with a free number in new mode or through LoadCustomer in edit mode. Both saving
 * buttons go through SaveReporting, which checks the role before Save collects the boxes,
 * validates them and inserts or updates. The index of a text box ties together its caption, its
 * key handling and the customer field it holds.
 */
#include "customers/Form5.h"

#include "books/WindowParts.h"
#include "categories/CategoryStore.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "core/ScopedWindows.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookError.h"
#include "customers/CustomerDetails.h"
#include "customers/CustomerPictures.h"
#include "customers/CustomerStore.h"
#include "customers/LineBreaks.h"
#include "pages/CustomerPage.h"
#include "pages/PageTree.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Indexed like text1_: caption i stands beside box i. BoxFields and LoadCustomer spell out the
// same positions, so reordering the captions alone would put data under the wrong label.
constexpr const char* Captions[9] = {"名称：", "编号：", "联系人：", "电话：", "传真：",
                                     "地址：", "银行：", "帐号：", "税号："};
const QColor Required(0xC0, 0, 0); // &H000000C0&
constexpr const char* RemarkText = "备注";

// The handler keeps the pointers hintLine and hint, not a copy of the text, so hint must outlive
// the button, as a string literal does. A null hint connects nothing.
Command* HintedButton(QWidget* parent, QLineEdit* hintLine, const char* caption, int left, int width,
                      const char* hint, std::function<void()> onClick)
{
    Command* button = PlaceButton(parent, caption, left, 3960, width, 345, std::move(onClick));
    if (hint)
        QObject::connect(button, &Command::MouseMove, parent,
                         [hintLine, hint](int&, int&, float&, float&) { hintLine->setText(QString::fromUtf8(hint)); });
    return button;
}

} // namespace

void Form5::ShowNew(QWidget* owner, const std::string& category)
{
    Form5 form(owner, category);
    form.exec();
}

void Form5::ShowDetails(QWidget* owner, const std::string& category, int customerId, const std::string& name)
{
    Form5 form(owner, category, customerId, name);
    form.exec();
}

Form5::Form5(QWidget* owner, std::string category, int customerId, std::string name)
    : QDialog(owner), category_(std::move(category)), customerId_(customerId), name_(std::move(name))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("新客户登记"));
    MakeFixedDialog(*this, 6300, 4650);
    setFont(MakeControlFont(9, "宋体"));
    setMouseTracking(true);

    // Made before BuildButtons, because HintedButton copies this pointer into its handlers; built
    // in the other order, they would hold null.
    text2_ = new QLineEdit(this);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setFrame(false);
    text2_->setReadOnly(true);
    text2_->setGeometry(TwipsRect(60, 4380, 6180, 240));
    BuildBoxes();
    BuildButtons();

    timer1_ = DeferredRefusalTimer(this, [this] { return timer1Tag_; });
    timerOk_ = FirstTick(this, 100, [this] { SetUp(); });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
    RegisterScopedWindow(this, WindowScope::Book, [this] { reject(); });
}

void Form5::BuildBoxes()
{
    PlaceLabel(this, "类别：", 120, 165, 600, 240);
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setGeometry(TwipsRect(720, 120, 1920, 300));
    PlaceLabel(this, "图标：", 2820, 165, 600, 240);
    combo2_ = new QComboBox(this);
    combo2_->setObjectName(QStringLiteral("Combo2"));
    combo2_->setGeometry(TwipsRect(3420, 120, 900, 300));
    // Connected before SetUp adds the items: the first one added becomes current, and that change
    // already draws icon 0.
    connect(combo2_, &QComboBox::currentIndexChanged, this, [this](int index) { ShowIcon(index); });
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(TwipsRect(5400, 60, 480, 480));

    for (int i = 0; i < 9; ++i) {
        // Rows are 360 twips apart: box 1 starts at 990, and box 8 starts at 3510 and ends at
        // 3810, above the buttons at 3960.
        const int top = 630 + i * 360;
        PlaceLabel(this, Captions[i], 120, top + 45, 780, 240, i < 2 ? Required : QColor());
        QLineEdit* box = PlaceBox(this, 900, top, i == 1 ? 1500 : 2700, 300);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        if (i != 5) // 地址 is unbounded; the others hold 50 characters
            box->setMaxLength(CustomerNameLength);
        box->installEventFilter(this);
        text1_[std::size_t(i)] = box;
    }
    remark_ = new QPlainTextEdit(this);
    remark_->setObjectName(QStringLiteral("Text1_9"));
    remark_->setGeometry(TwipsRect(3780, 630, 2400, 2100));
    remark_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    remark_->setPlainText(QStringLiteral("备注\n"));
    remark_->installEventFilter(this);
    PlaceLabel(this, "同常只需要输入客户名与客户编号就好了，其它的就随便。", 3780, 2850, 2400, 720);
}

void Form5::BuildButtons()
{
    command3_ = PlaceButton(this, "空的编号", 2460, 990, 1140, 300, [this] { FreeNumberClicked(); });
    command3_->setObjectName(QStringLiteral("Command3"));
    connect(command3_, &Command::MouseMove, this,
            [this](int&, int&, float&, float&) { text2_->setText(QStringLiteral("自动找出没有用过的客户编号。")); });
    help_ = HintedButton(this, text2_, "帮助", 120, 900, nullptr, [] { ShowHelp("xku"); });
    help_->setToolTip(QString::fromUtf8(HelpTip));
    command2_ = HintedButton(this, text2_, "下一个", 3600, 1200,
                             "将当前填入的信息，新登记一个客户后，接下来再新登记另一个客户。", [this] { NextClicked(); });
    command2_->setObjectName(QStringLiteral("Command2"));
    command1_ = HintedButton(this, text2_, customerId_ ? "修改" : "完成", 4920, 1260,
                             "完成此次的登记客户，如果没有内容填入，将不会登记。", [this] { FinishClicked(); });
    command1_->setObjectName(QStringLiteral("Command1"));
}

void Form5::mouseMoveEvent(QMouseEvent* event)
{
    text2_->setText(QStringLiteral("红色处是必须填写的，否则不会登记客户"));
    QDialog::mouseMoveEvent(event);
}

void Form5::ShowIcon(int index)
{
    image1_->setPixmap(QPixmap::fromImage(CustomerIcon(index < 0 ? 0 : index)).scaled(32, 32));
}

// The icon and category lists are filled before the branch on the mode, because LoadCustomer
// selects the icon by index and needs the entries to be there. A failed read of the categories is
// reported and the set-up goes on.
void Form5::SetUp()
{
    timerOk_->stop();
    SetTopmost(this, AlwaysOnTop);
    // The entries count from 1, but the stored icon is the index: entry "3" is stored as 2.
    for (int k = 1; k <= CustomerIconCount; ++k)
        combo2_->addItem(QString::number(k));
    combo2_->setCurrentIndex(0);
    try {
        for (const CategoryItem& category : ReadCategories())
            combo1_->addItem(QString::fromStdString(category.name), category.id);
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form5.Timerok_Timer", "新客户登记", failure.what());
    }
    if (combo1_->count() > 0) {
        // MatchFixedString compares whole names without regard to case. An empty or unknown name
        // gives -1, which becomes the first category.
        const int named = category_.empty() ? -1 : combo1_->findText(QString::fromStdString(category_),
                                                                      Qt::MatchFixedString);
        combo1_->setCurrentIndex(named < 0 ? 0 : named);
    }
    if (customerId_ == 0) {
        FreeNumberClicked();
        text1_[0]->setFocus();
        return;
    }
    // Category and name are locked for an existing customer, yet BoxFields still reads both boxes
    // when the update is put together.
    combo1_->setEnabled(false);
    text1_[0]->setEnabled(false);
    command2_->hide();
    text1_[0]->setText(QString::fromStdString(name_));
    LoadCustomer();
    text1_[1]->setFocus();
}

void Form5::LoadCustomer()
{
    std::optional<StoredCustomer> stored;
    try {
        stored = ReadCustomer(customerId_);
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form5.Timerok_Timer", "新客户登记", failure.what());
        return;
    }
    if (!stored) {
        ShowMessage(CustomerGoneText, "出错", MessageIcon::Warning);
        reject();
        return;
    }
    const CustomerFields& f = stored->fields;
    const std::string* texts[] = {&f.number, &f.contact, &f.phone, &f.fax, &f.address,
                                  &f.bank,   &f.account, &f.taxNumber};
    // texts begins with the field of box 1, hence i - 1: box 5, the address, takes texts[4]. SetUp
    // has already filled box 0 with the caller's name.
    for (int i = 1; i < 9; ++i)
        text1_[std::size_t(i)]->setText(QString::fromStdString(*texts[i - 1]));
    remark_->setPlainText(BoxLines(f.remark));
    setWindowTitle(QString::fromStdString("查看或修改【" + name_ + "】的属性，创建日期:" + stored->created));
    combo2_->setCurrentIndex(f.icon);
}

void Form5::FreeNumberClicked()
{
    try {
        // When no number is free, or the read fails, the box keeps what it held.
        if (const std::optional<int> free = FreeCustomerNumber())
            text1_[1]->setText(QString::number(*free));
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form5.Command3_Click", "空的编号", failure.what());
    }
}

CustomerFields Form5::BoxFields() const
{
    CustomerFields f;
    // With no category listed, currentData() is invalid and toInt() gives 0.
    f.categoryId = combo1_->currentData().toInt();
    f.name = text1_[0]->text().toStdString();
    f.number = text1_[1]->text().toStdString();
    f.icon = std::max(combo2_->currentIndex(), 0);
    f.contact = text1_[2]->text().toStdString();
    f.phone = text1_[3]->text().toStdString();
    f.fax = text1_[4]->text().toStdString();
    f.address = text1_[5]->text().toStdString();
    f.bank = text1_[6]->text().toStdString();
    f.account = text1_[7]->text().toStdString();
    f.taxNumber = text1_[8]->text().toStdString();
    f.remark = StoredLines(remark_->toPlainText());
    return f;
}

// The role is asked for again at each attempt to save. A refusal returns false at once and leaves
// the telling to timer1_, so callers add no message of their own.
bool Form5::SaveAllowed()
{
    const std::string role = CurrentRoleName();
    if (role == "总裁" || role == "经理")
        return true;
    // Saving needs a role known to allow it: an unreadable one is refused too.
    timer1Tag_ = RoleLevel(role) > 0 ? "抱歉，你是【" + role + "】身份的用户，不能新增和修改客户信息。"
                                     : std::string("抱歉，无法确认你的身份，不能新增和修改客户信息。");
    timer1_->start();
    return false;
}

bool Form5::Save()
{
    CustomerFields fields = BoxFields();
    const DetailsProblem problem =
        customerId_ ? ValidateEditedCustomer(fields, customerId_) : ValidateNewCustomer(fields);
    // Written back after validation, on a refusal too, so the boxes show the name and number that
    // were checked and that a write stores.
    text1_[0]->setText(QString::fromStdString(fields.name));
    text1_[1]->setText(QString::fromStdString(fields.number));
    if (problem != DetailsProblem::None) {
        ShowMessage(DetailsProblemText(problem));
        const bool nameAtFault = problem == DetailsProblem::EmptyName || problem == DetailsProblem::NameTaken;
        text1_[nameAtFault ? 0 : 1]->setFocus();
        return false;
    }
    ChangedFlag = true;
    if (customerId_)
        UpdateCustomer(customerId_, fields);
    else
        InsertCustomer(fields);
    加载类别();
    return true;
}

bool Form5::SaveReporting(const char* place)
{
    // The role comes first, so a refused user causes no validation and no write. A BookError
    // becomes false here; other exceptions pass on to the caller.
    if (!SaveAllowed())
        return false;
    try {
        return Save();
    } catch (const BookError& failure) {
        出错报告::报告("480", place, "保存客户", failure.what());
        return false;
    }
}

void Form5::FinishClicked()
{
    if (SaveReporting("Form5.Command1_Click"))
        accept();
}

void Form5::NextClicked()
{
    if (!SaveReporting("Form5.Command2_Click"))
        return;
    // Category, icon and boxes 2 to 8 keep their contents for the next customer. The free number
    // is looked up after the insert, so that the number just stored counts as used.
    text1_[0]->clear();
    remark_->setPlainText(QString::fromUtf8(RemarkText));
    FreeNumberClicked();
    text1_[0]->setFocus();
}

bool Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == remark_) {
        if (enter) {
            // Inserted before the save, so the newline is part of the stored remark; returning
            // true keeps the box from adding a second one.
            remark_->insertPlainText(QStringLiteral("\n")); // the Enter still reaches the box
            FinishClicked();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    for (int i = 0; i < 9; ++i) {
        if (watched != text1_[std::size_t(i)])
            continue;
        if (enter) {
            // Enter walks from box to box and from box 8 into the remark. Swallowing it keeps it
            // from the dialog, where it could press a default button.
            if (i < 8)
                FocusWholeText(text1_[std::size_t(i + 1)]);
            else {
                remark_->setFocus();
                remark_->selectAll();
            }
            return true;
        }
        const QString typed = key->text();
        if (i == 0 && typed == QStringLiteral("\\"))
            return true;
        // Keys without text, such as the arrows, pass, and so does Backspace, whose text is a
        // control character and not printable. "7" passes as a single digit; "a" is swallowed.
        if (i == 1 && !typed.isEmpty() && typed.at(0).isPrint() &&
            !(typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9')))
            return true; // only digits (and editing keys) reach the number box
        break;
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Lets the user choose a source file, a mode and a name, and has CreateBook build the book from
 * them. The constructor builds the controls, then loads both lists and selects a first source.
 * Clicking a list entry or a mode button ends in applyMode, which opens or locks the user and
 * password boxes. The OK button and Enter in a closing box both lead to createBook, which checks
 * the input one item at a time and keeps the dialog open on a refusal. The path of the new book is
 * recorded only on success, so it stays empty after a cancel.
 */
#include "books/NewBookDialog.h"

#include "books/BookFolder.h"
#include "books/BookOperations.h"
#include "books/CreateBook.h"
#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/BusyPointer.h"
#include "core/ExistingFile.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookSchema.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

namespace {

// The values are indexes into text2_ and into the table in enterIn, so the numbering must stay in
// step with both.
enum Box { UserBox = 0, PasswordBox = 1, RepeatBox = 2, NameBox = 3, SecondBox = 4, RepeatSecondBox = 5 };

// Paths are later made by plain joining, so the folder must end in a slash: "a/b" becomes "a/b/",
// "a/b/" stays. An empty folder stays empty, since a slash alone would mean the root.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The files of `folder` matching `pattern` (letter case ignored), in name order.
QStringList FilesMatching(const std::string& folder, const QString& pattern)
{
    QDir dir(Q(folder));
    dir.setNameFilters({pattern});
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
}

// A list entry shows the name without its extension and keeps the file's own
// name, whose extension may be written in any letter case.
void AddSource(QListWidget* list, const QString& file, int extensionLength)
{
    // The length counts QString characters, not UTF-8 bytes: "家庭.模板8" less 4 gives "家庭".
    auto* item = new QListWidgetItem(file.left(file.size() - extensionLength), list);
    item->setData(Qt::UserRole, file);
}

} // namespace

// The dialog lives on the stack, so the path is returned by value before the dialog is destroyed.
std::string NewBookDialog::ShowModal(const std::string& folder, QWidget* owner)
{
    NewBookDialog dialog(folder, owner);
    dialog.exec();
    return dialog.createdPath();
}

NewBookDialog::NewBookDialog(const std::string& folder, QWidget* owner)
    : QDialog(owner), folder_(WithSeparator(folder))
{
    setWindowTitle("新帐本");
    MakeFixedDialog(*this, 6150, 5235);
    buildControls();
    loadSources();
    timerOk_ = FirstTick(this, 100, [this] { SetTopmost(this, AlwaysOnTop); });
}

void NewBookDialog::buildControls()
{
    const QColor highlight = palette().color(QPalette::Highlight), blue(0, 0, 0xFF);
    PlaceLabel(this, "模板文件列表", 120, 60, 1845, 255);
    list1_ = new QListWidget(this);
    list1_->setGeometry(TwipsRect(90, 285, 1965, 1320));
    PlaceLabel(this, "用现有帐本当模板", 120, 1665, 1845, 255);
    list2_ = new QListWidget(this);
    list2_->setGeometry(TwipsRect(105, 1905, 1965, 3120));
    PlaceLabel(this, "帐本的模板文件：", 2250, 90, 1455, 255);
    text1_ = PlaceBox(this, 3690, 60, 2325, 315);
    // The box can be neither typed in nor focused; its text changes only through takeSource, which
    // keeps it in step with sourceFile_.
    text1_->setReadOnly(true);
    text1_->setFocusPolicy(Qt::NoFocus);
    option1_[1] = new QRadioButton("延续方式", this);
    option1_[1]->setGeometry(TwipsRect(2460, 510, 1545, 195));
    // Both radio buttons have the dialog as parent, so Qt makes them exclusive: checking one
    // unchecks the other.
    option1_[1]->setChecked(true);
    PlaceLabel(this, "使用模板里除帐目以外的所有内容（用户、客户、物品及类型等）", 2310, 720, 3675, 435, highlight);
    option1_[2] = new QRadioButton("仿制方式", this);
    option1_[2]->setGeometry(TwipsRect(2460, 1230, 1185, 195));
    PlaceLabel(this, "使用模板里的类型、侯选文本。", 2310, 1440, 3585, 435, highlight);
    PlaceLabel(this, "帐本名称：", 2520, 1860, 2895, 255);
    text2_[NameBox] = PlaceBox(this, 3810, 1800, 1995, 285);
    text2_[NameBox]->setText("新的帐本");
    text2_[NameBox]->setToolTip("帐本的名称");
    PlaceLabel(this, "用户名：", 2520, 2220, 2895, 255);
    text2_[UserBox] = PlaceBox(this, 3810, 2160, 1065, 285);
    text2_[UserBox]->setText("你的名字");
    PlaceLabel(this, "密码：", 2520, 2580, 1695, 255);
    text2_[PasswordBox] = PlaceBox(this, 3810, 2520, 1965, 285, true);
    text2_[PasswordBox]->setToolTip("设置密码，注意大小写");
    PlaceLabel(this, "重复密码：", 2520, 2940, 1695, 255);
    text2_[RepeatBox] = PlaceBox(this, 3810, 2880, 1965, 285, true);
    text2_[RepeatBox]->setToolTip("预防输入与你所想的不同，请重新输入一次");
    PlaceLabel(this, "第二密码：", 2505, 3315, 1695, 255);
    text2_[SecondBox] = PlaceBox(this, 3810, 3255, 1965, 285, true);
    text2_[SecondBox]->setToolTip("设置第二密码，注意大小写");
    PlaceLabel(this, "重复第二密码：", 2505, 3675, 1695, 255);
    text2_[RepeatSecondBox] = PlaceBox(this, 3810, 3615, 1965, 285, true);
    text2_[RepeatSecondBox]->setToolTip("预防输入与你所想的不同，请重新输入一次");
    PlaceLabel(this, "第二密码是为了，如果忘记第一密码，可以用第二密码重新设置第一密码。", 2490, 3990, 3420, 420, blue);
    PlaceLabel(this, "这是拥有此帐本绝对操作权力的用户设置。", 2385, 4455, 3675, 300, highlight);
    help_ = PlaceButton(this, "帮助", 2325, 4755, 885, 345, [] { ShowHelp("xzb"); });
    help_->setToolTip(HelpTip);
    command2_ = PlaceButton(this, "确定", 3585, 4755, 945, 345, [this] { createBook(); });
    command3_ = PlaceButton(this, "取消", 4815, 4755, 945, 345, [this] { reject(); });
    for (Command* plain : {help_, command3_})
        plain->model().Set背景色(0x00C8D0D4);
    command2_->model().Set色彩配置(2); // the light green 确定
    command2_->model().Set特殊效果(3);
    command2_->model().Set背景色(0x0080FF80);
    command2_->model().Set背景提示色(0x0080FF80);

    QWidget* order[] = {text2_[NameBox], text2_[UserBox], text2_[PasswordBox], text2_[RepeatBox],
                        text2_[SecondBox], text2_[RepeatSecondBox], command2_, command3_,
                        option1_[1], option1_[2], help_};
    // setTabOrder links two widgets at a time, so the chain is built pair by pair, each link
    // starting where the last one ended.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    for (QLineEdit* box : text2_)
        box->installEventFilter(this);
    // itemClicked comes from the mouse and not from setCurrentRow, so takeSource can select a row
    // without calling back into these handlers.
    connect(list1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseTemplate(list1_->row(item)); });
    connect(list2_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseBook(list2_->row(item)); });
    // clicked is not emitted by setChecked. Code that checks a button itself, as chooseTemplate
    // does, must therefore call applyMode afterwards.
    for (int i : {1, 2})
        connect(option1_[i], &QRadioButton::clicked, this, [this] { applyMode(); });
}

void NewBookDialog::loadSources()
{
    for (const QString& file : FilesMatching(AppDir, QString("*") + BookSchema::TemplateExtension))
        AddSource(list1_, file, 4);
    // Backups lie in the same folder with the same extension, so only their names tell them apart
    // from books.
    for (const QString& file : FilesMatching(folder_, "*.kx8"))
        if (!IsBackupName(S(file)))
            AddSource(list2_, file, 4);
    // A template is preferred over a book as the first source. With both lists empty, sourceFile_
    // stays empty and createBook refuses.
    if (list1_->count() > 0)
        chooseTemplate(0);
    else if (list2_->count() > 0)
        chooseBook(0);
    else
        applyMode();
}

// A template can only be imitated. The imitation button is checked before the other is disabled,
// so the disabled button is not left as the chosen mode.
void NewBookDialog::chooseTemplate(int row)
{
    takeSource(list1_, row, true);
    option1_[2]->setChecked(true);
    option1_[1]->setEnabled(false);
    applyMode();
}

// Allows continuation again but does not switch to it: after a template was chosen, the mode stays
// imitation until the user clicks the other button.
void NewBookDialog::chooseBook(int row)
{
    takeSource(list2_, row, false);
    option1_[1]->setEnabled(true);
    applyMode();
}

// The row must exist, since its item is used unchecked; callers pass a clicked item's row, or 0
// after testing the count.
void NewBookDialog::takeSource(QListWidget* list, int row, bool isTemplate)
{
    list->setCurrentRow(row);
    text1_->setText(list->item(row)->text());
    // The shown text has lost its extension, so the file's real name is taken from the item's user
    // data.
    sourceFile_ = S(list->item(row)->data(Qt::UserRole).toString());
    sourceIsTemplate_ = isTemplate;
}

// In continuation the user and password boxes are locked and grey; their text is kept and can be
// edited again after a switch back. The name box is never locked, so it can take the focus in
// either mode.
void NewBookDialog::applyMode()
{
    const bool continuation = option1_[1]->isChecked();
    for (int box : {UserBox, PasswordBox, RepeatBox, SecondBox, RepeatSecondBox}) {
        text2_[box]->setEnabled(!continuation);
        text2_[box]->setStyleSheet(continuation ? "QLineEdit { background-color: #E0E0E0; }"
                                                : "QLineEdit { background-color: #FFFFFF; }");
    }
    focusBox(NameBox);
}

void NewBookDialog::focusBox(int index) { FocusWholeText(text2_[index]); }

void NewBookDialog::enterIn(int index)
{
    const bool continuation = option1_[1]->isChecked();
    // In imitation, Enter goes from name to user to password to repeat and then creates the book;
    // from the second password it goes to its repeat, which also creates. In continuation the name
    // is the only open box, so Enter there creates at once.
    if (index == RepeatBox || (index == NameBox && continuation) || index == RepeatSecondBox) {
        createBook();
        return;
    }
    // Indexed by the box being left. The two -1 entries belong to the repeat boxes, which have
    // returned above, so they are never used as an index.
    static const int next[] = {PasswordBox, RepeatBox, -1, UserBox, RepeatSecondBox, -1};
    focusBox(next[index]);
}

std::string NewBookDialog::sourcePath() const
{
    return (sourceIsTemplate_ ? AppDir : folder_) + sourceFile_;
}

// A negative boxIndex leaves the focus where it is, for a refusal that no text box can cure.
bool NewBookDialog::refuse(const std::string& text, int boxIndex)
{
    ShowMessage(text, "错误", MessageIcon::Error);
    if (boxIndex >= 0)
        focusBox(boxIndex);
    return false;
}

// The first check that fails shows its box and ends the attempt, so the user sees one problem at a
// time. Nothing is written before CreateBook is called.
void NewBookDialog::createBook()
{
    const std::string name = S(text2_[NameBox]->text());
    if (sourceFile_.empty()) { // no source chosen (a book named "" is a source)
        refuse("你没有选取模板文件，无法新建帐本\r\n\r\n请在左边，选一个模板文件", -1);
        return;
    }
    if (!IsLegalBookName(name)) {
        refuse("帐本名称中非法字符，请重新输入。", NameBox);
        return;
    }
    const std::string target = folder_ + name + BookSchema::NewBookExtension;
    if (RefuseTooLongName(target)) {
        focusBox(NameBox);
        return;
    }
    // Compared without regard to letter case: with "Shop" in the folder, the name "shop" is
    // refused too.
    if (ExistsIgnoringCase(folder_, name + BookSchema::BookExtension)) {
        refuse("《" + name + "》\r\n帐本已存在，请重新命名。", NameBox);
        return;
    }
    const bool imitation = option1_[2]->isChecked();
    // These boxes are locked in continuation, so testing them there could refuse input the user
    // cannot correct.
    if (imitation) {
        if (text2_[UserBox]->text().isEmpty()) {
            refuse("一定要用户名的。", UserBox);
            return;
        }
        if (text2_[PasswordBox]->text() != text2_[RepeatBox]->text()) {
            refuse("校对密码后发现前后输入不正确，请重新设置密码。", RepeatBox);
            return;
        }
        if (text2_[SecondBox]->text() != text2_[RepeatSecondBox]->text()) {
            refuse("校对第二密码后发现前后输入不正确，请重新设置密码。", RepeatSecondBox);
            return;
        }
    }
    const FirstUser user{S(text2_[UserBox]->text()), S(text2_[PasswordBox]->text()), S(text2_[SecondBox]->text())};
    bool made = false;
    {
        // The inner block ends the busy pointer before a message box can open.
        BusyPointer busy;
        made = CreateBook(sourcePath(), target, imitation ? NewBookMode::Imitation : NewBookMode::Continuation, user);
    }
    // The dialog stays open with its entries, so the user can change them and try again.
    if (!made)
        return;
    created_ = target;
    ShowMessage(name + "\r\n\r\n创建新建帐本成功！ ");
    accept();
}

bool NewBookDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < 6; ++i) {
                if (watched == text2_[i]) {
                    enterIn(i);
                    // Consumes the key, so the dialog's own Enter handling does not act on it as
                    // well.
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

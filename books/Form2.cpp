/*
 * Runs the modal book manager. The drive and folder lists choose a folder, 加载帐本 lists its book
 * files, and eight buttons act on the folder or the selected book. InputBX shows the window and
 * returns the path that ChooseBook stored after its check, or an empty string when no book was
 * chosen. The work on the files is done by helper functions, after which the list is read again.
 * An upgrade goes to the installed converter, which calls back to start and end the display shown
 * meanwhile.
 */
#include "books/Form2.h"

#include "books/BookFolder.h"
#include "books/BookOperations.h"
#include "books/FolderList.h"
#include "books/Form6.h"
#include "books/WindowParts.h"
#include "books/NewBookDialog.h"
#include "controls/Command.h"
#include "controls/ControlPicture.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/BookPresence.h"
#include "core/BusyPointer.h"
#include "core/DateText.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/SettingsFile.h"
#include "core/Utf8Text.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/FileDialogs.h"
#include "core/dialogs/HelpFile.h"
#include "core/dialogs/InputBox.h"
#include "core/dialogs/OpenSaveDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <filesystem>

namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* UpgradeText = "将第7代帐本升级成第8代中，可能要化好多时间，请耐心等待一下。";

struct ButtonText {
    const char* caption;
    const char* explanation;
};

// The position in this table is the button's number everywhere: in ButtonLefts, command2_,
// RunButton and UpdateButtons. A new or moved entry must be carried through all of them.
const std::array<ButtonText, 8> Buttons = {{
    {"新建", "在当前文件夹里新建一本第八代澄岚电脑帐本。"},
    {"打开", "打开当前选中的第八代澄岚电脑帐本。"},
    {"复制", "将选中帐本复制一本，也可当作手工备份功能。"},
    {"优化", "重新整理帐本数据，优化结构，提高数据使用效率；清除无用数据，减少帐本的文件大小。"},
    {"更名", "更改选中帐本的名称"},
    {"删除", "删除选中帐本，需要提供总裁身份的密码。"},
    {"密码", "只要输入正确的“密码保护”里的信息，就能重新设定用户密码。遗忘密码，用此重设。"},
    {"升级", "将旧版本的帐本文件升级成第八代澄岚电脑帐本。"},
}};
constexpr std::array<int, 8> ButtonLefts = {2310, 3045, 3780, 4515, 5265, 6000, 6735, 7470};

// A small book picture in the colour of its kind, for the book list's rows.
ControlPicture BookPictureOf(QColor cover, bool question)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(3, 1, 10, 14, cover);
    painter.setPen(Qt::black);
    painter.drawRect(3, 1, 10, 14);
    painter.fillRect(5, 3, 6, 3, Qt::white);
    if (question) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(3, 5, 11, 10), Qt::AlignCenter, QStringLiteral("?"));
    }
    // The painter has to finish before the image is handed on, as a QImage should not be used
    // elsewhere while it is being painted on.
    painter.end();
    return ControlPicture::fromImage(image);
}

// Cuts the last four characters, a dot and three letters: "帐本.KX8" has six, so "帐本" remains. Names
// with an extension of another length would be cut in the wrong place, so pass only names of
// books.
std::string WithoutExtension(const std::string& name) { return CharLeft(name, CharCount(name) - 4); }

} // namespace

Form2::Form2(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("帐本管理"));
    MakeFixedDialog(*this, 8220, 6555);
    setFont(MakeControlFont(9, "宋体"));
    // The order of these three calls fixes the picture numbers that the entries from ListBookFiles
    // refer to.
    images_.SetAddNewImage(BookPictureOf(QColor(160, 160, 160), false)); // generation 7
    images_.SetAddNewImage(BookPictureOf(QColor(40, 110, 220), false));  // generation 8
    images_.SetAddNewImage(BookPictureOf(QColor(240, 240, 240), true));  // other files
    BuildControls();
    // Must come after BuildControls: choosing the folder emits folderChanged, which runs 加载帐本 at
    // once and so needs the lists, the frame and the buttons.
    LoadWindow();

    // The recent books are read only here, on the timer's tick; the folder's books are listed a
    // second time.
    timer2_ = FirstTick(this, 10, [this] {
        ReadRecentBooks();
        加载帐本();
    });
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timerOk_ = FirstTick(this, 100, [this] { SetTopmost(this, AlwaysOnTop); });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
}

Form2::~Form2()
{
    // The override cursor belongs to the whole application and would outlast the window if it were
    // destroyed during an upgrade.
    if (hourglass_)
        QApplication::restoreOverrideCursor();
}

// The window lives on the stack and exec blocks until it closes, so the result is copied out
// before the window goes. `opening` is borrowed, may be null and must outlive the call; when
// given, it receives the hold on the chosen book.
std::string Form2::InputBX(QWidget* owner, BookPresence* opening)
{
    Form2 window(owner);
    window.opening_ = opening;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.result_.clear();
    window.exec();
    return window.result_;
}

void Form2::BuildControls()
{
    drive1_ = new QComboBox(this);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    drive1_->setGeometry(TwipsRect(90, 60, 2070, 300));
    for (const std::string& root : MountedVolumeRoots())
        drive1_->addItem(Q(root));
    // `activated` fires only when the user picks an entry, not on setCurrentIndex, so SetFolder
    // can adjust the box without coming back through ChangeDrive.
    connect(drive1_, &QComboBox::activated, this, &Form2::ChangeDrive);

    dir1_ = new FolderList(this);
    dir1_->setGeometry(TwipsRect(60, 390, 2475, 4080));
    // This connection is why no caller of SetFolder has to reload the book list itself.
    connect(dir1_, &FolderList::folderChanged, this, &Form2::加载帐本);
    connect(dir1_, &FolderList::hovered, this, [this] {
        text1_->setText(Q("当前文件夹所在的地方，双击，改变文件夹。" + currentFolder()));
    });

    listView2_ = new ListView(this);
    listView2_->setObjectName(QStringLiteral("ListView2"));
    listView2_->setGeometry(TwipsRect(2580, 390, 5565, 4365));
    listView2_->IA_增加列表头("帐本名称", 0, 0, 150);
    listView2_->IA_增加列表头("修改日期", 0, 0, 130);
    listView2_->IA_增加列表头("大小", 2, 1, 55);
    listView2_->Set显示图标(true);
    // The list gets a pointer to the member images_, so the images must stay alive as long as the
    // list uses them.
    listView2_->Set图像列表(&images_);
    connect(listView2_, &ListView::Click, this, &Form2::UpdateButtons);
    connect(listView2_, &ListView::DblClick, this, &Form2::OpenSelectedBook);

    check1_ = new QCheckBox(QStringLiteral("不显示备份的帐本文件"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setGeometry(TwipsRect(90, 4530, 2355, 195));
    check1_->setChecked(true);
    // `clicked` answers to the user only; a setChecked from code does not read the folder again.
    connect(check1_, &QCheckBox::clicked, this, &Form2::加载帐本);

    listView1_ = new ListView(this);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setGeometry(TwipsRect(30, 4800, 8145, 1305));
    listView1_->IA_增加列表头("记簿名称", 0, 0, 100);
    listView1_->IA_增加列表头("存放的文件夹", 0, 0, 240);
    listView1_->IA_增加列表头("打开日期", 0, 0, 130);
    listView1_->IA_增加列表头("大小", 0, 1, 55);
    listView1_->Set显示图标(false);
    connect(listView1_, &ListView::DblClick, this, &Form2::OpenRecentBook);

    help_ = new Command(this, QStringLiteral("帮助按钮"));
    help_->setGeometry(TwipsRect(90, 6195, 735, 285));
    help_->SetCaption("帮助");
    help_->model().Set按钮类型(3);
    help_->model().Set色彩配置(1);
    help_->model().Set背景色(0x00C8D0D4);
    help_->setToolTip(Q(HelpTip));
    connect(help_, &Command::Click, this, [] { ShowHelp("zb"); });

    text1_ = new QLineEdit(QStringLiteral("说明"), this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(TwipsRect(900, 6210, 7245, 270));
    text1_->setReadOnly(true);
    text1_->setStyleSheet(QStringLiteral("background-color: palette(button);"));

    BuildButtons();
    BuildFrames();
}

void Form2::BuildButtons()
{
    for (size_t i = 0; i < Buttons.size(); ++i) {
        Command* button = PlaceFlatToolButton(this, QStringLiteral("Command2_%1").arg(i), Buttons[i].caption,
                                              TwipsRect(ButtonLefts[i], 60, 705, 285));
        connect(button, &Command::MouseOver, this, [this, i] { text1_->setText(Q(Buttons[i].explanation)); });
        // The lambda copies `i`, so each button keeps its own number after the loop has moved on.
        connect(button, &Command::Click, this, [this, i] { RunButton(int(i)); });
        command2_[i] = button;
    }
}

void Form2::BuildFrames()
{
    frame1_ = new QFrame(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(TwipsRect(3570, 1260, 3585, 1395));
    frame1_->setAutoFillBackground(true);
    frame1_->setBackgroundRole(QPalette::Base);
    auto* label1 = new QLabel(QStringLiteral("嘿嘿！此文件夹里没有澄岚记簿文件。"), frame1_);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(0, 0, frame1_->width(), frame1_->height());
    label1->setAlignment(Qt::AlignCenter);
    label1->setWordWrap(true);
    label1->setFont(MakeControlFont(15.75, "宋体"));
    label1->setStyleSheet(QStringLiteral("color: #FF0000;"));
    // Hidden until 加载帐本 finds a folder without any entries.
    frame1_->hide();

    frame2_ = new QFrame(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setGeometry(TwipsRect(1380, 1290, 4710, 2040));
    frame2_->setFrameShape(QFrame::Box);
    frame2_->setAutoFillBackground(true);
    QPalette palette = frame2_->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    frame2_->setPalette(palette);
    auto* caption = new QLabel(QStringLiteral("帐本升级"), frame2_);
    caption->move(8, 2);
    label2_ = new QLabel(Q(UpgradeText), frame2_);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(TwipsRect(300, 330, 4155, 1050));
    label2_->setWordWrap(true);
    label2_->setFont(MakeControlFont(15.75, "宋体"));
    command1_ = new Command(frame2_, QStringLiteral("Command1"));
    command1_->setGeometry(TwipsRect(870, 1500, 2940, 360));
    command1_->SetCaption("成功完成升级，点此完成");
    command1_->hide();
    // The display ends only with this click. EndUpgradeDisplay leaves the frame on screen and the
    // drive list, folder list and check box disabled, so that the user sees the result first; here
    // they are enabled again.
    connect(command1_, &Command::Click, this, [this] {
        frame2_->hide();
        command1_->hide();
        drive1_->setEnabled(true);
        dir1_->setEnabled(true);
        check1_->setEnabled(true);
    });
    frame2_->hide();

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // The interval is only set here; BeginUpgradeDisplay starts the timer and EndUpgradeDisplay
    // stops it.
    timer1_->setInterval(200);
    connect(timer1_, &QTimer::timeout, this, &Form2::AnimateUpgrade);
}

void Form2::LoadWindow()
{
    // Tries the stored folder, then the program's folder, then the home folder, going on whenever
    // SetFolder refuses. A missing entry comes back as IniNoRecord and is not tried as a path.
    std::string folder = IniRead(SettingsFilePath(), "帐本", "路径", IniNoRecord);
    if (folder.empty() || folder == IniNoRecord || !SetFolder(folder))
        if (!SetFolder(AppDir))
            SetFolder(QDir::homePath().toStdString()); // never list no folder at all
}

std::string Form2::currentFolder() const { return dir1_->folder(); }

bool Form2::SetFolder(const std::string& folder)
{
    // The folder list decides; when it refuses, the drive box isn't touched either.
    if (!dir1_->SetFolder(folder))
        return false;
    // The volumes are read afresh here, while the box was filled once when the window was built.
    // The root of a volume mounted since then is not found in it, and the box keeps its entry.
    const int drive = drive1_->findText(Q(VolumeRootOf(currentFolder(), MountedVolumeRoots())));
    if (drive >= 0)
        drive1_->setCurrentIndex(drive);
    return true;
}

void Form2::ChangeDrive(int index)
{
    // A volume that cannot be read leaves the folder where it was.
    SetFolder(drive1_->itemText(index).toStdString());
}

void Form2::ReadRecentBooks()
{
    // The leading :: is needed: without it the name would mean this method, which hides the free
    // function.
    for (const RecentBook& book : ::ReadRecentBooks(SettingsFilePath()))
        listView1_->A_增加列表(book.name + "\r" + book.folder + "\r" + book.date + "\r" + book.size);
}

std::vector<RecentBook> Form2::recentRows() const
{
    // Rebuilds the records from the list's cells, so the order name, folder, date and size must
    // match the one in ReadRecentBooks.
    std::vector<RecentBook> rows;
    for (int r = 0; r < listView1_->列表个数(); ++r)
        rows.push_back({listView1_->L_列表(r, 0), listView1_->L_列表(r, 1), listView1_->L_列表(r, 2),
                        listView1_->L_列表(r, 3)});
    return rows;
}

void Form2::加载帐本()
{
    try {
        // Hidden before reading, so the notice of an empty folder does not stay over the list when
        // the new folder has books.
        frame1_->hide();
        listView2_->C_清除列表();
        for (const BookFileEntry& book : ListBookFiles(currentFolder(), check1_->isChecked()))
            listView2_->A_增加列表(book.name + "\r" + book.modified + "\r" + book.size, book.picture);
        if (listView2_->列表个数() == 0)
            frame1_->show();
        // Comes last, because the buttons depend on the selection left after the rows were
        // replaced.
        UpdateButtons();
    } catch (const std::exception& failure) {
        // This method runs as a slot, and Qt does not support exceptions that leave a slot, so
        // they end here with a report.
        出错报告::报告("480", "加载帐本", "加载帐本", failure.what());
    }
}

void Form2::SelectBookRow(int row)
{
    listView2_->SetX_选中(row);
    // Called directly so that the buttons follow a selection made by code without relying on the
    // list's Click signal.
    UpdateButtons();
}

void Form2::UpdateButtons()
{
    if (listView2_->X_选中个数() == 0) {
        // Starts at 1: button 0, 新建, needs only a folder and stays enabled without a selection.
        for (int i = 1; i <= 7; ++i)
            command2_[size_t(i)]->SetEnabled(false);
        return;
    }
    const std::string name = selectedName();
    const bool book = IsGeneration8Book(name);
    // Upgrading excludes the other six. With a book of generation 8 selected, buttons 1 to 6 are
    // on and 7 is off; with any other file it is the other way round.
    for (int i = 1; i <= 6; ++i)
        command2_[size_t(i)]->SetEnabled(book);
    command2_[7]->SetEnabled(!book);
    text1_->setText(Q(name));
}

std::string Form2::selectedName() const
{
    const int row = listView2_->X_选中();
    // Without a selection the name is empty, so selectedPath then names no book. The buttons that
    // use it are disabled in that case.
    return row < 0 ? std::string() : listView2_->L_列表(row, 0);
}

std::string Form2::selectedPath() const { return JoinFolder(currentFolder(), selectedName()); }

void Form2::RunButton(int index)
{
    // Lives until the function returns and so spans the whole action, including any dialog it
    // opens.
    BusyPointer hourglass;
    switch (index) {
    case 0: NewBook(); break;
    case 1: OpenSelectedBook(); break;
    case 2: CopyBook(); break;
    case 3: OptimizeBook(); break;
    case 4: RenameBook(); break;
    case 5: DeleteBook(); break;
    case 6: ResetPassword(); break;
    case 7: UpgradeBook(); break;
    default: break;
    }
}

void Form2::StepBack()
{
    // Without AlwaysOnTop the window was not put on top, and there is nothing to take back.
    if (AlwaysOnTop)
        SetTopmost(this, false);
}

void Form2::StepForward()
{
    if (!AlwaysOnTop)
        return;
    // The main window first, then this one above it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->objectName() == QLatin1String("Form1"))
            SetTopmost(window, true);
    SetTopmost(this, true);
}

bool Form2::RefuseReadOnly(const std::string& path)
{
    // True means refused and already explained to the user, so callers just return.
    if (IsWritableBook(path))
        return false;
    StepBack();
    ShowMessage(std::string("此帐本文件是只读的文件。") + CrLf + CrLf + "无法打开只允许读出内容的帐本。");
    return true;
}

// A book another computer holds alone cannot be opened now; the window stays
// so the user can try again. The hold of the opening is taken here, so none
// can come between this check and the opening.
bool Form2::RefuseHeldElsewhere(const std::string& path)
{
    // Without an opening to hand the hold to, this local object takes it and lasts only until the
    // function returns.
    BookPresence probe;
    if ((opening_ ? *opening_ : probe).HoldShared(path))
        return false;
    ShowHeldElsewhere(path);
    return true;
}

void Form2::ChooseBook(const std::string& folder, const std::string& name)
{
    const std::string path = JoinFolder(folder, name);
    // Comes before anything is stored: a refused book neither becomes the result nor enters the
    // recent list, and the window stays open.
    if (RefuseHeldElsewhere(path))
        return;
    result_ = path;
    // The folder is stored with its trailing slash, whichever of the two lists the book came from.
    WriteRecentBook(SettingsFilePath(), recentRows(),
                    {name, WithTrailingSlash(folder), LocalDateTimeText(), FileSizeText(path)});
    // Ends the exec in InputBX, which then returns result_. On the way it passes through done,
    // which saves the current folder.
    accept();
}

void Form2::OpenSelectedBook()
{
    // A double click in the list arrives here without going through the button, so the button's
    // state serves as the test for a book of generation 8. It is off without a selection too.
    if (!command2_[1]->Enabled()) {
        ShowMessage(std::string("此帐本文件不是第八代的文件。") + CrLf + CrLf + "请先升级后，再打开8代文件。");
        return;
    }
    if (RefuseReadOnly(selectedPath()))
        return;
    ChooseBook(currentFolder(), selectedName());
}

void Form2::OpenRecentBook()
{
    const int row = listView1_->X_选中();
    // A double click that hits no row leaves nothing to open.
    if (row < 0)
        return;
    const std::string name = listView1_->L_列表(row, 0);
    const std::string folder = listView1_->L_列表(row, 1);
    const std::string path = JoinFolder(folder, name);
    std::error_code error;
    // The form with an error code does not throw, so a folder that can't be reached ends in the
    // same message as a missing file.
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), error)) {
        ShowMessage(name + CrLf + CrLf + folder + CrLf + CrLf + "无法找到此帐本文件，可能被删除或移动");
        return;
    }
    if (RefuseReadOnly(path))
        return;
    ChooseBook(folder, name);
}

void Form2::NewBook()
{
    // The list is read again whatever the dialog's outcome was.
    NewBookDialog::ShowModal(currentFolder(), this);
    加载帐本();
}

void Form2::CopyBook()
{
    // Taken before the dialog opens, so the copy is made from the book that was selected when the
    // button was pressed.
    const std::string source = selectedPath();
    // The suggested target is the same folder and name without the extension: "帐本.KX8" in "/data/"
    // suggests "/data/帐本".
    std::string chosen = currentFolder() + WithoutExtension(selectedName());
    const std::uint32_t flags = FileDialogFlag::OverwritePrompt | FileDialogFlag::HideReadOnly |
                                FileDialogFlag::Explorer | FileDialogFlag::LongNames;
    if (ShowSaveDialog(this, flags, "澄岚电脑记簿8文件|*.KX8", chosen)) {
        StepBack();
        // When no copy was made the folder is unchanged, and the list keeps its rows and
        // selection.
        if (CopyBookFile(source, chosen))
            加载帐本();
    }
    // Runs after a cancelled dialog as well as after a copy, so the window returns to the top in
    // both cases.
    StepForward();
}

void Form2::OptimizeBook()
{
    StepBack();
    OptimizeBookFile(selectedPath());
    // Unlike copying and renaming, this reloads without asking for success, since the size and
    // date shown may have changed.
    加载帐本();
}

void Form2::RenameBook()
{
    const std::string answer = InputBox::InputBX(
        WithoutExtension(selectedName()), "重命名帐本名称",
        "请输入帐本新的名称，名称是作为文件名保存在文件夹中的，所以名称一定要按WINDOWS系统的命名规范命名，否则会出错。",
        this);
    // An empty answer ends the action before any file is touched.
    if (answer.empty())
        return;
    StepBack();
    if (RenameBookFile(selectedPath(), answer))
        加载帐本();
}

void Form2::DeleteBook()
{
    StepBack();
    if (DeleteBookFile(selectedPath(), this))
        加载帐本();
}

void Form2::ResetPassword()
{
    // The path reaches the reset through this global, as the call itself passes only the owner. It
    // is emptied afterwards, not restored, so no book's path may be in use there when this runs.
    CurrentBookPath = selectedPath();
    Form6::Reset(this);
    CurrentBookPath.clear();
}

void Form2::UpgradeBook()
{
    // Asked for at each click, so a converter installed after the window was built is found as
    // well.
    BookUpgradePort* converter = TheBookUpgradePort();
    if (!converter) {
        ShowMessage("本程序没有可用的旧帐本升级功能。", "出错", MessageIcon::Information);
        return;
    }
    // The window passes itself as BookManagerView: the converter reads selectedPath from it and
    // calls the two display methods back.
    converter->升级帐本(*this);
}

void Form2::BeginUpgradeDisplay()
{
    // Half of the space left over goes on each side: a window 548 wide and a frame 314 wide give x
    // = 117.
    frame2_->move((width() - frame2_->width()) / 2, (height() - frame2_->height()) / 2);
    frame2_->show();
    frame2_->raise();
    // The button may still be showing from an earlier upgrade; it must not offer to finish one
    // that is just starting.
    command1_->hide();
    drive1_->setEnabled(false);
    dir1_->setEnabled(false);
    check1_->setEnabled(false);
    upgradeStep_ = 0;
    timer1_->start();
    // Override cursors pile up, and each needs its own restore. The flag keeps a repeated call
    // from setting a second one, so the single restore in EndUpgradeDisplay or the destructor is
    // enough.
    if (!hourglass_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    hourglass_ = true;
}

void Form2::EndUpgradeDisplay()
{
    // Reads the folder again, so files the converter has made there appear in the list.
    加载帐本();
    timer1_->stop();
    command1_->show();
    if (hourglass_)
        QApplication::restoreOverrideCursor();
    hourglass_ = false;
}

void Form2::AnimateUpgrade()
{
    // Runs through 1, 2, 3, 4 and back to 1, as 4 % 4 + 1 is 1. From the starting value 0 the
    // first tick gives 1, which is Steps[0], "-"; the index stays within the four signs.
    upgradeStep_ = upgradeStep_ % 4 + 1;
    static const char* const Steps[] = {"-", "\\", "|", "/"};
    label2_->setText(Q(std::string(UpgradeText) + "......." + Steps[upgradeStep_ - 1]));
}

void Form2::done(int r)
{
    // accept and reject both pass through done, so the folder is saved whether or not a book was
    // chosen; LoadWindow tries it first next time.
    IniWrite(SettingsFilePath(), "帐本", "路径", currentFolder());
    QDialog::done(r);
}

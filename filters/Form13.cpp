/*
 * Shows the program's options in one modeless window and passes each change to the OptionsSettings
 * functions. The constructor places the check and text boxes disabled; the first timer tick runs
 * SetUp, which enables them and fills in the stored values. While it fills them, fillingControls_
 * keeps the change handlers from storing. Switch and title edits also raise displayChanged_, which
 * closeEvent turns into one page reload, whereas a new or cleared picture goes to the page header
 * at once.
 */
#include "filters/Form13.h"

#include "books/WindowParts.h"
#include "controls/Command.h"
#include "controls/ControlPicture.h"
#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/FileDialogs.h"
#include "core/dialogs/HelpFile.h"
#include "filters/OptionsSettings.h"
#include "grid/PageView.h"
#include "mainwindow/Form1.h"
#include "pages/CellCommit.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageCache.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

const QColor MirrorOff(224, 224, 224);
constexpr const char* PictureFilter = "图形文件JPG;BMP;ICO;GIF;WMF|*.JPG;*.BMP;*.ICO;*.WMF;*.GIF";

void Colour(QLineEdit* box, const QColor& background)
{
    // The widget hands out its palette as read-only, so a copy is changed and set back; Base is
    // the role a line edit fills its background with.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, background);
    box->setPalette(palette);
}

QCheckBox* PlaceCheck(QWidget* parent, const char* name, const std::string& text, int left, int top, int width)
{
    auto* box = new QCheckBox(QString::fromStdString(text), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(TwipsRect(left, top, width, 270));
    box->setEnabled(false);
    return box;
}

QPointer<Form13>& OpenWindow()
{
    // A QPointer turns null when its window is destroyed. Closing deletes the window
    // (WA_DeleteOnClose), so the next ShowOptions finds null here and builds a new one.
    static QPointer<Form13> window;
    return window;
}

} // namespace

Form13* Form13::ShowOptions(Form1& main)
{
    QPointer<Form13>& window = OpenWindow();
    if (window.isNull())
        window = new Form13(main);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Qt::Window makes this a top-level window although it has a parent; the main window still owns it
// and deletes it if it is still open.
Form13::Form13(Form1& main) : QWidget(&main, Qt::Window), main_(main)
{
    setObjectName(QStringLiteral("Form13"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("选项"));
    setFont(MakeControlFont(9, "宋体"));
    // At 15 twips to the pixel this gives 317 by 414 pixels.
    resize(4755 / 15, 6210 / 15);
    BuildMirrorRows();
    BuildSwitches();
    BuildPictureRow();
    help_ = PlaceButton(this, "帮助", 3600, 5520, 900, 345, [] { ShowHelp("xx"); });
    help_->setToolTip(QString::fromUtf8(HelpTip));
    // Centred on the main window.
    move(main.geometry().center() - rect().center());
    timerOk_ = FirstTick(this, 100, [this] { SetUp(); });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
}

void Form13::BuildMirrorRows()
{
    for (int i = 0; i < 2; ++i) {
        // The rows are 720 twips apart: the tops are 120 and 840, which puts the second text box
        // at 1170.
        const int top = 120 + i * 720;
        check1_[i] = PlaceCheck(this, i ? "Check1_1" : "Check1_0", "镜像文件夹" + std::to_string(i + 1), 120, top, 2400);
        command1_[i] = PlaceButton(this, "浏览", 3600, top - 30, 900, 315, [this, i] { BrowseMirrorFolder(i); });
        text6_[i] = PlaceBox(this, 120, top + 330, 4380, 285);
        text6_[i]->setObjectName(QStringLiteral("Text6_%1").arg(i));
        text6_[i]->setEnabled(false);
        Colour(text6_[i], palette().color(QPalette::Button));
        connect(check1_[i], &QCheckBox::toggled, this, [this, i] { MirrorBoxClicked(i); });
        // Both folders are stored on each change of the text, not when the box loses focus.
        connect(text6_[i], &QLineEdit::textChanged, this, [this] {
            if (!fillingControls_)
                StoreMirrors();
        });
    }
    PlaceLabel(this, "镜像文件夹的作用： 每当保存帐本后，都会将帐本文件复制到镜像文件夹中（包括自动备份）。", 120, 1500,
               4500, 540, QColor(0, 0, 255))
        ->setObjectName(QStringLiteral("Label2"));
}

void Form13::BuildSwitches()
{
    const char* texts[] = {"帐目中显示客户的栏，客户名前显示客户编号", "帐目中显示物品的栏，物品名前显示物品编号",
                           "栏目名前显示栏目号", "缓存页内容，疾速切换页（电脑差就别选上）"};
    const char* names[] = {"Check2", "Check3", "Check4", "Check5"};
    for (int i = 0; i < 4; ++i) {
        switches_[i] = PlaceCheck(this, names[i], texts[i], 120, 2130 + i * 300, 4500);
        // setChecked does not emit clicked, so filling the switches in SetUp does not reach
        // SwitchClicked. The mirror boxes use toggled, which setChecked does emit when the tick
        // changes.
        connect(switches_[i], &QCheckBox::clicked, this, [this, i] { SwitchClicked(i); });
    }
}

void Form13::BuildPictureRow()
{
    PlaceLabel(this, "图   标：", 120, 3450, 900, 255);
    frame3_ = new QFrame(this);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    frame3_->setGeometry(TwipsRect(1080, 3360, 1815, 1440));
    preview_ = new QLabel(frame3_);
    preview_->setObjectName(QStringLiteral("Image1"));
    ShowPreview(BuiltInLogo().toImage());
    command2_[0] = PlaceButton(this, "清除图片", 3060, 3480, 1260, 345, [this] { ClearPicture(); });
    command2_[1] = PlaceButton(this, "加载图片", 3060, 3960, 1260, 345, [this] { LoadPicture(); });
    PlaceLabel(this, "后追文本：", 120, 5010, 1140, 255);
    text5_ = PlaceBox(this, 1260, 4980, 3240, 285);
    text5_->setObjectName(QStringLiteral("Text5"));
    text5_->setEnabled(false);
    connect(text5_, &QLineEdit::textChanged, this, [this] { TitleChanged(); });
}

void Form13::ShowPreview(const QImage& image)
{
    preview_->setPixmap(QPixmap::fromImage(image));
    // A null image has no size of its own, so the label falls back to 66 by 66 pixels.
    preview_->resize(image.isNull() ? QSize(1000 / 15, 1000 / 15) : image.size());
}

void Form13::SetUp()
{
    // Stopped first, so a later tick cannot fill the controls again over what the user has
    // changed.
    timerOk_->stop();
    SetTopmost(this, AlwaysOnTop);
    for (QCheckBox* box : check1_)
        box->setEnabled(true);
    for (QCheckBox* box : switches_)
        box->setEnabled(true);
    text5_->setEnabled(true);

    // Must be set before the first setText. Otherwise a non-empty first folder would fire
    // textChanged while both boxes are still unticked, and StoreMirrors would write "" over both
    // stored folders.
    fillingControls_ = true;
    for (int i = 0; i < 2; ++i) {
        text6_[i]->setText(QString::fromStdString(MirrorFolders[i]));
        // An unticked folder is stored as "", so a non-empty text is enough to tell that the box
        // was ticked.
        check1_[i]->setChecked(!text6_[i]->text().isEmpty());
        MirrorBoxClicked(i); // the box's colour follows even when the tick did not change
    }
    const std::string picture = StoredHeaderPicturePath();
    ControlPicture loaded;
    // With no stored path, a missing file or an unreadable picture, the preview keeps the built-in
    // logo set in BuildPictureRow.
    if (!picture.empty() && QFileInfo::exists(QString::fromStdString(picture)) &&
        LoadControlPicture(QString::fromStdString(picture), loaded))
        ShowPreview(loaded.image);
    // The index is the sole link between a check box and its switch, so this order must match the
    // captions in BuildSwitches and the list in SwitchClicked; index 2 is the column numbers in
    // all three.
    const DisplaySwitch kinds[] = {DisplaySwitch::CustomerNumbers, DisplaySwitch::GoodsNumbers,
                                   DisplaySwitch::ColumnNumbers, DisplaySwitch::CachePages};
    for (int i = 0; i < 4; ++i)
        switches_[i]->setChecked(DisplaySwitchState(kinds[i]));
    text5_->setText(QString::fromStdString(StoredTitleSuffix()));
    fillingControls_ = false;
}

void Form13::MirrorBoxClicked(int index)
{
    const bool on = check1_[index]->isChecked();
    // Unticking stores "" for the folder but leaves its text in the box, so ticking it again while
    // the window is open stores the same folder once more.
    text6_[index]->setEnabled(on);
    Colour(text6_[index], on ? QColor(Qt::white) : MirrorOff);
    if (!fillingControls_)
        StoreMirrors();
}

void Form13::StoreMirrors()
{
    StoreMirrorFolders({check1_[0]->isChecked(), check1_[1]->isChecked()},
                       {text6_[0]->text().toStdString(), text6_[1]->text().toStdString()});
}

void Form13::BrowseMirrorFolder(int index)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Folder;
    request.owner = this;
    request.title = "请选取《澄岚电脑记簿》帐本的镜像文件夹";
    request.flags = FileDialogFlag::PathMustExist;
    const std::optional<FileDialogAnswer> answer = AskFileDialog(request);
    if (!answer || answer->paths.empty() || answer->paths.front().empty())
        return;
    // No store call is needed here: setText fires textChanged, which runs StoreMirrors. Picking
    // the path already shown emits nothing and stores nothing.
    text6_[index]->setText(QString::fromStdString(answer->paths.front()));
}

void Form13::SwitchClicked(int index)
{
    if (fillingControls_)
        return;
    const DisplaySwitch kinds[] = {DisplaySwitch::CustomerNumbers, DisplaySwitch::GoodsNumbers,
                                   DisplaySwitch::ColumnNumbers, DisplaySwitch::CachePages};
    StoreDisplaySwitch(kinds[index], switches_[index]->isChecked());
    displayChanged_ = true;
}

void Form13::TitleChanged()
{
    if (fillingControls_)
        return;
    // Runs on each change of the text; the file is written every time, while the page waits for
    // the window to close.
    StoreTitleSuffix(text5_->text().toStdString());
    displayChanged_ = true;
}

void Form13::ClearPicture()
{
    ShowPreview(QImage());
    StoreHeaderPicturePath("");
    // The header label is changed directly, so displayChanged_ stays as it is and a picture change
    // alone causes no reload on closing.
    HeaderItemLabel* header = main_.PageView1().Image1;
    header->setPixmap(QPixmap());
    header->adjustSize();
}

void Form13::LoadPicture()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.owner = this;
    request.filters = ParseFileFilter(PictureFilter);
    request.folder = AppDir;
    request.flags = FileDialogFlag::Default;
    const std::optional<FileDialogAnswer> answer = AskFileDialog(request);
    if (!answer || answer->paths.empty())
        return;
    const QString path = QString::fromStdString(answer->paths.front());
    ControlPicture picture;
    if (!LoadControlPicture(path, picture)) {
        出错报告::报告("480", "Form13.Command2_Click1", "选项打开图形文件", "无法读取图形文件：" + path.toStdString());
        return;
    }
    const QSize size = picture.pixelSize();
    // Pixels are turned into twips at 15 each: a side of 200 gives 3000 and passes, 201 gives 3015
    // and is refused.
    if (size.width() * 15 > HeaderPictureLimitTwips || size.height() * 15 > HeaderPictureLimitTwips) {
        // Refused: the preview, the settings file and the header keep what they showed.
        ShowMessage("图形太大了，这次不给予采纳，请用小点的图片。", ProgramTitle, MessageIcon::Warning);
        return;
    }
    ShowPreview(picture.image);
    // Stored after both the load and the size check have passed, so the settings file does not
    // receive a path refused here.
    StoreHeaderPicturePath(path.toStdString());
    HeaderItemLabel* header = main_.PageView1().Image1;
    header->setPixmap(QPixmap::fromImage(picture.image));
    header->adjustSize();
}

void Form13::closeEvent(QCloseEvent* event)
{
    // Hidden before the reload, so the options window does not stay in view while the page is
    // loaded and redrawn.
    hide();
    if (displayChanged_) {
        // Lowered before the reload, so another close event does not reload the page a second
        // time.
        displayChanged_ = false;
        RefreshPage();
    }
    QWidget::closeEvent(event);
}

void Form13::RefreshPage()
{
    // The book may have been closed while the window was open: the settings
    // are stored, and there is no page to reload.
    if (!main_.BookIsOpen())
        return;
    // A cell typed but not committed would be lost to the reload: refused,
    // the page stays as it is, the text in view.
    if (!OpenCellCommitted())
        return;
    // The columns are read before the entries are loaded, the same order ShowFilteredPage uses,
    // and drawing comes after both.
    读取栏目属性();
    加载帐目();
    main_.显示帐头();
    main_.显示栏目();
    main_.显示();
    // Cached pages may still hold content made under the earlier display settings, so the slots
    // are emptied once the page is redrawn.
    if (CachePagesOption)
        FreeAllPageCacheSlots();
}

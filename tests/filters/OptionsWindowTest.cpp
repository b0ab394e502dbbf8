// The options window over the main window on the fixture book: what each
// control stores at once (the settings file read back), and what closing
// does to the page on screen.
#include "MainWindowFixture.h"

#include "controls/Command.h"
#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/SettingsFile.h"
#include "core/dialogs/FileDialogs.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "filters/Form13.h"
#include "filters/OptionsInstall.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "mainwindow/PageEditingInstall.h"
#include "pages/PageState.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <limits>

namespace {

// A file that cannot be opened gives the same empty array as an empty one, so a before and after
// comparison also works while no settings file exists yet.
QByteArray FileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The options are globals that outlive a test, so the fixture saves them, starts each test with
// all of them off, and puts them back at the end. A test normally calls Main, then Open, works the
// controls, and calls CloseOptions before it looks at the page.
class OptionsWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The values are matched to the members of Saved by position. The four switches are all
        // bool, so a changed order would still compile and restore the wrong options.
        saved = {MirrorFolders, ShowCustomerNumbers, ShowGoodsNumbers, ShowColumnNumbers, CachePagesOption};
        MirrorFolders = {"", ""};
        ShowCustomerNumbers = ShowGoodsNumbers = ShowColumnNumbers = CachePagesOption = false;
        SetFileDialogAsker(dialogs);
    }
    void TearDown() override
    {
        // A test that stopped early may leave its window open. It is deleted before the globals
        // are restored and before the base class takes the main window down; after a normal close
        // the QPointer is null and the delete does nothing.
        SetFileDialogAsker(nullptr);
        delete options.data();
        MirrorFolders = saved.mirrors;
        ShowCustomerNumbers = saved.customers;
        ShowGoodsNumbers = saved.goods;
        ShowColumnNumbers = saved.columns;
        CachePagesOption = saved.cache;
        MainWindowTest::TearDown();
    }
    Form1& Main()
    {
        Form1& form = OpenWindow();
        InstallOptionsWindow(form);
        return form;
    }
    // Returns once Timerok is no longer active, so a test does not touch the controls while that
    // timer is still pending. A timeout is only an EXPECT, and the test goes on.
    Form13& Open(Form1& form)
    {
        options = Form13::ShowOptions(form);
        EXPECT_TRUE(WaitUntil([&] { return !options->Timerok()->isActive(); }));
        return *options;
    }
    void CloseOptions()
    {
        // The deletion is seen through the QPointer turning null. Waiting for it lets the tests
        // check the page straight afterwards without racing the close.
        options->close();
        EXPECT_TRUE(WaitUntil([&] { return options.isNull(); })); // it goes when closed
    }
    // The click lands near the left edge, on the box itself. A check box wider than its text does
    // not react in the empty part, so a click at the centre could miss.
    static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    static QColor Background(QLineEdit* box) { return box->palette().color(QPalette::Base); }
    std::string Picture(int width, int height)
    {
        // Only the width goes into the name, so a second picture of the same width would overwrite
        // the first. The widths used here, 200, 201 and 10, stay apart.
        const std::string path = book.folder() + "/图" + std::to_string(width) + ".bmp";
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(QString::fromStdString(path), "BMP");
        return path;
    }
    // An enhanced metafile's header whose frame runs from `left` to `right`
    // (0.01 mm), 10 mm high.
    std::string Metafile(qint32 left, qint32 right)
    {
        QByteArray header(88, '\0');
        header[0] = 1;
        // Metafile fields are little-endian whatever the machine. The frame's left, right and
        // bottom lie at 24, 32 and 36; its top at 28 stays zero, so a bottom of 1000 is the 10 mm
        // height.
        const auto put = [&](int at, qint32 value) { qToLittleEndian(value, header.data() + at); };
        put(24, left);
        put(32, right);
        put(36, 1000);
        header.replace(40, 4, " EMF");
        // The left edge tells the files apart, which lets one test hold two metafiles at the same
        // time.
        const std::string path = book.folder() + "/图" + std::to_string(left) + ".emf";
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::WriteOnly);
        file.write(header);
        return path;
    }

    struct Saved {
        std::array<std::string, 2> mirrors;
        bool customers, goods, columns, cache;
    } saved{};
    // Answers are queued before the call that asks for them. With none queued the picker counts as
    // cancelled, which the mirror folder test relies on.
    std::shared_ptr<RecordingFileDialogAsker> dialogs = std::make_shared<RecordingFileDialogAsker>();
    QPointer<Form13> options;
};

TEST_F(OptionsWindowTest, TheMenuItemAndToolbarButtonOpenOneWindowAndGuestsAreRefused)
{
    Form1& form = Main();
    QTest::mouseClick(form.ToolTab(21), Qt::LeftButton, {}, QPoint(9, 9));
    auto* first = form.findChild<Form13*>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // The second way in, with the first window still open, must bring up that window again and not
    // add another child.
    form.Commands().Action("工具选项")->trigger();
    EXPECT_EQ(form.findChildren<Form13*>().size(), 1);
    // The window was not opened through Open, so it is handed to the fixture here; CloseOptions
    // and TearDown work only on this pointer.
    options = first;
    CloseOptions();

    LogIn(Fixture::Guest, "访客", "客人");
    // Whatever the login showed is dropped, so that the wait below can end only on a message that
    // came after the menu item.
    messages->shown.clear();
    form.Commands().Action("工具选项")->trigger();
    EXPECT_TRUE(WaitUntil([&] { return !form.Timer5Tag().empty(); }));
    EXPECT_TRUE(WaitUntil([&] { return !messages->shown.empty(); })); // the refusal, 100 ms later
    EXPECT_TRUE(form.findChildren<Form13*>().empty() || !form.findChild<Form13*>()->isVisible());
}

TEST_F(OptionsWindowTest, OpeningShowsTheStoredStateAndWritesNothing)
{
    Form1& form = Main();
    // Set after Main, because starting the main window reads the stored options into these globals
    // and could overwrite them.
    MirrorFolders = {"/镜像/一", ""};
    ShowGoodsNumbers = true;
    WriteIni("注册", "后追文本", "（分店）");
    // Taken after the suffix is written. Equal bytes at the end show that filling the controls was
    // not mistaken for the user's edits and stored again.
    const QByteArray before = FileBytes(IniFile());
    Form13& window = Open(form);
    EXPECT_TRUE(window.Check1(0)->isChecked());
    EXPECT_TRUE(window.Text6(0)->isEnabled());
    EXPECT_EQ(window.Text6(0)->text(), QStringLiteral("/镜像/一"));
    EXPECT_EQ(Background(window.Text6(0)), QColor(Qt::white));
    EXPECT_FALSE(window.Check1(1)->isChecked());
    EXPECT_FALSE(window.Text6(1)->isEnabled());
    EXPECT_EQ(Background(window.Text6(1)), QColor(224, 224, 224));
    EXPECT_FALSE(window.Check2()->isChecked());
    EXPECT_TRUE(window.Check3()->isChecked());
    EXPECT_EQ(window.Text5()->text(), QStringLiteral("（分店）"));
    EXPECT_FALSE(window.DisplayChanged());
    EXPECT_EQ(FileBytes(IniFile()), before);
}

TEST_F(OptionsWindowTest, MirrorBoxesStoreBothFoldersAtOnce)
{
    Form1& form = Main();
    MirrorFolders = {"/镜像/一", ""};
    Form13& window = Open(form);

    // Clearing the box stores an empty folder but leaves the path standing in the grey text box,
    // and that text is what the next click stores again.
    Click(window.Check1(0));
    EXPECT_EQ(ReadIni("保存", "镜像文件夹1"), IniNoRecord); // written empty
    EXPECT_EQ(MirrorFolders[0], "");
    EXPECT_EQ(window.Text6(0)->text(), QStringLiteral("/镜像/一"));
    EXPECT_EQ(Background(window.Text6(0)), QColor(224, 224, 224));
    Click(window.Check1(0));
    EXPECT_EQ(ReadIni("保存", "镜像文件夹1"), "/镜像/一");

    // A folder chosen while its box is cleared waits in the grey box.
    dialogs->answers.push_back(FileDialogAnswer{{"/别处/二"}, 0});
    window.BrowseMirrorFolder(1);
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].kind, FileDialogKind::Folder);
    EXPECT_EQ(dialogs->asked[0].title, "请选取《澄岚电脑记簿》帐本的镜像文件夹");
    EXPECT_EQ(window.Text6(1)->text(), QStringLiteral("/别处/二"));
    EXPECT_EQ(ReadIni("保存", "镜像文件夹2"), IniNoRecord);
    Click(window.Check1(1));
    EXPECT_EQ(ReadIni("保存", "镜像文件夹2"), "/别处/二");
    EXPECT_EQ(MirrorFolders[1], "/别处/二");

    window.BrowseMirrorFolder(0); // cancelled: nothing changes
    EXPECT_EQ(window.Text6(0)->text(), QStringLiteral("/镜像/一"));
    // Mirror folders are not drawn on the page, so changing them must not ask for a reload on
    // closing.
    EXPECT_FALSE(window.DisplayChanged());
}

TEST_F(OptionsWindowTest, ASwitchIsStoredAtOnceAndClosingReloadsAndRedrawsThePage)
{
    // Done before the main window opens, so the first load already has a customer on each entry
    // and only the number is missing from the row text.
    TheBookDatabase().Execute("update [1] set 客户=1");
    Form1& form = Main();
    const int last = EntryCount();
    // The count is used as an index below, so an empty page has to stop the test here.
    ASSERT_GE(last, 1);
    const int id = PageEntries[last].ID;
    Form13& window = Open(form);
    Click(window.Check2());
    EXPECT_EQ(ReadIni("显示", "显示客户编号"), "1");
    EXPECT_TRUE(ShowCustomerNumbers);
    EXPECT_TRUE(window.DisplayChanged());
    // Written elsewhere meanwhile: only a reload shows it.
    TheBookDatabase().Execute("update [1] set 摘要='重新读过' where ID=?", {FieldValue(id)});
    CloseOptions();
    ASSERT_EQ(EntryCount(), last);
    EXPECT_EQ(PageEntries[last].Cells[3], "重新读过");
    // The last entry is on screen: its row was drawn again, with the customer's number.
    EXPECT_NE(PageEntries[last].RowText.find("01001_"), std::string::npos) << PageEntries[last].RowText;
}

TEST_F(OptionsWindowTest, OnlyFoldersOrThePictureChangedReloadNothingAndFreeNoCacheSlot)
{
    CachePagesOption = true;
    Form1& form = Main();
    // Marks one slot as taken. If closing treated the display as changed, the slot would come back
    // as -1.
    PageCache[7].page = 5;
    Form13& window = Open(form);
    dialogs->answers.push_back(FileDialogAnswer{{"/别处"}, 0});
    // The folder is chosen while the box is still cleared, and the click after it is what stores
    // it. Together with the picture this covers the settings that leave the page alone.
    window.BrowseMirrorFolder(0);
    Click(window.Check1(0));
    window.ClearPicture();
    // The database now differs from the loaded page, so the old text in Cells after closing proves
    // that nothing was read again.
    TheBookDatabase().Execute("update [1] set 摘要='未重读' where ID=1");
    CloseOptions();
    EXPECT_NE(PageEntries[1].Cells[3], "未重读");
    EXPECT_EQ(PageCache[7].page, 5);
}

TEST_F(OptionsWindowTest, ClosingWithCachingOnFreesEverySlotAfterStoringTheTypedCell)
{
    CachePagesOption = true;
    Form1& form = Main();
    InstallPageEditing(form);
    form.Commands().SetChecked("帐目允许修改", true);
    // Every slot gets a value other than -1, so one that was passed over shows up in the loop
    // after closing.
    for (PageCacheSlot& slot : PageCache)
        slot.page = 9;
    Form13& window = Open(form);
    // Changing the suffix is what makes the close refresh the page; without a display change the
    // slots would keep their 9.
    window.Text5()->setText(QStringLiteral("（总店）"));
    int column = 3;
    const int last = EntryCount();
    const int id = PageEntries[last].ID;
    // The press takes a row on screen, not an entry number, so the scroll position is subtracted
    // from the entry's index.
    PageEditingOf(form)->模拟按下(column, last - form.VScroll1()->value());
    ASSERT_TRUE(PageEditingOf(form)->Editor().IsOpen());
    PageEditingOf(form)->Editor().Text1->SelectAll();
    QTest::keyClicks(PageEditingOf(form)->Editor().Text1, "typed");
    // The cell editor is still open with unsaved text. It has to be stored before the page is
    // reloaded, or the reload would bring back the old text and lose the typing.
    CloseOptions();
    for (const PageCacheSlot& slot : PageCache)
        EXPECT_EQ(slot.page, -1);
    // Read from the table and not from PageEntries, so the check shows that the text reached the
    // book.
    Recordset rs = TheBookDatabase().OpenRecordset("select 摘要 from [1] where ID=?", {FieldValue(id)});
    EXPECT_EQ(rs.Text("摘要"), "typed");
    EXPECT_EQ(form.PageView1().Label2[0]->text().toStdString().find("（总店）") != std::string::npos, true);
}

TEST_F(OptionsWindowTest, TheTitleSuffixIsWrittenPerKeystrokeAndShownAfterClosing)
{
    Form1& form = Main();
    Form13& window = Open(form);
    window.Text5()->setFocus();
    QTest::keyClicks(window.Text5(), "abc");
    EXPECT_EQ(ReadIni("注册", "后追文本"), "abc");
    // The setting is already in the file, but the title on the page still lacks it: keystrokes
    // store, and only closing redraws.
    EXPECT_EQ(form.PageView1().Label2[0]->text().indexOf(QStringLiteral("abc")), -1);
    CloseOptions();
    EXPECT_NE(form.PageView1().Label2[0]->text().indexOf(QStringLiteral("abc")), -1);

    Form13& again = Open(form);
    EXPECT_EQ(again.Text5()->text(), QStringLiteral("abc"));
    // Emptying the box stores an empty value, which reads back as IniNoRecord, the same as a
    // setting that was never written.
    again.Text5()->clear();
    CloseOptions();
    EXPECT_EQ(ReadIni("注册", "后追文本"), IniNoRecord);
    EXPECT_EQ(form.PageView1().Label2[0]->text().indexOf(QStringLiteral("abc")), -1);
}

TEST_F(OptionsWindowTest, APictureOf200PixelsIsTakenAndOneOf201Refused)
{
    Form1& form = Main();
    Form13& window = Open(form);
    // The limit is inclusive and holds for each side: 200 by 200 passes, while 201 by 10 and 10 by
    // 201 both fail.
    const std::string fits = Picture(200, 200);
    dialogs->answers.push_back(FileDialogAnswer{{fits}, 0});
    window.LoadPicture();
    EXPECT_EQ(ReadIni("注册", "图"), fits);
    EXPECT_EQ(form.PageView1().Image1->pixmap().size(), QSize(200, 200));
    EXPECT_EQ(window.Image1()->size(), QSize(200, 200));

    // Taken after the accepted picture was stored, so each refusal below must leave that picture
    // in the file, on the page and in the window.
    const QByteArray before = FileBytes(IniFile());
    // The header's frame is taken as the file says; one that is wider than
    // any number of pixels must not wrap round to a small picture.
    const std::string tooLarge[] = {Picture(201, 10), Picture(10, 201),
                                    Metafile(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()),
                                    Metafile(std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min())};
    // For the first metafile the width is 2147483647 − (−2147483648) = 4294967295, which 32 bits
    // would turn into −1; the reversed frame would turn into 1. Either would pass a plain "at most
    // 200" test.
    for (const std::string& file : tooLarge) {
        SCOPED_TRACE(file);
        dialogs->answers.push_back(FileDialogAnswer{{file}, 0});
        messages->shown.clear();
        window.LoadPicture();
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, "图形太大了，这次不给予采纳，请用小点的图片。");
        EXPECT_EQ(FileBytes(IniFile()), before);
        EXPECT_EQ(form.PageView1().Image1->pixmap().size(), QSize(200, 200));
        EXPECT_EQ(window.Image1()->size(), QSize(200, 200));
    }

    window.ClearPicture();
    EXPECT_EQ(ReadIni("注册", "图"), IniNoRecord);
    EXPECT_TRUE(form.PageView1().Image1->pixmap().isNull());
    // The page's picture was replaced at once by both calls, so closing has nothing left to redraw
    // for it.
    EXPECT_FALSE(window.DisplayChanged());
}

TEST_F(OptionsWindowTest, ClosingAfterTheBookClosedKeepsTheSettingsAndReloadsNothing)
{
    Form1& form = Main();
    Form13& window = Open(form);
    // This switch asks for a reload on closing, and the book is then closed underneath the window.
    // CloseOptions must cope with there being no page to load, while the switch stays stored.
    Click(window.Check4());
    form.EnterClosedState();
    ASSERT_FALSE(form.BookIsOpen());
    CloseOptions();
    EXPECT_EQ(ReadIni("显示", "显示栏目编号"), "1");
    EXPECT_TRUE(ShowColumnNumbers);
}

TEST_F(OptionsWindowTest, WhatTheWindowStoredIsReadBackAtTheNextStart)
{
    {
        // Inside this block window is the options window; after it the name means the fixture's
        // main window again, which is replaced below.
        Form1& form = Main();
        Form13& window = Open(form);
        dialogs->answers.push_back(FileDialogAnswer{{"/镜像/甲"}, 0});
        window.BrowseMirrorFolder(1);
        Click(window.Check1(1));
        for (QCheckBox* box : {window.Check2(), window.Check3(), window.Check4(), window.Check5()})
            Click(box);
        CloseOptions();
    }
    // With the globals back at their defaults, the values expected at the end can have come only
    // from the settings file.
    MirrorFolders = {"", ""};
    ShowCustomerNumbers = ShowGoodsNumbers = ShowColumnNumbers = CachePagesOption = false;
    int opened = 0;
    window = std::make_unique<Form1>();
    // Set before the window is shown, since the start-up itself triggers this command. Its first
    // call is the sign that start-up has got far enough for the options to be checked.
    window->Commands().SetHandler("帐本管理", [&opened] { ++opened; });
    window->show();
    ASSERT_TRUE(WaitUntil([&] { return opened > 0; }));
    EXPECT_EQ(MirrorFolders[1], "/镜像/甲");
    EXPECT_TRUE(ShowCustomerNumbers && ShowGoodsNumbers && ShowColumnNumbers && CachePagesOption);
}

} // namespace

// The book manager window driven as a user drives it, on a folder of real books.
#include "BookManagerFixture.h"
#include "OtherComputer.h"

#include "books/BookFolder.h"
#include "books/BookUpgradePort.h"
#include "books/RecentBooks.h"
#include "books/FolderList.h"
#include "books/Form2.h"
#include "books/Form6.h"
#include "books/NewBookDialog.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/BookPresence.h"
#include "core/MessageBoxes.h"
#include "core/SettingsFile.h"
#include "core/dialogs/FileDialogs.h"
#include "core/dialogs/InputBox.h"
#include "core/dialogs/PasswordBox.h"
#include "core_dialogs/DialogDriver.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/FieldValue.h"
#include "core/storage/Recordset.h"
#include "support/TemporaryTrash.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs each test on the shelf of real files that BookShelfTest lays out, with the settings file
// pointing the window at that folder.
class Form2Test : public BookShelfTest {
protected:
    void SetUp() override
    {
        BookShelfTest::SetUp();
        // Has to be written before a Form2 is made, since the window takes its starting folder
        // from here.
        IniWrite(ini(), "帐本", "路径", folder);
    }
    std::string ini() const { return AppDir + "记簿配置.INI"; }

    // A window that has run its first ticks (recent books read, folder listed).
    std::unique_ptr<Form2> Shown()
    {
        auto form = std::make_unique<Form2>();
        form->show();
        // qWaitFor runs the event loop, so the timer's ticks happen inside this wait. A timer
        // still active after 5 seconds fails the test, but the window is returned all the same.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Timer2()->isActive(); }, 5000));
        return form;
    }
    static std::vector<std::string> Listed(Form2& form)
    {
        std::vector<std::string> names;
        for (int r = 0; r < form.ListView2()->列表个数(); ++r)
            names.push_back(form.ListView2()->L_列表(r, 0));
        return names;
    }
    // Matches the exact spelling, letter case included. -1 means not listed, and the tests use it
    // to check that a book has gone.
    static int RowOf(Form2& form, const std::string& name)
    {
        for (int r = 0; r < form.ListView2()->列表个数(); ++r)
            if (form.ListView2()->L_列表(r, 0) == name)
                return r;
        return -1;
    }
    // One mark for each button, index 0 on the left: "10000001" means that only buttons 0 and 7
    // can be clicked.
    static std::string Enabled(Form2& form)
    {
        std::string marks;
        for (int i = 0; i < 8; ++i)
            marks += form.Command2(i)->Enabled() ? '1' : '0';
        return marks;
    }

    // Selects the book and clicks 删除, giving the 总裁's password when asked.
    static void ClickDelete(Form2& form, const std::string& name)
    {
        form.SelectBookRow(RowOf(form, name));
        // Set up before the click, because the password box opens and has to be answered while the
        // click is still being handled.
        WhenShown<PasswordBox>([](PasswordBox& box) {
            box.passwordBox()->setText(QString::fromStdString(Fixture::UserPassword));
            ClickOn(box.okButton());
        });
        ClickOn(form.Command2(5));
    }

    // Keeps the message boxes in the order they were asked for. Its onShown hook lets a test act
    // at the moment one is up.
    ScopedMessageRecorder messages;
};

TEST_F(Form2Test, ListsTheFolderWithAndWithoutBackups)
{
    auto form = Shown();
    EXPECT_EQ(form->currentFolder(), folder);
    EXPECT_TRUE(form->Check1()->isChecked());
    // Backups are hidden while Check1 is ticked, so four of the six books on the shelf appear.
    EXPECT_EQ(Listed(*form), (std::vector<std::string>{".kx8", "其他.kxz", "家用.kx8", "旧帐.KX7"}));
    EXPECT_EQ(form->ListView2()->T_图标(RowOf(*form, "家用.kx8")), 1);
    EXPECT_EQ(form->ListView2()->T_图标(RowOf(*form, "旧帐.KX7")), 0);
    EXPECT_EQ(form->ListView2()->T_图标(RowOf(*form, "其他.kxz")), 2);
    EXPECT_EQ(form->ListView2()->L_列表(RowOf(*form, "旧帐.KX7"), 2), "5KB");
    EXPECT_FALSE(form->Frame1()->isVisible());

    // Unticking adds the two backups, one marked _BAK~~~~ and one _备份.
    QTest::mouseClick(form->Check1(), Qt::LeftButton);
    EXPECT_EQ(Listed(*form).size(), 6u);
    EXPECT_NE(RowOf(*form, "家用_BAK~~~~.kx8"), -1);
    EXPECT_NE(RowOf(*form, "家用_备份.KX8"), -1);
}

TEST_F(Form2Test, ButtonsFollowTheSelectedFileAndAnEmptyFolderShowsFrame1)
{
    auto form = Shown();
    // With nothing selected, only making a new book (button 0) is possible.
    EXPECT_EQ(Enabled(*form), "10000000");
    form->SelectBookRow(RowOf(*form, "家用.kx8"));
    // A current book allows everything but the upgrade, button 7. The older file and the .kxz file
    // below give the reverse: new and upgrade only.
    EXPECT_EQ(Enabled(*form), "11111110");
    EXPECT_EQ(form->Text1()->text(), QStringLiteral("家用.kx8"));
    form->SelectBookRow(RowOf(*form, "旧帐.KX7"));
    EXPECT_EQ(Enabled(*form), "10000001");
    form->SelectBookRow(RowOf(*form, "其他.kxz"));
    EXPECT_EQ(Enabled(*form), "10000001");

    QDir(shelfDir.path()).mkdir("空");
    // The path goes in without a slash at its end, and currentFolder gives it back with one.
    ASSERT_TRUE(form->SetFolder(folder + "空"));
    EXPECT_EQ(form->currentFolder(), folder + "空/");
    EXPECT_TRUE(form->Frame1()->isVisible());
    EXPECT_EQ(Enabled(*form), "10000000");
    EXPECT_FALSE(form->SetFolder(folder + "无此文件夹")); // stays where it was
    EXPECT_EQ(form->currentFolder(), folder + "空/");
}

// A refusal leaves the window open with an empty result, so the caller can't take the old file for
// an opened book.
TEST_F(Form2Test, OpeningAPreviousGenerationFileIsRefused)
{
    auto form = Shown();
    form->SelectBookRow(RowOf(*form, "旧帐.KX7"));
    form->OpenSelectedBook();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "此帐本文件不是第八代的文件。\r\n\r\n请先升级后，再打开8代文件。");
    EXPECT_TRUE(form->result().empty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Form2Test, OpeningABookReturnsItsPathAndRecordsIt)
{
    auto form = Shown();
    form->SelectBookRow(RowOf(*form, "家用.kx8"));
    form->OpenSelectedBook();
    // The window closes and hands over the path; the recent list gets the name, folder and size
    // under number 1.
    EXPECT_EQ(form->result(), folder + "家用.kx8");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(IniRead(ini(), "历史帐本", "文件名1", IniNoRecord), "家用.kx8");
    EXPECT_EQ(IniRead(ini(), "历史帐本", "文件夹1", IniNoRecord), folder);
    EXPECT_EQ(IniRead(ini(), "历史帐本", "大小1", IniNoRecord), SizeText(std::int64_t(bookBytes.size())));
    EXPECT_EQ(IniRead(ini(), "帐本", "路径", IniNoRecord), folder);

    // The next showing lists it and opens it again from the recent list.
    auto again = Shown();
    // A second window reads the settings file anew, so this row comes from what the first one
    // wrote and not from its memory.
    ASSERT_EQ(again->ListView1()->列表个数(), 1);
    again->ListView1()->SetX_选中(0);
    again->OpenRecentBook();
    EXPECT_EQ(again->result(), folder + "家用.kx8");
}

TEST_F(Form2Test, AReadOnlyOrMissingRecentBookIsNotOpened)
{
    WriteRecentBook(ini(), {}, {"家用.kx8", folder, "2024-01-01 00:00:00", "1KB"});
    // The newer record goes to the front: 没了.kx8 becomes row 0 and 家用.kx8 row 1, which is why the
    // message about the missing file is expected first.
    WriteRecentBook(ini(), ReadRecentBooks(ini()), {"没了.kx8", folder, "2024-01-01 00:00:00", "1KB"});
    ::chmod(Book("家用.kx8").c_str(), 0444);
    auto form = Shown();
    ASSERT_EQ(form->ListView1()->列表个数(), 2);
    form->ListView1()->SetX_选中(0);
    form->OpenRecentBook();
    form->ListView1()->SetX_选中(1);
    form->OpenRecentBook();
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_NE(messages->shown[0].text.find("无法找到此帐本文件，可能被删除或移动"), std::string::npos);
    EXPECT_EQ(messages->shown[1].text, "此帐本文件是只读的文件。\r\n\r\n无法打开只允许读出内容的帐本。");
    EXPECT_TRUE(form->result().empty());
    EXPECT_EQ(form->ListView1()->列表个数(), 2); // the rows stay
}

TEST_F(Form2Test, CopyAndRenameRunThroughTheirDialogs)
{
    auto form = Shown();
    ScopedFileDialogRecorder files;
    // The save dialog answers with the selected book in another letter case. That still counts as
    // the same file, so the copy must be refused before it writes over its own source.
    files->answers.push_back(FileDialogAnswer{{Book("家用.KX8")}, 0});
    form->SelectBookRow(RowOf(*form, "家用.kx8"));
    form->CopyBook();
    ASSERT_EQ(files->asked.size(), 1u);
    EXPECT_EQ(files->asked[0].kind, FileDialogKind::Save);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "复制帐本时出错。\r\n\r\n错误原因：你要复制的帐本是同一个文件");
    EXPECT_EQ(messages->shown[0].title, "出错");

    WhenShown<InputBox>([](InputBox& box) {
        // The box offers the name without its extension. The name typed in gets .KX8 added, so 家用2
        // ends up as 家用2.KX8.
        EXPECT_EQ(box.textBox()->toPlainText(), QStringLiteral("家用"));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("重命名帐本名称"));
        box.textBox()->setPlainText(QStringLiteral("家用2"));
        ClickOn(box.okButton());
    });
    form->RenameBook();
    EXPECT_EQ(ReadBytes(Book("家用2.KX8")), bookBytes);
    EXPECT_NE(RowOf(*form, "家用2.KX8"), -1);
    EXPECT_EQ(RowOf(*form, "家用.kx8"), -1);
}

TEST_F(Form2Test, NewMakesABookInTheCurrentFolderAndListsIt)
{
    auto form = Shown();
    WhenShown<NewBookDialog>([](NewBookDialog& dialog) {
        const QList<QListWidgetItem*> source = dialog.bookList()->findItems(QStringLiteral("家用"), Qt::MatchExactly);
        ASSERT_EQ(source.size(), 1);
        QListWidget* list = dialog.bookList();
        // Clicks at the middle of the item as drawn, so the choice goes through the list's own
        // mouse handling.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(source[0]).center());
        dialog.text2(3)->setText(QStringLiteral("新帐"));
        ClickOn(dialog.okButton());
        // OK closes the dialog only when the book was made. Without the reject a refused book
        // would leave the dialog open and the test waiting in it.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the new book was not made";
            dialog.reject();
        }
    });
    ClickOn(form->Command2(0));
    EXPECT_NE(RowOf(*form, "新帐.kx8"), -1);
    EXPECT_EQ(ReadBytes(Book("家用.kx8")), bookBytes); // the source is only read
}

TEST_F(Form2Test, PasswordResetWorksOnTheSelectedBookOnly)
{
    auto form = Shown();
    form->SelectBookRow(RowOf(*form, "家用.kx8"));
    std::string during;
    WhenShown<Form6>([&](Form6& reset) {
        // Read while the reset dialog is up, since CurrentBookPath names the selected book only
        // for that time and is empty again afterwards.
        during = CurrentBookPath;
        reset.reject();
    });
    ClickOn(form->Command2(6));
    EXPECT_EQ(during, folder + "家用.kx8");
    EXPECT_TRUE(CurrentBookPath.empty());
    EXPECT_EQ(ReadBytes(Book("家用.kx8")), bookBytes);
}

// Each case prepares a different state of the trash, deletes the same book and then checks where
// its bytes went, what the window lists and what was told. A book that can't be moved to the trash
// must stay on the shelf with its row.
TEST_F(Form2Test, DeleteMovesTheBookIntoTheDesktopTrashOrLeavesItWhereItWas)
{
    struct Case {
        const char* what;
        bool unsetDataHome;
        std::function<void(const TemporaryTrash&)> before;
        const char* trashFiles; // relative to the home; empty: nothing trashed
        QStringList namesInTrash;
    };
    const Case cases[] = {
        {"a trash not made yet", false, [](const TemporaryTrash&) {}, "data/Trash/files", {"家用.kx8"}},
        {"no XDG_DATA_HOME", true, [](const TemporaryTrash&) {}, ".local/share/Trash/files", {"家用.kx8"}},
        {"the name already in the trash", false,
         [](const TemporaryTrash& trash) {
             // Both halves of a trashed file are laid out, the file and its info, so the name is
             // taken in each and the new arrival has to become 家用.2.kx8.
             QDir().mkpath(trash.dataHome() + "/Trash/files");
             QDir().mkpath(trash.dataHome() + "/Trash/info");
             WriteBytes(trash.filesFolder() + "家用.kx8", "older");
             WriteBytes((trash.dataHome() + "/Trash/info/家用.kx8.trashinfo").toStdString(), "[Trash Info]\n");
         },
         "data/Trash/files", {"家用.2.kx8", "家用.kx8"}},
        {"no trash can be made", false,
         [](const TemporaryTrash& trash) { WriteBytes(trash.dataHome().toStdString(), "a file, not a folder"); }, "",
         {}},
    };
    for (const Case& c : cases) {
        TemporaryTrash trash;
        // Without the variable the desktop's rule is .local/share under the home folder, which is
        // why that case looks there.
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.unsetDataHome ? QByteArray() : trash.dataHome().toUtf8());
        c.before(trash);
        messages->shown.clear();
        auto form = Shown();
        ClickDelete(*form, "家用.kx8");
        ASSERT_FALSE(messages->shown.empty()) << c.what;
        EXPECT_NE(messages->shown[0].text.find("帐本将被移到回收站"), std::string::npos) << c.what;
        const std::string trashed = trash.home().toStdString() + "/" + c.trashFiles + "/" + "家用.kx8";
        // An empty path marks the case where nothing may be trashed: the confirmation is then
        // followed by a second message saying that the book was not deleted.
        if (*c.trashFiles == '\0') {
            ASSERT_EQ(messages->shown.size(), 2u) << c.what;
            EXPECT_NE(messages->shown[1].text.find("移到回收站，帐本没有删除。"), std::string::npos) << c.what;
            // The reason in the words of the program's messages, not the system's English.
            const std::string text = messages->shown[1].text;
            const std::size_t reason = text.find("错误原因：");
            ASSERT_NE(reason, std::string::npos) << c.what << ": " << text;
            // Compares everything from the reason to the end of the message, so system text added
            // behind it would fail as well.
            EXPECT_EQ(text.substr(reason), "错误原因：路径中应是文件夹的地方是一个文件") << c.what;
            EXPECT_EQ(ReadBytes(Book("家用.kx8")), bookBytes) << c.what;
            EXPECT_NE(RowOf(*form, "家用.kx8"), -1) << c.what;
        } else {
            EXPECT_EQ(messages->shown.size(), 1u) << c.what;
            EXPECT_FALSE(Names().contains("家用.kx8")) << c.what;
            EXPECT_EQ(RowOf(*form, "家用.kx8"), -1) << c.what;
            const QString files = trash.home() + "/" + c.trashFiles;
            EXPECT_EQ(QDir(files).entryList(QDir::Files), c.namesInTrash) << c.what;
            // entryList sorts by name, and 家用.2.kx8 comes before 家用.kx8, so the front entry is the
            // book just deleted even where an older one was there.
            const std::string name = c.namesInTrash.front().toStdString();
            EXPECT_EQ(ReadBytes(files.toStdString() + "/" + name), bookBytes) << c.what;
            // The info file has to name the folder the book came from, or the desktop could not
            // put it back.
            EXPECT_NE(ReadBytes(files.toStdString() + "/../info/" + name + ".trashinfo").find("Path=" + folder),
                      std::string::npos) << c.what;
            WriteBytes(Book("家用.kx8"), bookBytes); // the next case deletes it again
        }
        // A trash path that came out relative would leave a files folder in the current directory.
        EXPECT_FALSE(QDir(QDir::currentPath() + "/files").exists()) << c.what;
    }
}

// Gives 0 when the file can't be read. Comparing the number before and after shows that the book
// is still the same file and not a copy put back under its name.
ino_t InodeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(Form2Test, ABookOpenedElsewhereWhileTheConfirmationIsShownStaysInPlace)
{
    TemporaryTrash trash;
    OtherProgram other = OtherComputer(Book("家用.kx8"));
    const ino_t inode = InodeOf(Book("家用.kx8"));
    std::string openedMeanwhile;
    // Runs while the confirmation is up, so the other computer opens the book after the delete was
    // asked for and before it is carried out. A check made only before the question would miss it.
    messages->onShown = [&](const MessageRequest& request) {
        if (request.text.find("帐本将被移到回收站") != std::string::npos)
            openedMeanwhile = other.Ask('o');
    };
    auto form = Shown();
    ClickDelete(*form, "家用.kx8");
    EXPECT_EQ(openedMeanwhile, "opened");
    // The confirmation, then the refusal.
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_NE(messages->shown[1].text.find("此帐本正在被其他电脑打开使用，不能删除。"), std::string::npos);
    EXPECT_EQ(InodeOf(Book("家用.kx8")), inode);
    EXPECT_NE(RowOf(*form, "家用.kx8"), -1);
    EXPECT_TRUE(trash.trashedNames().isEmpty());

    // The other computer goes on with the book in its place.
    EXPECT_EQ(other.Ask('w'), "1");
    EXPECT_EQ(other.Stop(), 0);
    // The entry written after the refused delete is in the book on the shelf, so the other
    // computer was not left writing into a file that had been moved away.
    EXPECT_EQ(OtherEntriesIn(Book("家用.kx8")), "1");
    // Closed there, the book is deleted when asked again.
    messages->onShown = nullptr;
    // The hook is off by now; it would ask a process that has already stopped.
    ClickDelete(*form, "家用.kx8");
    EXPECT_EQ(trash.trashedNames(), QStringList{"家用.kx8"});
    EXPECT_EQ(RowOf(*form, "家用.kx8"), -1);
}

// The computer that opens the book while a file operation takes it alone:
// just before this one's lock is placed, or just after it is granted.
OtherProgram* newcomer = nullptr;
// Kept outside any object because the lock call receives only the descriptor and the lock, with no
// room for the test's own data. `newcomer` is null outside a hold under test, and the call then
// passes straight through.
bool newcomerBeforeTheLock = false;
std::string newcomerAnswer;

int LetTheNewcomerTry(int fd, struct flock* lock)
{
    // A write lock is what a hold alone asks for; shared locks and unlocking go by without waking
    // the newcomer.
    const bool alone = lock->l_type == F_WRLCK && newcomer;
    if (alone && newcomerBeforeTheLock)
        newcomerAnswer = newcomer->Ask('o');
    // F_OFD_SETLK does not wait: when another process holds a lock in the way, it fails at once.
    const int result = ::fcntl(fd, F_OFD_SETLK, lock);
    // Asked only when the lock was granted. After a failed call nothing runs before the return, so
    // the caller still sees the errno of fcntl.
    if (alone && !newcomerBeforeTheLock && result == 0)
        newcomerAnswer = newcomer->Ask('o');
    return result;
}

// Lets `other` try to open its book during the next hold alone (LetTheNewcomerTry).
class NewcomerDuringTheHold {
public:
    // The hook goes in before `newcomer` is set and comes out before it is cleared. The state is
    // shared by the whole test file, so only one of these may exist at a time.
    NewcomerDuringTheHold(OtherProgram& other, bool beforeTheLock) : saved_(SetPresenceLockCall(LetTheNewcomerTry))
    {
        newcomer = &other;
        newcomerBeforeTheLock = beforeTheLock;
        newcomerAnswer.clear();
    }
    ~NewcomerDuringTheHold()
    {
        SetPresenceLockCall(saved_);
        newcomer = nullptr;
    }

private:
    PresenceLockCall saved_;
};

// The newcomer tries right after the lock is granted, is refused, and the delete goes through.
// When it asks again later, the book is missing for it and no new file has been made under the old
// name.
TEST_F(Form2Test, AComputerOpeningTheBookWhileTheDeleteHoldsItIsKeptOut)
{
    TemporaryTrash trash;
    OtherProgram other = OtherComputer(Book("家用.kx8"));
    auto form = Shown();
    {
        NewcomerDuringTheHold during(other, false);
        ClickDelete(*form, "家用.kx8");
    }
    EXPECT_EQ(newcomerAnswer, "refused");
    EXPECT_EQ(messages->ShownTexts().size(), 1u); // the confirmation alone
    EXPECT_EQ(trash.trashedNames(), QStringList{"家用.kx8"});
    EXPECT_EQ(ReadBytes(trash.filesFolder() + "家用.kx8"), bookBytes);
    EXPECT_EQ(other.Ask('o'), "missing");
    EXPECT_EQ(other.Stop(), 0);
}

// A copy over a book and a rename hold that book alone from the check that no
// other computer has it open until the file is in place. A computer that
// opens it before the hold makes them refuse, both books as they were, and it
// writes on into its book; one that comes during the hold is kept out.
TEST_F(Form2Test, ACopyOverABookOrARenameIsRefusedForAComputerThatOpenedItAndKeepsOutOneThatComes)
{
    const std::string copiedOver = Book("乙.kx8");
    WriteBytes(copiedOver, bookBytes);
    {
        BookDatabase book;
        book.Open(copiedOver, FixtureBook::password());
        // 乙 gets an entry of its own, so its bytes differ from those of 家用 and a copy over it can
        // be told from none.
        book.Execute("insert into [1] ([状态],[摘要]) values (0,?)", {FieldValue("乙的帐目")});
    }
    const std::string targetBytes = ReadBytes(copiedOver);
    struct Case {
        const char* what;
        // Drives the whole operation through its dialogs. The answers are set up inside, so each
        // run brings its own.
        std::function<void(Form2&)> run;
        std::string held;     // the book the operation holds alone
        std::string refusal;  // shown when the other computer has it open
        std::string madeName; // the book the operation makes
    };
    const Case cases[] = {
        {"copy over 乙",
         [&](Form2& form) {
             ScopedFileDialogRecorder files;
             files->answers.push_back(FileDialogAnswer{{copiedOver}, 0});
             form.SelectBookRow(RowOf(form, "家用.kx8"));
             form.CopyBook();
         },
         copiedOver, "此帐本正在被其他电脑打开使用，不能复制。", "乙.kx8"},
        {"rename 家用 to 新名",
         [&](Form2& form) {
             WhenShown<InputBox>([](InputBox& box) {
                 box.textBox()->setPlainText(QStringLiteral("新名"));
                 ClickOn(box.okButton());
             });
             form.SelectBookRow(RowOf(form, "家用.kx8"));
             form.RenameBook();
         },
         Book("家用.kx8"), "此帐本正在被其他电脑打开使用，不能更名。", "新名.KX8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Shown();
        {
            SCOPED_TRACE("opened before the hold");
            OtherProgram other = OtherComputer(c.held);
            messages->shown.clear();
            {
                // Here the other computer gets in just before the lock is tried, so the hold fails
                // and the operation has to give up with nothing changed.
                NewcomerDuringTheHold during(other, true);
                c.run(*form);
            }
            EXPECT_EQ(newcomerAnswer, "opened");
            ASSERT_EQ(messages->ShownTexts().size(), 1u);
            EXPECT_NE(messages->ShownTexts()[0].find(c.refusal), std::string::npos) << messages->ShownTexts()[0];
            EXPECT_EQ(ReadBytes(Book("家用.kx8")), bookBytes);
            EXPECT_EQ(ReadBytes(copiedOver), targetBytes);
            EXPECT_FALSE(Names().contains("新名.KX8"));
            EXPECT_EQ(other.Ask('w'), "1");
            EXPECT_EQ(other.Stop(), 0);
            // One entry from the other computer: it went on in the same file after the refusal.
            EXPECT_EQ(OtherEntriesIn(c.held), "1");
            WriteBytes(c.held, c.held == copiedOver ? targetBytes : bookBytes); // without the other's entry again
        }
        {
            SCOPED_TRACE("coming during the hold");
            OtherProgram other = OtherComputer(c.held);
            messages->shown.clear();
            {
                // Now the lock is already granted when the newcomer comes, so it is kept out and
                // the operation finishes without a message.
                NewcomerDuringTheHold during(other, false);
                c.run(*form);
            }
            EXPECT_EQ(newcomerAnswer, "refused");
            EXPECT_TRUE(messages->ShownTexts().empty()) << messages->ShownTexts()[0];
            // Holds for both cases: the copy puts the bytes of 家用 over 乙, and the rename carries
            // them to the new name.
            EXPECT_EQ(ReadBytes(Book(c.madeName)), bookBytes);
            EXPECT_NE(RowOf(*form, c.madeName), -1);
            EXPECT_EQ(other.Stop(), 0);
        }
        // The shelf as it was for the next case.
        std::filesystem::remove(std::filesystem::u8path(Book("新名.KX8")));
        WriteBytes(Book("家用.kx8"), bookBytes);
        WriteBytes(copiedOver, targetBytes);
    }
}

// While another computer optimises or deletes a book (holds it alone), 打开
// says so and the manager stays; once it lets go, the book opens.
TEST_F(Form2Test, ABookAnotherComputerHoldsAloneIsNotOpenedAndTheManagerStays)
{
    OtherProgram other = OtherComputer(Book("家用.kx8"));
    // The other process takes the book alone and keeps it until asked to release it, so the
    // refusal does not depend on timing.
    ASSERT_EQ(other.Ask('a'), "alone");
    auto form = Shown();
    form->SelectBookRow(RowOf(*form, "家用.kx8"));
    ClickOn(form->Command2(1)); // 打开
    EXPECT_EQ(messages->ShownTexts(),
              std::vector<std::string>{"《家用.kx8》\r\n\r\n此帐本正在被其他电脑使用，暂时不能打开。\r\n请稍后再打开。"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->result().empty());
    EXPECT_EQ(IniRead(ini(), "历史帐本", "文件名1", IniNoRecord), IniNoRecord) << "not recorded as opened";

    EXPECT_EQ(other.Ask('r'), "released");
    messages->shown.clear();
    // The row is still selected from the first try, so the same click is enough once the book is
    // free.
    ClickOn(form->Command2(1));
    EXPECT_TRUE(messages->ShownTexts().empty());
    EXPECT_EQ(form->result(), Book("家用.kx8"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(other.Stop(), 0);
}

// The new-book check takes a name of 82 Chinese characters (250 bytes with
// ".kx8"); its info file in the trash would pass the file system's 255 bytes.
TEST_F(Form2Test, ABookOfTheLongestNameIsDeletedAgainAndAgain)
{
    TemporaryTrash trash;
    std::string name;
    // Each character takes 3 bytes in UTF-8: 82 × 3 = 246, and .kx8 makes 250. With the 10 bytes
    // of .trashinfo the info file would need 260, over the limit, so the book has to get a shorter
    // name in the trash.
    for (int i = 0; i < 82; ++i)
        name += "帐";
    name += ".kx8";
    ASSERT_EQ(name.size(), 250u);
    auto form = Shown();
    // Three rounds with one name: the shortened names must also differ from each other, or a later
    // book would replace an earlier one.
    for (int time = 1; time <= 3; ++time) {
        WriteBytes(Book(name), bookBytes);
        // The file was written behind the window's back; without a new listing there would be no
        // row to select.
        form->加载帐本();
        messages->shown.clear();
        ClickDelete(*form, name);
        const std::vector<std::string> shown = messages->ShownTexts(); // the confirmation alone
        EXPECT_EQ(shown.size(), 1u) << time << ": " << (shown.empty() ? std::string() : shown.back());
        EXPECT_FALSE(Names().contains(QString::fromStdString(name))) << time;
    }
    const QStringList trashed = trash.trashedNames();
    ASSERT_EQ(trashed.size(), 3);
    // The info file keeps the whole path in percent encoding with the slashes left as they are, so
    // the full name survives there although the name in the trash is shorter.
    const std::string path = QUrl::toPercentEncoding(QString::fromStdString(Book(name)), "/").toStdString();
    for (const QString& inTrash : trashed) {
        // Shortening must spare the extension, by which the file is known as a book.
        EXPECT_TRUE(inTrash.endsWith(QStringLiteral(".kx8"))) << inTrash.toStdString();
        EXPECT_EQ(ReadBytes(trash.filesFolder() + inTrash.toStdString()), bookBytes);
        const std::string info = trash.filesFolder() + "../info/" + inTrash.toStdString() + ".trashinfo";
        EXPECT_NE(ReadBytes(info).find("\nPath=" + path + "\n"), std::string::npos) << inTrash.toStdString();
    }
}

// Takes the converter's place and calls the window as a conversion would: start the display, look
// at it while it runs, leave a new file, end the display. What it saw is kept in its fields, to be
// checked after the click.
class FakeConverter : public BookUpgradePort {
public:
    void 升级帐本(BookManagerView& manager) override
    {
        converted = manager.selectedPath();
        manager.BeginUpgradeDisplay();
        // The manager comes in as an interface without the widgets; the cast gets the window back
        // to look at its frame.
        auto* form = dynamic_cast<Form2*>(&manager);
        shownWhileConverting = form->Frame2()->isVisible() && !form->Check1()->isEnabled();
        // The animation turns meanwhile (its timer's first tick).
        animated = QTest::qWaitFor([&] { return form->Label2()->text().contains(QStringLiteral(".......-")); }, 5000);
        // The new book appears only during the conversion, so finding it in the list later shows
        // that the window read the folder again.
        WriteBytes(folder + "旧帐.kx8", "converted");
        manager.EndUpgradeDisplay();
    }
    // Has to be set before the click, as the converted file is written there.
    std::string folder;
    std::string converted;
    bool shownWhileConverting = false;
    bool animated = false;
};

TEST_F(Form2Test, UpgradeRunsTheInstalledConverterWithItsFrame)
{
    FakeConverter converter;
    converter.folder = folder;
    // The previous port is put back right after the click, during which the conversion runs to its
    // end; `converter` is a local object and must not stay installed.
    BookUpgradePort* previous = SetBookUpgradePort(&converter);
    auto form = Shown();
    form->SelectBookRow(RowOf(*form, "旧帐.KX7"));
    QTest::mouseClick(form->Command2(7), Qt::LeftButton, Qt::NoModifier, form->Command2(7)->rect().center());
    SetBookUpgradePort(previous);

    EXPECT_EQ(converter.converted, folder + "旧帐.KX7");
    EXPECT_TRUE(converter.shownWhileConverting);
    EXPECT_TRUE(converter.animated);
    EXPECT_NE(RowOf(*form, "旧帐.kx8"), -1); // listed again
    // After the conversion the animation stops but the frame stays up with its button, so the user
    // can read the outcome.
    EXPECT_TRUE(form->Command1()->isVisible());
    EXPECT_FALSE(form->Timer1()->isActive());
    // Closing the frame is what gives the check box and the folder list back, not the end of the
    // conversion.
    ClickOn(form->Command1());
    EXPECT_FALSE(form->Frame2()->isVisible());
    EXPECT_TRUE(form->Check1()->isEnabled());
    EXPECT_TRUE(form->Dir1()->isEnabled());
}

} // namespace

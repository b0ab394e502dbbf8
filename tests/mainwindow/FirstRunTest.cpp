// A first-time user's first two runs of the program, through the real
// windows: the book manager appears at start, a book is made from our
// template, opened, an entry typed in, the program quit and started again,
// the book opened from the recent list. Real files in a program folder that
// holds only our template.
#include "SessionDriver.h"

#include "books/BookOperations.h"
#include "books/CreateBook.h"
#include "books/NewBookDialog.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookDatabaseOps.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "grid/GridGeometry.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageEditing.h"
#include "grid/PictureBox.h"
#include "books/BookBackups.h"
#include "mainwindow/BookSession.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowFactory.h"
#include "mainwindow/PageEditingInstall.h"
#include "core/dialogs/PasswordBox.h"
#include "pages/PageState.h"
#include "support/LongBookNames.h"
#include "support/TemporaryTrash.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string BookName = "家庭帐本";
const std::string User = "张三";
const std::string Password = "Pa'ss";

// Texts of one field of a book on disk, read through its own connection.
std::vector<std::string> FieldOnDisk(const std::string& book, const std::string& sql, const std::string& field,
                                     const SqlParams& params = {})
{
    BookDatabase db;
    db.Open(book, BookSchema::BookPassword());
    std::vector<std::string> values;
    for (Recordset rs = db.OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext())
        values.push_back(rs.Text(field));
    return values;
}

// Types text key by key, Chinese characters included (as an input method
// hands them over: a key event carrying the text).
void Type(QWidget* box, const std::string& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // over what the box offers
    for (const QChar character : QString::fromStdString(text)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
}

// Fills the new-book dialog as a first-time user: name, user, password twice, Enter.
void AnswerNewBook(const std::string& name)
{
    WhenShown<NewBookDialog>([name](NewBookDialog& dialog) {
        enum { UserBox = 0, PasswordBox = 1, RepeatBox = 2, NameBox = 3 };
        Type(dialog.text2(NameBox), name);
        Type(dialog.text2(UserBox), User);
        Type(dialog.text2(PasswordBox), Password);
        Type(dialog.text2(RepeatBox), Password);
        QTest::keyClick(dialog.text2(RepeatBox), Qt::Key_Return);
        if (dialog.isVisible()) // refused: the user gives up
            dialog.reject();
    });
}

// Selects the row of `file` in the manager's book list; whether it is listed.
bool SelectListed(Form2& manager, const std::string& file)
{
    for (int row = 0; row < manager.ListView2()->列表个数(); ++row) {
        if (manager.ListView2()->L_列表(row, 0) == file) {
            manager.SelectBookRow(row);
            return true;
        }
    }
    return false;
}

// The x in the grid of the middle of a column, as the page draws it.
int ColumnMiddle(int column)
{
    for (const ColumnSpan& span : ShownColumnSpans(ColumnAttributes, 4))
        if (span.column == column)
            return (span.left + span.right) / 2;
    ADD_FAILURE() << "column " << column << " is not shown";
    return 0;
}

int ColumnNumber(const std::string& name)
{
    for (std::size_t i = 1; i < ColumnAttributes.size(); ++i)
        if (ColumnAttributes[i].栏目名 == name)
            return static_cast<int>(i);
    ADD_FAILURE() << name << " is no column";
    return 0;
}

// Whether two folders lie on different file systems.
bool OnAnotherFileSystem(const QString& a, const QString& b)
{
    struct stat first {}, second {};
    return !b.isEmpty() && ::stat(a.toUtf8().constData(), &first) == 0 && ::stat(b.toUtf8().constData(), &second) == 0 &&
           first.st_dev != second.st_dev;
}

} // namespace

class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedAppDir = AppDir;
        UseProgramFolder(programDir.path().toStdString());
        CurrentBookPath.clear();
        ClearLoggedInUser();
        ChangedFlag = false;
        MirrorFolders = {"", ""};
        savedSink = SetErrorReportSink([this](const ErrorReportRecord& record) { reports.push_back(record.context.title); });
    }
    // The program folder, as installed: our template alone.
    void UseProgramFolder(const std::string& folder)
    {
        AppDir = folder + "/";
        fs::copy_file(JIBU_TEMPLATE_FILE, fs::u8path(AppDir) / fs::path(JIBU_TEMPLATE_FILE).filename());
    }
    void TearDown() override
    {
        if (form)
            form->close();
        form.reset();
        CloseBookDatabase();
        SetErrorReportSink(savedSink);
        AppDir = savedAppDir;
    }

    // Starts the program's main window as app/main.cpp does; its start-up
    // timer then runs the book manager.
    void Start()
    {
        form.reset(MakeMainWindow());
        form->resize(900, 600);
        form->show();
    }
    void Quit()
    {
        form->Commands().Run("退出");
        EXPECT_FALSE(form->isVisible());
        form.reset();
    }
    std::string BookPath(const std::string& name = BookName) const { return AppDir + name + ".kx8"; }

    // The first run: the book manager appears; 新建 makes the book `name`,
    // 打开 opens it and the new user logs in.
    void MakeAndOpenAtFirstRun(const std::string& name)
    {
        bool managerAppeared = false;
        WhenShown<Form2>([&](Form2& manager) {
            managerAppeared = true;
            AnswerNewBook(name);
            ClickOn(manager.Command2(0)); // 新建
            for (int row = 0; row < manager.ListView2()->列表个数(); ++row)
                if (manager.ListView2()->L_列表(row, 0) == name + ".kx8")
                    QTest::mouseClick(manager.ListView2(), Qt::LeftButton, {}, QPoint(60, 26 + 18 * row));
            ClickOn(manager.Command2(1)); // 打开
        });
        AnswerLogin(User, Password);
        Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->BookIsOpen(); }, 10000));
        ASSERT_TRUE(managerAppeared);
    }

    // Below the last row: a new entry, its date typed, then the income.
    void TypeAnEntry(const char* dateText, const char* incomeText)
    {
        PictureBox* grid = form->PageView1().Picture6;
        const int date = ColumnNumber("日期"), income = ColumnNumber("收入");
        const QPoint belowLastRow(ColumnMiddle(date), form->PageView1().RowBottoms.back() + 8);
        QTest::mousePress(grid, Qt::LeftButton, {}, belowLastRow);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, belowLastRow);
        QTest::mouseDClick(grid, Qt::LeftButton, {}, belowLastRow);
        ASSERT_EQ(EntryCount(), 1);
        CellEditor& editor = PageEditingOf(*form)->Editor();
        ASSERT_TRUE(editor.IsOpen());
        EXPECT_EQ(editor.Tag, (date < 10 ? "0" : "") + std::to_string(date) + "1") << "the editor is on the new entry's date";
        QTest::keyClick(editor.Text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor.Text1, dateText);
        // Enter walks on to the next cells, up to the income.
        for (int column = date; column < income; ++column)
            QTest::keyClick(editor.Text1, Qt::Key_Return);
        EXPECT_EQ(editor.Tag, (income < 10 ? "0" : "") + std::to_string(income) + "1");
        QTest::keyClick(editor.Text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor.Text1, incomeText);
        QTest::keyClick(editor.Text1, Qt::Key_Return);
        EXPECT_EQ(PageEntries[1].Cells[static_cast<std::size_t>(income)], incomeText);
        EXPECT_EQ(PageEntries[1].Cells[static_cast<std::size_t>(date)].substr(0, 10), dateText);
    }

    // A later run: the book first on the recent list is opened again.
    void OpenTheRecentBook(const std::string& name)
    {
        WhenShown<Form2>([&](Form2& manager) {
            ASSERT_GE(manager.ListView1()->列表个数(), 1);
            EXPECT_EQ(manager.ListView1()->L_列表(0, 0), name + ".kx8");
            QTest::mouseDClick(manager.ListView1(), Qt::LeftButton, {}, QPoint(60, 26));
        });
        AnswerLogin(User, Password);
        Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->BookIsOpen(); }, 10000));
    }

    // The book manager over `folder`, shown as the main window shows it, with
    // `file` selected when listed; `click` clicks its buttons, then it closes.
    void InManager(const std::string& folder, const std::string& file, const std::function<void(Form2&)>& click)
    {
        WhenShown<Form2>([&](Form2& manager) {
            manager.SetFolder(folder);
            SelectListed(manager, file);
            click(manager);
            if (manager.isVisible())
                manager.reject();
        });
        Form2::InputBX();
    }
    // A run of the program: its book manager opens `file` of `folder`, its
    // user logs in.
    void OpenInARun(const std::string& folder, const std::string& file)
    {
        WhenShown<Form2>([&](Form2& manager) {
            manager.SetFolder(folder);
            ASSERT_TRUE(SelectListed(manager, file));
            AnswerLogin(User, Password);
            ClickOn(manager.Command2(1)); // 打开
        });
        Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->BookIsOpen(); }, 10000));
    }
    // The life of a book the user has made: an entry typed, closed changed (a
    // backup generation made), 优化 in the book manager, opened again with
    // its entry, then 删除 into the trash.
    void LiveThrough(const std::string& folder, const std::string& file)
    {
        const std::string book = folder + file, title = BookFiles::BookTitle(file);
        OpenInARun(folder, file);
        TypeAnEntry("2026-12-01", "123.45");
        Quit();
        // The backup, taken away so that a book of the same title later is seen to make its own.
        EXPECT_TRUE(fs::remove(fs::u8path(AppDir + BookFiles::GenerationName(title, 1))));

        messages->shown.clear();
        InManager(folder, file, [](Form2& manager) { ClickOn(manager.Command2(3)); }); // 优化
        ASSERT_FALSE(messages->shown.empty());
        EXPECT_EQ(messages->shown.back().text, "《" + file + "》\r\n\r\n优化帐本成功完成");
        EXPECT_FALSE(fs::exists(fs::u8path(SafetyCopyPath(book))));
        EXPECT_FALSE(fs::exists(fs::u8path(CompactedPath(book))));

        OpenInARun(folder, file);
        EXPECT_EQ(EntryCount(), 1);
        Quit();

        TemporaryTrash trash;
        InManager(folder, file, [](Form2& manager) {
            WhenShown<PasswordBox>([](PasswordBox& box) {
                box.passwordBox()->setText(QString::fromStdString(Password));
                ClickOn(box.okButton());
            });
            ClickOn(manager.Command2(5)); // 删除
        });
        EXPECT_FALSE(fs::exists(fs::u8path(book)));
        ASSERT_EQ(trash.trashedNames().size(), 1);
        EXPECT_EQ(FieldOnDisk(trash.filesFolder() + trash.trashedNames().front().toStdString(), "select * from [1]", "收入"),
                  std::vector<std::string>{"123.45"});
    }

    QTemporaryDir programDir;
    std::string savedAppDir;
    ScopedMessageRecorder messages;
    ErrorReportSink savedSink;
    std::vector<std::string> reports;
    std::unique_ptr<Form1> form;
};

TEST_F(FirstRunTest, ANewUserMakesABookTypesAnEntryAndFindsItAgain)
{
    MakeAndOpenAtFirstRun(BookName);
    EXPECT_EQ(CurrentUserName, User);
    EXPECT_EQ(CurrentCategoryName, "日常收支") << "the template's first page";
    EXPECT_EQ(EntryCount(), 0);
    TypeAnEntry("2026-12-01", "123.45");
    Quit();
    EXPECT_FALSE(TheBookDatabase().IsOpen());

    // Second run: the book from the recent list.
    OpenTheRecentBook(BookName);
    ASSERT_EQ(EntryCount(), 1);
    EXPECT_EQ(PageEntries[1].Cells[static_cast<std::size_t>(ColumnNumber("收入"))], "123.45");
    Quit();

    // On disk: the entry, both log lines, two logins; the backup is the book
    // before the first edit; the unchanged second run left no opening copy.
    EXPECT_EQ(FieldOnDisk(BookPath(), "select * from [1]", "收入"), std::vector<std::string>{"123.45"});
    EXPECT_EQ(FieldOnDisk(BookPath(), "select * from 日志 where 操作=?", "操作", {"用户：" + User + "  开启帐本"}).size(),
              2u);
    EXPECT_EQ(FieldOnDisk(BookPath(), "select * from 用户 where 名称=?", "登入", {User}), std::vector<std::string>{"2"});
    const std::string backup = AppDir + BookFiles::GenerationName(BookName, 1);
    ASSERT_TRUE(fs::exists(fs::u8path(backup)));
    EXPECT_TRUE(FieldOnDisk(backup, "select * from [1]", "收入").empty());
    EXPECT_FALSE(fs::exists(fs::u8path(AppDir + BookFiles::OpeningCopyName(BookName))));
    EXPECT_FALSE(fs::exists(fs::u8path(AppDir + BookFiles::GenerationName(BookName, 2))));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The longest name the new-book dialog takes makes a book the program can
// keep: an entry typed, the book closed changed (a backup generation made),
// opened again with its entry, then deleted into the trash from the book
// manager, from the trash's own file system and from another one.
TEST_F(FirstRunTest, ABookOfTheLongestNameIsWrittenBackedUpOpenedAgainAndDeleted)
{
    const std::string name = TitleOfBytes(LongestTitleBytes);
    QTemporaryDir memory(QStringLiteral("/dev/shm/first-run-XXXXXX"));
    const struct {
        const char* what;
        QString folder;
    } places[] = {{"on the trash's file system", programDir.path()}, {"on another file system", memory.path()}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        TemporaryTrash trash;
        const bool away = place.folder != programDir.path();
        if (away && !OnAnotherFileSystem(trash.home(), place.folder)) {
            std::cout << "no second file system to trash from" << std::endl;
            continue;
        }
        if (away)
            UseProgramFolder(place.folder.toStdString());
        const std::string book = BookPath(name);
        MakeAndOpenAtFirstRun(name);
        TypeAnEntry("2026-12-01", "123.45");
        Quit();
        EXPECT_TRUE(fs::exists(fs::u8path(AppDir + BookFiles::GenerationName(name, 1))));
        EXPECT_FALSE(fs::exists(fs::u8path(AppDir + BookFiles::OpeningCopyName(name))));

        OpenTheRecentBook(name);
        ASSERT_EQ(EntryCount(), 1);
        EXPECT_EQ(PageEntries[1].Cells[static_cast<std::size_t>(ColumnNumber("收入"))], "123.45");
        Quit();
        EXPECT_EQ(FieldOnDisk(book, "select * from [1]", "收入"), std::vector<std::string>{"123.45"});

        // The next run's book manager deletes it.
        bool deleteClicked = false;
        WhenShown<Form2>([&](Form2& manager) {
            for (int row = 0; row < manager.ListView2()->列表个数(); ++row)
                if (manager.ListView2()->L_列表(row, 0) == name + ".kx8")
                    manager.SelectBookRow(row);
            WhenShown<PasswordBox>([](PasswordBox& box) {
                box.passwordBox()->setText(QString::fromStdString(Password));
                ClickOn(box.okButton());
            });
            ClickOn(manager.Command2(5)); // 删除
            deleteClicked = true;
            manager.reject();
        });
        Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return deleteClicked; }, 10000));
        EXPECT_FALSE(fs::exists(fs::u8path(book)));
        EXPECT_EQ(trash.trashedNames(), QStringList{QString::fromStdString(name + ".kx8")});
        EXPECT_EQ(FieldOnDisk(trash.filesFolder() + name + ".kx8", "select * from [1]", "收入"),
                  std::vector<std::string>{"123.45"});
        form->close();
        form.reset();
    }
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// Names around the limit, in a shallow folder and in one whose path is over
// 300 bytes, by each operation that names a book (新建 in the book manager,
// 复制 and 更名 of a book there): a name the operation takes makes a book
// that lives through every step of its life; one byte more is refused by
// name and makes nothing.
TEST_F(FirstRunTest, NamesAtTheLimitMakeBooksThatLiveThroughEveryStep)
{
    const std::string shallow = AppDir, deep = DeepFolderUnder(AppDir);
    const std::string source = "源.kx8";
    using Naming = std::function<bool(const std::string& folder, const std::string& title)>;
    const auto makeSource = [&](const std::string& folder) {
        const std::string ourTemplate = AppDir + fs::path(JIBU_TEMPLATE_FILE).filename().string();
        return CreateBook(ourTemplate, folder + source, NewBookMode::Imitation, {User, Password, ""});
    };
    const std::pair<const char*, Naming> operations[] = {
        {"新建", [&](const std::string& folder, const std::string& title) {
             InManager(folder, "", [&](Form2& manager) {
                 AnswerNewBook(title);
                 ClickOn(manager.Command2(0));
             });
             return fs::exists(fs::u8path(folder + title + ".kx8"));
         }},
        {"复制", [&](const std::string& folder, const std::string& title) {
             return makeSource(folder) && CopyBookFile(folder + source, folder + title + ".KX8");
         }},
        {"更名", [&](const std::string& folder, const std::string& title) {
             return makeSource(folder) && RenameBookFile(folder + source, title);
         }},
    };
    for (const std::string& folder : {shallow, deep}) {
        for (const auto& [operation, name] : operations) {
            for (const LongTitleCase& c : LongTitleCases) {
                SCOPED_TRACE(std::string(operation) + ", " + c.what + (folder == deep ? ", deep folder" : ""));
                const std::string title = TitleOfBytes(c.TitleBytes(LongestTitleBytesIn(folder)));
                const std::string file = title + (std::string(operation) == "新建" ? ".kx8" : ".KX8");
                messages->shown.clear();
                EXPECT_EQ(name(folder, title), c.made);
                fs::remove(fs::u8path(folder + source));
                if (c.made) {
                    LiveThrough(folder, file);
                } else {
                    ASSERT_FALSE(messages->shown.empty());
                    EXPECT_EQ(messages->shown.back().text, "帐本名称太长，请重新命名。\r\n《" + file + "》");
                }
                EXPECT_FALSE(fs::exists(fs::u8path(folder + file)));
            }
        }
    }
    EXPECT_TRUE(reports.empty()) << reports.front();
}

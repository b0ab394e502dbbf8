// The windows that write a book (the password reset of the book manager, the
// user manager, the message manager) while another computer uses the same
// book: another program process, as the other computer's book manager and
// its own open book. The book is read back by the other computer after each
// step.
#include "SessionFixture.h"
#include "books/OtherProgram.h"

#include "books/BookOperations.h"
#include "books/Form11.h"
#include "books/Form6.h"
#include "books/Form8.h"
#include "core/BookPresence.h"
#include "core/PasswordDigest.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "mainwindow/ManagerCommands.h"

#include <QLineEdit>
#include <QTimer>

#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace {

constexpr const char* NewPassword = "新的";
constexpr const char* NewUser = "新人";
constexpr const char* NewMessageTitle = "最多25个字"; // the message manager's first text

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ino_t InodeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The first value of `sql` in the book, through `db`.
std::string FirstValue(BookDatabase& db, const std::string& sql)
{
    Recordset rs = db.OpenRecordset(sql);
    return rs.Eof() ? std::string() : rs.Field(0).ToText();
}

// Another computer on the book folder. Its commands:
//   's' opens 甲 as its main window does (marked open, the database open);
//   'x' closes it again; 'h' holds 甲 alone (as its optimise or delete does);
//   'o', 'c', 'r' its book manager's 优化 of 甲, 复制 of 乙 over 甲, 更名 of
//   甲 to 丙: "1" or "0", then the last text it showed, its line ends "/";
//   'p', 'u', 'm' read 甲 (through its open book when it has one): 老板's
//   password digest, whether the user 新人 is there, how many messages carry
//   the new message's title.
OtherProgram AnotherComputer(const std::string& folder, ScopedMessageRecorder& messages)
{
    return OtherProgram::Answering([folder, &messages](char command) -> std::string {
        static BookPresence mark;
        static std::unique_ptr<BookDatabase> open;
        const std::string book = folder + "甲.kx8";
        // The answer is one line: each line end of the text becomes "/".
        const auto told = [&](bool done) {
            QString text = QString::fromStdString(messages->shown.empty() ? "" : messages->shown.back().text);
            return std::string(done ? "1" : "0") + text.replace(QStringLiteral("\r\n"), QStringLiteral("/")).toStdString();
        };
        const auto read = [&](const std::string& sql) {
            if (open)
                return FirstValue(*open, sql);
            BookDatabase db;
            db.Open(book, BookSchema::BookPassword());
            return FirstValue(db, sql);
        };
        try {
            switch (command) {
            case 's':
                if (!mark.HoldShared(book))
                    return "0";
                open = std::make_unique<BookDatabase>();
                open->Open(book, BookSchema::BookPassword());
                return "1";
            case 'x':
                open.reset();
                mark.Release();
                return "1";
            case 'h': return mark.HoldExclusive(book) ? "1" : "0";
            case 'o': return told(OptimizeBookFile(book));
            case 'c': return told(CopyBookFile(folder + "乙.kx8", book));
            case 'r': return told(RenameBookFile(book, "丙"));
            case 'p': return read("select 密码 from 用户 where 名称='老板'");
            case 'u': return read("select count(*) from 用户 where 名称='" + std::string(NewUser) + "'");
            case 'm': return read("select count(*) from 提醒 where 标题='" + std::string(NewMessageTitle) + "'");
            default: return "unknown";
            }
        } catch (const std::exception& error) {
            return std::string("error ") + error.what();
        }
    });
}

// A window that writes 甲, and what the other computer reads of its change.
struct WritingWindow {
    const char* name;
    char readBack;        // the other computer's read of what it wrote
    const char* before;   // that read before
    std::string written;  // and after
};

class BookWindowsSharingTest : public SessionFixture {
protected:
    void SetUp() override
    {
        PrepareFolders();
        CopyFixtureAs("乙.kx8");
        {
            BookDatabase other; // 乙 differs from 甲, so a copy over 甲 would show
            other.Open(folder + "乙.kx8", BookSchema::BookPassword());
            other.RunSql("DELETE FROM 日志");
        }
        // Forked before this program marks any book open: the child shares
        // no open file of this one's marks.
        other = std::make_unique<OtherProgram>(AnotherComputer(folder, messages));
        StartWindow();
        InstallManagerCommands(*form);
        form->show();
    }
    void TearDown() override
    {
        other.reset();
        SessionFixture::TearDown();
    }

    std::string Book(const std::string& name) const { return folder + name; }

    // The book manager's 密码 on 甲: the reset dialog saves the new password
    // for 老板 after `whileOpen`. Whether the dialog was shown.
    bool ResetInManager(const std::function<void()>& whileOpen)
    {
        bool shown = false;
        WhenShown<Form2>([&](Form2& manager) {
            manager.SetFolder(folder);
            for (int row = 0; row < manager.ListView2()->列表个数(); ++row)
                if (manager.ListView2()->L_列表(row, 0) == "甲.kx8")
                    manager.SelectBookRow(row);
            const QPointer<QTimer> poll = WhenShown<Form6>([&](Form6& dialog) {
                shown = true;
                whileOpen();
                dialog.text2(0)->setText(QStringLiteral("老板"));
                dialog.text2(1)->setText(QString::fromUtf8(Fixture::SecondPassword));
                dialog.text2(2)->setText(QString::fromUtf8(NewPassword));
                dialog.text2(3)->setText(QString::fromUtf8(NewPassword));
                ClickOn(dialog.okButton());
                if (dialog.isVisible())
                    dialog.reject();
            });
            ClickOn(manager.Command2(6)); // 密码
            delete poll.data(); // refused before the dialog showed: the poll ends here
            manager.reject();
        });
        Form2::InputBX(form.get());
        return shown;
    }
    // The user manager of the open book adds 新人 after `whileOpen`.
    void AddUser(const std::function<void()>& whileOpen)
    {
        WhenShown<Form8>([&](Form8& window) {
            whileOpen();
            window.AddClicked();
            window.Text1(0)->setText(QString::fromUtf8(NewUser));
            window.SaveClicked();
            window.reject();
        });
        form->Commands().Run("用户管理");
    }
    // The message manager of the open book sends its first texts to every
    // user after `whileOpen`.
    void SendMessage(const std::function<void()>& whileOpen)
    {
        form->Commands().Run("提醒管理");
        const QList<Form11*> shown = form->findChildren<Form11*>();
        ASSERT_EQ(shown.size(), 1);
        Form11* window = shown.front();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Timerok()->isActive(); }, 5000));
        whileOpen();
        window->AddClicked();
        window->SaveClicked();
        window->close();
    }
    // Each window as a user reaches it: the reset from the book manager, the
    // other two over 甲 opened in the main window (closed again after).
    void RunWindow(const std::string& name, const std::function<void()>& whileOpen)
    {
        if (name == "reset") {
            EXPECT_TRUE(ResetInManager(whileOpen));
            return;
        }
        Open("甲.kx8", "王经理"); // 老板's password may have been reset already
        ASSERT_TRUE(form->BookIsOpen());
        if (name == "users")
            AddUser(whileOpen);
        else
            SendMessage(whileOpen);
        form->Commands().RunHandler("帐本关闭");
    }
    std::vector<WritingWindow> Windows() const
    {
        // The message goes to every user, 新人 included.
        return {{"reset", 'p', nullptr, Md5Hex(NewPassword)}, {"users", 'u', "0", "1"}, {"messages", 'm', "0", "6"}};
    }

    std::unique_ptr<OtherProgram> other;
};

// While a window writes the book, the other computer's book manager cannot
// optimise it, copy another book over it or rename it; the window's change is
// then in the book the other computer reads, and stays through the optimise
// that follows once the window has closed.
TEST_F(BookWindowsSharingTest, WhileAWindowWritesTheBookNoOtherComputerReplacesOrMovesIt)
{
    for (const WritingWindow& window : Windows()) {
        SCOPED_TRACE(window.name);
        const std::string before = other->Ask(window.readBack);
        if (window.before) {
            EXPECT_EQ(before, window.before);
        }
        EXPECT_NE(before, window.written);
        const ino_t inode = InodeOf(Book("甲.kx8"));
        RunWindow(window.name, [&] {
            for (const auto& [command, refusal] : {std::pair{'o', "不能优化。"}, {'c', "不能复制。"}, {'r', "不能更名。"}}) {
                const std::string answer = other->Ask(command);
                EXPECT_EQ(answer.substr(0, 1), "0") << command;
                EXPECT_NE(answer.find(std::string("此帐本正在被其他电脑打开使用，") + refusal), std::string::npos) << answer;
            }
        });
        EXPECT_EQ(InodeOf(Book("甲.kx8")), inode);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(Book("丙.KX8"))));
        EXPECT_EQ(other->Ask(window.readBack), window.written);
        // Closed here, the book is the other computer's to optimise.
        EXPECT_EQ(other->Ask('o'), "1《甲.kx8》//优化帐本成功完成");
        EXPECT_EQ(other->Ask(window.readBack), window.written);
    }
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.front().text, "设置成功，请重新登入帐本试试。");
}

// Another computer has the book open (its database too): each window writes
// it, and the other computer reads the change through its open book.
TEST_F(BookWindowsSharingTest, AWindowWritesABookAnotherComputerHasOpen)
{
    ASSERT_EQ(other->Ask('s'), "1");
    for (const WritingWindow& window : Windows()) {
        SCOPED_TRACE(window.name);
        RunWindow(window.name, [] {});
        EXPECT_EQ(other->Ask(window.readBack), window.written);
    }
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.front().text, "设置成功，请重新登入帐本试试。");
}

// Another computer holds the book alone (optimising or deleting it): the
// reset is refused before its dialog shows and sets nothing; the main window
// does not open the book, so no user or message window can write it.
TEST_F(BookWindowsSharingTest, NoWindowWritesABookAnotherComputerHoldsAlone)
{
    const std::string password = other->Ask('p');
    const std::string bytes = ReadBytes(Book("甲.kx8"));
    ASSERT_EQ(other->Ask('h'), "1");

    EXPECT_FALSE(ResetInManager([] {}));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown.back().text, "《甲.kx8》\r\n\r\n此帐本正在被其他电脑使用，暂时不能打开。\r\n请稍后再打开。");
    EXPECT_FALSE(TheBookDatabase().IsOpen());

    bool stayed = false;
    TryToOpenInManager(folder, "甲.kx8", stayed);
    form->Commands().RunHandler("帐本管理");
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(form->BookIsOpen());
    EXPECT_EQ(ReadBytes(Book("甲.kx8")), bytes);

    ASSERT_EQ(other->Ask('x'), "1");
    EXPECT_EQ(other->Ask('p'), password);
}

} // namespace

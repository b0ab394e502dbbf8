// Windows over a book's rows (the message manager, the log) close when their
// book closes, another book is opened or the user changes, so none of their
// commands can reach another book or user; while their book stays open they work.
#include "SessionFixture.h"

#include "books/Form11.h"
#include "books/Form22.h"
#include "controls/ListView.h"
#include "core/ScopedWindows.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "mainwindow/BooksCommands.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/ManagerCommands.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// The messages of a book on disk, read through a connection of its own.
std::vector<std::string> MessagesOnDisk(const std::string& book)
{
    BookDatabase db;
    db.Open(book, BookSchema::BookPassword());
    std::vector<std::string> rows;
    for (Recordset rs = db.OpenRecordset("select * from 提醒 order by ID"); !rs.Eof(); rs.MoveNext())
        rows.push_back(rs.Text("ID") + "|" + rs.Text("发送用户") + "|" + rs.Text("接收用户") + "|" + rs.Text("内容"));
    return rows;
}

void DeleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class BookScopedWindowsTest : public SessionFixture {
protected:
    void SetUp() override
    {
        PrepareFolders();
        CopyFixtureAs("乙.kx8");
        StartWindow();
        InstallManagerCommands(*form);
        InstallBooksCommands(*form);
        form->show();
    }

    std::string Book(const std::string& name) const { return folder + name; }

    Form11* MessageManager()
    {
        form->Commands().RunHandler("提醒管理");
        const QList<Form11*> found = form->findChildren<Form11*>();
        if (found.size() != 1)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !found[0]->Timerok()->isActive(); }, 5000));
        return found[0];
    }
};

struct Leaving {
    const char* what;
    std::function<void()> act;
    const char* nextBook; // the book whose rows must stay as they were
};

TEST_F(BookScopedWindowsTest, WindowsOverTheBookCloseWhenItsBookOrUserGoesAndWorkUntilThen)
{
    const std::vector<Leaving> cases = {
        {"帐本关闭", [this] { form->Commands().RunHandler("帐本关闭"); }, "乙.kx8"},
        {"帐本管理 to 乙",
         [this] {
             ChooseInManager(folder, "乙.kx8");
             AnswerLogin("老板", Fixture::UserPassword);
             form->Commands().RunHandler("帐本管理");
         },
         "乙.kx8"},
        {"用户切换",
         [this] {
             AnswerLogin("王经理", Fixture::UserPassword);
             form->Commands().RunHandler("用户切换");
         },
         "乙.kx8"},
    };
    for (const Leaving& leaving : cases) {
        SCOPED_TRACE(leaving.what);
        Open("甲.kx8");
        ASSERT_TRUE(form->BookIsOpen());
        const std::vector<std::string> otherBefore = MessagesOnDisk(Book(leaving.nextBook));

        Form11* manager = MessageManager();
        ASSERT_NE(manager, nullptr);
        form->Commands().RunHandler("工具日志");
        ASSERT_EQ(form->findChildren<Form22*>().size(), 1);
        EXPECT_EQ(ScopedWindowCount(), 2);

        // On its own book its commands work: the own message is deleted there.
        ASSERT_GE(manager->ListView2()->列表个数(), 1);
        const int before = manager->ListView2()->列表个数();
        manager->ListView2()->SetX_选中(0);
        manager->DeleteClicked();
        EXPECT_EQ(manager->ListView2()->列表个数(), before - 1);

        QPointer<Form11> managerLeft(manager);
        leaving.act();
        DeleteLaterNow();
        EXPECT_TRUE(managerLeft.isNull());
        EXPECT_TRUE(form->findChildren<Form22*>().isEmpty());
        EXPECT_EQ(ScopedWindowCount(), 0);

        form->Commands().RunHandler("帐本关闭");
        EXPECT_EQ(MessagesOnDisk(Book(leaving.nextBook)), otherBefore);
        EXPECT_EQ(MessagesOnDisk(Book("甲.kx8")).size(), otherBefore.size() - 1);
        // The next case starts from a fresh 甲.
        std::filesystem::remove(std::filesystem::u8path(Book("甲.kx8")));
        CopyFixtureAs("甲.kx8");
    }
}

} // namespace

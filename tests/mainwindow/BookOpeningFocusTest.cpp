// Each book the program opens, the first after its start too, opens with the
// keyboard focus on the page: the page tree's search box keeps its hint, and
// the keys act on the entries.
#include "SessionFixture.h"

#include "mainwindow/MainWindowFactory.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/PageState.h"
#include "pages/PageTree.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

class BookOpeningFocusTest : public SessionFixture {
protected:
    // The program's window, started as the program starts it: its start-up
    // timer runs the book manager.
    void SetUp() override
    {
        PrepareFolders();
        ClearLoggedInUser();
        savedSink = SetErrorReportSink([](const ErrorReportRecord&) {});
        ChooseInManager(folder, "甲.kx8");
        AnswerLogin("老板", Fixture::UserPassword);
        form.reset(MakeMainWindow());
        form->resize(900, 600);
        form->show();
    }
    void TearDown() override
    {
        SessionFixture::TearDown();
        CurrentPage = -1;
    }

    // The book open, and the window active again after the book manager and
    // the login window (the window manager's part, which the test platform
    // leaves undone).
    void WaitForTheOpenBook()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->BookIsOpen() && EntryCount() > 1; }, 10000));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void ExpectKeysActOnTheEntries()
    {
        const QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && form->Picture1()->isAncestorOf(focus))
            << "the focus is on " << (focus ? focus->objectName().toStdString() : "nothing");
        EXPECT_EQ(form->Text3()->text().toStdString(), TreeSearchPlaceholder);
        QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
        QTest::keyClick(form->windowHandle(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(form->windowHandle(), Qt::Key_Right);
        EXPECT_EQ(form->Text3()->text().toStdString(), TreeSearchPlaceholder) << "nothing pasted into the box";
        QTest::keyClick(form->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        for (int row = 1; row <= EntryCount(); ++row)
            EXPECT_TRUE(PageEntries[static_cast<std::size_t>(row)].Selected) << "entry " << row << " selected";
        EXPECT_FALSE(PageTreeWindowOf(*form)->Timer7().isActive()) << "no search";
    }
};

TEST_F(BookOpeningFocusTest, TheFirstBookAndTheNextOpenWithTheFocusOnThePage)
{
    ASSERT_NO_FATAL_FAILURE(WaitForTheOpenBook());
    ExpectKeysActOnTheEntries();

    Open(); // the same book again, from the book manager
    ASSERT_NO_FATAL_FAILURE(WaitForTheOpenBook());
    ExpectKeysActOnTheEntries();
}

} // namespace

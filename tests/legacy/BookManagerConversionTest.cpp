// The book manager's 升级 button with the installed converter, driven as a
// user drives it: the progress frame, the finish button and the new book in
// the list; an aborted conversion takes its frame away again.
#include "ConversionTestSupport.h"

#include "books/FolderList.h"
#include "books/Form2.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "legacy/BookConversionInstall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QTest>
#include <QTimer>

namespace {

// Runs Form2 against a scratch program folder and a freshly installed converter. AppDir and the
// upgrade port are process-wide, so both old values are kept here and put back after each test.
class BookManagerConversionTest : public ConversionTest {
protected:
    void SetUp() override
    {
        savedAppDir = AppDir;
        AppDir = programDir.path().toStdString() + "/";
        // Passing nullptr empties the port and hands back the earlier one, which TearDown needs;
        // this must come before the installer runs.
        previous = SetBookUpgradePort(nullptr);
        InstallBookConversion();
    }
    void TearDown() override
    {
        SetBookUpgradePort(previous);
        AppDir = savedAppDir;
        ConversionTest::TearDown();
    }

    std::unique_ptr<Form2> Manager()
    {
        auto form = std::make_unique<Form2>();
        form->show();
        // The form is still starting up while Timer2 runs, so the folder is chosen after it stops,
        // with ten seconds as the limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Timer2()->isActive(); }, 10000));
        EXPECT_TRUE(form->SetFolder(folder));
        return form;
    }
    static int RowOf(Form2& form, const std::string& name)
    {
        // The comparison is exact, case included, so "Book.KX7" and "BOOK.kx8" are told apart; -1
        // means not listed.
        for (int r = 0; r < form.ListView2()->列表个数(); ++r)
            if (form.ListView2()->L_列表(r, 0) == name)
                return r;
        return -1;
    }
    static void Click(Command* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }

    QTemporaryDir programDir;
    std::string savedAppDir;
    BookUpgradePort* previous = nullptr;
};

TEST_F(BookManagerConversionTest, UpgradeButtonConvertsTheSelectedBookAndListsIt)
{
    Write(SampleBook());
    auto form = Manager();
    ASSERT_GE(RowOf(*form, "Book.KX7"), 0);
    form->SelectBookRow(RowOf(*form, "Book.KX7"));
    ASSERT_TRUE(form->Command2(7)->Enabled());
    Click(form->Command2(7));

    EXPECT_TRUE(messages->shown.empty()) << ::testing::PrintToString(PromptTexts());
    EXPECT_GE(RowOf(*form, "BOOK.kx8"), 0) << "the folder is listed again";
    EXPECT_TRUE(form->Frame2()->isVisible());
    EXPECT_TRUE(form->Command1()->isVisible()) << "the finish button is offered";
    // Success stops the timer but leaves the frame up and the folder controls off until the finish
    // button is clicked.
    EXPECT_FALSE(form->Timer1()->isActive());
    EXPECT_FALSE(form->Drive1()->isEnabled());
    EXPECT_FALSE(form->Dir1()->isEnabled());
    EXPECT_FALSE(form->Check1()->isEnabled());
    Click(form->Command1());
    EXPECT_FALSE(form->Frame2()->isVisible());
    EXPECT_TRUE(form->Dir1()->isEnabled());
    EXPECT_EQ(Rows("类别", {"名称"}), (std::vector<std::vector<std::string>>{{"日常收支"}}));
}

TEST_F(BookManagerConversionTest, AbortTakesTheFrameAwayAndLeavesNoBook)
{
    Gen7Book book = SampleBook();
    // One balance that is no number is enough to make the conversion prompt and abort.
    book.pages[0].customers[0].items["余额"] = "not a number";
    Write(book);
    auto form = Manager();
    form->SelectBookRow(RowOf(*form, "Book.KX7"));
    bool frameShown = false, spinning = false, dirOff = false;
    // The form's state has to be captured while the prompt is up: when Click returns, the abort
    // has already taken the frame away and enabled the controls again.
    messages->onShown = [&](const MessageRequest&) {
        frameShown = form->Frame2()->isVisible();
        spinning = form->Timer1()->isActive();
        dirOff = !form->Dir1()->isEnabled();
    };
    Click(form->Command2(7));

    // An ASSERT, because the next line indexes the first prompt.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("客户余额“not a number”不是数字"), std::string::npos);
    EXPECT_TRUE(frameShown) << "the prompt comes while the progress frame is up";
    EXPECT_TRUE(spinning);
    EXPECT_TRUE(dirOff);
    EXPECT_FALSE(form->Timer1()->isActive());
    EXPECT_FALSE(form->Frame2()->isVisible());
    EXPECT_TRUE(form->Drive1()->isEnabled());
    EXPECT_TRUE(form->Dir1()->isEnabled());
    EXPECT_TRUE(form->Check1()->isEnabled());
    EXPECT_EQ(RowOf(*form, "BOOK.kx8"), -1);
    // The source book alone remains, so no partly written output is left under another name
    // either.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Book.KX7"}));
}

} // namespace

// The message manager on the fixture book: the own sent messages only, new
// and replaced messages read back from the book, refusals that keep what was
// there, delete and print.
#include "books/Form11.h"
#include "books/ListPrintAdapter.h"
#include "books/ReceiveDatePicker.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/PageState.h"
#include "support/FixtureBook.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

// The fields a user can see or set. The row's ID is not among them, so equality means the same
// texts in the same order, not the same rows.
struct StoredMessage {
    std::string sender, receiver, title, content, date;
    bool operator==(const StoredMessage&) const = default;
};

// Reads through the shared database, which must be open. Ordering by ID puts new rows after the
// old ones, so tests can take the rows from fixtureMessage.size() on as those just written.
std::vector<StoredMessage> Messages()
{
    std::vector<StoredMessage> rows;
    for (Recordset rs = TheBookDatabase().OpenRecordset("select * from 提醒 order by ID"); !rs.Eof(); rs.MoveNext())
        rows.push_back({rs.Text("发送用户"), rs.Text("接收用户"), rs.Text("标题"), rs.Text("内容"), rs.Text("接收日期")});
    return rows;
}

// Logs in as 老板 with the role 总裁 for each test and remembers the messages the fixture came with,
// so that a refusal can be checked as "nothing changed". The window under test uses the same open
// database that Messages() reads.
class MessageManagerTest : public FixtureBookTest {
protected:
    void SetUp() override
    {
        // Comes first because Messages() below needs the open book.
        FixtureBookTest::SetUp();
        // Taken before the globals are overwritten, so that TearDown can put the earlier user
        // back.
        saved = SaveLoggedInUser();
        CurrentUserName = "老板";
        RoleToken = MakeRoleToken("总裁", NewRoleKey());
        fixtureMessage = Messages();
        // Errors recorded up to here are dropped, so a test that looks at the reports sees its
        // own.
        ClearRecordedErrorReports();
    }
    void TearDown() override
    {
        // Removes the picker a test may have installed, so that it does not answer for a later
        // test.
        SetReceiveDatePicker({});
        RestoreLoggedInUser(saved);
        FixtureBookTest::TearDown();
    }
    // A window after its first tick (list loaded).
    std::unique_ptr<Form11> Opened()
    {
        // The list is filled by a timer after the window is shown, not by the constructor. Waiting
        // until Timerok stops makes sure a test does not look at an empty list.
        auto form = std::make_unique<Form11>();
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Timerok()->isActive(); }, 5000));
        return form;
    }
    // Asks whether the panel would show if the form did, so the answer does not depend on the
    // form's own state on the screen.
    bool PanelOpen(Form11& form) const { return form.Frame1()->isVisibleTo(&form); }

    LoggedInUser saved;
    std::vector<StoredMessage> fixtureMessage;
    // Records message boxes instead of leaving them open for a user; `shown` holds what came up
    // and `answers` what to reply, in order.
    ScopedMessageRecorder messages;
};

TEST_F(MessageManagerTest, ListsOnlyTheOwnSentMessages)
{
    // Both rows are addressed to 老板 but sent by others. They must stay out of the list, which goes
    // by sender.
    TheBookDatabase().Execute("INSERT INTO 提醒 (发送用户,接收用户,标题,内容,接收日期) VALUES "
                              "('系统','老板','警告','x','2000-01-01'),('王经理','老板','回复','y','2024-01-01')");
    auto form = Opened();
    ASSERT_EQ(form->ListView2()->列表个数(), 1);
    // Column 1 of the one row is the receiver: this is the fixture's message from 老板 to 王经理.
    EXPECT_EQ(form->ListView2()->L_列表(0, 1), "王经理");
    EXPECT_EQ(form->ListView2()->L_列表(0, 3), "否");
    EXPECT_EQ(form->Combo1()->count(), 6); // 所有用户 and the five users
    EXPECT_EQ(form->Combo1()->currentText(), QStringLiteral("所有用户"));

    // Pasted into the condition, this name would make it true for every row and list all messages.
    CurrentUserName = "x' or '1'='1"; // bound: matches no sender
    form->加载();
    EXPECT_EQ(form->ListView2()->列表个数(), 0);
}

TEST_F(MessageManagerTest, AddRightAfterOpeningSendsTheInitialTextsToEveryUser)
{
    auto form = Opened();
    // No text, receiver or date is entered after this, so what gets saved is what the panel starts
    // with.
    form->AddClicked();
    EXPECT_TRUE(PanelOpen(*form));
    EXPECT_EQ(form->Frame1()->title(), QStringLiteral("新增消息"));
    // The list is locked while the panel is open, so the selection cannot change under an edit.
    EXPECT_FALSE(form->ListView2()->Enabled());
    form->SaveClicked();
    EXPECT_FALSE(PanelOpen(*form));
    const std::vector<StoredMessage> rows = Messages();
    // The receiver was left at 所有用户, so one save writes a row for each of the five users.
    ASSERT_EQ(rows.size(), fixtureMessage.size() + 5);
    std::vector<std::string> receivers;
    for (size_t i = fixtureMessage.size(); i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].sender, "老板");
        EXPECT_EQ(rows[i].title, "最多25个字");
        EXPECT_EQ(rows[i].content, "最多100个字");
        EXPECT_EQ(rows[i].date, "2006-01-01");
        receivers.push_back(rows[i].receiver);
    }
    EXPECT_EQ(receivers, (std::vector<std::string>{"老板", "王经理", "小李", "访客", "小张"}));
    // One message from the fixture and five new ones, all sent by 老板; the list was reloaded by the
    // save itself.
    EXPECT_EQ(form->ListView2()->列表个数(), 6);
    EXPECT_TRUE(ChangedFlag);
}

TEST_F(MessageManagerTest, ModifyingOneUsersMessageForAllUsersReplacesItWithOneRowPerUser)
{
    // Stands in for the calendar window: it checks that it is given the message's present date and
    // answers with a fixed new one.
    SetReceiveDatePicker([](float, float, const std::string& from) {
        EXPECT_EQ(from, "2024-01-05");
        return std::string("2024-05-01");
    });
    auto form = Opened();
    form->ListView2()->SetX_选中(0);
    form->ModifyClicked();
    EXPECT_EQ(form->Frame1()->title(), QStringLiteral("修改消息"));
    EXPECT_EQ(form->Combo1()->currentText(), QStringLiteral("王经理"));
    form->PickDate();
    EXPECT_EQ(form->DateLabel()->text(), QStringLiteral("接收消息的日期：2024-05-01"));
    // Entry 0 is 所有用户, so a message that had one receiver is now meant for all five.
    form->Combo1()->setCurrentIndex(0);
    // The blanks around the text are cut off on saving, in the box as well as in the rows.
    form->Text2()->setPlainText(QStringLiteral("  新内容  "));
    form->SaveClicked();
    EXPECT_EQ(form->Text2()->toPlainText(), QStringLiteral("新内容"));
    const std::vector<StoredMessage> rows = Messages();
    // One row less one replaced plus five new ones: 1 - 1 + 5 = 5. Had the old row been kept there
    // would be six.
    ASSERT_EQ(rows.size(), 5u); // the old row went, five new ones came
    for (const StoredMessage& row : rows) {
        EXPECT_EQ(row.content, "新内容");
        EXPECT_EQ(row.date, "2024-05-01");
        EXPECT_EQ(row.title, fixtureMessage[0].title);
    }
}

TEST_F(MessageManagerTest, RefusedOrFailedSavesKeepTheOldMessage)
{
    auto form = Opened();
    form->ListView2()->SetX_选中(0);
    form->ModifyClicked();
    // Each case spoils one field and leaves the other two valid, so the message names that field
    // alone.
    struct Case {
        QString title, content;
        std::string date, message;
    };
    const Case cases[] = {
        {"   ", "内容", "2024-01-01", "不能没有标题！\r\n请重新输入 "},
        {"标题", "    ", "2024-01-01", "不能没有内容！\r\n请重新输入 "},
        {"标题", "内容", "", "接收消息的日期不正确！\r\n请重新选择日期 "}, // the picker closed without a date
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that exactly one box can be expected each time.
        messages->shown.clear();
        form->Text1()->setText(c.title);
        form->Text2()->setPlainText(c.content);
        // The save takes the date from the label's text after the colon, so setting the label is
        // enough to play a picker that returned nothing.
        form->DateLabel()->setText(QStringLiteral("接收消息的日期：") + QString::fromStdString(c.date));
        form->SaveClicked();
        ASSERT_EQ(messages->shown.size(), 1u) << c.message;
        EXPECT_EQ(messages->shown[0].text, c.message);
        // The panel stays open after a refusal, which also lets the next case go on with the same
        // edit.
        EXPECT_TRUE(PanelOpen(*form));
        EXPECT_EQ(Messages(), fixtureMessage);
    }
    // A write the book refuses is reported and the old message stays.
    TheBookDatabase().RunSql("CREATE TRIGGER refuse BEFORE INSERT ON 提醒 BEGIN SELECT RAISE(ABORT,'no'); END");
    // All three fields are valid now, so only the trigger can stop the save.
    form->Text1()->setText(QStringLiteral("标题"));
    form->Text2()->setPlainText(QStringLiteral("内容"));
    form->DateLabel()->setText(QStringLiteral("接收消息的日期：2024-01-01"));
    form->SaveClicked();
    // Replacing a message removes one row and inserts others; when the insert fails, the removal
    // must not remain.
    EXPECT_EQ(Messages(), fixtureMessage);
    ASSERT_FALSE(RecordedErrorReports().empty());
    EXPECT_EQ(RecordedErrorReports().back().context.title, "创建提醒");
    EXPECT_TRUE(PanelOpen(*form));
}

TEST_F(MessageManagerTest, AReceiverWhoIsNoLongerAUserSelectsAllUsers)
{
    // The name is in no row of the user table, so the receiver box has no entry to select for it.
    TheBookDatabase().Execute("update 提醒 set 接收用户='走了的人'");
    auto form = Opened();
    form->ListView2()->SetX_选中(0);
    form->ModifyClicked();
    EXPECT_EQ(form->Combo1()->currentText(), QStringLiteral("所有用户"));
}

TEST_F(MessageManagerTest, DeleteAsksAndNeedsASelection)
{
    auto form = Opened();
    // Nothing is selected yet, so both buttons only explain themselves; the two texts differ in
    // their last word.
    form->DeleteClicked();
    form->ModifyClicked();
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "请先选则一条消息。\r\n\r\n然后，才能删除");
    EXPECT_EQ(messages->shown[1].text, "请先选则一条消息。\r\n\r\n然后，才能修改");

    messages->shown.clear();
    // The reply for the next question only.
    messages->answers = {MessageAnswer::Cancel};
    form->ListView2()->SetX_选中(0);
    form->DeleteClicked();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].title, "提示");
    // The second button is the default, so a hasty Enter does not pick the first.
    EXPECT_EQ(messages->shown[0].defaultButton, 2);
    EXPECT_EQ(Messages(), fixtureMessage);

    // No reply is queued this time; the recorder's own default lets the deletion go ahead. The row
    // selected before the cancelled attempt is still selected.
    form->DeleteClicked();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(form->ListView2()->列表个数(), 0);
}

// Takes the place of the print window and notes the header and the sizes of what the form handed
// over, since those lists belong to the print job and not to the test.
class CapturingPrintPort : public ListPrintPort {
public:
    // Reports that printing is possible, so that the form goes on to ShowPrintWindow.
    bool CanPrint() const override { return true; }
    void ShowPrintWindow(QWidget*) override
    {
        caption = HeaderCaption();
        entries = PageEntries.size();
        columns = ColumnAttributes.size();
    }
    std::string caption;
    size_t entries = 0, columns = 0;
};

TEST_F(MessageManagerTest, PrintsTheListOrSaysItIsEmpty)
{
    CapturingPrintPort port;
    // The port is a local object, so the former one has to be put back before this test returns.
    ListPrintPort* previous = SetListPrintPort(&port);
    auto form = Opened();
    form->PrintClicked();
    EXPECT_EQ(port.caption, "提醒列表");
    EXPECT_EQ(port.entries, 2u); // element 0 and the one message
    EXPECT_EQ(port.columns, 7u);
    TheBookDatabase().Execute("Delete from 提醒");
    // The rows were deleted behind the window's back; without a reload its list would still show
    // the old one.
    form->加载();
    form->PrintClicked();
    // Put back before the ASSERT below, which would otherwise leave the test with a pointer to a
    // dead port.
    SetListPrintPort(previous);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "一个提醒都没有，你要打印什么啊？");
    EXPECT_EQ(messages->shown[0].title, "没有提醒");
}

} // namespace

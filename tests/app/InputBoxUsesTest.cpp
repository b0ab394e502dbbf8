// The input box in each of its uses, through the window the program starts:
// a name typed and confirmed with Enter is stored as typed, with no line
// break; Esc cancels and stores nothing. Each use is judged by the names of
// its kind that the book (or the book folder) holds after it.
#include "SessionFixture.h"
#include "WindowClicks.h"

#include "app/ProgramWindow.h"
#include "categories/Form15.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "controls/TreeView.h"
#include "controls/VList.h"
#include "core/dialogs/InputBox.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "customers/Form4.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/Form10.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/PageModel.h"
#include "support/TypeText.h"
#include "windowsupport/MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// In the BookName use this text also becomes a file name, so it may hold only characters a file
// name allows.
const char* const Typed = "客户往来";

// Declared ahead because the two types need each other: InputBoxUse takes the fixture in its
// functions, and the fixture's test parameter contains an InputBoxUse.
class InputBoxUsesTest;

// Both members are plain function pointers, so the lambdas given for them can capture nothing;
// whatever they need reaches them through the fixture argument.
struct InputBoxUse {
    // Becomes part of the test's name, where googletest takes only letters, digits and
    // underscores.
    const char* name;
    // Runs the command that asks for the name (the box is answered meanwhile).
    void (*ask)(InputBoxUsesTest&);
    // The names of this kind the book holds.
    std::vector<std::string> (*names)(InputBoxUsesTest&);
};

struct FinishingKey {
    const char* name;
    Qt::Key key;
};

// The parameter pairs one use with one finishing key. The helpers are public because the free
// functions below drive the window through them.
class InputBoxUsesTest : public SessionFixture,
                         public ::testing::WithParamInterface<std::tuple<InputBoxUse, FinishingKey>> {
protected:
    void SetUp() override
    {
        PrepareFolders();
        // The copy must be in the folder before the book manager lists it and before the test
        // takes its first list of files.
        CopyFixtureAs("乙.kx8"); // a book the book manager may rename
        ClearLoggedInUser();
        savedSink = SetErrorReportSink([](const ErrorReportRecord&) {});
        form.reset(MakeProgramWindow());
        form->Timer1().stop();
        form->resize(1000, 700);
        form->show();
        Open();
        ASSERT_TRUE(form->BookIsOpen());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

public:
    Form1& Window() { return *form; }

    // The box gets the name typed over its selected default text, then the
    // key; the flag tells that it was (it outlives a test whose box never shows).
    static std::shared_ptr<bool> AnswerWith(Qt::Key key)
    {
        // Must be called before the command that asks: the box is answered while that command is
        // still running, so there is no later moment to do it.
        auto answered = std::make_shared<bool>(false);
        WhenShown<InputBox>([key, answered](InputBox& box) {
            *answered = true;
            QWindow* window = box.windowHandle();
            TypeText(window, QString::fromUtf8(Typed));
            // The key goes to the box's window, not to a chosen button or field, so the box's own
            // focus and key handling decide what it does.
            QTest::keyClick(window, key);
            // A box that ignored the key would keep the asking command waiting; the failure is
            // recorded and the matching button pressed, so that the test can end.
            if (box.isVisible()) {
                ADD_FAILURE() << "the key left the box open";
                ClickOn(key == Qt::Key_Escape ? box.cancelButton() : box.okButton());
            }
        });
        return answered;
    }

    void MenuItem(const char* menuName, const char* command)
    {
        QMenu* menu = form->Menu(menuName);
        ClickThroughWindow(form->MenuBar(), form->MenuBar()->actionGeometry(menu->menuAction()).center());
        ClickMenuItem(menu, form->Commands().Action(command));
    }

    // Runs `steps` in the modal window `Dialog` that the menu item shows, then closes it.
    template <typename Dialog>
    void InModalWindow(const char* menuName, const char* command, std::function<void(Dialog&)> steps)
    {
        // Capturing this local by reference works because the modal window has closed again before
        // MenuItem returns. An ASSERT that fails in the steps leaves only the steps, so the dialog
        // is still rejected.
        bool ran = false;
        WhenShown<Dialog>([&ran, steps](Dialog& dialog) {
            steps(dialog);
            ran = true;
            dialog.reject();
        });
        MenuItem(menuName, command);
        EXPECT_TRUE(ran) << command;
    }

    static std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> values;
        // Reads the first column of each row, so the name must come first in the select.
        for (Recordset rs = TheBookDatabase().OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
            values.push_back(rs.Field(0).ToText());
        return values;
    }

    std::vector<std::string> BookFiles() const
    {
        std::vector<std::string> names;
        // Sorted by name, so two listings of an unchanged folder compare equal, as the Esc case
        // needs.
        for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name))
            names.push_back(name.toStdString());
        return names;
    }
};

void ChooseCategory(Form15& manager, const std::string& name)
{
    VList& list = *manager.VList1();
    ASSERT_TRUE(WaitUntil([&list] { return list.ListCount() > 0; })); // filled by the window's set-up
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i).toStdString() == name) {
            list.SetListIndex(i);
            return;
        }
    ADD_FAILURE() << "no category " << name;
}

void ClickCustomer(ListView& list, const std::string& name)
{
    for (int row = 0; row < list.列表个数(); ++row)
        if (list.L_列表(row, 0) == name) {
            // Aims at the middle of the row, counted from the top of an unscrolled list: with rows
            // 20 pixels high, row 2 is clicked at 21 + 40 + 10 = 71.
            QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(40, 21 + row * list.rowHeight() + list.rowHeight() / 2));
            return;
        }
    ADD_FAILURE() << "no customer " << name;
}

void NewCategory(InputBoxUsesTest& test)
{
    // The input box appears on top of the manager during the click on the button. The handler set
    // by AnswerWith finishes it there, and only then does InModalWindow reject the manager.
    test.InModalWindow<Form15>("工具", "类别管理", [](Form15& manager) {
        ChooseCategory(manager, "日常收支");
        ClickOn(manager.CommandN(2)); // 新增类别
    });
}

void RenameCategory(InputBoxUsesTest& test)
{
    test.InModalWindow<Form15>("工具", "类别管理", [](Form15& manager) {
        ChooseCategory(manager, "销售记录");
        ClickOn(manager.CommandN(4)); // 类别更名
    });
}

void RenameCustomer(InputBoxUsesTest& test)
{
    test.InModalWindow<Form4>("客户", "客户管理", [](Form4& manager) {
        // The customer is looked up only after the window's timer has stopped, so the search does
        // not run ahead of the window's set-up.
        ASSERT_TRUE(WaitUntil([&] { return !manager.Timerok()->isActive(); }));
        ClickCustomer(*manager.ListView1(), "张三公司");
        ClickOn(manager.Command5(4)); // 更名
    });
}

void RenamePage(InputBoxUsesTest& test)
{
    Form1& window = test.Window();
    // Page 0 is renamed here, and the PageName entry in Uses reads the setting of page 0; the two
    // numbers must change together.
    ClickTreeNode(window, window.TreeView1()->F_查Key(PageNodeKeyBase + 0), Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ClickMenuItem(menu, PageTreeWindowOf(window)->PageMenuItem("修改本页名"));
}

void RenameBook(InputBoxUsesTest& test)
{
    test.InModalWindow<Form2>("帐本", "帐本管理", [](Form2& manager) {
        ListView& list = *manager.ListView2();
        // The row is found by its file name, so the test does not depend on where the manager
        // lists the copied book.
        for (int row = 0; row < list.列表个数(); ++row)
            if (list.L_列表(row, 0) == "乙.kx8")
                manager.SelectBookRow(row);
        ClickOn(manager.Command2(4)); // 重命名
    });
}

void NewCandidateText(InputBoxUsesTest& test)
{
    test.MenuItem("工具", "工具文本候选");
    // This window does not block the menu command, so it is fetched afterwards and driven directly
    // instead of through InModalWindow.
    Form10* candidates = CandidateTextWindowOf(test.Window());
    ASSERT_NE(candidates, nullptr);
    ASSERT_TRUE(WaitUntil([candidates] { return candidates->TreeView2->L_总数() > 0; }));
    candidates->TreeView2->SetX_选中(0); // 在【所有类别】中使用
    ClickOn(candidates->Command1);       // 新增
}

const InputBoxUse Uses[] = {
    {"NewCategory", NewCategory, [](InputBoxUsesTest&) { return InputBoxUsesTest::Column("select 名称 from 类别"); }},
    {"RenamedCategory", RenameCategory,
     [](InputBoxUsesTest&) { return InputBoxUsesTest::Column("select 名称 from 类别"); }},
    {"RenamedCustomer", RenameCustomer,
     [](InputBoxUsesTest&) { return InputBoxUsesTest::Column("select 名称 from 客户"); }},
    {"PageName", RenamePage,
     [](InputBoxUsesTest&) {
         // A page name is a settings row, not a row of its own table. If the page has no such row
         // yet, the list before is empty, which still differs from the list after.
         return InputBoxUsesTest::Column("select 内容 from 配置 where 名称='" + BookSchema::SettingKey::PageName(0) + "'");
     }},
    {"BookName", RenameBook, [](InputBoxUsesTest& test) { return test.BookFiles(); }},
    {"CandidateText", NewCandidateText,
     [](InputBoxUsesTest&) { return InputBoxUsesTest::Column("select 内容 from 侯选文本"); }},
};

const FinishingKey Keys[] = {{"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape}};

TEST_P(InputBoxUsesTest, EnterStoresTheTypedNameAndEscNothing)
{
    const auto& [use, key] = GetParam();
    const std::vector<std::string> before = use.names(*this);
    const std::shared_ptr<bool> answered = AnswerWith(key.key);
    use.ask(*this);
    // Without this check an Esc case whose box never appeared would pass, since nothing would have
    // changed.
    ASSERT_TRUE(*answered);
    const std::vector<std::string> after = use.names(*this);
    if (key.key == Qt::Key_Escape) {
        EXPECT_EQ(after, before);
        return;
    }
    EXPECT_NE(after, before);
    // Looks for the typed text as a prefix, because a renamed book is listed with its extension.
    // The check after it then limits what may follow: "客户往来.kx8" passes, while a name with a
    // trailing line break is found here but fails there.
    const auto typed = std::find_if(after.begin(), after.end(),
                                    [](const std::string& name) { return name.rfind(Typed, 0) == 0; });
    ASSERT_NE(typed, after.end());
    EXPECT_TRUE(*typed == Typed || *typed == std::string(Typed) + ".KX8" || *typed == std::string(Typed) + ".kx8")
        << *typed;
    for (const std::string& name : after)
        EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos) << name;
}

// Six uses times two keys give twelve tests, with names such as RenamedCustomer_Esc.
INSTANTIATE_TEST_SUITE_P(Uses, InputBoxUsesTest, ::testing::Combine(::testing::ValuesIn(Uses), ::testing::ValuesIn(Keys)),
                         [](const ::testing::TestParamInfo<std::tuple<InputBoxUse, FinishingKey>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace

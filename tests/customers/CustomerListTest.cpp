// The customer list: filters matched literally, the suggestions they collect,
// the widths kept in the settings file, hints, more filters, resizing, wheel.
#include "CustomerManagerFixture.h"

#include "controls/Command.h"
#include "controls/VList.h"
#include "core/AmountText.h"
#include "core/SettingsFile.h"
#include "core/storage/BookDatabase.h"
#include "support/TopLevelClick.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Returns the entries in their order and with any repeats, so a comparison also finds duplicates
// among the suggestions.
QStringList Items(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The mouse moving over a widget, no button down.
void MoveOver(QWidget* widget)
{
    // The event is sent straight to the widget and handled before sendEvent returns, so the hint
    // can be read on the next line and the real pointer does not matter.
    const QPointF at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Puts seven customers with awkward names into a category of their own, reads the suggestions
// gathered from them, then filters by typing into the boxes as a user does.
TEST_F(CustomerManagerTest, FilterTextsMatchLiterallyAndCollectSuggestions)
{
    // Five names hold a character that SQL or a search pattern could take specially; the other two
    // test Chinese text and upper against lower case.
    const char* names[] = {"张'一", "张%二", "李_三", "星*四", "括[五", "中文六", "张A七"};
    // The braces below are evaluated from left to right, so the phone sees the number already
    // raised: the first customer has number 300 and phone 0571-301.
    int number = 300;
    for (const char* name : names)
        TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID,地址,电话,联系人) values (?,?,3,?,?,?)",
                                  {FieldValue(name), FieldValue(number++), FieldValue(std::string("路") + name),
                                   FieldValue("0571-" + std::to_string(number)), FieldValue(name)});
    // The customers above were given 类别ID 3 before this category existed. The seven rows expected
    // below depend on its getting that ID.
    TheBookDatabase().Execute("insert into 类别 (名称) values ('第三类')");
    auto manager = OpenManager();
    VList& categories = *manager->VList1();
    for (int i = 0; i < categories.ListCount(); ++i)
        if (categories.List(i) == QStringLiteral("第三类"))
            categories.SetListIndex(i);
    ListView& list = *manager->ListView1();
    ASSERT_EQ(list.列表个数(), 7);
    // The suggestions are gathered while Timer2 runs, so the boxes are complete only once it has
    // stopped.
    ASSERT_TRUE(WaitUntil([&] { return !manager->Timer2()->isActive(); }));
    // 张, 张, 李 ... give one 张 and one 李; the first row counts too.
    EXPECT_EQ(Items(manager->Combo1(1)),
              (QStringList{"全部", "张", "李", "星", "括", "中"}));
    // Of a phone number only the part before the dash is offered: 0571 from 0571-301.
    EXPECT_TRUE(Items(manager->Combo1(4)).contains(QStringLiteral("0571")));

    struct Case {
        int box;
        const char* text;
        std::vector<std::string> listed;
    };
    // "a" finds 张A七, so case does not count. "?" finds nothing, since no contact contains one and
    // it stands for no other character. "30" is in every number from 300 to 306, and 全部 does not
    // filter at all.
    const Case cases[] = {
        {1, "'", {"张'一"}}, {1, "%", {"张%二"}}, {1, "_", {"李_三"}}, {1, "*", {"星*四"}},
        {1, "[", {"括[五"}}, {1, "中文", {"中文六"}}, {1, "a", {"张A七"}}, {2, "路李", {"李_三"}},
        {5, "?", {}},        {0, "30", {"张'一", "张%二", "李_三", "星*四", "括[五", "中文六", "张A七"}},
        {0, "全部", {"张'一", "张%二", "李_三", "星*四", "括[五", "中文六", "张A七"}},
    };
    for (const Case& c : cases) {
        QComboBox* box = manager->Combo1(c.box);
        // Boxes from 3 up sit in the extra frame, which must be open before they can take the
        // focus. The test on visibility keeps a second such case from closing it again.
        if (c.box >= 3 && !manager->Frame1()->isVisible())
            ClickOn(manager->Command1()); // 更多筛选
        box->lineEdit()->clear();
        box->setFocus();
        TypeText(box->lineEdit(), QString::fromUtf8(c.text));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(ListedNames(list), c.listed) << c.box << " " << c.text;
        // Enter in a filter box only filters; it must not close the manager.
        EXPECT_TRUE(manager->isVisible());
        box->setEditText(QStringLiteral("全部"));
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(manager->Text1()->text(), QStringLiteral("按“回车键”开始筛选"));

    // Changing the category sets every box back to 全部 and keeps the lists.
    const int items = manager->Combo1(1)->count();
    manager->Combo1(1)->setEditText(QStringLiteral("张"));
    categories.SetListIndex(0);
    EXPECT_EQ(manager->Combo1(1)->currentText(), QStringLiteral("全部"));
    EXPECT_GE(manager->Combo1(1)->count(), items);
    // The four customers of the fixture and the seven added here. Fewer would mean that the 张
    // typed above still filtered.
    EXPECT_EQ(list.列表个数(), 11);
}

// Goes through real clicks and the focus widget, where the test before it sends keys to the line
// edit directly.
TEST_F(CustomerManagerTest, EnterInTheFocusedFilterBoxFiltersAndTheMouseOverRowsCountsThem)
{
    struct Case {
        int box;
        const char* typed;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {1, "李", {"李四商行"}},
        {0, "100", {"张三公司", "李四商行"}},
        {0, "1001", {"张三公司"}},
    };
    auto manager = OpenManager();
    // The window must be active, or the click below would give the box no focus.
    QApplication::setActiveWindow(manager.get());
    ListView& list = *manager->ListView1();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QComboBox* box = manager->Combo1(c.box);
        ClickThroughWindow(box, QPoint(10, box->height() / 2));
        // A click may leave the focus on the combo box or on the line edit inside it; either one
        // has to take the typing.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == box || focused == box->lineEdit());
        // The typed text must replace the 全部 in the box and not be added to it.
        box->lineEdit()->selectAll();
        TypeText(focused, QString::fromUtf8(c.typed));
        EXPECT_EQ(manager->Text1()->text(), QStringLiteral("按“回车键”开始筛选"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(manager->isVisible());
        EXPECT_EQ(ListedNames(list), c.listed);

        // The point is in the middle of the first row, just below the header of 21 pixels. Moving
        // there replaces the hint about Enter by the count, which has to be that of the filtered
        // rows: 2 for "100", 1 for "1001".
        QTest::mouseMove(manager->windowHandle(), WindowPointOf(&list, QPoint(40, 21 + list.rowHeight() / 2)));
        EXPECT_EQ(manager->Text1()->text().toStdString(),
                  "共有" + std::to_string(c.listed.size()) +
                      "个用户,可用统计功能统计出每个客户的余额出来,上次统计出总余额：" +
                      GroupedAmountText(Form4::LastTotalBalance()));
        box->setEditText(QStringLiteral("全部"));
    }
}

// The settings file can hold any text as a width, so the reading has to cope with fractions, units
// and words.
TEST_F(CustomerManagerTest, AStoredWidthIsTheNumberItStartsWith)
{
    struct Case {
        const char* stored;
        int width; // of column 0, designed 70
    };
    // 80.6 is rounded to 81; " 55 px" gives 55, with the blank skipped and the rest ignored; a
    // text without a leading number leaves the designed 70.
    const Case cases[] = {{"90", 90}, {"80.6", 81}, {" 55 px", 55}, {"宽", 70}, {"", 70}};
    for (const Case& c : cases) {
        // The keys count from 1 and the columns from 0, so 宽度1 belongs to column 0.
        IniWrite(SettingsFilePath(), "客户列表", "宽度1", c.stored);
        auto manager = OpenManager();
        EXPECT_EQ(manager->ListView1()->I_列表头宽度(0), c.width) << c.stored;
        manager->ListView1()->Set_I_列表头宽度(0, 70);
    }
}

TEST_F(CustomerManagerTest, WidthsHintsMoreFiltersResizingAndTheWheel)
{
    {
        auto manager = OpenManager();
        manager->ListView1()->Set_I_列表头宽度(2, 123);
        manager->close();
    }
    // Column 2 is kept under 宽度3. Closing also writes the columns nobody touched, as 宽度9 shows.
    EXPECT_EQ(IniRead(SettingsFilePath(), "客户列表", "宽度3", IniNoRecord), "123");
    EXPECT_EQ(IniRead(SettingsFilePath(), "客户列表", "宽度9", IniNoRecord), "60");
    auto manager = OpenManager();
    ListView& list = *manager->ListView1();
    EXPECT_EQ(list.I_列表头宽度(2), 123);
    EXPECT_EQ(list.I_列表头宽度(0), 70);

    MoveOver(manager->Command5(0));
    EXPECT_EQ(manager->Text1()->text(), QStringLiteral("在当前类别中新建一个客户。"));
    // This button has no hint, so moving onto it must clear the one left by the button before.
    MoveOver(manager->Command5(8));
    EXPECT_EQ(manager->Text1()->text(), QString());
    ClickRow(list, 1);
    EXPECT_TRUE(manager->Text1()->text().startsWith(QStringLiteral("李四商行，共有2个用户,")));
    EXPECT_TRUE(manager->Text1()->text().contains(QStringLiteral("上次统计出总余额：")));
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(manager->Command5(i)->Enabled()) << i;

    ClickOn(manager->Command1());
    EXPECT_TRUE(manager->Frame1()->isVisible());
    EXPECT_EQ(manager->Command1()->Caption(), "关闭更多");
    // The list moves down below the opened frame and returns to its old top when the frame closes.
    EXPECT_GE(list.geometry().top(), manager->Frame1()->geometry().bottom());
    ClickOn(manager->Command1());
    EXPECT_FALSE(manager->Frame1()->isVisible());
    EXPECT_EQ(manager->Command1()->Caption(), "更多筛选");
    EXPECT_EQ(list.geometry().top(), 48); // 720 twips

    // At 15 twips to the pixel, 1555 twips are 103.67, rounded to 104, and 1115 are 74.33, rounded
    // to 74. The list is therefore 696 by 426 in this window.
    manager->resize(800, 500);
    EXPECT_EQ(list.width(), 800 - 104);      // W − 1555 twips
    EXPECT_EQ(list.height(), 500 - 74);      // H − 1115 twips
    EXPECT_EQ(manager->Text1()->geometry(), QRect(10, 500 - 20, 800 - 20, 18)) << "the hint line keeps clear of the edges";
    const QSize before = list.size();
    manager->resize(400, 250); // no smaller than the designed limits
    EXPECT_EQ(list.size(), before);

    // Forty more customers give the list more rows than the small window can show; without them
    // the wheel would have nothing to scroll.
    for (int i = 0; i < 40; ++i)
        TheBookDatabase().Execute("insert into 客户 (名称,编号,类别ID) values (?,?,1)",
                                  {FieldValue("户" + std::to_string(i)), FieldValue(700 + i)});
    manager->ListCustomers();
    manager->resize(600, 300);
    // An angle of -120 is one notch towards the user and moves the list by one row.
    QWheelEvent down(QPointF(200, 150), QPointF(200, 150), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(&list, &down);
    EXPECT_EQ(list.V_滚动条(), 1);
    QWheelEvent up(QPointF(200, 150), QPointF(200, 150), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(&list, &up);
    // The second notch up comes when the list is already at the top and must leave it at 0.
    QApplication::sendEvent(&list, &up);
    EXPECT_EQ(list.V_滚动条(), 0);
}

} // namespace

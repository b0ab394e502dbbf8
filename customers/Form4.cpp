/*
 * Runs the customer manager, a modal window in which a category and six filter boxes narrow a list
 * of customers and a toolbar acts on the selected row. The constructor builds the controls; a
 * timer then runs SetUp, which fills the categories and selects one, and that click resets the
 * filters and lists the customers. Category clicks and filters alike go through ListCustomers,
 * which ends in ListClicked to switch the row buttons. A second timer walks the listed rows to
 * collect filter suggestions. Opening a row stores its customer ID, closes the window and so hands
 * the ID to InputBX's caller.
 */
#include "customers/Form4.h"

#include "books/WindowParts.h"
#include "categories/CategoryStore.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "controls/ProgressBar.h"
#include "controls/VList.h"
#include "core/AmountText.h"
#include "core/AppGlobals.h"
#include "core/BusyPointer.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "core/ScopedWindows.h"
#include "core/SettingsFile.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookError.h"
#include "customers/CustomerPictures.h"
#include "customers/CustomerStore.h"
#include "customers/Form5.h"
#include "customers/FilterBoxes.h"
#include "customers/LineBreaks.h"
#include "customers/ListWidths.h"

#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>

namespace {

// The settings section under which the column widths are loaded in SetUp and stored in done.
constexpr const char* Section = "客户列表";
constexpr const char* Everything = "全部";
constexpr const char* AllCategories = "所有类别";
// The list's top while the second filter row shows: just below the frame.
constexpr int ListTopUnderFrame = 1440;

struct ToolButton {
    const char* caption;
    int left;
    const char* hint;
};
constexpr ToolButton ToolButtons[9] = {
    {"新建", 1530, "在当前类别中新建一个客户。"},
    {"打开", 2265, "打开当前选中客户的所有当前类别的帐目。"},
    {"信息", 3015, "查看客户的祥细信息,并且可以修改它。"},
    {"复制", 3750, "将选中的客户用另外的名称复制一份。"},
    {"更名", 4485, "更改选中客户的名称。"},
    {"打印", 5235, "打印当前的客户列表，如果列不够内容显示，将会自动调整列高。"},
    {"删除", 5970, "删除选中的客户，同时也删除了其下的所有帐目。"},
    {"统计", 6810, ""},
    {"帮助", 7560, ""},
};
// The values index ToolButtons, command5_ and the pictures of CustomerToolPicture, so all of them
// must keep the same order.
enum Button { New, Open, Info, Copy, Rename, Print, Delete, Statistics, Help };
// The buttons that need a selected row; ListClicked switches them on and off.
constexpr int RowButtons[] = {Open, Info, Copy, Rename, Delete};

struct ColumnSpec {
    const char* header;
    int width;
    int alignment;
    int type = 0; // 1: a number, sorted by value
};
// The order is relied on elsewhere: AddListRow joins its cells in it, Suggestions names columns by
// index, and OpenDetails reads cell 0 as the name and cell 2 as the category.
constexpr ColumnSpec CustomerColumns[] = {
    {" 客户名 ", 70, 0}, {"编号 ", 40, 2, 1}, {"类别 ", 60, 0},  {"创建日期 ", 80, 0}, {"电话 ", 80, 0},
    {"传真 ", 80, 0},    {"联系人 ", 60, 0}, {"地址", 100, 0}, {"余额", 60, 2, 1},
};

// Combo1(0) to Combo1(2) on the first row, Combo1(3) to Combo1(5) in the
// frame "更多筛选". The number box stands clear of its label's text and is
// wide enough for "全部" beside the drop-down arrow.
constexpr LabelledFilter FilterPlaces[6] = {
    {"筛选：编号", 1530, 930, 2490, 825}, {"名称", 3330, 400, 3750, 945}, {"地址", 4830, 420, 5250, 825},
    {"日期", 105, 390, 495, 825},         {"电话", 1425, 435, 1860, 825}, {"联系人", 2820, 600, 3420, 825},
};

QString FilterName(int index) { return QStringLiteral("Combo1_%1").arg(index); }

constexpr const char* DateRanges[] = {"显示全部", "今天",  "最近3天", "最近7天", "最近1月",
                                      "最近2月",  "最近3月", "最近6月", "最近1年"};

// The filter boxes that collect suggestions, in the walk's order: box, list
// column, characters taken.
struct Suggestion {
    int box;
    int column;
    int length;
};
// A created text "yyyy-mm-dd hh:mm:ss" cut to 7 characters suggests "yyyy-mm" for box 3. Box 0,
// the number, collects nothing.
constexpr Suggestion Suggestions[] = {{1, 0, 1}, {3, 3, 7}, {4, 4, 4}, {5, 6, 1}, {2, 7, 4}};

} // namespace

// The window's own state, kept from one opening to the next.
Currency Form4::lastTotalBalance_;

Currency Form4::LastTotalBalance() { return lastTotalBalance_; }

std::string Form4::InputBX(QWidget* owner)
{
    // The window lives on the stack: exec returns once it is closed, and the choice is copied out
    // before it is destroyed.
    Form4 window(owner);
    window.exec();
    return window.chosenCustomerId_;
}

Form4::Form4(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("客户管理器"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(MakeControlFont(9, "宋体"));
    setWindowIcon(QIcon(QPixmap::fromImage(CustomerIcon(0))));
    // Wide enough that the last tool button (帮助) keeps clear of the edge.
    resize(TwipsRect(0, 0, 8340, 4575).size());
    for (int k = 0; k < CustomerIconCount; ++k)
        images_.SetListImages(k, ControlPicture::fromImage(CustomerIcon(k)));
    // Slots still lacking after the first pass are appended from the present count on, so that a
    // picture's place equals its icon number: with 3 present, 3 to 14 are added.
    if (images_.ImageCount() < CustomerIconCount)
        for (int k = images_.ImageCount(); k < CustomerIconCount; ++k)
            images_.SetAddNewImage(ControlPicture::fromImage(CustomerIcon(k)));

    // resizeEvent uses these controls without testing them. Qt holds the resize event of a hidden
    // window back until it is shown, when all of them exist.
    BuildToolbar();
    BuildFilters();
    BuildList();
    BuildProgress();

    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFrame(false);
    text1_->setReadOnly(true);
    // Only a starting place: resizeEvent moves the line to the window's bottom.
    text1_->setGeometry(TwipsRect(150, 3750, 9015, 270));
    QPalette palette = text1_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    text1_->setPalette(palette);

    timer1_ = DeferredRefusalTimer(this, [this] { return timer1Tag_; });
    timer2_ = new QTimer(this);
    // Each tick handles one row, so 200 rows take at least two seconds but the window stays usable
    // meanwhile.
    timer2_->setInterval(10);
    connect(timer2_, &QTimer::timeout, this, [this] { SuggestTick(); });

    FillDateRanges();
    // The book is read from a timer tick and not in the constructor, so the controls are complete
    // by then.
    timerOk_ = FirstTick(this, 100, [this] { SetUp(); });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
    RegisterScopedWindow(this, WindowScope::Book, [this] { reject(); });
}

void Form4::BuildToolbar()
{
    for (int i = 0; i < 9; ++i) {
        Command* button = PlaceFlatToolButton(this, QStringLiteral("Command5_%1").arg(i), ToolButtons[i].caption,
                                              TwipsRect(ToolButtons[i].left, 30, 705, 315));
        CommandModel& model = button->model();
        model.Set正常图(ControlPicture::fromImage(CustomerToolPicture(i)));
        model.Set图的位置(0);
        button->setMouseTracking(true); // the hint follows the mouse without a button down
        // 统计 and 帮助 have an empty hint, so moving over them clears the line.
        connect(button, &Command::MouseMove, this,
                [this, i](int&, int&, float&, float&) { text1_->setText(QString::fromUtf8(ToolButtons[i].hint)); });
        connect(button, &Command::Click, this, [this, i] { ToolbarClicked(i); });
        command5_[std::size_t(i)] = button;
    }
}

void Form4::BuildFilters()
{
    for (int i = 0; i < 3; ++i)
        combo1_[std::size_t(i)] = PlaceLabelledFilter(this, FilterPlaces[i], 450, 390, FilterName(i), true);
    command1_ = PlaceButton(this, "更多筛选", 6180, 390, 825, 285, [this] { MoreFiltersClicked(); });
    combo2_ = new QComboBox(this);
    combo2_->setObjectName(QStringLiteral("Combo2"));
    combo2_->setGeometry(TwipsRect(7050, 390, 1200, 300));

    frame1_ = new QGroupBox(QStringLiteral("更多筛选"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(TwipsRect(1500, 750, 5535, 675));
    // The boxes stand clear of the frame's caption.
    for (int i = 3; i < 6; ++i)
        combo1_[std::size_t(i)] = PlaceLabelledFilter(frame1_, FilterPlaces[i], 330, 285, FilterName(i), true);
    PlaceLabel(frame1_, "输入新内容后按回车", 4395, 225, 1080, 420);
    // Hiding the frame hides the three boxes in it, but ListCustomers goes on reading them.
    frame1_->hide();

    // One key handler serves all six boxes; as a child of the window it is deleted with it.
    auto* keys = new FilterBoxKeys(this, [this] { ListCustomers(); },
                                   [this] { text1_->setText(QStringLiteral("按“回车键”开始筛选")); });
    for (QComboBox* box : combo1_) {
        box->addItem(QString::fromUtf8(Everything));
        box->setCurrentIndex(0);
        // activated comes only from a user's pick, not from setCurrentIndex, so filling or
        // resetting a box does not list the customers.
        connect(box, &QComboBox::activated, this, [this, box] {
            if (box->isEnabled())
                ListCustomers();
        });
        keys->Watch(box);
    }
}

void Form4::BuildList()
{
    vlist1_ = new VList(this);
    vlist1_->setObjectName(QStringLiteral("VList1"));
    vlist1_->setGeometry(TwipsRect(90, 60, 1395, 4215));
    vlist1_->Set样式(3);
    vlist1_->SetFont(MakeControlFont(9, "宋体"));
    vlist1_->SetBorderStyle(1);
    connect(vlist1_, &VList::Click, this, [this] { RefreshCustomerList(); });

    listView1_ = new ListView(this);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setGeometry(TwipsRect(1560, 750, 6195, 3525));
    for (const ColumnSpec& column : CustomerColumns)
        listView1_->IA_增加列表头(column.header, column.alignment, column.type, column.width);
    // The window takes the wheel over its list too, and shows the list's
    // hint wherever the mouse moves over it: the list itself reports moves
    // over its header only.
    listView1_->installEventFilter(this);
    connect(listView1_, &ListView::Click, this, [this] { ListClicked(); });
    connect(listView1_, &ListView::DblClick, this, [this] { ListDoubleClicked(); });
}

void Form4::BuildProgress()
{
    progress_ = new ProgressBar(this, QStringLiteral("进度条1"));
    progress_->setGeometry(TwipsRect(540, 1440, 7395, 1395));
    // The click only raises the flag; a running job ends when it next looks at it.
    command2_ = PlaceButton(progress_, "停止", 6120, 900, 735, 315, [this] { stopRequested_ = true; });
    command2_->setObjectName(QStringLiteral("Command2"));
    progress_->SetStopButton(command2_);
    progress_->hide();
}

void Form4::FillDateRanges()
{
    for (const char* range : DateRanges)
        combo2_->addItem(QString::fromUtf8(range));
    // The range is remembered by its text, and an empty text stands for the first entry, 显示全部. A
    // remembered text that the list does not hold also falls back to that entry and is forgotten.
    const int chosen = CustomerDateRange.empty() ? -1 : combo2_->findText(QString::fromStdString(CustomerDateRange));
    combo2_->setCurrentIndex(chosen < 0 ? 0 : chosen);
    if (chosen <= 0)
        CustomerDateRange.clear();
    // Connected after the remembered entry is selected, so restoring it does not write it back.
    // Index 2 stores "最近3天", index 0 an empty text.
    connect(combo2_, &QComboBox::currentIndexChanged, this, [this](int index) {
        CustomerDateRange = index <= 0 ? std::string() : combo2_->itemText(index).toStdString();
    });
}

// ---- set-up and the list --------------------------------------------------------

void Form4::SetUp()
{
    // Stopped first, so that set-up runs once.
    timerOk_->stop();
    SetTopmost(this, AlwaysOnTop);
    listView1_->Set图像列表(&images_);
    listView1_->Set显示图标(true);
    // If the categories cannot be read, the failure is reported and the stored widths are still
    // applied; no row gets selected, so no customers are listed.
    try {
        FillCategories();
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form4.Timerok_Timer", "客户管理器", failure.what());
    }
    ApplyStoredListWidths(*listView1_, Section);
}

void Form4::FillCategories()
{
    vlist1_->Clear();
    vlist1_->AddItem(QString::fromUtf8(AllCategories), 0, 0);
    // Indexed by category ID, each entry holding that category's list row, with 0 where no row is
    // noted. IDs 3 and 7 on rows 1 and 2 give entry 3 the value 1 and entry 7 the value 2. Entry 0
    // is the row of all categories.
    categoryRowOfId_.assign(1, 0);
    int current = 0;
    int row = 0;
    for (const CategoryItem& category : ReadCategories()) {
        vlist1_->AddItem(QString::fromStdString(category.name), 0, category.id);
        ++row;
        // Grows only when an ID lies past the end; the IDs skipped over get 0.
        if (category.id >= 0 && std::size_t(category.id) >= categoryRowOfId_.size())
            categoryRowOfId_.resize(std::size_t(category.id) + 1, 0);
        // A row beyond 255 does not fit a byte; CategoryTextOf finds it by its item data.
        if (category.id >= 0 && row <= 255)
            categoryRowOfId_[std::size_t(category.id)] = std::uint8_t(row);
        // When the current category is not among the rows, current stays 0 and all categories are
        // shown.
        if (category.id == CurrentCategoryId)
            current = row;
    }
    if (vlist1_->ListCount() > 0 && vlist1_->ListIndex() < 0)
        vlist1_->SetListIndex(current); // raises Click: RefreshCustomerList
}

std::string Form4::CategoryTextOf(int categoryId) const
{
    if (categoryId < 0 || std::size_t(categoryId) >= categoryRowOfId_.size())
        return {};
    const int row = categoryRowOfId_[std::size_t(categoryId)];
    // A 0 for any other category means that the table holds no row for it, as with row 300, so the
    // item data is searched. Row 0 is left out, as its item data is 0.
    if (row == 0 && categoryId != 0)
        for (int i = 1; i < vlist1_->ListCount(); ++i)
            if (vlist1_->ItemData(i) == categoryId)
                return vlist1_->List(i).toStdString();
    return vlist1_->List(row).toStdString();
}

void Form4::RefreshCustomerList()
{
    for (QComboBox* box : combo1_) {
        // The handler of picked items passes over a disabled box, so the six resets lead to the
        // single listing below.
        box->setEnabled(false);
        box->setCurrentIndex(0);
        box->setEditText(QString::fromUtf8(Everything));
        box->setEnabled(true);
    }
    ListCustomers();
    listView1_->SetEnabled(true);
    suggestRow_ = -1; // the walk reads every row, the first one included
    // Starting again while a walk is under way begins it anew with the fresh rows.
    timer2_->start();
}

void Form4::ListCustomers()
{
    // Without a selected category there is nothing to list, and the present rows stay.
    const int chosen = vlist1_->ListIndex();
    if (chosen < 0)
        return;
    const BusyPointer busy;
    CustomerFilter filter;
    // The item data is the category ID; the first row carries 0, which the query takes as every
    // customer.
    filter.categoryId = vlist1_->ItemData(chosen);
    filter.number = combo1_[0]->currentText().toStdString();
    filter.name = combo1_[1]->currentText().toStdString();
    filter.address = combo1_[2]->currentText().toStdString();
    filter.created = combo1_[3]->currentText().toStdString();
    filter.phone = combo1_[4]->currentText().toStdString();
    filter.contact = combo1_[5]->currentText().toStdString();
    try {
        // The rows are read before the list is cleared, so a failed read leaves the old list
        // standing.
        const std::vector<CustomerListRow> rows = ListCustomerRows(filter);
        listView1_->C_清除列表();
        for (const CustomerListRow& row : rows)
            AddListRow(row);
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form4.ListCustomers", "客户管理器", failure.what());
    }
    // Runs after a failure too, so the row buttons match whatever selection the list now has.
    ListClicked();
}

void Form4::AddListRow(const CustomerListRow& row)
{
    // A carriage return parts the cells, so the address goes through OneLine first. Eight cells
    // are given for nine columns: 余额 gets no value here.
    const std::string cells = row.name + "\r" + row.number + "\r" + CategoryTextOf(row.categoryId) + "\r" +
                              row.created + "\r" + row.phone + "\r" + row.fax + "\r" + row.contact + "\r" +
                              OneLine(row.address);
    // The customer ID goes along as the row's key, by which the row is later opened or edited
    // whatever its place.
    listView1_->A_增加列表(cells, row.icon, false, kNoColour, kNoColour, row.id);
}

void Form4::SuggestTick()
{
    ++suggestRow_;
    // The count is read at every tick, because a filter may have refilled the list with fewer rows
    // since the last one.
    if (suggestRow_ >= listView1_->列表个数()) {
        timer2_->stop();
        return;
    }
    for (const Suggestion& s : Suggestions) {
        const QString cell = QString::fromStdString(listView1_->L_列表(suggestRow_, s.column));
        // Empty cells and repeats are dropped: ten names beginning with the same character add one
        // item.
        AddItemOnce(combo1_[std::size_t(s.box)], cell.left(s.length));
    }
}

bool Form4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listView1_ && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        // Taken here, so the list does not scroll a second time by itself.
        return true;
    }
    // The move is only watched, not taken, so the list still receives it.
    if (watched == listView1_ && event->type() == QEvent::MouseMove && listView1_->Enabled())
        text1_->setText(QString::fromStdString(ListHint()));
    return QDialog::eventFilter(watched, event);
}

// ---- the list's events and hints ----------------------------------------------------

std::string Form4::ListHint() const
{
    // The total is shared by all openings of the window, so it may be older than the rows now
    // listed.
    return "共有" + std::to_string(listView1_->列表个数()) +
           "个用户,可用统计功能统计出每个客户的余额出来,上次统计出总余额：" + GroupedAmountText(lastTotalBalance_);
}

void Form4::ListClicked()
{
    const int row = listView1_->X_选中();
    // A negative row means no selection, which disables the buttons; the hint line then keeps its
    // text.
    for (int button : RowButtons)
        command5_[std::size_t(button)]->SetEnabled(row >= 0);
    if (row >= 0)
        text1_->setText(QString::fromStdString(listView1_->L_列表(row, 0) + "，" + ListHint()));
}

// Also serves the 打开 button, so both ways of opening a customer act alike.
void Form4::ListDoubleClicked()
{
    const int row = listView1_->X_选中();
    if (row < 0)
        return;
    chosenCustomerId_ = std::to_string(listView1_->Key(row));
    accept();
}

// Returns the first row whose name cell matches exactly. In the list of all categories a name can
// occur more than once, and the topmost row wins. Without a match the result is -1 and the
// selection stays.
int Form4::SelectRowNamed(const std::string& name)
{
    for (int r = 0; r < listView1_->列表个数(); ++r)
        if (listView1_->L_列表(r, 0) == name) {
            listView1_->SetX_选中(r);
            return r;
        }
    return -1;
}

// ---- the toolbar -----------------------------------------------------------------

void Form4::Refuse(const std::string& text)
{
    // Set before the start, as the timer's function takes its text from here.
    timer1Tag_ = text;
    timer1_->start();
}

void Form4::ToolbarClicked(int index)
{
    // Read at each click, so a changed role counts at once. A role without a level gets no message
    // for the guarded commands, while a known role that lacks the right is told why.
    const std::string role = CurrentRoleName();
    const bool known = RoleLevel(role) > 0;
    const bool manages = role == "总裁" || role == "经理";
    const std::string sorry = "抱歉，你是【" + role + "】身份的用户，";
    switch (index) {
    case New:
    case Copy:
    case Rename:
        if (!known)
            return;
        if (!manages) {
            Refuse(sorry + (index == New ? "不能新建客户。" : index == Copy ? "不能复制客户。" : "不能更名客户。"));
            return;
        }
        if (index == New)
            OpenDetails(false);
        else if (index == Copy)
            CopyCustomer();
        else
            RenameCustomer();
        return;
    case Open:
        ListDoubleClicked();
        return;
    case Info:
        if (!known)
            return;
        // Every other known role may open the details.
        if (role == "客人") {
            Refuse(sorry + "不能查看客户信息。");
            return;
        }
        OpenDetails(true);
        return;
    case Print:
        打印();
        return;
    case Delete:
        if (!known)
            return;
        if (role != "总裁") {
            Refuse("只有【总裁】身份的用户，才有权删除客户。");
            return;
        }
        客户删除();
        return;
    case Statistics:
        StatisticsRun();
        return;
    default:
        ShowHelp("ku");
        return;
    }
}

void Form4::OpenDetails(bool existing)
{
    if (!existing) {
        const int chosen = vlist1_->ListIndex();
        if (chosen < 0) {
            ShowMessage("请先选则一个类别", "出错", MessageIcon::Error);
            return;
        }
        // The form is given the category by its listed text, not by its ID.
        Form5::ShowNew(this, vlist1_->List(chosen).toStdString());
        // After a new customer the filters stay as they are; after editing, RefreshCustomerList
        // below sets them all back to 全部 and starts the suggestions again.
        ListCustomers();
        return;
    }
    const int row = listView1_->X_选中();
    if (row < 0) {
        ShowMessage("请先选则一个客户", "出错", MessageIcon::Error);
        return;
    }
    Form5::ShowDetails(this, listView1_->L_列表(row, 2), listView1_->Key(row), listView1_->L_列表(row, 0));
    RefreshCustomerList();
}

void Form4::MoreFiltersClicked()
{
    // Pixels to twips at 15 to the pixel: a height of 305 pixels is 4575 twips.
    const int w = width() * 15;
    const int h = height() * 15;
    if (frame1_->isVisible()) {
        frame1_->hide();
        // The list ends at h-395 in both states: for h = 4575, 720+3460 and 1440+2740 both give
        // 4180, just above the hint line at 4275. The lower limit of 15 twips keeps the size from
        // reaching zero or below in a tiny window.
        listView1_->setGeometry(TwipsRect(1520, 720, std::max(w - 1555, 15), std::max(h - 1115, 15)));
        command1_->SetCaption("更多筛选");
    } else {
        frame1_->show();
        listView1_->setGeometry(TwipsRect(1520, ListTopUnderFrame, std::max(w - 1555, 15),
                                          std::max(h - ListTopUnderFrame - 395, 15)));
        command1_->SetCaption("关闭更多");
    }
}

void Form4::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = width() * 15;
    const int h = height() * 15;
    // Starts from the present place, so the top set by MoreFiltersClicked is kept and only left
    // edge, width and height change.
    QRect list = listView1_->geometry();
    // In a window of 4000 twips or less both lists keep their last height; the width has its own
    // limit of 6900.
    if (h > 4000) {
        vlist1_->resize(vlist1_->width(), TwipsRect(0, 0, 0, h - 500).height());
        list.setHeight(TwipsRect(0, 0, 0, frame1_->isVisible() ? h - ListTopUnderFrame - 395 : h - 1115).height());
    }
    if (w > 6900)
        list.setWidth(TwipsRect(0, 0, w - 1555, 0).width());
    list.moveLeft(TwipsRect(1520, 0, 0, 0).left());
    listView1_->setGeometry(list);
    text1_->setGeometry(TwipsRect(150, h - 300, std::max(w - 300, 15), 270)); // clear of the window's edges
}

void Form4::wheelEvent(QWheelEvent* event)
{
    // Away from the user scrolls the list up one row, towards the user down one.
    const int step = event->angleDelta().y() > 0 ? -1 : 1;
    // Moving the scroll position leaves the selected row as it is.
    listView1_->SetV_滚动条(listView1_->V_滚动条() + step);
    event->accept();
}

// Accepting, rejecting and the title bar's close button all pass through here, so timer and widths
// are dealt with however the window ends.
void Form4::done(int r)
{
    stopRequested_ = true; // a statistics run letting events run ends at once
    timer2_->stop();
    // Stored whether or not a customer was chosen, for SetUp to apply at the next opening.
    StoreListWidths(*listView1_, Section);
    QDialog::done(r);
}

/*
 * Shows the goods of the open book in a filtered list and adds, changes and deletes them, using an
 * entry panel laid over the list. The constructor builds the controls and SetUp fills them 100 ms
 * later; SetUp runs again after a save or a deletion, so the list follows the book. While the
 * panel is open, SetBrowsing(false) locks the list and its buttons. editedId_ carries the choice
 * made in AddClicked or ModifyClicked to ValidateAndWrite: 0 inserts, another value updates that
 * row.
 */
#include "customers/Form9.h"

#include "books/ListPrintAdapter.h"
#include "books/WindowParts.h"
#include "categories/CategoryStore.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "core/ScopedWindows.h"
#include "core/SettingsFile.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookError.h"
#include "customers/FilterBoxes.h"
#include "customers/GoodsStore.h"
#include "customers/LineBreaks.h"
#include "customers/ListWidths.h"
#include "customers/TypedLengthLimit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* Section = "物品列表";
constexpr const char* Everything = "全部";
const QColor PanelColour(0xC0, 0xFF, 0xC0); // &H00C0FFC0&

struct ColumnSpec {
    const char* header;
    int width;
    int alignment;
    int type = 0; // 1: a number, sorted by value
};
// The order fixes the cell numbers used further down: AddListRow joins its cells in this order,
// DeleteClicked reads the name from cell 0 and ModifyClicked the category from cell 3.
constexpr ColumnSpec GoodsColumns[] = {
    {"名称 ", 80, 0},
    {"编号", 50, 2, 1},
    {" 说明", 250, 0},
    {"属.类别", 60, 0},
};

// The filter row from the left: category (a list), number, name and
// description. The boxes show "全部" and a category name of four characters
// whole beside their drop-down arrows.
struct GoodsFilterPlace {
    int box; // Combo1(box)
    bool editable;
    LabelledFilter place;
};
// Listed in the order on screen, while box is the index in combo1_: the category stands first but
// is box 3. ListGoods reads the boxes by that index.
constexpr GoodsFilterPlace GoodsFilters[] = {
    {3, false, {"筛选：类别", 75, 990, 1080, 1260}},
    {0, true, {"编号", 2385, 400, 2790, 825}},
    {1, true, {"名称", 3630, 400, 4035, 900}},
    {2, true, {"说明", 5040, 430, 5475, 1380}},
};

void Refusal(const std::string& text) { ShowMessage(text, "出错", MessageIcon::Warning); }

// Governs changing and deleting; AddClicked has a wider test of its own.
bool ManagesGoods(const std::string& role) { return role == "总裁" || role == "经理"; }

} // namespace

void Form9::ShowGoodsManager(QWidget* owner)
{
    Form9 window(owner);
    RegisterScopedWindow(&window, WindowScope::Book, [&window] { window.reject(); });
    window.exec();
}

Form9::Form9(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("物品管理"));
    MakeFixedDialog(*this, 7230, 5220);
    setFont(MakeControlFont(9, "宋体"));

    frame2_ = new QWidget(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    // The list and its filter row; the button row below stands beside the
    // help button, which stays usable while the panel is open.
    frame2_->setGeometry(TwipsRect(60, 30, 7140, 4590));
    // frame2_ is the parent of the list and the filters, so it has to exist by now. The panel is
    // built last, which stacks it above its siblings.
    BuildList();
    BuildFilterRow();
    BuildButtons();
    BuildPanel();

    timerOk_ = FirstTick(this, 100, [this] { SetUp(); });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
}

void Form9::BuildList()
{
    listView1_ = new ListView(frame2_);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setGeometry(TwipsRect(30, 30, 7035, 4155));
    listView1_->Set显示图标(false);
    listView1_->Set显示网格(false);
    for (const ColumnSpec& column : GoodsColumns)
        listView1_->IA_增加列表头(column.header, column.alignment, column.type, column.width);
}

void Form9::BuildFilterRow()
{
    for (const GoodsFilterPlace& filter : GoodsFilters)
        combo1_[std::size_t(filter.box)] = PlaceLabelledFilter(
            frame2_, filter.place, 4328, 4275, QStringLiteral("Combo1_%1").arg(filter.box), filter.editable);
    // Two ways lead to ListGoods: a choice from a drop-down list and the keys FilterBoxKeys
    // watches. The activated signal reports the user's choices alone, so filling the boxes in code
    // does not start a listing.
    auto* keys = new FilterBoxKeys(this, [this] { ListGoods(); });
    for (QComboBox* box : combo1_) {
        connect(box, &QComboBox::activated, this, [this] { ListGoods(); });
        keys->Watch(box);
    }
}

void Form9::BuildButtons()
{
    // Placed as in the list's frame (60, 30 from the window's corner).
    command7_ = PlaceButton(this, "打印", 3135, 4755, 870, 330, [this] { PrintClicked(); });
    command7_->SetEnabled(PrintPort().CanPrint());
    command1_ = PlaceButton(this, "新增", 5175, 4740, 570, 345, [this] { AddClicked(); });
    command2_ = PlaceButton(this, "删除", 5790, 4740, 570, 345, [this] { DeleteClicked(); });
    command3_ = PlaceButton(this, "修改", 6420, 4740, 570, 345, [this] { ModifyClicked(); });
    help_ = PlaceButton(this, "帮助", 4050, 4740, 870, 330, [] { ShowHelp("wp"); });
    help_->setToolTip(QString::fromUtf8(HelpTip));
}

void Form9::BuildPanel()
{
    frame1_ = new QGroupBox(QStringLiteral("新增"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(TwipsRect(1170, 330, 4635, 4005));
    // The panel paints its Window colour only with this set; otherwise the list beneath would show
    // through.
    frame1_->setAutoFillBackground(true);
    QPalette palette = frame1_->palette();
    palette.setColor(QPalette::Window, PanelColour);
    frame1_->setPalette(palette);

    PlaceLabel(frame1_, "物品名称", 255, 360, 960, 240);
    name_ = PlaceBox(frame1_, 1230, 285, 3000, 300);
    name_->setObjectName(QStringLiteral("Text1_0"));
    name_->setMaxLength(50);
    PlaceLabel(frame1_, "物品编号", 255, 810, 960, 240);
    number_ = PlaceBox(frame1_, 1230, 720, 1500, 300);
    number_->setObjectName(QStringLiteral("Text1_1"));
    // setMaxLength would also cut text set in code: an offered 10000 would become 1000.
    LimitTypedLength(number_, 4); // numbers the program offers are shown whole
    command4_ = PlaceButton(frame1_, "取没用过的编号", 2910, 735, 1560, 330, [this] { FreeNumberClicked(); });
    PlaceLabel(frame1_, "所属类别", 285, 1260, 930, 240);
    combo2_ = PlaceDropDownBox(frame1_, QStringLiteral("Combo2"), false, 1215, 1215, 1800);
    PlaceLabel(frame1_, "物品说明", 285, 1725, 900, 240);
    description_ = new QPlainTextEdit(frame1_);
    description_->setObjectName(QStringLiteral("Text1_2"));
    description_->setGeometry(TwipsRect(1185, 1695, 3180, 1710));
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    command6_ = PlaceButton(frame1_, "取消", 2370, 3495, 900, 345, [this] { CancelClicked(); });
    command5_ = PlaceButton(frame1_, "完成", 3390, 3495, 900, 345, [this] { SaveClicked(); });

    name_->setText(QStringLiteral("新的物品名"));
    number_->setText(QStringLiteral("001"));
    description_->setPlainText(QStringLiteral("没有说明\n"));
    frame1_->hide();
}

// The order matters: ResetFilterBoxes empties the boxes, FillCategoryBoxes just appends, and
// ListGoods looks category names up in the filled box. Without the reset, a second run would
// double the categories. When the categories cannot be read, the goods are listed all the same.
void Form9::SetUp()
{
    timerOk_->stop();
    SetTopmost(this, AlwaysOnTop);
    ApplyStoredListWidths(*listView1_, Section);
    try {
        ResetFilterBoxes();
        FillCategoryBoxes();
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form9.Timerok_Timer", "物品管理", failure.what());
    }
    ListGoods();
}

void Form9::ResetFilterBoxes()
{
    for (QComboBox* box : combo1_) {
        const QSignalBlocker quiet(box);
        box->clear();
        // Entry 0 is 全部 with the ID 0 in all these boxes; ListGoods and CategoryNameOfId count on
        // that.
        box->addItem(QString::fromUtf8(Everything), 0);
        box->setCurrentIndex(0);
        if (box->isEditable())
            box->setEditText(QString::fromUtf8(Everything));
    }
    const QSignalBlocker quiet(combo2_);
    combo2_->clear();
    combo2_->addItem(QString::fromUtf8(Everything), 0);
    combo2_->setCurrentIndex(0);
}

void Form9::FillCategoryBoxes()
{
    for (const CategoryItem& category : ReadCategories()) {
        combo1_[3]->addItem(QString::fromStdString(category.name), category.id);
        combo2_->addItem(QString::fromStdString(category.name), category.id);
    }
}

// Entry 0 is 全部, so the search starts at 1. An ID missing from the box gives an empty cell: with
// one category of ID 7 listed, 7 gives its name and 9 gives "".
std::string Form9::CategoryNameOfId(int id) const
{
    if (id == 0)
        return Everything;
    for (int i = 1; i < combo1_[3]->count(); ++i)
        if (combo1_[3]->itemData(i).toInt() == id)
            return combo1_[3]->itemText(i).toStdString();
    return {};
}

void Form9::ListGoods()
{
    GoodsFilter filter;
    QComboBox* category = combo1_[3];
    if (category->currentText() != QString::fromUtf8(Everything) && category->currentIndex() > 0)
        filter.categoryId = category->currentData().toInt();
    // These three texts go on as they stand, so an untouched box hands ListGoodsRows the word 全部.
    filter.number = combo1_[0]->currentText().toStdString();
    filter.name = combo1_[1]->currentText().toStdString();
    filter.description = combo1_[2]->currentText().toStdString();

    // Cleared before the read, so after a failure no rows of an earlier filter remain.
    listView1_->C_清除列表();
    try {
        for (const GoodsRow& row : ListGoodsRows(filter)) {
            // The first characters of the listed names and descriptions become choices in their
            // filter boxes: 螺丝 adds 螺. They gather over several listings until ResetFilterBoxes
            // clears them.
            AddItemOnce(combo1_[1], QString::fromStdString(row.name).left(1));
            AddItemOnce(combo1_[2], QString::fromStdString(row.description).left(1));
            AddListRow(row);
        }
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form9.ListGoods", "物品管理", failure.what());
    }
}

void Form9::AddListRow(const GoodsRow& row)
{
    // A carriage return separates the cells, so one left inside the description would shift the
    // columns; hence OneLine.
    const std::string cells = row.name + "\r" + row.number + "\r" + OneLine(row.description) + "\r" +
                              CategoryNameOfId(row.categoryId);
    // The ID becomes the row's key, by which ModifyClicked and DeleteClicked find the goods in the
    // book.
    listView1_->A_增加列表(cells, -1, false, kNoColour, kNoColour, row.id);
}

void Form9::OpenPanel(const char* caption)
{
    frame1_->setTitle(QString::fromUtf8(caption));
    frame1_->show();
    frame1_->raise();
    // Keeps the selection and the rows from changing while an entry is being edited.
    SetBrowsing(false);
    name_->setFocus();
    name_->selectAll(); // typing replaces the name offered
}

void Form9::AddClicked()
{
    const std::string role = CurrentRoleName();
    // Roles deny by default: only the three known roles that may add goods do.
    if (role == "客人" || RoleLevel(role) == 0) {
        Refusal(std::string("你不能新增物品。") + CrLf + CrLf + "你只看一看。");
        return;
    }
    // 0 marks a new entry. Without this, the ID of an earlier change would still stand and that
    // row would be overwritten.
    editedId_ = 0;
    combo2_->setCurrentIndex(0);
    OpenPanel("新增");
    FreeNumberClicked();
}

void Form9::ModifyClicked()
{
    const int row = listView1_->X_选中();
    if (row < 0)
        return;
    if (!ManagesGoods(CurrentRoleName())) {
        Refusal(std::string("你不能修改物品。") + CrLf + CrLf + "只有总裁或经理才有权修改。");
        return;
    }
    const int id = listView1_->Key(row);
    std::optional<GoodsRow> goods;
    try {
        // Read from the book and not from the list, because another computer may have changed or
        // deleted the goods since the list was filled.
        goods = ReadGoodsRow(id);
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form9.Command3_Click", "修改物品", failure.what());
        return;
    }
    if (!goods) {
        ShowMessage("这个物品已经被删除了（可能是其他电脑删除的）。", "出错", MessageIcon::Warning);
        SetUp();
        return;
    }
    editedId_ = id;
    name_->setText(QString::fromStdString(goods->name));
    number_->setText(QString::fromStdString(goods->number));
    // The whole description, line breaks included: the list cell shows it on one line.
    description_->setPlainText(BoxLines(goods->description));
    const int category = combo2_->findText(QString::fromStdString(listView1_->L_列表(row, 3)), Qt::MatchExactly |
                                                                                               Qt::MatchCaseSensitive);
    if (category >= 0)
        combo2_->setCurrentIndex(category);
    OpenPanel("修改");
}

void Form9::DeleteClicked()
{
    const int row = listView1_->X_选中();
    if (row < 0)
        return;
    if (!ManagesGoods(CurrentRoleName())) {
        Refusal(std::string("你不能删除物品。") + CrLf + CrLf + "只有总裁或经理才有权删除。");
        return;
    }
    MessageRequest question;
    question.text = "删除物品《" + listView1_->L_列表(row, 0) + "》" + CrLf + CrLf + "删除此物品后也将会影响到此物品所" +
                    CrLf + "有的帐目，物品栏同时变空白。" + CrLf + CrLf + "你确定要删除吗？";
    question.icon = MessageIcon::Warning;
    question.buttons = MessageButtons::OkCancel;
    // The second button, Cancel, is the default, so a hasty Enter deletes nothing.
    question.defaultButton = 2;
    if (ShowMessage(question) == MessageAnswer::Ok) {
        try {
            DeleteGoods(listView1_->Key(row));
            ChangedFlag = true;
        } catch (const BookError& failure) {
            出错报告::报告("480", "Form9.Command2_Click", "删除物品", failure.what());
        }
    }
    // Runs after a cancelled or failed deletion as well, and puts the filters back to 全部.
    SetUp();
}

void Form9::FreeNumberClicked()
{
    try {
        if (const std::optional<int> free = FreeGoodsNumber())
            number_->setText(QString::number(*free));
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form9.Command4_Click", "取没用过的编号", failure.what());
    }
}

// Tells SaveClicked whether the panel may close, not whether something was stored: it is true also
// when the goods turn out to be deleted. False keeps the panel open for a correction, and a
// BookError passes through to the caller.
bool Form9::ValidateAndWrite()
{
    GoodsFields fields{name_->text().toStdString(), number_->text().toStdString(),
                       StoredLines(description_->toPlainText()), combo2_->currentData().toInt()};
    const GoodsProblem problem = ValidateGoods(fields, editedId_);
    // Name and number return to the boxes after the check, on a refusal too, so the user sees the
    // values that were tested.
    name_->setText(QString::fromStdString(fields.name));
    number_->setText(QString::fromStdString(fields.number));
    if (problem != GoodsProblem::None) {
        ShowMessage(GoodsProblemText(problem));
        const bool nameAtFault = problem == GoodsProblem::EmptyName || problem == GoodsProblem::NameTaken;
        (nameAtFault ? name_ : number_)->setFocus();
        return false;
    }
    if (editedId_ == 0) {
        InsertGoods(fields);
    } else if (!UpdateGoods(editedId_, fields)) {
        ShowMessage("这个物品已经被删除了（可能是其他电脑删除的），没有保存。", "出错", MessageIcon::Warning);
        return true; // nothing to keep the panel open for
    }
    // Not reached when the update found no row, since nothing was written then.
    ChangedFlag = true;
    return true;
}

void Form9::SaveClicked()
{
    try {
        if (!ValidateAndWrite())
            return;
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form9.Command5_Click", "修改物品", failure.what());
        return;
    }
    // A failed write has returned by now, keeping the panel and its text. CancelClicked serves
    // here as the plain closing step, and SetUp then brings the saved row into the list.
    CancelClicked();
    SetUp();
}

// Writes nothing and leaves editedId_ standing, so whoever opens the panel has to set it.
void Form9::CancelClicked()
{
    SetBrowsing(true);
    frame1_->hide();
}

// Disabling frame2_ reaches the list and the filter boxes as its children. The buttons belong to
// the window and are switched one by one, with 帮助 left out. Printing comes back only if the print
// port allows it.
void Form9::SetBrowsing(bool on)
{
    frame2_->setEnabled(on);
    command7_->SetEnabled(on && PrintPort().CanPrint());
    for (Command* button : {command1_, command2_, command3_})
        button->SetEnabled(on);
}

void Form9::PrintClicked() { PrintList(this, *listView1_, {"物品列表", "一个物品都没有，你要打印什么啊？", "没有物品"}); }

void Form9::done(int r)
{
    // accept(), reject() and the window's close button all end in done(), so the column widths are
    // stored whichever way the window closes.
    StoreListWidths(*listView1_, Section);
    QDialog::done(r);
}

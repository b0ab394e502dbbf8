/*
 * Filters the page by one column, chosen in a small modal dialog. Open runs the dialog, and the
 * first timer tick calls SetUp, which fills the column list. Each column choice makes ChooseColumn
 * show the controls that fit its type: row bars, number boxes, date boxes, or a comparison with a
 * keyword. Apply stores the page, replaces that column's condition in the shared CurrentFilter and
 * hands over to ShowFilteredPage. List index i stands for ColumnAttributes[i + 1], so the query's
 * order must agree with that array.
 */
#include "filters/QuickFilterWindow.h"

#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/ScopedWindows.h"
#include "core/Utf8Text.h"
#include "core/ValText.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "filters/FilterControls.h"
#include "filters/FilteredPage.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/PageFilter.h"
#include "pages/PageSave.h"
#include "pages/PageState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <exception>

namespace {

constexpr const char* CompareItems[] = {"＝ 和“关键词”相同", "≠ 和“关键词”不相同", "≈ 包含有“关键词”",
                                        "∠ “关键词”开头的帐目"};
constexpr const char* ApplyPlace = "Form17.Command1_Click";
constexpr const char* ApplyTitle = "编辑页帐目筛选";
constexpr const char* BadDateReason = "日期不正确：开始日期或结束日期不是一个日期";
constexpr const char* OverflowReason = "溢出：数字超出了货币数值的范围";

QPointer<Form17>& ShownDialog()
{
    // Turns null by itself when the dialog is deleted, so Shown never returns a dangling pointer.
    static QPointer<Form17> dialog;
    return dialog;
}

// The column number a tag names, 0 when it names none of the page's columns.
int TaggedColumn(const std::string& tag)
{
    const double number = Val(tag);
    // The range is checked before the cast, so no number too large for an int is converted. With 8
    // columns, 3 gives 3, while 0 and 9 both give 0.
    if (number < 1 || number > ColumnCount())
        return 0;
    return static_cast<int>(number);
}

} // namespace

Form17::Form17(QWidget* owner, std::string columnTag)
    : QDialog(owner)
    , Boxes(this)
    , columnTag_(std::move(columnTag))
{
    setWindowTitle(Q("快速帐目筛选"));
    MakeFixedDialog(*this, 3525, 1995);
    PlaceLabel(this, "栏目：", 180, 150, 750, 255);
    ColumnList = PlaceComboBox(this, 930, 105, 2295);
    // Wide enough for the longest comparison at the program's font.
    CompareList = PlaceComboBox(this, 930, 495, 2370);
    KeywordBox = PlaceComboBox(this, 930, 885, 2370, true);
    KeywordRows = {PlaceLabel(this, "比较：", 180, 540, 750, 255), CompareList,
                   PlaceLabel(this, "关键词：", 180, 945, 750, 255), KeywordBox};
    KeywordBox->setToolTip(Q("不区分大小写"));
    connect(ColumnList, &QComboBox::currentIndexChanged, this, [this] { ChooseColumn(); });

    Frame1 = new QWidget(this);
    Frame1->setGeometry(TwipsRect(210, 480, 3120, 975));
    Frame1->setAutoFillBackground(true);
    const char* barCaptions[] = {"开始：", "结束："};
    for (int i = 0; i < 2; ++i) {
        Label1[i] = PlaceLabel(Frame1, barCaptions[i], 0, i * 300 + 15, 1260, 255);
        HScroll1[i] = new QScrollBar(Qt::Horizontal, Frame1);
        HScroll1[i]->setGeometry(TwipsRect(1290, i * 300, 1815, 270));
        connect(HScroll1[i], &QScrollBar::valueChanged, this, [this, i] { MoveRowBar(i); });
    }
    Check1 = new QCheckBox(Q("重新计算余额"), Frame1);
    Check1->setGeometry(TwipsRect(750, 630, 1800, 300));
    Check1->setChecked(true);
    Frame1->hide();
    // Both frames take the same corner as Frame1, over the keyword rows; ChooseColumn decides
    // which of them is seen.
    for (QWidget* frame : {Boxes.Frame2, Boxes.Frame3})
        frame->move(TwipsRect(210, 480, 0, 0).topLeft());

    Check2 = new QCheckBox(Q("只改不增页"), this);
    Check2->setGeometry(TwipsRect(960, 1500, 1320, 300));
    Check2->setToolTip(Q("注：更改筛选后，[撤销]操作将被清空。"));
    帮助按钮 = PlaceButton(this, "帮助", 60, 1470, 825, 360, [] { ShowHelp("kssc"); });
    帮助按钮->setToolTip(Q(HelpTip));
    Command1 = PlaceButton(this, "开始筛选", 2310, 1470, 960, 360, [this] { Apply(); });
    Timerok = FirstTick(this, 100, [this] { SetUp(); });
    ShownDialog() = this;
    RegisterScopedWindow(this, WindowScope::Book, [this] { reject(); });
}

Form17::~Form17() = default;

Form17* Form17::Shown() { return ShownDialog().data(); }

void Form17::Open(QWidget* owner, const std::string& columnTag)
{
    // exec runs its own event loop, in which the owner may be destroyed and this dialog with it.
    // The QPointer is then null, and deleting null does nothing.
    QPointer<Form17> dialog = new Form17(owner, columnTag);
    dialog->exec();
    delete dialog.data();
}

void Form17::SetUp()
{
    SetTopmost(this, AlwaysOnTop);
    const int column = TaggedColumn(columnTag_);
    if (column < 1) {
        reject();
        return;
    }
    try {
        Recordset rows = TheBookDatabase().OpenRecordset(
            "select * from 类别属性 where 类别ID=? order by 栏目位置 ASC", {FieldValue(CurrentCategoryId)});
        const std::string wanted = ColumnAttributes[static_cast<std::size_t>(column)].栏目名;
        int chosen = -1;
        {
            // Adding the first item to an empty combo box makes it current, which would run
            // ChooseColumn for column 1 while the list is still being filled.
            const QSignalBlocker quiet(ColumnList);
            ColumnList->clear();
            for (; !rows.Eof(); rows.MoveNext()) {
                const std::string name = rows.Text("栏目名");
                ColumnList->addItem(Q(name));
                if (name == wanted)
                    chosen = ColumnList->count() - 1;
            }
            // Back to no choice, so that selecting the wanted column below is a real change and
            // fires the signal even when its index is 0.
            ColumnList->setCurrentIndex(-1);
        }
        // The column choice runs now, before the compare list is filled: an
        // old condition's keyword or range is taken over, its comparison not.
        ColumnList->setCurrentIndex(chosen);
    } catch (const std::exception& error) {
        出错报告::报告("480", "Form17.Timerok_Timer", "快速帐目筛选", error.what());
        reject();
        return;
    }
    for (const char* item : CompareItems)
        CompareList->addItem(Q(item));
    CompareList->setCurrentIndex(2);
    KeywordBox->setFocus();
    const int entries = EntryCount();
    // On an empty page both bars get the range 1 to 1, and the end bar's setValue(0) below is
    // clamped to 1.
    for (QScrollBar* bar : HScroll1)
        bar->setRange(1, std::max(entries, 1));
    HScroll1[0]->setValue(1);
    HScroll1[1]->setValue(entries);
    // setValue emits nothing when the value stays the same, so both captions are refreshed here
    // without relying on the signal.
    MoveRowBar(0);
    MoveRowBar(1);
}

void Form17::ChooseColumn()
{
    const int index = ColumnList->currentIndex();
    // With 8 columns, index 7 is column 8 and index 8 is refused; -1 means nothing is chosen.
    if (index < 0 || index + 1 > ColumnCount())
        return;
    const ColumnRecord& column = ColumnAttributes[static_cast<std::size_t>(index) + 1];
    KeywordBox->clear();
    KeywordBox->setEditText({});
    // Enabled again for each choice, because a 余额 column chosen before leaves it disabled: such a
    // column shows the number boxes but cannot be started.
    Command1->SetEnabled(true);
    Frame1->setVisible(column.类型 == ColumnType::序号);
    if (column.类型 == ColumnType::数字 || column.类型 == ColumnType::余额) {
        Boxes.ShowNumbers();
        Command1->SetEnabled(column.类型 == ColumnType::数字);
    } else if (IsDateRangeColumn(column.类型)) {
        Boxes.ShowDates();
    } else {
        Boxes.HideBoth();
    }
    // isVisibleTo asks whether the frame would show together with the dialog; isVisible would be
    // false whenever the dialog itself is hidden.
    const bool covered = Frame1->isVisibleTo(this) || Boxes.NumbersActive() || Boxes.DatesActive();
    for (QWidget* control : KeywordRows)
        control->setVisible(!covered);
    // Comes last, because Prefill asks Boxes which group is active and would otherwise overwrite
    // nothing but a text cleared above.
    Prefill(column.栏目名);
}

void Form17::Prefill(const std::string& column)
{
    const std::optional<std::string> operand = ColumnConditionOperand(CurrentFilter, column, Today());
    if (!operand)
        return;
    if (Boxes.NumbersActive() || Boxes.DatesActive()) {
        Boxes.TakeOperand(*operand);
        return;
    }
    const KeywordOperand keyword = SplitKeywordOperand(*operand);
    ChooseItemStartingWith(CompareList, keyword.op);
    KeywordBox->setEditText(Q(keyword.keyword));
}

void Form17::MoveRowBar(int index)
{
    const char* captions[] = {"开始：", "结束："};
    Label1[index]->setText(Q(captions[index] + std::to_string(HScroll1[index]->value())));
    // The other bar follows the moved one. With bars at 5 and 10, moving the start to 12 sets the
    // end to 12; its signal calls this again with index 1, which updates that caption and stops,
    // as 12 is not greater than 12.
    if (HScroll1[0]->value() > HScroll1[1]->value())
        HScroll1[1 - index]->setValue(HScroll1[index]->value());
}

std::optional<std::string> Form17::NewCondition(const std::string& column, const std::string& type)
{
    if (type == ColumnType::数字) {
        for (RangeTextBox* box : Boxes.Text1)
            if (!ValCurrency(S(box->text())))
                出错报告::报告("480", ApplyPlace, ApplyTitle, OverflowReason);
        const RangeOperand range = Boxes.NumberRange();
        return RangeCondition(column, range.low, range.high);
    }
    if (IsDateRangeColumn(type)) {
        // A box that holds no date is written as it stands; the page it makes
        // stays empty, as the loader refuses it.
        if (!Boxes.DatesValid())
            出错报告::报告("480", ApplyPlace, ApplyTitle, BadDateReason);
        const RangeOperand range = Boxes.DateRange();
        return RangeCondition(column, range.low, range.high);
    }
    if (IsKeywordColumn(type))
        return KeywordCondition(column, FirstCharacterOf(CompareList), S(KeywordBox->currentText()));
    return std::nullopt;
}

void Form17::Apply()
{
    const int index = ColumnList->currentIndex();
    if (index < 0 || index + 1 > ColumnCount() || !TheBookDatabase().IsOpen())
        return;
    Command1->model().SetMousePointer(11);
    QApplication::processEvents();
    // Hiding a QDialog also ends its exec loop, so the early return below still lets Open go on
    // and delete the dialog.
    hide();
    // Comes before CurrentFilter changes: if the page cannot be stored, the old filter stays in
    // force.
    if (!StoreCurrentPage())
        return;
    // A copy, so the name and type stay the same whatever the calls below do to ColumnAttributes.
    const ColumnRecord column = ColumnAttributes[static_cast<std::size_t>(index) + 1];
    CurrentFilter = ReplaceColumnCondition(CurrentFilter, column.栏目名, NewCondition(column.栏目名, column.类型),
                                           Today());
    CellEditorClosed(EditorClosing::PageChanged);
    std::function<void()> keepRows;
    if (column.类型 == ColumnType::序号) {
        // Row numbers are cut after loading, not by a condition. The bars and the tick are
        // captured by value, and ShowFilteredPage runs the lambda between loading and drawing.
        const int first = HScroll1[0]->value(), last = HScroll1[1]->value();
        const bool settle = Check1->isChecked();
        keepRows = [first, last, settle] { KeepRowRange(first, last, settle); };
    }
    ShowFilteredPage(Check2->isChecked(), keepRows);
    accept();
}

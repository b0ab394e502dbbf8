/*
 * Runs a modeless dialog that turns the user's choices into the filter of the current page. The
 * constructor builds the controls, and a timer then calls SetUp, which fills the lists and reads
 * the present filter back. Choosing a category fills the column lists, and choosing a column
 * decides whether number boxes, date boxes or keyword rows show. List1 itself holds the
 * conditions: each edit copies its lines out, changes the copy and writes it back. Apply stores
 * the page, sets the shared filter, category and customer values, hides the window and shows the
 * filtered page.
 */
#include "filters/DetailedFilterWindow.h"

#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/ScopedWindows.h"
#include "core/Utf8Text.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "filters/FilterControls.h"
#include "filters/FilteredPage.h"
#include "pages/PageFilter.h"
#include "pages/PageModel.h"
#include "pages/PageSave.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace {

const QColor DarkRed(0x80, 0, 0);
const QColor Grey(0x80, 0x80, 0x80);

// ConfirmEditor writes the first three characters of the chosen item as the relation line, so the
// braces and the word between them must stay in front.
constexpr const char* RelationItems[] = {"{与} 两者条件同时成立", "{或} 只要一个条件成立"};
// Each item begins with a different symbol, by which LoadSelectedLine finds the item again for a
// condition read from the list.
constexpr const char* OperatorItems[] = {"＜ 比“关键词”小的帐目", "＞ 比“关键词”大的帐目", "＝ 和“关键词”相同",
                                         "≠ 和“关键词”不相同",   "≈ 包含有“关键词”",     "∠ “关键词”开头的帐目"};
// The order counts: SetUp and Apply both treat index 1 as ascending and index 2 as descending.
constexpr const char* SortOrderItems[] = {"不进行排序", "∧从小到排序大", "∨从大到小排序"};
constexpr const char* AddTitle = "新增一个筛选项目";
constexpr const char* ModifyTitle = "修改筛选项目......";
constexpr const char* NoCategoryText = "还没有选则类别，\r\n\r\n请先在【第一步：类别选则】中选则一个类别。";
constexpr const char* BadDateReason = "日期不正确：开始日期或结束日期不是一个日期";

// The condition editor's lists, and where the notes beside them start (twips).
constexpr int EditorListWidth = 2370;
// The lists start at 765 and are 2370 wide, so they end at 3135 and leave a gap of 60 twips (4
// pixels) before the notes.
constexpr int EditorNoteLeft = 3195;

// The QPointer turns null by itself when the window is destroyed, so Loaded() gives nullptr after
// a close without any clearing in the destructor.
QPointer<Form12>& LoadedWindow()
{
    static QPointer<Form12> window;
    return window;
}

// Signals are not blocked here; the three lists filled this way have no change handler connected.
void FillFixed(QComboBox* combo, std::initializer_list<const char*> items, int chosen)
{
    combo->clear();
    for (const char* item : items)
        combo->addItem(Q(item));
    combo->setCurrentIndex(chosen);
}


} // namespace

Form12::Form12(QWidget* owner)
    : QDialog(owner)
    , Boxes(this)
{
    // With this attribute close() destroys the window and its conditions, while hide(), which
    // Apply uses, keeps them.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Q("详细帐目筛选"));
    MakeFixedDialog(*this, 5280, 4815);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xCC, 0xEC, 0xF4));
    setPalette(palette);
    BuildStepOne();
    BuildStepTwo();
    BuildStepThree();
    BuildEditor();
    // Load: both date boxes start at today.
    for (RangeTextBox* box : Boxes.Text2)
        box->setText(Q(DateText(Today())));
    // Until this tick the category list is empty, so an Apply before it could not get past its
    // category check.
    Timerok = FirstTick(this, 10, [this] { SetUp(); });
    LoadedWindow() = this;
    // Its lists hold the columns: closed by a change of the columns, a closed book or another user.
    RegisterScopedWindow(this, WindowScope::Columns, [this] { close(); });
}

Form12::~Form12() = default;

Form12* Form12::Loaded() { return LoadedWindow().data(); }

Form12* Form12::ShowOver(QWidget* owner)
{
    Form12* window = Loaded();
    // A window that is already loaded keeps its first owner and does not run SetUp again, so a
    // filter changed elsewhere in the meantime is not read back.
    if (!window)
        window = new Form12(owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void Form12::BuildStepOne()
{
    PlaceLabel(this, "第一步：类别选则", 150, 75, 2000, 255, DarkRed);
    Combo1[0] = PlaceComboBox(this, 225, 330, 1980);
    PlaceLabel(this, "筛选只能针对某个类别操作，不能跨类别筛选", 2295, 285, 2900, 450, Grey);
    // The signal also comes when code changes the index, and FillCategories relies on this to fill
    // the column lists.
    connect(Combo1[0], &QComboBox::currentIndexChanged, this, [this] { ChooseCategory(); });
}

void Form12::BuildStepTwo()
{
    ListControls.push_back(PlaceLabel(this, "第二步：筛选编辑", 180, 870, 1650, 255, DarkRed));
    ListControls.push_back(PlaceLabel(this, "筛选列表：(无内容时打开全部帐目)", 1860, 870, 3300, 255));
    List1 = new QListWidget(this);
    ListControls.push_back(List1);
    List1->setGeometry(TwipsRect(180, 1140, 4875, 1680));
    // A line is loaded once per choice: by the click that chooses it (the row
    // changes on the press, the click ends on the release) or by a key.
    connect(List1, &QListWidget::itemClicked, this, [this] { LoadSelectedLine(); });
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (QApplication::mouseButtons() == Qt::NoButton)
            LoadSelectedLine();
    });
    const char* captions[] = {"新增一个", "修改选中的", "删除选中的"};
    const int lefts[] = {345, 1845, 3480};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the click comes long after the loop has ended. It
        // selects the case in ListCommand: 0 adds, 1 modifies, 2 deletes.
        Command4[i] = PlaceButton(this, captions[i], lefts[i], 2985, 1275, 375, [this, i] { ListCommand(i); });
        ListControls.push_back(Command4[i]);
    }
}

void Form12::BuildStepThree()
{
    PlaceLabel(this, "第三步：排序  对筛选后的帐目，排序后显示", 195, 3510, 4900, 255, DarkRed);
    // Each list starts a little after its label's text and the order list is
    // wide enough for its longest item at the program's font.
    PlaceLabel(this, "排序栏目", 195, 3810, 720, 255);
    Combo1[6] = PlaceComboBox(this, 960, 3765, 1470);
    PlaceLabel(this, "排序方式", 2535, 3810, 720, 255);
    Combo1[3] = PlaceComboBox(this, 3300, 3765, 1725);
    帮助按钮 = PlaceButton(this, "帮助", 90, 4275, 825, 375, [] { ShowHelp("xisx"); });
    帮助按钮->setToolTip(Q(HelpTip));
    Check1 = new QCheckBox(Q("只更改不新增页"), this);
    Check1->setGeometry(TwipsRect(1020, 4275, 1650, 375));
    Check1->setToolTip(Q("注：更改筛选后，[撤销]操作将被清空。"));
    Command1 = PlaceButton(this, "开始筛选", 2730, 4275, 1215, 375, [this] { Apply(); });
    Command2 = PlaceButton(this, "取消", 4080, 4275, 1035, 375, [this] { close(); });
}

void Form12::BuildEditor()
{
    Picture1 = new QWidget(this);
    Picture1->setGeometry(TwipsRect(120, 810, 5055, 2505));
    Picture1->setAutoFillBackground(true);
    QPalette palette = Picture1->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    Picture1->setPalette(palette);
    EditorTitle = PlaceLabel(Picture1, "关系：", 120, 60, 4800, 345, QColor(0, 0, 0xFF));
    QFont titleFont = EditorTitle->font();
    titleFont.setPixelSize(19);
    EditorTitle->setFont(titleFont);
    // The editor's lists are wide enough for their longest items at the
    // program's font; the texts beside them start after them.
    PlaceLabel(Picture1, "关系：", 15, 480, 750, 255);
    Combo1[5] = PlaceComboBox(Picture1, 765, 435, EditorListWidth);
    PlaceLabel(Picture1, "与其他条件的关系，详细描述请查看帮助。", EditorNoteLeft, 420, 1800, 500, Grey);
    PlaceLabel(Picture1, "栏目：", 15, 870, 750, 255);
    Combo1[1] = PlaceComboBox(Picture1, 765, 825, EditorListWidth);
    connect(Combo1[1], &QComboBox::currentIndexChanged, this, [this] { ChooseColumn(); });
    KeywordRows.push_back(PlaceLabel(Picture1, "比较：", 15, 1260, 750, 255));
    Combo1[2] = PlaceComboBox(Picture1, 765, 1215, EditorListWidth);
    KeywordRows.push_back(Combo1[2]);
    KeywordRows.push_back(PlaceLabel(Picture1, "关键词：", 15, 1650, 750, 255));
    Combo1[4] = PlaceComboBox(Picture1, 765, 1605, EditorListWidth, true);
    KeywordRows.push_back(Combo1[4]);
    Combo1[4]->setEditText(Q("我需要的"));
    Combo1[4]->setToolTip(Q("不区分大小写"));
    connect(Combo1[4], &QComboBox::editTextChanged, this, [this] { KeywordChanged(); });
    KeywordRows.push_back(PlaceLabel(Picture1, "＊", EditorNoteLeft, 1650, 240, 255, QColor(0xFF, 0, 0)));
    // As children of the panel the two range frames appear and vanish with it, and their positions
    // count from its corner. Both are moved to the same place, over the operator row, so only one
    // may show at a time.
    Boxes.Frame2->setParent(Picture1);
    Boxes.Frame3->setParent(Picture1);
    Boxes.Frame2->move(TwipsRect(60, 1200, 0, 0).topLeft());
    Boxes.Frame3->move(TwipsRect(60, 1200, 0, 0).topLeft());
    Boxes.Frame2->setPalette(palette);
    Boxes.Frame3->setPalette(palette);
    Boxes.Frame2->hide();
    Boxes.Frame3->hide();
    Command3 = PlaceButton(Picture1, "确定", 2790, 1980, 1035, 375, [this] { ConfirmEditor(); });
    Command5 = PlaceButton(Picture1, "取消", 3960, 1980, 1035, 375, [this] { HideEditor(); });
    Picture1->hide();
}

void Form12::SetUp()
{
    SetTopmost(this, AlwaysOnTop);
    // Categories come first: selecting the current one fills the column lists through
    // ChooseCategory, and the search for the sort column below needs them filled.
    FillCategories();
    FillFixed(Combo1[3], {SortOrderItems[0], SortOrderItems[1], SortOrderItems[2]}, 0);
    FillFixed(Combo1[2], {OperatorItems[0], OperatorItems[1], OperatorItems[2], OperatorItems[3], OperatorItems[4],
                          OperatorItems[5]},
              2);
    FillFixed(Combo1[5], {RelationItems[0], RelationItems[1]}, 0);
    const FilterLines read = ReadBackFilter(CurrentFilter, Today());
    if (read.sort != SortChoice::None) {
        Combo1[3]->setCurrentIndex(read.sort == SortChoice::Ascending ? 1 : 2);
        const int column = read.sortColumn ? Combo1[6]->findText(Q(*read.sortColumn)) : -1;
        // A sort column that the category does not have gives -1 and leaves the first column
        // chosen, as ChooseCategory set it.
        if (column >= 0)
            Combo1[6]->setCurrentIndex(column);
    }
    SetLines(read.lines, read.lines.empty() ? -1 : 0);
    // SetLines blocks the list's signals, so the first line has to be loaded into the editor
    // explicitly.
    LoadSelectedLine();
}

void Form12::FillCategories()
{
    QComboBox* categories = Combo1[0];
    int chosen = -1;
    {
        // The blocker lives only in this inner block. Filling the list stays silent, while the
        // choice made after the block reaches ChooseCategory.
        const QSignalBlocker quiet(categories);
        categories->clear();
        try {
            Recordset rows = TheBookDatabase().OpenRecordset("select * from 类别 ");
            for (; !rows.Eof(); rows.MoveNext()) {
                const std::string name = rows.Text("名称");
                // The ID travels as item data; ChooseCategory and Apply read it from there instead
                // of looking up the name.
                categories->addItem(Q(name), static_cast<int>(rows.Field("ID").ToInteger()));
                if (name == CurrentCategoryName)
                    chosen = categories->count() - 1;
            }
        } catch (const std::exception& error) {
            出错报告::报告("480", "Form12.Timerok_Timer", "详细筛选帐目", error.what());
        }
        // QComboBox selects the first item added to an empty list by itself. Going back to -1
        // makes the later choice a real change even for row 0; otherwise no signal would come and
        // the columns would stay empty.
        categories->setCurrentIndex(-1);
    }
    if (chosen >= 0)
        categories->setCurrentIndex(chosen);
}

void Form12::ChooseCategory()
{
    if (Combo1[0]->currentIndex() < 0)
        return;
    const int categoryId = Combo1[0]->currentData().toInt();
    try {
        // Columns of the types 序号 and 余额 are left out, so they can be neither filtered nor sorted
        // by.
        Recordset rows = TheBookDatabase().OpenRecordset(
            "select * from 类别属性 where 类别ID=? and 类型<>'序号' and 类型<>'余额' order by 栏目位置 ASC",
            {FieldValue(categoryId)});
        // The blockers and the clearing come after the query, so a query that fails leaves the old
        // column lists in place. Both blockers end with the try block, before the first column is
        // chosen.
        const QSignalBlocker quietColumns(Combo1[1]);
        const QSignalBlocker quietSort(Combo1[6]);
        Combo1[1]->clear();
        Combo1[6]->clear();
        for (; !rows.Eof(); rows.MoveNext()) {
            const QString name = Q(rows.Text("栏目名"));
            const int id = static_cast<int>(rows.Field("ID").ToInteger());
            Combo1[1]->addItem(name, id);
            Combo1[6]->addItem(name, id);
        }
        // As with the categories, -1 ensures that choosing row 0 below sends the signal that runs
        // ChooseColumn.
        Combo1[1]->setCurrentIndex(-1);
    } catch (const std::exception& error) {
        出错报告::报告("480", "Form12.Combo1_Click0", "详细筛选帐目", error.what());
        return;
    }
    if (Combo1[1]->count() > 0) {
        Combo1[6]->setCurrentIndex(0);
        Combo1[1]->setCurrentIndex(0);
    }
}

void Form12::ChooseColumn()
{
    if (Combo1[0]->currentIndex() < 0 || Combo1[1]->currentIndex() < 0)
        return;
    try {
        Recordset row = TheBookDatabase().OpenRecordset("select 类型 from 类别属性 where ID=?",
                                                        {FieldValue(Combo1[1]->currentData().toInt())});
        // A type that passes none of the three tests below leaves the boxes as they were.
        const std::string type = row.Eof() ? std::string() : row.Text("类型");
        if (type == ColumnType::数字)
            Boxes.ShowNumbers();
        else if (IsDateRangeColumn(type))
            Boxes.ShowDates();
        else if (IsKeywordColumn(type))
            Boxes.HideBoth();
        // This must follow the switch of the boxes, because it reads which of them is active.
        ShowKeywordRows();
    } catch (const std::exception& error) {
        出错报告::报告("480", "Form12.Combo1_Click1", "详细筛选帐目", error.what());
    }
}

void Form12::KeywordChanged()
{
    // Writing the shortened text back emits editTextChanged and enters this method again; the flag
    // ends that nested call at once.
    if (cuttingKeyword_)
        return;
    const KeywordCut cut = CutKeyword(S(Combo1[4]->currentText()));
    if (!cut.cut)
        return;
    ShowMessage(KeywordTooLongText, ProgramTitle, MessageIcon::Warning);
    cuttingKeyword_ = true;
    Combo1[4]->setEditText(Q(cut.text));
    cuttingKeyword_ = false;
}

std::string Form12::取代码()
{
    const std::string column = S(Combo1[1]->currentText());
    // The active frame, not the column's type, decides the form of the condition: numbers first,
    // then dates, and the keyword when neither is active.
    if (Boxes.NumbersActive()) {
        const RangeOperand range = Boxes.NumberRange();
        return RangeCondition(column, range.low, range.high);
    }
    if (Boxes.DatesActive()) {
        // A box that holds no date is written as it stands; the page it makes
        // stays empty, as the loader refuses it.
        if (!Boxes.DatesValid())
            出错报告::报告("480", "Form12.取代码", "详细筛选帐目", BadDateReason);
        const RangeOperand range = Boxes.DateRange();
        return RangeCondition(column, range.low, range.high);
    }
    const std::string keyword = S(Combo1[4]->currentText());
    std::vector<std::string> history = KeywordHistory();
    // This happens before ConfirmEditor tests for duplicates, so the keyword of a refused
    // condition enters the history too.
    RememberKeyword(history, keyword);
    {
        // Clearing an editable combo box also empties its text, so the keyword is put back after
        // the refill. With signals blocked, KeywordChanged does not see the steps between.
        const QSignalBlocker quiet(Combo1[4]);
        Combo1[4]->clear();
        for (const std::string& item : history)
            Combo1[4]->addItem(Q(item));
        Combo1[4]->setEditText(Q(keyword));
    }
    return KeywordCondition(column, FirstCharacterOf(Combo1[2]), keyword);
}

ConditionLines Form12::Lines() const
{
    ConditionLines lines;
    for (int i = 0; i < List1->count(); ++i)
        lines.push_back(S(List1->item(i)->text()));
    return lines;
}

std::vector<std::string> Form12::KeywordHistory() const
{
    std::vector<std::string> history;
    for (int i = 0; i < Combo1[4]->count(); ++i)
        history.push_back(S(Combo1[4]->itemText(i)));
    return history;
}

void Form12::SetLines(const ConditionLines& lines, int selected)
{
    // Refilling must not load a line into the editor, so the row changes are kept silent. A
    // selected value of -1 leaves no line chosen.
    const QSignalBlocker quiet(List1);
    List1->clear();
    for (const std::string& line : lines)
        List1->addItem(Q(line));
    List1->setCurrentRow(selected);
}

// The title is the only record of the editor's mode: ConfirmEditor adds when it equals AddTitle
// and modifies otherwise, so a title must not be reworded in one place only.
bool Form12::editorAdds() const { return S(EditorTitle->text()) == AddTitle; }

void Form12::ListCommand(int index)
{
    const int selected = List1->currentRow();
    switch (index) {
    case 0:
        if (List1->count() > MaxLinesBeforeAdding) {
            ShowWarning(TooManyConditionsText);
            return;
        }
        ShowEditor(AddTitle);
        return;
    case 1:
        if (selected < 0) {
            ShowWarning(NothingToModifyText);
            return;
        }
        // ShowEditor loads nothing. The fields already hold the selected pair because
        // LoadSelectedLine ran when its line was chosen.
        ShowEditor(ModifyTitle);
        return;
    default: {
        if (selected < 0) {
            ShowWarning(NothingToDeleteText);
            return;
        }
        ConditionLines lines = Lines();
        DeleteConditionPair(lines, selected);
        // No line stays selected after a deletion, so a second click warns instead of removing the
        // neighbouring pair.
        SetLines(lines, -1);
        return;
    }
    }
}

void Form12::ConfirmEditor()
{
    const std::string relation = CharLeft(S(Combo1[5]->currentText()), 3);
    ConditionLines lines = Lines();
    if (editorAdds()) {
        const std::string line = 取代码();
        // A refusal returns before HideEditor, so the editor stays open with its entries for the
        // user to change.
        if (!AddConditionPair(lines, relation, line)) {
            ShowWarning(DuplicateAddText);
            return;
        }
        // The row is read before SetLines clears the list, and since the new pair goes at the end,
        // the old selection keeps its index.
        SetLines(lines, List1->currentRow());
    } else {
        const int selected = List1->currentRow();
        const std::string line = 取代码();
        if (!ModifyConditionPair(lines, selected, relation, line)) {
            ShowWarning(DuplicateModifyText);
            return;
        }
        SetLines(lines, selected);
    }
    HideEditor();
}

void Form12::ShowEditor(const char* title)
{
    EditorTitle->setText(Q(title));
    for (QWidget* control : ListControls)
        control->hide();
    Picture1->show();
    Picture1->raise();
}

void Form12::HideEditor()
{
    Picture1->hide();
    for (QWidget* control : ListControls)
        control->show();
}

void Form12::ShowKeywordRows()
{
    const bool covered = Boxes.NumbersActive() || Boxes.DatesActive();
    for (QWidget* control : KeywordRows)
        control->setVisible(!covered);
}

void Form12::LoadSelectedLine()
{
    const int selected = List1->currentRow();
    if (selected < 0)
        return;
    const ConditionLines lines = Lines();
    const int start = PairStartOf(selected);
    const std::string relation = lines[static_cast<std::size_t>(start)];
    // A relation line other than the "or" word counts as "and", the first item.
    Combo1[5]->setCurrentIndex(relation == FilterWords::Or ? 1 : 0);
    // A relation without a condition line after it sets only the relation box.
    if (start + 1 >= static_cast<int>(lines.size()))
        return;
    const std::string& condition = lines[static_cast<std::size_t>(start) + 1];
    // The search stops at the first separator, so the keyword behind it may contain the same
    // character.
    const std::size_t colon = condition.find(FilterWords::NameEnd);
    if (colon == std::string::npos)
        return;
    const int column = Combo1[1]->findText(Q(condition.substr(0, colon)));
    // A condition on a column that the chosen category lacks leaves the column, ranges and keyword
    // untouched.
    if (column < 0)
        return;
    Combo1[1]->setCurrentIndex(column); // a new column shows its range boxes through ChooseColumn
    const std::string operand = condition.substr(colon + FilterWords::NameEnd.size());
    // Setting the index runs ChooseColumn before it returns, so the boxes already fit the column
    // here. Choosing the same column again sends no signal and leaves them as they are.
    if (Boxes.NumbersActive() || Boxes.DatesActive()) {
        Boxes.TakeOperand(operand);
        return;
    }
    const KeywordOperand keyword = SplitKeywordOperand(operand);
    ChooseItemStartingWith(Combo1[2], keyword.op);
    // This passes through KeywordChanged, so a keyword of more than 30 characters read from the
    // list is cut here as well, with the message.
    Combo1[4]->setEditText(Q(keyword.keyword));
}

void Form12::Apply()
{
    if (!TheBookDatabase().IsOpen())
        return;
    if (Combo1[0]->currentIndex() < 0) {
        ShowWarning(NoCategoryText);
        return;
    }
    // Storing comes before the shared values change: when it returns false, the filter, category
    // and customer are still the old ones and the window stays open.
    if (!StoreCurrentPage())
        return;
    const SortChoice sort = Combo1[3]->currentIndex() == 1   ? SortChoice::Ascending
                            : Combo1[3]->currentIndex() == 2 ? SortChoice::Descending
                                                             : SortChoice::None;
    CurrentFilter = ComposeFilter(Lines(), sort, S(Combo1[6]->currentText()), Today());
    CurrentCategoryId = Combo1[0]->currentData().toInt();
    CurrentCategoryName = S(Combo1[0]->currentText());
    try {
        Recordset customer =
            TheBookDatabase().OpenRecordset("select * from 客户 where 类别ID=?", {FieldValue(CurrentCategoryId)});
        // Only the first customer row is used; without one the three customer values stay as they
        // were.
        if (!customer.Eof()) {
            CurrentCustomerId = static_cast<std::int32_t>(customer.Field("ID").ToInteger());
            OpenedCustomerId = CurrentCustomerId;
            CurrentCustomerName = customer.Text("名称");
        }
    } catch (const std::exception& error) {
        // After a failed lookup the method goes on, with the new filter and category already set.
        出错报告::报告("480", "Form12.Command1_Click", "详细筛选帐目", error.what());
    }
    // Closing would destroy the window, and Check1 is still read below.
    hide();
    // The main window takes the keys again, for the cell editor opened below.
    if (parentWidget())
        parentWidget()->activateWindow();
    ShowFilteredPage(Check1->isChecked());
}

/*
 * Lets the user manage the categories of the book and the columns of the chosen one. Picking a
 * category fills the column list and picking a column fills the editor boxes; SetUp starts that
 * chain, and the commands run it again after a change. The chosen rows are kept as
 * SelectedCategoryId and SelectedColumnId, with -1 for none. Whether command_[7] is enabled is the
 * record of unsaved column changes, so UnsavedColumnPrompt has to run before the selection moves
 * on. Stored changes set StructureChanged, which makes closing the window reload the page.
 */
#include "categories/Form15.h"

#include "books/WindowParts.h"
#include "categories/CategoryStore.h"
#include "categories/ColumnChangeReload.h"
#include "categories/ColumnEditChecks.h"
#include "categories/ColumnEditorBoxes.h"
#include "categories/ColumnTypes.h"
#include "categories/StoredRow.h"
#include "controls/Command.h"
#include "controls/VList.h"
#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "core/ScopedWindows.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/dialogs/InputBox.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"
#include "pages/CellCommit.h"
#include "pages/PageTree.h"

#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include <exception>
#include <utility>

namespace {

constexpr int kClientWidth = 5520;
constexpr int kClientHeight = 6960;
// The warning in AddColumnClicked spells this number out, so the two change together.
constexpr int kMostColumns = 50;
constexpr const char* kNoChoice = "无选取";

void Report(const char* place, const char* title, const std::exception& error)
{
    出错报告::报告("480", place, title, error.what());
}

bool PresidentOrManager() { return CurrentRoleIsOneOf({"总裁", "经理"}); }

// The second button, Cancel, is the default, so pressing Enter at once deletes nothing. Only OK
// counts as consent.
bool ConfirmDelete(const std::string& text, const std::string& title)
{
    MessageRequest request;
    request.text = text;
    request.title = title;
    request.icon = MessageIcon::Warning;
    request.buttons = MessageButtons::OkCancel;
    request.defaultButton = 2;
    return ShowMessage(request) == MessageAnswer::Ok;
}

// Asks three times with the same text and a different last line; the first answer other than OK
// ends the questions and nothing is deleted.
bool ConfirmCategoryDelete(const std::string& name)
{
    static const char* const kLast[3][2] = {
        {"这是第1次确定，需要确定3次", "删除类别第1次确定"},
        {"这是第2次确定，需要确定3次", "删除类别第2次确定"},
        {"这是第最后一次确定，你要想清楚噢！", "最后确定删除类别"},
    };
    const std::string text = "你确定要删除《" + name + "》类别吗？\r\n\r\n这样会把此类别的所有帐目也删除掉了，\r\n\r\n"
                             "以及与此相关的[客户]、[物品]和[侯选文本]全要删除。\r\n\r\n而且是不可以恢复的，必须要慎重！！！！\r\n\r\n";
    for (const auto& ask : kLast)
        if (!ConfirmDelete(text + ask[0], ask[1]))
            return false;
    return true;
}

// Both lists show one line per item inside a sunken border.
void ShowOneLineRows(VList& list)
{
    list.Set样式(1);
    list.SetBorderStyle(1);
}

// Position 3 and the name 金额 give "3_金额". SelectColumnNamed builds the same text to find an item
// again, so both have to go through this function.
std::string ColumnItemText(int position, const std::string& name) { return std::to_string(position) + "_" + name; }

} // namespace

// The menu built in BuildControls and InsertVariable use the same index into this array, so an
// entry's place here decides which text its menu item inserts.
const char* const Form15::Variables[12] = {"[类别]",   "[用户名]",   "[用户性质]", "[客户编号]",
                                           "[客户名]", "[公历日期]", "[农历日期]", "[客户地址]",
                                           "[客户电话]", "[客户传真]", "[客户联系人]", "[客户新建日期]"};

void Form15::ShowManager(QWidget* owner)
{
    // The open cell is written first, while its field has the name and type
    // it was read with: closing after a change reloads the page. A refused
    // commit keeps its text in view, and the manager does not open.
    if (!OpenCellCommitted())
        return;
    Form15 window(owner);
    // QDialog::reject ends in done(), so a window closed from outside still asks about unsaved
    // changes and reloads the page. The callback refers to the local window, which lives until
    // exec() returns.
    RegisterScopedWindow(&window, WindowScope::Book, [&window] { window.reject(); });
    window.exec();
}

Form15::Form15(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("类别与栏目管理"));
    MakeFixedDialog(*this, kClientWidth, kClientHeight);
    setFont(MakeControlFont(9, "宋体"));
    BuildControls();
    BuildColumnFrame();
    // Comes after both build steps, because the callbacks it sets use the column list, the editor
    // boxes and the save button.
    ConnectEditor();
    // The lists are filled on the timer's first tick and not in the constructor; SetUp stops the
    // timer.
    timerOk_ = FirstTick(this, 100, [this] { SetUp(); });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
}

Command* Form15::CommandN(int index) const { return command_[index]; }

bool Form15::LoadingEditor() const { return frame2_->Quiet(); }

void Form15::BuildControls()
{
    PlaceLabel(this, "类别列表", 120, 120, 2200, 240);
    vlist1_ = new VList(this);
    vlist1_->setObjectName(QStringLiteral("VList1"));
    vlist1_->setGeometry(TwipsRect(120, 360, 2200, 2100));
    ShowOneLineRows(*vlist1_);
    connect(vlist1_, &VList::Click, this, &Form15::CategoryClicked);

    PlaceLabel(this, "当前选中的类别在帐目上面显示的文本：", 2440, 60, 2960, 450, QColor(0x80, 0, 0));
    text3_ = new QPlainTextEdit(this);
    text3_->setObjectName(QStringLiteral("Text3"));
    text3_->setGeometry(TwipsRect(2440, 540, 2960, 1080));
    text3_->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(text3_, &QPlainTextEdit::textChanged, this, &Form15::HeaderTextChanged);

    // The menu is created further down. The handler reads variables_ only when the button is
    // clicked, and by then it is set.
    command_[1] = PlaceButton(this, "插入变量", 2440, 1700, 1440, 330,
                              [this] { variables_->popup(QCursor::pos()); });
    command_[1]->setToolTip(QStringLiteral("插入会由实际内容替代的替代名"));
    help_ = PlaceButton(this, "帮助", 3960, 1700, 1440, 330, [] { ShowHelp("lblm"); });
    help_->setToolTip(Q(HelpTip));
    command_[3] = PlaceButton(this, "删除类别", 2440, 2100, 1440, 330, [this] { DeleteCategoryClicked(); });
    command_[4] = PlaceButton(this, "类别更名", 3960, 2100, 1440, 330, [this] { RenameCategoryClicked(); });
    command_[2] = PlaceButton(this, "新增类别(内容是复制当前的类别)", 120, 2520, 5280, 330,
                              [this] { CopyCategoryClicked(); });

    variables_ = new QMenu(this);
    variables_->setObjectName(QStringLiteral("变量"));
    for (int i = 0; i < 12; ++i)
        variables_->addAction(Q(Variables[i]), this, [this, i] { InsertVariable(i); });
}

void Form15::BuildColumnFrame()
{
    frame1_ = new QGroupBox(QStringLiteral("栏目"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    // The caption is drawn in the window's own font: the bold one the style
    // would use is wider than the room it measures for a Chinese caption.
    frame1_->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 7px; }"
                                          "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
    frame1_->setGeometry(TwipsRect(120, 2880, 5280, 4060));
    frame1_->hide();
    PlaceLabel(frame1_, "栏目列表", 120, 360, 1560, 240);
    vlist2_ = new VList(frame1_);
    vlist2_->setObjectName(QStringLiteral("VList2"));
    vlist2_->setGeometry(TwipsRect(120, 600, 1560, 3360));
    ShowOneLineRows(*vlist2_);
    connect(vlist2_, &VList::Click, this, &Form15::ColumnClicked);

    frame2_ = new ColumnEditorBoxes(frame1_, true);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    const int boxes = frame2_->HeightTwips();
    // Room for two rows of buttons under the boxes: they start at 30 and 360 twips below them and
    // are 300 high, so the second row ends at 660.
    const int frame2Height = boxes + 660;
    frame2_->setFixedSize(TwipsRect(0, 0, ColumnEditorBoxes::WidthTwips, frame2Height).size());
    frame2_->move(TwipsRect(1780, 360, 0, 0).topLeft());
    frame2_->hide();
    command_[5] = PlaceButton(frame2_, "按上面的内容新增新增栏目", 0, boxes + 30, ColumnEditorBoxes::WidthTwips, 300,
                              [this] { AddColumnClicked(); });
    command_[6] = PlaceButton(frame2_, "删除", 0, boxes + 360, 1660, 300, [this] { DeleteColumnClicked(); });
    command_[6]->setToolTip(QStringLiteral("删除当前选中的栏目"));
    command_[7] = PlaceButton(frame2_, "保存修改", 1740, boxes + 360, 1660, 300, [this] { SaveColumnClicked(); });
    // Disabled means that nothing is unsaved; the callbacks in ConnectEditor enable it on a
    // change.
    command_[7]->SetEnabled(false);
}

// Ties the editor boxes to this window: they take changes only while a column is picked, a
// position may go up to the number of listed columns, and a change in a box or list enables the
// save button. List 1 is the type list, whose choice brings a warning first.
void Form15::ConnectEditor()
{
    frame2_->acceptsChanges = [this] { return vlist2_->ListIndex() >= 0; };
    frame2_->positionLimit = [this] { return vlist2_->ListCount(); };
    frame2_->boxChanged = [this](int) { command_[7]->SetEnabled(true); };
    frame2_->listPicked = [this](int index) {
        if (index == 1)
            TypePicked();
        command_[7]->SetEnabled(true);
    };
}

// Fills the category list and chooses an item: the category asked for, or CurrentCategoryId when
// chooseId is not positive, or the first one when the wanted category is not in the list. Serves
// both the first tick and the refresh after a category command.
void Form15::SetUp(int chooseId)
{
    timerOk_->stop();
    SetTopmost(this, AlwaysOnTop);
    const int wanted = chooseId > 0 ? chooseId : CurrentCategoryId;
    vlist1_->Clear();
    try {
        int chosen = -1;
        for (const CategoryItem& item : ReadCategories()) {
            vlist1_->AddItem(Q(item.name), -1, item.id);
            // The first match is kept; the item just added has the index ListCount() - 1.
            if (item.id == wanted && chosen < 0)
                chosen = vlist1_->ListCount() - 1;
        }
        if (chosen < 0 && vlist1_->ListCount() > 0)
            chosen = 0;
        // Only an empty list gets here without a choice, and then no category may stay selected
        // for the commands to work on.
        if (chosen < 0) {
            SelectedCategoryId = -1;
            frame1_->hide();
        }
        SelectCategoryItem(chosen);
    } catch (const std::exception& error) {
        Report("Form15.Timerok_Timer", "读取类别", error);
    }
    vlist1_->刷新();
}

void Form15::SelectCategoryItem(int index)
{
    vlist1_->SetListIndex(index);
    vlist1_->刷新();
}

// Compares the names exactly, letter case included, and returns -1 when none matches.
int Form15::CategoryItemNamed(const std::string& name) const
{
    for (int i = 0; i < vlist1_->ListCount(); ++i)
        if (S(vlist1_->List(i)) == name)
            return i;
    return -1;
}

// Yes runs the ordinary save, which reports its own failure. No disables the button, which drops
// the change as far as this window is concerned: the boxes keep their text, but no later step asks
// about it again.
void Form15::UnsavedColumnPrompt()
{
    if (!command_[7]->Enabled())
        return;
    MessageRequest request;
    request.text = "栏目被修改过，而且还没有保存！\r\n\r\n你是否要保存他？";
    request.title = "栏目没有保存";
    request.icon = MessageIcon::Question;
    request.buttons = MessageButtons::YesNo;
    if (ShowMessage(request) == MessageAnswer::Yes)
        SaveColumnClicked();
    else
        command_[7]->SetEnabled(false);
}

void Form15::CategoryClicked()
{
    // Has to come before SelectedCategoryId changes: the list already stands on the new item,
    // while the save still needs the category and column the boxes were loaded from.
    UnsavedColumnPrompt();
    const int index = vlist1_->ListIndex();
    if (index < 0) {
        SelectedCategoryId = -1;
        frame1_->hide();
        return;
    }
    frame1_->show();
    const int id = vlist1_->ItemData(index);
    try {
        Recordset category = TheBookDatabase().OpenRecordset("select * from 类别 where ID=?", {FieldValue(id)});
        vlist2_->Clear();
        // The category may have been deleted since the list was filled; then nothing stays
        // selected and the editor is hidden.
        if (category.Eof()) {
            SelectedCategoryId = -1;
            SelectedColumnId = -1;
            frame2_->hide();
        } else {
            // Setting the text raises textChanged, and HeaderTextChanged ignores it while the box
            // is disabled. Without this, just showing a category would store its text again and
            // mark the structure as changed.
            text3_->setEnabled(false);
            text3_->setPlainText(Q(category.Text("文本2")));
            text3_->setEnabled(true);
            // Set before the column list gets its selection, because ColumnClicked compares the
            // column's category with it.
            SelectedCategoryId = id;
            frame1_->setTitle(Q("【" + S(vlist1_->List(index)) + "】的栏目"));
            for (const ColumnRow& row : ReadColumnRows(id))
                vlist2_->AddItem(Q(ColumnItemText(row.position, row.name)), -1, row.id);
            // Selecting the first item is relied on to raise Click and so load that column. An
            // empty list has nothing to select, so ColumnClicked is called directly to hide the
            // editor.
            if (vlist2_->ListCount() > 0)
                vlist2_->SetListIndex(0);
            else
                ColumnClicked();
        }
    } catch (const std::exception& error) {
        // After a failed read no category counts as selected, so the column commands refuse to
        // work on a half-filled list.
        SelectedCategoryId = -1;
        Report("Form15.VList1_Click", "读取类别", error);
    }
    vlist2_->刷新();
}

void Form15::ColumnClicked()
{
    if (command_[7]->Enabled()) {
        // The picked column is remembered by its row ID, because a save in the prompt refills the
        // list and selects the saved column, and a move can change the indexes.
        const int picked = vlist2_->ListIndex();
        const int pickedId = picked >= 0 ? vlist2_->ItemData(picked) : 0;
        UnsavedColumnPrompt();
        // A save reads the list afresh: go on with the column the user picked.
        for (int i = 0; picked >= 0 && i < vlist2_->ListCount(); ++i)
            if (vlist2_->ItemData(i) == pickedId && i != vlist2_->ListIndex()) {
                // Selecting the item is relied on to run this method again, now with nothing
                // unsaved, and that run loads the column; this one must not go on with the old
                // index.
                vlist2_->SetListIndex(i);
                return;
            }
    }
    const int index = vlist2_->ListIndex();
    if (index < 0 || SelectedCategoryId == -1) {
        SelectedColumnId = -1;
        frame2_->hide();
        return;
    }
    frame2_->show();
    // Collected while the boxes are loading and shown after the block, so that the quiet scope has
    // ended before the message box opens and lets events run.
    std::optional<std::string> formulaFault;
    {
        const ColumnEditorBoxes::QuietScope loading(*frame2_);
        try {
            const auto row = ReadColumnRow(vlist2_->ItemData(index));
            // A row that is gone or belongs to another category is treated as no selection, so a
            // later save or delete cannot reach it.
            if (!row || row->categoryId != SelectedCategoryId) {
                SelectedColumnId = -1;
                frame2_->hide();
            } else {
                SelectedColumnId = row->id;
                // The texts are remembered right after Fill, while the boxes still hold what the
                // book holds.
                frame2_->Fill(*row);
                frame2_->RememberLoadedTexts();
                formulaFault = StoredFormulaFault(*row);
            }
        } catch (const std::exception& error) {
            SelectedColumnId = -1;
            frame2_->hide();
            Report("Form15.VList2_Click", "读取栏目", error);
        }
    }
    // A formula stored before (an earlier book, a converted one, a copied
    // category) that a save would refuse: named as the save names it, so
    // that the user can mend it.
    if (formulaFault)
        ShowWarning("警告！\r\n\r\n" + *formulaFault + "\r\n\r\n请修改这个计算公式。", "计算公式有错");
}

// Stores the header text on each change of the box, with no save button in between. A disabled box
// means that CategoryClicked is loading it. For roles other than 总裁 and 经理 nothing is stored.
void Form15::HeaderTextChanged()
{
    if (!text3_->isEnabled() || vlist1_->ListIndex() < 0 || SelectedCategoryId < 0)
        return;
    if (!PresidentOrManager())
        return;
    try {
        StoreCategoryHeaderText(SelectedCategoryId, S(text3_->toPlainText()));
        StructureChanged = true;
    } catch (const std::exception& error) {
        Report("Form15.Text3_Change", "保存类别文本", error);
    }
}

// Puts the variable at the cursor, in place of any selected text. The insertion raises
// textChanged, so HeaderTextChanged stores the result like typed text.
void Form15::InsertVariable(int index)
{
    QTextCursor cursor = text3_->textCursor();
    cursor.insertText(Q(Variables[index]));
    text3_->setTextCursor(cursor);
    text3_->setFocus();
}

// Only warns. The choice stays in the box, and the caller in ConnectEditor enables the save button
// afterwards.
void Form15::TypePicked()
{
    const std::string type = S(frame2_->Combo1(1)->currentText());
    if (IsSystemColumnType(type))
        ShowWarning("【" + type + "】是电脑记簿的固定格试，\r\n\r\n你不能修改他，将不会被修改！", "不能修改");
    else
        ShowWarning("改变栏目的类型，将会影响帐目的内容，\r\n\r\n请谨慎！因为有些改变是不可以恢复的。", "提示");
}

// --- category commands -------------------------------------------------

std::string Form15::AskNewCategoryName(const std::string& proposed, const char* caption)
{
    // An empty result tells the caller to stop, whether the input was left empty or the name is in
    // use. In the second case the category that has the name is selected in the list.
    const std::string name = InputBox::InputBX(proposed, caption, "", this);
    if (name.empty())
        return {};
    // Names are told apart exactly as typed: another letter case is another name.
    if (const int same = CategoryItemNamed(name); same >= 0) {
        ShowWarning("你输入的类别名已经有存在了！\r\n\r\n请改用其他的名称吧。", "名称重复");
        SelectCategoryItem(same);
        return {};
    }
    return name;
}

void Form15::CopyCategoryClicked()
{
    // CopyCategory is given only the ID, so changes still in the boxes would not be part of the
    // copy unless they are saved first.
    UnsavedColumnPrompt();
    if (SelectedCategoryId == -1) {
        ShowWarning("你还没选取一个类别，不能新增\r\n\r\n请在类别列表中点选一个吧！", kNoChoice);
        return;
    }
    const std::string name = AskNewCategoryName("新_类别", "新增类别");
    if (name.empty() || !PresidentOrManager())
        return;
    int newId = 0;
    try {
        newId = CopyCategory(SelectedCategoryId, name);
    } catch (const std::exception& error) {
        Report("Form15.Command2_Click", "新增类别", error);
        return;
    }
    // A new category is selected by its ID.
    if (newId > 0)
        CategoriesChanged(newId);
    else
        SetUp(); // the chosen category had gone: nothing was added
}

void Form15::RenameCategoryClicked()
{
    const int index = vlist1_->ListIndex();
    if (index < 0) {
        ShowWarning("你还没选取一个类别，不能修改名称\r\n\r\n请在类别列表中点选一个吧！", kNoChoice);
        return;
    }
    const std::string name = AskNewCategoryName("新_" + S(vlist1_->List(index)), "类别更名");
    if (name.empty() || !PresidentOrManager())
        return;
    try {
        RenameCategory(vlist1_->ItemData(index), name);
    } catch (const std::exception& error) {
        Report("Form15.Command4_Click", "修改类别名称", error);
        return;
    }
    CategoriesChanged();
}

// Runs its checks from cheap to final: a category is picked, at least one other would remain, the
// user is 总裁, and three confirmations were given. Only then is the category deleted and the window
// refreshed.
void Form15::DeleteCategoryClicked()
{
    UnsavedColumnPrompt();
    const int index = vlist1_->ListIndex();
    if (index < 0) {
        ShowWarning("请在类别列表中点选一个吧！", kNoChoice);
        return;
    }
    if (vlist1_->ListCount() < 2) {
        ShowWarning("类别是帐目的核心，只剩最后一个了，不能删除了\r\n\r\n如果栏目不是你需要的，你改栏目好了！", "最后一个不能删除");
        return;
    }
    if (CurrentRoleName() != "总裁") {
        ShowWarning("只有总裁身份的用户，才有权这么做。\r\n\r\n很遗憾，你不是！", "不能删除");
        return;
    }
    // The role is read once more after the three questions, so it is the role at the moment of the
    // delete that counts.
    if (!ConfirmCategoryDelete(S(vlist1_->List(index))) || CurrentRoleName() != "总裁")
        return;
    try {
        DeleteCategory(vlist1_->ItemData(index));
    } catch (const std::exception& error) {
        Report("Form15.Command3_Click", "删除类别", error);
        return;
    }
    CategoriesChanged();
}

// Common end of the category commands: reloads the page tree, refills this window with the wanted
// category selected, and notes that the page needs a reload on closing.
void Form15::CategoriesChanged(int chooseId)
{
    加载类别(); // the tree names every category and lists its customers
    SetUp(chooseId);
    StructureChanged = true;
}

// --- column commands ---------------------------------------------------

bool Form15::ColumnStateSelected() const { return SelectedCategoryId != -1 && SelectedColumnId != -1; }

// Finds the item by its place and name together: 金额 as third item matches only as "3_金额". Without
// a match the selection stays where it is.
void Form15::SelectColumnNamed(const std::string& name)
{
    for (int i = 0; i < vlist2_->ListCount(); ++i) {
        if (S(vlist2_->List(i)) == ColumnItemText(i + 1, name)) {
            vlist2_->SetListIndex(i);
            vlist2_->刷新();
            return;
        }
    }
}

// Takes the present contents of the boxes as the description of a new column, so a column that is
// shown serves as a template once its name is changed. The name, the type and the formula are
// checked in that order before anything is stored.
void Form15::AddColumnClicked()
{
    if (!ColumnRoleAllows()) {
        command_[7]->SetEnabled(false);
        return;
    }
    if (SelectedCategoryId == -1)
        return;
    if (vlist2_->ListCount() >= kMostColumns) {
        ShowWarning("警告！\r\n\r\n栏目数，最多为50个，不能再增加了。", "没有新增");
        return;
    }
    ColumnRow column = frame2_->Described();
    if (column.name.empty()) {
        WarnEmptyColumnName("没有新增", "新增");
        return;
    }
    try {
        if (ColumnNameTaken(SelectedCategoryId, column.name)) {
            WarnDuplicateColumnName(column.name, "没有新增");
            return;
        }
        const ColumnTypeOnAdd type = TypeOnAdd(column.type);
        // The stored type replaces the chosen one before the formula check, so the check sees the
        // column as it will be in the book: a chosen 余额 is checked as 数字.
        column.type = type.storedType;
        // The new column goes last, with the type it gets.
        std::vector<ColumnRow> columnsWithIt = ReadColumnRows(SelectedCategoryId);
        // Appended for the check only. With 4 columns in the book the new one is checked as number
        // 5, the position AddColumn will give it.
        columnsWithIt.push_back(column);
        if (FormulaRefused(column.formula, columnsWithIt, static_cast<int>(columnsWithIt.size()), "没有新增",
                           "所以不会新增他。"))
            return;
        AddColumn(SelectedCategoryId, column, type.fieldType);
        if (!type.warning.empty())
            ShowWarning("警告！\r\n\r\n" + type.warning, "修改了栏目类型");
    } catch (const std::exception& error) {
        Report("Form15.Command5_Click", "新增栏目", error);
        return;
    }
    frame2_->SetLoadedName(column.name);
    // Must precede CategoryClicked: with the button still enabled its prompt would offer to save
    // the new column's contents into the column selected before.
    command_[7]->SetEnabled(false);
    StructureChanged = true;
    CategoryClicked();
    SelectColumnNamed(column.name);
}

void Form15::DeleteColumnClicked()
{
    UnsavedColumnPrompt();
    if (SelectedCategoryId == -1) {
        ShowWarning("没有类别被选取！\r\n\r\n所以不能删除栏目。", "不能删除");
        return;
    }
    if (SelectedColumnId == -1) {
        ShowWarning("没有栏目被选取！\r\n\r\n所以不能删除栏目。", "不能删除");
        return;
    }
    try {
        const auto column = ReadColumnRow(SelectedColumnId);
        // A row that has gone or a role that may not change columns ends the command, and the
        // pending state is dropped with it.
        if (!column || !ColumnRoleAllows()) {
            command_[7]->SetEnabled(false);
            return;
        }
        // Refused before the user is asked to confirm what would not happen.
        if (auto users = ColumnsWhoseFormulasName(SelectedCategoryId, SelectedColumnId); !users.empty()) {
            WarnColumnNamedByFormulas(ColumnNamedByFormulas(column->name, std::move(users)));
            return;
        }
        if (!ConfirmDelete("你确定要删除《" + column->name + "》栏目吗？\r\n\r\n这样会把所有帐目中此栏目的内容也删除掉了，"
                           "\r\n\r\n而且是不可以恢复的，必须要慎重！！！！",
                           "删除栏目确定"))
            return;
        if (IsSystemColumnType(column->type)) {
            ShowWarning("警告！\r\n\r\n【" + column->type + "】类型是系统管理的，不能被删除。", "不能删除");
            return;
        }
        DeleteColumn(SelectedCategoryId, SelectedColumnId);
    } catch (const ColumnNamedByFormulas& refusal) {
        // A formula that names it was stored meanwhile on another computer.
        WarnColumnNamedByFormulas(refusal);
        // The book has changed since the list was read, so the category is loaded again to show
        // its present columns.
        CategoryClicked();
        return;
    } catch (const std::exception& error) {
        Report("Form15.Command6_Click", "删除栏目", error);
        return;
    }
    // Cleared before the reload, so that CategoryClicked does not ask to save the column that was
    // just deleted.
    command_[7]->SetEnabled(false);
    StructureChanged = true;
    CategoryClicked();
}

// Runs from the save button and from UnsavedColumnPrompt. In the second case the lists may already
// stand on another item, so it works from SelectedCategoryId and SelectedColumnId and not from the
// list selection.
void Form15::SaveColumnClicked()
{
    if (!ColumnStateSelected()) {
        command_[7]->SetEnabled(false);
        return;
    }
    if (!ColumnRoleAllows()) {
        command_[7]->SetEnabled(false);
        return;
    }
    const int categoryId = SelectedCategoryId;
    try {
        const auto stored = ReadColumnRow(SelectedColumnId);
        if (!stored)
            throw RowGone("类别属性");
        ColumnEdit edit = frame2_->Changes();
        RefuseColumnEdit(*stored, edit);
        // An edit with nothing left to store skips the transaction, but the steps after it run as
        // for a save.
        if (!edit.Empty())
            SaveColumn(categoryId, SelectedColumnId, edit);
        // The loaded name follows the rename, because it is used below to find the column again in
        // the refilled list.
        if (edit.name)
            frame2_->SetLoadedName(*edit.name);
    } catch (const std::exception& error) {
        // The button stays enabled after a failure, so the change still counts as unsaved and the
        // user can correct it and save again.
        Report("Form15.Command7_Click", "保存修改栏目", error);
        return;
    }
    // Cleared before CategoryClicked, whose prompt would otherwise ask about the same change and
    // call this method again.
    command_[7]->SetEnabled(false);
    StructureChanged = true;
    const std::string name = frame2_->LoadedName();
    // When the save was started by a click on another category, the list no longer stands on the
    // saved one. Nothing is reloaded here then, and the CategoryClicked that asked goes on to load
    // the new category.
    if (vlist1_->ListIndex() >= 0 && vlist1_->ItemData(vlist1_->ListIndex()) == categoryId) {
        CategoryClicked();
        SelectColumnNamed(name);
    }
}

void Form15::done(int result)
{
    // Asked while the window is still visible and the selected column is known, and before
    // StructureChanged is read, since a save made here sets it.
    UnsavedColumnPrompt();
    hide();
    if (StructureChanged) {
        // Cleared before the reload, so that a further call of done() does not reload the page a
        // second time.
        StructureChanged = false;
        ReloadPageAfterColumnChange();
    }
    QDialog::done(result);
}

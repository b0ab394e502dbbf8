/*
 * Collects the category, columns, relation, keyword and date grain of a statistic and hands them
 * to a new Form24. The constructor builds empty lists; the first timer tick runs StartUp, which
 * fills the relations and categories, and CategoryChosen then fills the three column lists.
 * CategoryChosen puts a √ or × before the column names, and SelectFirstTicked and ShowStatistic
 * read those marks back to judge a column. FillCategories also stores the book's generation and
 * path, and ShowStatistic refuses to run when either has changed.
 */
#include "reporting/Form21.h"

#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/ScopedWindows.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookError.h"
#include "core/storage/Recordset.h"
#include "pages/DeletedCategory.h"
#include "pages/PageState.h"
#include "reporting/Form24.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

namespace {

// Choices() passes the full text of the chosen entry on as the relation, so a change of wording
// here also changes what the query receives.
constexpr const char* Relations[] = {
    "＜ 比“关键词”小的帐目", "＞ 比“关键词”大的帐目", "＝ 和“关键词”相同",
    "≠ 和“关键词”不相同",   "≈ 包含有“关键词”",     "∠ “关键词”开头的帐目",
};
// Zero-based index into Relations: 0 is "less", 1 is "greater", 2 is "equal". Reordering the array
// means changing this too.
constexpr int EqualRelation = 2;

void PlaceLine(QWidget* parent, int top)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(TwipsRect(60, top, 3330, 30));
}

// A refused choice, pointing to the help.
void Warn(const std::string& message)
{
    ShowWarning(std::string("警告！\r\n\r\n") + message + "\r\n\r\n详细描述请查看帮助。");
}

// The QPointer becomes null by itself when the dialog is deleted on closing, so ShowStatistics
// finds either a live dialog or null, never a dangling pointer.
QPointer<Form21>& OpenDialog()
{
    static QPointer<Form21> dialog;
    return dialog;
}

bool BeginsWith(const QString& text, const char* mark) { return text.startsWith(QString::fromUtf8(mark)); }

} // namespace

Form21* Form21::ShowStatistics(QWidget* owner)
{
    QPointer<Form21>& dialog = OpenDialog();
    // The owner counts only when the dialog is created; while one is open, a different owner is
    // ignored.
    if (dialog.isNull()) {
        dialog = new Form21(owner);
        RegisterScopedWindow(dialog, WindowScope::Book);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

Form21::Form21(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form21"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("统计"));
    setFont(MakeControlFont(9, "宋体"));
    setFixedSize(TwipsRect(0, 0, 3450, 3495).size());
    BuildControls();
    if (owner)
        move(owner->geometry().center() - rect().center());
    // Until this tick the lists are empty and their index is -1, so ShowStatistic refuses.
    timer1_ = FirstTick(this, 100, [this] { StartUp(); });
    timer1_->setObjectName(QStringLiteral("Timer1"));
}

QComboBox* Form21::PlaceList(const char* name, int top)
{
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromUtf8(name));
    list->setGeometry(TwipsRect(1080, top, 2250, 300));
    return list;
}

void Form21::BuildControls()
{
    PlaceLabel(this, "类别", 120, 150, 900, 240);
    combo1_[0] = PlaceList("Combo1_0", 90);
    // activated is emitted for a choice by the user, not for setCurrentIndex. Code that sets the
    // category itself must call CategoryChosen, as StartUp does.
    connect(combo1_[0], &QComboBox::activated, this, [this] { CategoryChosen(); });
    PlaceLine(this, 465);
    PlaceLabel(this, "分类栏目", 120, 630, 900, 240);
    combo1_[1] = PlaceList("Combo1_1", 570);
    PlaceLabel(this, "如果是日期类型：", 120, 990, 1470, 240);
    const char* grains[] = {"年", "月", "日"};
    for (int i = 0; i < 3; ++i) {
        // Radio buttons with the same parent exclude each other, so checking one clears the other
        // two.
        option1_[i] = new QRadioButton(QString::fromUtf8(grains[i]), this);
        option1_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option1_[i]->setGeometry(TwipsRect(1620 + i * 600, 960, 570, 300));
    }
    option1_[1]->setChecked(true);
    PlaceLine(this, 1335);
    PlaceLabel(this, "统计栏目", 120, 1500, 900, 240);
    combo1_[2] = PlaceList("Combo1_2", 1440);
    PlaceLine(this, 1815);
    PlaceLabel(this, "条件栏目", 120, 1980, 900, 240);
    combo1_[3] = PlaceList("Combo1_3", 1920);
    // The relations are the longest items: their list reaches left up to its short label.
    PlaceLabel(this, "关系：", 120, 2340, 600, 240);
    combo1_[4] = PlaceList("Combo1_4", 2280);
    combo1_[4]->setGeometry(TwipsRect(735, 2280, 2595, 300));
    PlaceLabel(this, "关键词：", 120, 2700, 960, 240);
    text1_ = PlaceBox(this, 1080, 2640, 2250, 300);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setMaxLength(20);
    PlaceLine(this, 3015);
    command1_ = PlaceButton(this, "显示统计", 960, 3090, 1260, 345, [this] { ShowStatistic(); });
    help_ = PlaceButton(this, "帮助", 2370, 3090, 960, 345, [] { ShowHelp("tj"); });
    help_->setToolTip(QString::fromUtf8(HelpTip));
}

void Form21::StartUp()
{
    // Stopped first, so that no later tick can refill the lists over the user's choices.
    timer1_->stop();
    SetTopmost(this, AlwaysOnTop);
    combo1_[4]->clear();
    for (const char* relation : Relations)
        combo1_[4]->addItem(QString::fromUtf8(relation));
    combo1_[4]->setCurrentIndex(EqualRelation);
    FillCategories();
    // findText gives -1 when no category has the current name; then none is chosen and the column
    // lists stay empty.
    const int current = combo1_[0]->findText(QString::fromStdString(CurrentCategoryName), Qt::MatchExactly);
    combo1_[0]->setCurrentIndex(current);
    if (current >= 0)
        CategoryChosen();
}

// Each item carries its category ID as user data, which the other methods read through
// currentData(). If reading fails, the items added so far stay and the stored generation and path
// keep their former values.
void Form21::FillCategories()
{
    combo1_[0]->clear();
    try {
        for (Recordset rs = TheBookDatabase().OpenRecordset("select ID,名称 from 类别"); !rs.Eof(); rs.MoveNext())
            combo1_[0]->addItem(QString::fromStdString(rs.Text("名称")), int(rs.Field("ID").ToInteger()));
        bookGeneration_ = TheBookDatabase().generation();
        bookPath_ = TheBookDatabase().Path();
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form21.Timer1_Timer", "统计", failure.what());
    }
}

// Callers first make sure a category is chosen: with none, currentData() is invalid and the ID
// would read as 0.
bool Form21::ChosenCategoryGone()
{
    if (!CategoryGone(combo1_[0]->currentData().toInt()))
        return false;
    FillCategories();
    // Adding the first item to an empty QComboBox makes it current, so without this line the
    // refill would leave the first category chosen.
    combo1_[0]->setCurrentIndex(-1);
    for (int i = 1; i <= 3; ++i)
        combo1_[i]->clear();
    Warn(" 请先选则【类别】。");
    return true;
}

void Form21::CategoryChosen()
{
    if (combo1_[0]->currentIndex() < 0 || ChosenCategoryGone())
        return;
    // Only the lists 1 to 3 depend on the category; the relation in list 4 survives a change of
    // category.
    for (int i = 1; i <= 3; ++i)
        combo1_[i]->clear();
    try {
        // If StatisticColumns throws, the lists stay empty and the selections below become -1,
        // which ShowStatistic refuses.
        for (const ColumnChoice& column : StatisticColumns(combo1_[0]->currentData().toInt())) {
            const QString text = QString::fromStdString(ColumnChoiceText(column));
            const bool number = column.type == "数字";
            // A 数字 column gets × for grouping and √ for summing, a column of another type the
            // reverse. The condition list takes both kinds without a mark.
            combo1_[1]->addItem(QString::fromUtf8(number ? "×" : "√") + text);
            combo1_[2]->addItem(QString::fromUtf8(number ? "√" : "×") + text);
            combo1_[3]->addItem(text);
        }
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form21.Combo1_Click(0)", "统计", failure.what());
    }
    SelectFirstTicked(combo1_[1]);
    SelectFirstTicked(combo1_[2]);
    combo1_[3]->setCurrentIndex(combo1_[3]->count() > 0 ? 0 : -1);
}

// Chooses the first item marked √: with marks ×, ×, √ it is index 2. When no item has the mark,
// the first one stays chosen and ShowStatistic explains the refusal.
void Form21::SelectFirstTicked(QComboBox* list)
{
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    for (int i = 0; i < list->count(); ++i)
        if (BeginsWith(list->itemText(i), "√")) {
            list->setCurrentIndex(i);
            return;
        }
}

StatisticChoices Form21::Choices() const
{
    StatisticChoices choices;
    choices.categoryId = combo1_[0]->currentData().toInt();
    // The grouping and value texts still carry their mark here, while the condition text has none.
    choices.group = ReadColumnChoice(combo1_[1]->currentText().toStdString());
    choices.value = ReadColumnChoice(combo1_[2]->currentText().toStdString());
    choices.condition = ReadColumnChoice(combo1_[3]->currentText().toStdString());
    choices.relation = combo1_[4]->currentText().toStdString();
    choices.keyword = text1_->text().toStdString();
    choices.dateGrouping = option1_[0]->isChecked()   ? DateGrouping::Year
                           : option1_[1]->isChecked() ? DateGrouping::Month
                                                      : DateGrouping::Day;
    return choices;
}

Form24* Form21::ShowStatistic()
{
    // Only the category, grouping and value are required; an empty condition list or keyword does
    // not stop the run.
    if (combo1_[0]->currentIndex() < 0 || combo1_[1]->currentIndex() < 0 || combo1_[2]->currentIndex() < 0) {
        Warn(" 请先选则【类别】。");
        return nullptr;
    }
    if (BeginsWith(combo1_[1]->currentText(), "×")) {
        Warn(" 【分类栏目】不能是{数字类型}，请重新选则。");
        return nullptr;
    }
    if (BeginsWith(combo1_[2]->currentText(), "×")) {
        Warn(" 【统计栏目】只能是{数字类型}，请重新选则。");
        return nullptr;
    }
    // The lists name a category of the book they were filled from.
    if (!TheBookDatabase().IsOpen() || TheBookDatabase().generation() != bookGeneration_ ||
        TheBookDatabase().Path() != bookPath_) {
        ShowMessage("打开统计窗口后帐本已经关闭或更换了，请关闭此窗口后重新打开统计。", ProgramTitle,
                    MessageIcon::Warning);
        return nullptr;
    }
    // Comes after the book check, because the ID has a meaning only in the book the lists were
    // filled from.
    if (ChosenCategoryGone())
        return nullptr;
    // The choices of this click: the dialog may be changed or closed before the run.
    auto* window = new Form24(Choices());
    // The window has no parent and deletes itself on closing, so the returned pointer is good only
    // while the window is open.
    RegisterScopedWindow(window, WindowScope::Book);
    window->show();
    return window;
}

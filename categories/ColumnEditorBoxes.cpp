/*
 * Builds the boxes of one column and turns what they hold into a ColumnEdit or a new ColumnRow.
 * Typing and the spin bars both end in BoxChanged, which bounds the text and then tells the window
 * through boxChanged. For an existing column the order is Fill, RememberLoadedTexts, then Changes,
 * since Changes compares the boxes with the texts remembered last. While quiet_ is set, text
 * changes are neither bounded nor announced.
 */
#include "categories/ColumnEditorBoxes.h"

#include "categories/ColumnTypes.h"
#include "books/WindowParts.h"
#include "core/NameAndPath.h"
#include "core/ValText.h"
#include "core/dialogs/DialogLayout.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPitch = 300;
constexpr int kBoxHeight = 270;
constexpr int kLabelWidth = 1400;
constexpr int kBoxLeft = 1440;
constexpr int kSpinWidth = 720;
constexpr int kNumberWidth = ColumnEditorBoxes::WidthTwips - kBoxLeft - kSpinWidth - 40;
constexpr int kFullWidth = ColumnEditorBoxes::WidthTwips - kBoxLeft;

// Spin bar index → Text1 index.
constexpr int kSpinBox[] = {1, 2, 3, 5};

struct Bounds {
    int low, high;
};

constexpr int kTagOfCombo = 6;

} // namespace

int BoxNumber(const QString& text)
{
    // Clamped before the cast, because a double beyond int's range has no defined conversion;
    // 2.0e9 also leaves room for the step Spin adds.
    const double value = std::clamp(Val(text.toStdString()), -2.0e9, 2.0e9);
    return static_cast<int>(std::nearbyint(value));
}

ColumnEditorBoxes::ColumnEditorBoxes(QWidget* parent, bool withTypeList) : QWidget(parent)
{
    // The rows come first, as HeightTwips counts them: 10 rows or 3000 twips with the type list, 9
    // or 2700 without.
    BuildRows(withTypeList);
    setFixedSize(TwipsRect(0, 0, WidthTwips, HeightTwips()).size());
}

int ColumnEditorBoxes::HeightTwips() const { return rows_ * kPitch; }

void ColumnEditorBoxes::BuildRows(bool withTypeList)
{
    auto row = [this] { return kPitch * rows_++; };
    auto label = [this](const char* text, int top, int width = kLabelWidth) {
        PlaceLabel(this, text, 0, top + 30, width, kBoxHeight);
    };
    auto box = [this](int index, int top, int width, int maxLength) {
        QLineEdit* edit = PlaceBox(this, kBoxLeft, top, width, kBoxHeight);
        edit->setObjectName(QStringLiteral("Text1_%1").arg(index));
        edit->setMaxLength(maxLength);
        text1_[static_cast<std::size_t>(index)] = edit;
        connect(edit, &QLineEdit::textChanged, this, [this, index] { BoxChanged(index); });
    };
    auto numberBox = [&](const char* text, int index, int maxLength, int bar) {
        const int top = row();
        label(text, top);
        box(index, top, kNumberWidth, maxLength);
        auto* spin = new QScrollBar(Qt::Horizontal, this);
        spin->setObjectName(QStringLiteral("HScroll1_%1").arg(bar));
        // The bar rests at 0 between -1 and 1, so a step arrives in Spin as a direction.
        spin->setRange(-1, 1);
        spin->setValue(0);
        spin->setGeometry(TwipsRect(WidthTwips - kSpinWidth, top, kSpinWidth, kBoxHeight));
        hscroll1_[static_cast<std::size_t>(bar)] = spin;
        connect(spin, &QScrollBar::valueChanged, this, [this, bar](int value) { Spin(bar, value); });
    };
    auto list = [&](const char* text, int index, std::initializer_list<const char*> items) {
        const int top = row();
        label(text, top);
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("Combo1_%1").arg(index));
        for (const char* item : items)
            combo->addItem(Q(item));
        combo->setGeometry(TwipsRect(kBoxLeft, top, kFullWidth, kBoxHeight));
        combo1_[static_cast<std::size_t>(index)] = combo;
        connect(combo, &QComboBox::activated, this, [this, index] {
            if (!quiet_ && listPicked)
                listPicked(index);
        });
    };

    {
        const int top = row();
        label("栏目名", top);
        box(0, top, kFullWidth, 20);
        Text1(0)->setToolTip(QStringLiteral("命名规则见帮助"));
    }
    numberBox("栏目位置", 5, 2, 3);
    if (withTypeList) {
        list("类型", 1, {});
        for (const char* word : ColumnTypeWords)
            Combo1(1)->addItem(Q(word));
    }
    numberBox("显示宽度(字)", 1, 3, 0);
    list("对齐方式", 0, {"左对齐", "中对齐", "右对齐"});
    list("是否可打印", 2, {"是", "否"});
    numberBox("小数保留位数", 2, 2, 1);
    numberBox("新增帐目抄袭", 3, 12, 2);
    label("计算公式(区分大小写)", row(), WidthTwips);
    {
        const int top = row();
        box(4, top, WidthTwips, 50);
        Text1(4)->setGeometry(TwipsRect(0, top, WidthTwips, kBoxHeight));
        Text1(4)->setToolTip(QStringLiteral("将计算结果自动填入此栏的帐目中"));
    }
}

void ColumnEditorBoxes::BoxChanged(int index)
{
    if (quiet_ || (acceptsChanges && !acceptsChanges()))
        return;
    QLineEdit* edit = Text1(index);
    const QString text = edit->text();
    // An emptied name is left as it is and not announced, so the user can clear the box and type
    // anew; Changes still reports it when the loaded name was not empty.
    if (index == 0 && text.isEmpty())
        return;
    QString bounded = text;
    if (index == 0) {
        bounded = Q(SanitizeJetName(S(text), 64));
    } else if (index != 4) {
        // Indexed like Text1: width 0 to 150, decimals 0 to 4, copy 0 to 20000, and an emptied box
        // among these becomes 0. The position takes only its low bound, 2, from here.
        static const Bounds kBounds[] = {{0, 0}, {0, 150}, {0, 4}, {0, 20000}, {0, 0}, {2, 0}};
        const Bounds b = kBounds[index];
        int number = BoxNumber(text);
        if (index == 5) {
            number = std::max(number, b.low);
            const int limit = positionLimit ? positionLimit() : number;
            // The limit is applied last and wins over the low bound: with a limit of 1 the
            // position becomes 1, not 2.
            number = std::min(number, limit);
        } else {
            number = std::clamp(number, b.low, b.high);
        }
        bounded = QString::number(number);
    }
    if (bounded != text) {
        // Without the guard this setText would run BoxChanged again. The guard ends with the
        // block, so boxChanged is called once, with the bounded text in place and Quiet() false.
        const QuietScope quiet(*this);
        edit->setText(bounded);
    }
    if (boxChanged)
        boxChanged(index);
}

void ColumnEditorBoxes::Spin(int bar, int value)
{
    // Setting the bar back to 0 below calls this again.
    if (value == 0)
        return;
    QLineEdit* edit = Text1(kSpinBox[bar]);
    // The sum may leave the bounds, and BoxChanged brings it back: a width of 150 stepped up is
    // written as 151 and becomes 150 again.
    edit->setText(QString::number(BoxNumber(edit->text()) + value));
    // Back to rest, or a second step the same way would not change the bar's value and would send
    // no signal.
    HScroll1(bar)->setValue(0);
}

// Sets no guard of its own, so the caller must hold a QuietScope; without one BoxChanged would cut
// a stored width of 200 to 150.
void ColumnEditorBoxes::Fill(const ColumnRow& row)
{
    Text1(0)->setText(Q(row.name));
    Text1(5)->setText(QString::number(row.position));
    Text1(1)->setText(QString::number(row.width));
    Text1(2)->setText(QString::number(row.decimals));
    Text1(3)->setText(QString::number(row.copy));
    Text1(4)->setText(Q(row.formula));
    if (Combo1(1))
        Combo1(1)->setCurrentIndex(Combo1(1)->findText(Q(row.type)));
    // An alignment outside 0 to 2 shows no choice. Its remembered text is then empty too, so
    // Changes leaves the stored value alone until the user picks one.
    Combo1(0)->setCurrentIndex(row.alignment >= 0 && row.alignment <= 2 ? row.alignment : -1);
    Combo1(2)->setCurrentIndex(row.print ? 0 : 1);
    const bool movable = row.type != "序号";
    Text1(5)->setEnabled(movable);
    HScroll1(3)->setEnabled(movable);
}

void ColumnEditorBoxes::RememberLoadedTexts()
{
    for (int i = 0; i < 6; ++i)
        tags_[static_cast<std::size_t>(i)] = Text1(i)->text();
    for (int i = 0; i < 3; ++i)
        tags_[static_cast<std::size_t>(kTagOfCombo + i)] = Combo1(i) ? Combo1(i)->currentText() : QString();
}

bool ColumnEditorBoxes::Differs(int tagIndex, const QString& now) const
{
    return tags_[static_cast<std::size_t>(tagIndex)] != now;
}

ColumnEdit ColumnEditorBoxes::Changes() const
{
    ColumnEdit edit;
    if (Differs(0, Text1(0)->text()))
        edit.name = S(Text1(0)->text());
    if (Differs(1, Text1(1)->text()))
        edit.width = BoxNumber(Text1(1)->text());
    if (Differs(2, Text1(2)->text()))
        edit.decimals = BoxNumber(Text1(2)->text());
    if (Differs(3, Text1(3)->text()))
        edit.copy = BoxNumber(Text1(3)->text());
    if (Differs(4, Text1(4)->text()))
        edit.formula = S(Text1(4)->text());
    if (Differs(kTagOfCombo, Combo1(0)->currentText()))
        edit.alignment = Combo1(0)->currentIndex();
    if (Differs(kTagOfCombo + 2, Combo1(2)->currentText()))
        edit.print = Combo1(2)->currentText() == QStringLiteral("是");
    if (Combo1(1) && Differs(kTagOfCombo + 1, Combo1(1)->currentText()))
        edit.type = S(Combo1(1)->currentText());
    if (Differs(5, Text1(5)->text()))
        edit.position = BoxNumber(Text1(5)->text());
    return edit;
}

// Reads the boxes whatever their Tags say; the position box is not read, so the row keeps its
// default position.
ColumnRow ColumnEditorBoxes::Described() const
{
    ColumnRow row;
    row.name = S(Text1(0)->text());
    row.width = BoxNumber(Text1(1)->text());
    row.decimals = BoxNumber(Text1(2)->text());
    row.copy = BoxNumber(Text1(3)->text());
    row.formula = S(Text1(4)->text());
    row.alignment = std::max(0, Combo1(0)->currentIndex());
    row.print = Combo1(2)->currentText() == QStringLiteral("是");
    row.type = Combo1(1) ? S(Combo1(1)->currentText()) : std::string();
    return row;
}

std::string ColumnEditorBoxes::LoadedName() const { return S(tags_[0]); }
// Moves the Tag alone: the name box keeps its text, and Changes reports the name whenever the two
// differ.
void ColumnEditorBoxes::SetLoadedName(const std::string& name) { tags_[0] = Q(name); }

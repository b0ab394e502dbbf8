#include "WindowTextCheck.h"

#include "controls/CaptionText.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "controls/ListViewPainter.h"
#include "core/Gbk.h"
#include "core/ScreenMessageBoxes.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>

#include <sstream>

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

std::string Describe(const QWidget* w)
{
    std::ostringstream out;
    out << w->metaObject()->className();
    if (!w->objectName().isEmpty())
        out << " " << Text(w->objectName());
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
        out << " \"" << Text(label->text()) << "\"";
    const QRect g = w->geometry();
    out << " at (" << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << ")";
    return out.str();
}

// One of Qt's compound widgets: its parts are laid out by Qt.
bool IsQtCompound(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

bool IsQtPart(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (IsQtCompound(p))
            return true;
    return false;
}

// A size grip sits in the window's corner, over whatever is there.
bool Shown(const QWidget* w, const QWidget* window)
{
    return w->isVisibleTo(window) && !w->isWindow() && w->width() > 0 && w->height() > 0 &&
           !qobject_cast<const QSizeGrip*>(w);
}

QString WithoutAccessMarks(QString s)
{
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(u'&');
    s.replace(u'\x01', u'&');
    return s;
}

// The rectangle the label's text takes at its font, in the label's own
// coordinates, laid out in its contents as the label lays it out.
QRect LabelTextRect(const QLabel* label)
{
    QString text = label->text();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    } else if (label->buddy()) {
        text = WithoutAccessMarks(text); // the access key is underlined, not shown as "&"
    }
    QRect box = label->contentsRect();
    const int margin = label->margin();
    box.adjust(margin, margin, -margin, -margin);
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return QFontMetrics(label->font()).boundingRect(box, flags, text);
}

// The label's text must fit the label's contents at its font, as wide and as
// high as its lines are laid out.
void CheckLabel(const QLabel* label, std::vector<std::string>& problems)
{
    if (label->text().isEmpty())
        return;
    const QFontMetrics fm(label->font());
    QRect box = label->contentsRect();
    const int margin = label->margin();
    box.adjust(margin, margin, -margin, -margin);
    const QRect need = LabelTextRect(label);
    const int needHeight = need.height();
    if (need.width() > box.width() || needHeight > box.height())
        problems.push_back(Describe(label) + ": text \"" + Text(label->text()) + "\" needs " + std::to_string(need.width()) +
                           "x" + std::to_string(needHeight) + ", has " + std::to_string(box.width()) + "x" +
                           std::to_string(box.height()));
}

void CheckQtButton(const QAbstractButton* button, std::vector<std::string>& problems)
{
    if (button->text().isEmpty())
        return;
    const QFontMetrics fm(button->font());
    int need = 0;
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        need = button->sizeHint().width();
    } else {
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        need = fm.horizontalAdvance(WithoutAccessMarks(button->text())) + 2 * margin;
    }
    if (need > button->width())
        problems.push_back(Describe(button) + ": text \"" + Text(button->text()) + "\" needs " + std::to_string(need) +
                           " pixels, has " + std::to_string(button->width()));
}

// Our own buttons wrap their caption into the box inside the bevel; every
// line must fit and the lines must stay inside the button.
void CheckCommand(const Command* command, std::vector<std::string>& problems)
{
    if (command->Caption().empty())
        return;
    const QRect caption = command->model().captionRect();
    const QRect inside(0, 0, command->width(), command->height());
    if (!inside.contains(caption))
        problems.push_back(Describe(command) + ": caption \"" + command->Caption() + "\" drawn over (" +
                           std::to_string(caption.x()) + "," + std::to_string(caption.y()) + " " +
                           std::to_string(caption.width()) + "x" + std::to_string(caption.height()) +
                           "), outside the button");
}

QRect GroupCaptionRect(const QGroupBox* group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
}

void CheckGroupCaption(const QGroupBox* group, const QWidget* window, std::vector<std::string>& problems)
{
    if (group->title().isEmpty())
        return;
    const QFontMetrics fm(group->font());
    const QRect caption = GroupCaptionRect(group);
    const int need = fm.horizontalAdvance(WithoutAccessMarks(group->title()));
    if (caption.left() < 0 || caption.left() + need > group->width())
        problems.push_back(Describe(group) + ": caption \"" + Text(group->title()) + "\" needs " +
                           std::to_string(need) + " pixels from " + std::to_string(caption.left()) + ", has " +
                           std::to_string(group->width()));
    for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (Shown(child, window) && child->geometry().intersects(caption))
            problems.push_back(Describe(child) + " lies over the caption \"" + Text(group->title()) + "\" of " +
                               Describe(group));
}

// A list's column titles, and its dates and times, are never cut short.
void CheckListTexts(const ListView* list, std::vector<std::string>& problems)
{
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d)?$"));
    const std::vector<ListColumn>& columns = list->columns();
    for (std::size_t column = 0; column < columns.size(); ++column)
        if (GbkWidth(columns[column].名称) > ListColumnChars(columns[column]))
            problems.push_back(Describe(list) + ": column " + std::to_string(column + 1) + " cuts its title \"" +
                               columns[column].名称 + "\" (" + std::to_string(columns[column].宽度) + " pixels wide)");
    for (std::size_t column = 0; column < columns.size(); ++column)
        for (int row = 0; row < list->列表个数(); ++row) {
            const std::string cell = list->L_列表(row, int(column));
            if (date.match(QString::fromStdString(cell)).hasMatch() &&
                int(cell.size()) > ListColumnChars(columns[column])) {
                problems.push_back(Describe(list) + ": column " + std::to_string(column + 1) + " cuts \"" + cell +
                                   "\" (" + std::to_string(columns[column].宽度) + " pixels wide)");
                break;
            }
        }
}

void CheckText(const QWidget* w, const QWidget* window, std::vector<std::string>& problems)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        CheckLabel(label, problems);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        CheckQtButton(button, problems);
    else if (const auto* command = qobject_cast<const Command*>(w))
        CheckCommand(command, problems);
    else if (const auto* group = qobject_cast<const QGroupBox*>(w))
        CheckGroupCaption(group, window, problems);
    else if (const auto* list = qobject_cast<const ListView*>(w))
        CheckListTexts(list, problems);
}

// Where a label draws: its text, unless it fills its background.
QRect DrawnArea(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->autoFillBackground() || label->text().isEmpty())
        return w->geometry();
    const QRect text = LabelTextRect(label);
    return text.translated(label->pos()) & label->geometry();
}

bool TakesInput(const QWidget* w) { return !qobject_cast<const QLabel*>(w) && !qobject_cast<const QGroupBox*>(w); }

bool IsPanel(const QWidget* w)
{
    return qobject_cast<const QGroupBox*>(w) ||
           (qobject_cast<const QFrame*>(w) && !qobject_cast<const QLabel*>(w) && !IsQtCompound(w));
}

constexpr const char* OverlapsByDesignProperty = "windowTextOverlapsByDesign";

bool OverlapsByDesign(const QWidget* w, const QWidget* window)
{
    return !w->objectName().isEmpty() &&
           window->property(OverlapsByDesignProperty).toStringList().contains(w->objectName());
}

// Siblings in stacking order (the last on top). A label is seen where it
// draws its text, but lying above a control that takes input it takes that
// control's clicks wherever it covers it. A frame may cover controls that
// are out of use while it is open (a panel over a disabled list).
void CheckSiblings(const QWidget* parent, const QWidget* window, std::vector<std::string>& problems)
{
    std::vector<const QWidget*> shown;
    for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (Shown(child, window))
            shown.push_back(child);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QWidget* lower = shown[i];
            const QWidget* upper = shown[j];
            if ((!lower->isEnabled() && IsPanel(upper)) || OverlapsByDesign(lower, window) ||
                OverlapsByDesign(upper, window))
                continue;
            const QRect upperArea = TakesInput(lower) ? upper->geometry() : DrawnArea(upper);
            if (DrawnArea(lower).intersects(upperArea))
                problems.push_back(Describe(lower) + " overlaps " + Describe(upper));
        }
}

void CheckTitle(const QWidget* window, std::vector<std::string>& problems)
{
    const Qt::WindowFlags flags = window->windowFlags();
    if (window->windowTitle().isEmpty() || (flags & Qt::FramelessWindowHint) || window->windowType() == Qt::Popup ||
        window->windowType() == Qt::ToolTip)
        return;
    const int need = TitleBarWidth(QFontMetrics(window->font()).horizontalAdvance(window->windowTitle()));
    if (need > window->width())
        problems.push_back(Describe(window) + ": title \"" + Text(window->windowTitle()) + "\" needs " +
                           std::to_string(need) + " pixels with the title bar's buttons, the window has " +
                           std::to_string(window->width()));
}

} // namespace

void AllowOverlapsByDesign(QWidget* window, const QStringList& objectNames)
{
    window->setProperty(OverlapsByDesignProperty, objectNames);
}

std::vector<std::string> WindowTextProblems(QWidget* window)
{
    std::vector<std::string> problems;
    CheckTitle(window, problems);
    CheckSiblings(window, window, problems);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !Shown(w, window) || IsQtPart(w, window))
            continue;
        CheckText(w, window, problems);
        if (!IsQtCompound(w))
            CheckSiblings(w, window, problems);
    }
    return problems;
}

#include "WindowTextCheck.h"

#include "controls/CaptionText.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "controls/ListViewPainter.h"
#include "controls/TreeView.h"
#include "core/Drawing.h"
#include "core/Gbk.h"
#include "core/ScreenMessageBoxes.h"
#include "entryaids/CellLabel.h"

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
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>

#include <sstream>

namespace {

// QLineEdit keeps its text this far from each side of its contents.
constexpr int LineEditTextMargin = 2;

// A label's text keeps this many pixels from a control beside it.
constexpr int LabelGap = 3;
// ... and this many from the window's edge.
constexpr int WindowEdgeGap = 2;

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

// The characters a label shows.
QString LabelPlainText(const QLabel* label)
{
    QString text = label->text();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        return doc.toPlainText();
    }
    if (label->buddy())
        return WithoutAccessMarks(text); // the access key is underlined, not shown as "&"
    return text;
}

// The rectangle the label's text takes at its font, in the label's own
// coordinates, laid out in its contents as the label lays it out.
QRect LabelTextRect(const QLabel* label)
{
    // A label set in character cells draws its one line from its top-left corner.
    if (dynamic_cast<const CellLabel*>(label)) {
        const int pixels = label->font().pixelSize() > 0 ? label->font().pixelSize() : 12;
        return QRect(QPoint(0, 0), TextExtent(label->text().toStdString(), pixels));
    }
    QRect box = label->contentsRect();
    const int margin = label->margin();
    box.adjust(margin, margin, -margin, -margin);
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return QFontMetrics(label->font()).boundingRect(box, flags, LabelPlainText(label));
}

// Where the label's text is inked, in the label's own coordinates: a text of
// one line is as wide and as high as its glyphs (a closing "：" leaves half
// its cell blank, the line spacing some rows above and below); the lines of a
// longer text are taken whole.
QRect LabelInkRect(const QLabel* label)
{
    const QRect text = LabelTextRect(label);
    if (dynamic_cast<const CellLabel*>(label))
        return text;
    const QFontMetrics fm(label->font());
    const QString plain = LabelPlainText(label);
    if (plain.contains(u'\n') || fm.horizontalAdvance(plain) > text.width())
        return text;
    return fm.tightBoundingRect(plain).translated(text.left(), text.top() + fm.ascent());
}

// The label's text must fit the label's contents at its font, as wide and as
// high as its lines are laid out.
void CheckLabel(const QLabel* label, std::vector<std::string>& problems)
{
    if (label->text().isEmpty())
        return;
    QRect box = label->contentsRect();
    const int margin = label->margin();
    box.adjust(margin, margin, -margin, -margin);
    const QRect need = LabelInkRect(label);
    if (!box.contains(need))
        problems.push_back(Describe(label) + ": text \"" + Text(label->text()) + "\" needs " +
                           std::to_string(need.width()) + "x" + std::to_string(need.height()) + " at (" +
                           std::to_string(need.x()) + "," + std::to_string(need.y()) + "), has " +
                           std::to_string(box.width()) + "x" + std::to_string(box.height()));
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

constexpr const char* OverlapsByDesignProperty = "windowTextOverlapsByDesign";
constexpr const char* MachineItemsProperty = "windowTextMachineItems";

// `w` is named in the list the window keeps under `property`.
bool NamedIn(const char* property, const QWidget* w)
{
    return !w->objectName().isEmpty() && w->window()->property(property).toStringList().contains(w->objectName());
}

bool OverlapsByDesign(const QWidget* w) { return NamedIn(OverlapsByDesignProperty, w); }

// The width a combo box draws its shown text in: a drop-down list draws it
// in its edit field less a pixel each side, an editable box in its line
// edit less the edit's margins.
int ComboTextWidth(const QComboBox* combo)
{
    if (const QLineEdit* edit = combo->lineEdit()) {
        const QMargins margins = edit->textMargins();
        return edit->contentsRect().width() - margins.left() - margins.right() - 2 * LineEditTextMargin;
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    int width = field.width() - 2;
    if (!combo->itemIcon(combo->currentIndex()).isNull())
        width -= combo->iconSize().width() + 4;
    return width;
}

void CheckComboText(const QComboBox* combo, const QString& text, const char* what, int room,
                    std::vector<std::string>& problems)
{
    const int need = QFontMetrics(combo->font()).horizontalAdvance(text);
    if (need > room)
        problems.push_back(Describe(combo) + ": " + what + " \"" + Text(text) + "\" needs " + std::to_string(need) +
                           " pixels, the box shows " + std::to_string(room));
}

// A combo box shows its current text whole; a drop-down list shows each of
// its items whole when it is chosen.
void CheckCombo(const QComboBox* combo, std::vector<std::string>& problems)
{
    const int room = ComboTextWidth(combo);
    if (combo->isEditable()) {
        CheckComboText(combo, combo->currentText(), "text", room, problems);
        return;
    }
    if (NamedIn(MachineItemsProperty, combo)) {
        CheckComboText(combo, combo->currentText(), "chosen item", room, problems);
        return;
    }
    for (int i = 0; i < combo->count(); ++i)
        CheckComboText(combo, combo->itemText(i), i == combo->currentIndex() ? "chosen item" : "item", room,
                       problems);
}

// Every row the tree draws shows its text, with its child count, whole
// without scrolling sideways.
void CheckTreeTexts(const TreeView* tree, std::vector<std::string>& problems)
{
    const TreeViewModel& model = tree->model();
    const int right = model.frameWidth() - (model.verticalBar().visible ? 18 : 2);
    for (const TreeDrawOp& op : model.plan().ops) {
        if (op.kind != TreeDrawOp::Label)
            continue;
        const int end = op.x1 + TextWidth(op.text.toStdString());
        if (end > right)
            problems.push_back(Describe(tree) + ": row \"" + Text(op.text) + "\" ends at " + std::to_string(end) +
                               ", the tree shows up to " + std::to_string(right));
    }
}

// A read-only line (a hint) shows its text whole: the user cannot scroll it.
void CheckReadOnlyLine(const QLineEdit* line, std::vector<std::string>& problems)
{
    if (!line->isReadOnly() || line->text().isEmpty())
        return;
    const QMargins margins = line->textMargins();
    const int room = line->contentsRect().width() - margins.left() - margins.right() - 2 * LineEditTextMargin;
    const int need = QFontMetrics(line->font()).horizontalAdvance(line->displayText());
    if (need > room)
        problems.push_back(Describe(line) + ": text \"" + Text(line->text()) + "\" needs " + std::to_string(need) +
                           " pixels, the line shows " + std::to_string(room));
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
                int(cell.size()) > ListCellChars(columns, column)) {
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
    else if (const auto* combo = qobject_cast<const QComboBox*>(w))
        CheckCombo(combo, problems);
    else if (const auto* tree = qobject_cast<const TreeView*>(w))
        CheckTreeTexts(tree, problems);
    else if (const auto* line = qobject_cast<const QLineEdit*>(w))
        CheckReadOnlyLine(line, problems);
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

// Siblings in stacking order (the last on top). A label is seen where it
// draws its text, but lying above a control that takes input it takes that
// control's clicks wherever it covers it. A frame may cover controls that
// are out of use while it is open (a panel over a disabled list).
void CheckSiblings(const std::vector<const QWidget*>& shown, std::vector<std::string>& problems)
{
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QWidget* lower = shown[i];
            const QWidget* upper = shown[j];
            if ((!lower->isEnabled() && IsPanel(upper)) || OverlapsByDesign(lower) || OverlapsByDesign(upper))
                continue;
            const QRect upperArea = TakesInput(lower) ? upper->geometry() : DrawnArea(upper);
            if (DrawnArea(lower).intersects(upperArea))
                problems.push_back(Describe(lower) + " overlaps " + Describe(upper));
        }
}

// A label's text does not run into a control on its row: it ends at least
// LabelGap pixels before a control it runs towards (on its right, or on its
// left when it is aligned right). A control it follows, such as a box before
// its unit, keeps its own margin. (Controls it lies over are overlaps, found
// above.)
void CheckLabelsBeside(const std::vector<const QWidget*>& shown, std::vector<std::string>& problems)
{
    for (const QWidget* w : shown) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (!label || label->text().isEmpty())
            continue;
        const QRect text = LabelInkRect(label).translated(label->pos());
        const bool runsLeft = label->alignment() & Qt::AlignRight;
        for (const QWidget* control : shown) {
            if (qobject_cast<const QLabel*>(control) || control->geometry().intersects(text))
                continue;
            const QRect box = control->geometry();
            if (box.bottom() < text.top() || box.top() > text.bottom() || (box.left() > text.right()) == runsLeft)
                continue;
            const int gap = runsLeft ? text.left() - box.right() - 1 : box.left() - text.right() - 1;
            if (gap < LabelGap)
                problems.push_back(Describe(label) + ": its text ends " + std::to_string(gap) +
                                   " pixels from " + Describe(control) + " beside it");
        }
    }
}

// A label's text lies inside its parent, whose edge would cut it, and keeps
// off the window's own edge. (A label wholly outside a folded panel is out of
// sight by design.)
void CheckLabelsInside(const QWidget* parent, const QWidget* window, const std::vector<const QWidget*>& shown,
                       std::vector<std::string>& problems)
{
    const int margin = parent == window ? WindowEdgeGap : 0;
    const QRect inside = parent->rect().adjusted(margin, margin, -margin, -margin);
    for (const QWidget* w : shown) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (!label || label->text().isEmpty())
            continue;
        const QRect text = LabelInkRect(label).translated(label->pos());
        if (text.intersects(parent->rect()) && !inside.contains(text))
            problems.push_back(Describe(label) + ": its text runs onto the edge of " + Describe(parent));
    }
}

// A button or a hint line keeps off the window's edge, as a label's text
// does: one against the edge reads as cut off there.
bool KeepsOffTheEdge(const QWidget* w)
{
    const auto* line = qobject_cast<const QLineEdit*>(w);
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const Command*>(w) || (line && line->isReadOnly());
}

void CheckControlsOffTheEdge(const QWidget* window, std::vector<std::string>& problems)
{
    const QRect inside = window->rect().adjusted(WindowEdgeGap, WindowEdgeGap, -WindowEdgeGap, -WindowEdgeGap);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !Shown(w, window) || IsQtPart(w, window) || !KeepsOffTheEdge(w))
            continue;
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        if (place.intersects(window->rect()) && !inside.contains(place))
            problems.push_back(Describe(w) + ": lies against the edge of the window, at (" +
                               std::to_string(place.x()) + "," + std::to_string(place.y()) + ") of " +
                               std::to_string(window->width()) + "x" + std::to_string(window->height()));
    }
}

std::vector<const QWidget*> ShownChildren(const QWidget* parent, const QWidget* window)
{
    std::vector<const QWidget*> shown;
    for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (Shown(child, window))
            shown.push_back(child);
    return shown;
}

void CheckChildren(const QWidget* parent, const QWidget* window, std::vector<std::string>& problems)
{
    const std::vector<const QWidget*> shown = ShownChildren(parent, window);
    CheckSiblings(shown, problems);
    CheckLabelsBeside(shown, problems);
    CheckLabelsInside(parent, window, shown, problems);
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

void AllowItemsFromTheMachine(QWidget* window, const QStringList& objectNames)
{
    window->setProperty(MachineItemsProperty, objectNames);
}

std::vector<std::string> WindowTextProblems(QWidget* window)
{
    std::vector<std::string> problems;
    CheckTitle(window, problems);
    CheckChildren(window, window, problems);
    CheckControlsOffTheEdge(window, problems);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !Shown(w, window) || IsQtPart(w, window))
            continue;
        CheckText(w, window, problems);
        if (!IsQtCompound(w))
            CheckChildren(w, window, problems);
    }
    return problems;
}

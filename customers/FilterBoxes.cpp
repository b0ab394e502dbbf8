/*
 * Builds the filter boxes and handles the keys typed into them. A caller places the boxes, makes
 * one FilterBoxKeys and lets it watch each of them; from then on key presses pass through
 * eventFilter before the box sees them. AddItemOnce is what makes a box's list grow.
 */
#include "customers/FilterBoxes.h"

#include "books/WindowParts.h"
#include "core/dialogs/DialogLayout.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

QComboBox* PlaceDropDownBox(QWidget* parent, const QString& name, bool editable, int left, int top, int width)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(TwipsRect(left, top, width, 300));
    return box;
}

QComboBox* PlaceLabelledFilter(QWidget* parent, const LabelledFilter& place, int labelTop, int boxTop,
                               const QString& name, bool editable)
{
    PlaceLabel(parent, place.label, place.labelLeft, labelTop, place.labelWidth, 240);
    return PlaceDropDownBox(parent, name, editable, place.boxLeft, boxTop, place.boxWidth);
}

void AddItemOnce(QComboBox* box, const QString& text)
{
    if (!text.isEmpty() && box->findText(text, Qt::MatchFixedString) < 0)
        box->addItem(text);
}

// The filter function is called without a test and must be set; the typed one may be empty.
FilterBoxKeys::FilterBoxKeys(QObject* parent, std::function<void()> filter, std::function<void()> typed)
    : QObject(parent), filter_(std::move(filter)), typed_(std::move(typed))
{
}

void FilterBoxKeys::Watch(QComboBox* box)
{
    box->installEventFilter(this);
    // Only an editable box has a line edit, so make the box editable before it is watched.
    if (box->lineEdit())
        box->lineEdit()->installEventFilter(this);
}

bool FilterBoxKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* box = qobject_cast<QComboBox*>(watched);
    if (!box && watched->parent())
        box = qobject_cast<QComboBox*>(watched->parent()); // the box's line edit
    if (!box)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        filter_();
        return true; // the filter's Enter: it neither closes the window nor picks an item
    }
    // The key has not acted yet: typing b after a stores "a", and "ab" joins the list only at a
    // later key other than Enter.
    AddItemOnce(box, box->currentText());
    if (typed_)
        typed_();
    return false;
}

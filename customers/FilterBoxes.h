#pragma once
// The filter boxes of the customer and goods lists: drop-down boxes placed in
// twips whose lists keep the filters typed before, and the keys typed into
// them, which reach the box or its line edit, whichever holds the focus.
#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QEvent;
class QWidget;

// A drop-down box placed in twips, 300 high; typing into an editable one
// adds no item.
QComboBox* PlaceDropDownBox(QWidget* parent, const QString& name, bool editable, int left, int top, int width);

// A filter box with its label on its left, in twips.
struct LabelledFilter {
    const char* label;
    int labelLeft;
    int labelWidth;
    int boxLeft;
    int boxWidth;
};
// The label at `labelTop` (240 high), the box at `boxTop`.
QComboBox* PlaceLabelledFilter(QWidget* parent, const LabelledFilter& place, int labelTop, int boxTop,
                               const QString& name, bool editable);

// Adds `text` as the box's last item unless it is empty or the list already
// holds it (whole text, letter case of Latin letters ignored).
void AddItemOnce(QComboBox* box, const QString& text);

// Enter in a watched box is taken and runs `filter`; any other key first adds
// the box's text from before the key to its list, then runs `typed`, and then
// acts as usual.
class FilterBoxKeys : public QObject {
public:
    FilterBoxKeys(QObject* parent, std::function<void()> filter, std::function<void()> typed = {});
    void Watch(QComboBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> filter_;
    std::function<void()> typed_;
};

#pragma once
// The boxes that edit one column's settings: name, position, (type,) width,
// alignment, printing, decimals, copy-forward count and formula, each number
// box with its spin bar and bounds. The category and column manager shows
// them with the type list as its column editor (Frame2); the simple column
// settings dialog without it. Each box remembers the text it was loaded with
// (its Tag); a save writes only what differs from it.
#include "categories/ColumnStore.h"

#include <QScopedValueRollback>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QScrollBar;

class ColumnEditorBoxes : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 3400;
    ColumnEditorBoxes(QWidget* parent, bool withTypeList);
    int HeightTwips() const;

    // Text1(0) name, (1) width, (2) decimals, (3) copy, (4) formula, (5) position.
    QLineEdit* Text1(int index) const { return text1_.at(static_cast<std::size_t>(index)); }
    // Combo1(0) alignment, (1) type (nullptr without the type list), (2) printing.
    QComboBox* Combo1(int index) const { return combo1_.at(static_cast<std::size_t>(index)); }
    // HScroll1(0) width, (1) decimals, (2) copy, (3) position.
    QScrollBar* HScroll1(int index) const { return hscroll1_.at(static_cast<std::size_t>(index)); }

    // While one lives, the boxes' change steps do nothing: the windows hold
    // one while they fill the boxes, the rules while they write a bound back.
    class [[nodiscard]] QuietScope {
    public:
        explicit QuietScope(ColumnEditorBoxes& boxes) : quiet_(boxes.quiet_, true) {}

    private:
        QScopedValueRollback<bool> quiet_;
    };
    // A QuietScope lives (the windows' LoadingEditor and RewritingBox).
    bool Quiet() const { return quiet_; }
    // Whether a change is taken at all (the manager: a column is listed as current).
    std::function<bool()> acceptsChanges;
    // The highest position the position box allows.
    std::function<int()> positionLimit;
    // After a box's rule ran (index of Text1; the name box only when not empty).
    std::function<void(int)> boxChanged;
    // A pick in a drop-down list (index of Combo1), unless guarded.
    std::function<void(int)> listPicked;

    // Fills the boxes from the row in the order name, position, width,
    // decimals, copy, formula, then the lists; the position box and its spin
    // bar are off for a 序号 column.
    void Fill(const ColumnRow& row);
    // Each box's text becomes its Tag.
    void RememberLoadedTexts();
    // The boxes that differ from their Tags.
    ColumnEdit Changes() const;
    // A new column as the boxes describe it (the type as the list shows it).
    ColumnRow Described() const;
    // The name box's Tag (the stored name after a save).
    std::string LoadedName() const;
    void SetLoadedName(const std::string& name);

private:
    void BuildRows(bool withTypeList);
    void BoxChanged(int index);
    void Spin(int bar, int value);
    bool Differs(int tagIndex, const QString& now) const;

    std::array<QLineEdit*, 6> text1_{};
    std::array<QComboBox*, 3> combo1_{};
    std::array<QScrollBar*, 4> hscroll1_{};
    // Tags of Text1(0..5), then Combo1(0..2).
    std::array<QString, 9> tags_;
    int rows_ = 0;
    bool quiet_ = false;
};

// The whole number a box holds: the number its text begins with, rounded
// (halves to even); 0 when it begins with none.
int BoxNumber(const QString& text);

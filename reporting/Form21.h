#pragma once
// The statistics dialog "统计": the category, the grouping column (with the
// year, month or day of a date), the number column to sum and an optional
// condition. Each "显示统计" opens a new result window (Form24) with the
// choices of that click. One window, modeless over the main window; it and
// the result windows close with the book.
#include "reporting/StatisticQuery.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class Command;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTimer;
class Form24;

class Form21 : public QWidget {
    Q_OBJECT
public:
    // Shows the dialog over `owner` (the one already open is brought forward).
    static Form21* ShowStatistics(QWidget* owner);

    explicit Form21(QWidget* owner = nullptr);

    void StartUp();            // the first tick of Timer1
    void CategoryChosen();     // fills the column lists for the chosen category
    Form24* ShowStatistic();   // "显示统计": the new result window, or nullptr when refused
    // The choices as they stand now.
    StatisticChoices Choices() const;

    // 0 category, 1 grouping, 2 value, 3 condition, 4 relation.
    QComboBox* Combo1(int index) const { return combo1_[std::size_t(index)]; }
    QRadioButton* Option1(int index) const { return option1_[std::size_t(index)]; }
    QLineEdit* Text1() const { return text1_; }
    Command* Command1() const { return command1_; }
    QTimer* Timer1() const { return timer1_; }

private:
    void BuildControls();
    QComboBox* PlaceList(const char* name, int top);
    void SelectFirstTicked(QComboBox* list);
    void FillCategories();
    // When another computer deleted the chosen category since the lists were
    // filled: they are filled again with none chosen, the user is asked to
    // choose, and true is returned.
    bool ChosenCategoryGone();

    std::array<QComboBox*, 5> combo1_{};
    std::array<QRadioButton*, 3> option1_{};
    QLineEdit* text1_ = nullptr;
    Command* command1_ = nullptr;
    Command* help_ = nullptr;
    QTimer* timer1_ = nullptr;
    // The book the lists were filled from: a click after it closed or changed opens nothing.
    std::uint64_t bookGeneration_ = 0;
    std::string bookPath_;
};

using 统计 = Form21;

#pragma once
// The number and date range editors both filter windows carry: Frame2 with
// the number boxes Text1(0..1) and their spinners HScroll2(0..1), Frame3 with
// the date boxes Text2(0..1) and their spinners HScroll3(0..1). Keys and
// input-method text are judged as RangeBoxKeys says, spinners step and are
// put back to rest, the start never passes the end, a box selects its whole
// text when it gets the focus, and a click on a date box opens the date
// picker. Each frame's tag ("ok" while it is the active editor) says which
// range a condition reads.
#include "filters/RangeBoxKeys.h"
#include "grid/TypedKeys.h"

#include <QLineEdit>

#include <array>
#include <functional>
#include <string>

class QLabel;
class QScrollBar;
class QWidget;

// A range box: every typed or committed character goes to `typed`; a click
// (press and release on the box) to `clicked`.
class RangeTextBox : public QLineEdit {
public:
    explicit RangeTextBox(QWidget* parent);
    std::function<void(char32_t)> typed;
    std::function<void()> clicked;
    bool AllSelected() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The typing hook of TypedKeys.h: each character of a text to `typed`.
    TypedTextHook EachCharacter();
};

class RangeBoxes {
public:
    // The two frames are made hidden inside `parent`; the window places them.
    explicit RangeBoxes(QWidget* parent);
    RangeBoxes(const RangeBoxes&) = delete;
    RangeBoxes& operator=(const RangeBoxes&) = delete;

    QWidget* Frame2;
    QWidget* Frame3;
    std::array<RangeTextBox*, 2> Text1{};
    std::array<RangeTextBox*, 2> Text2{};
    std::array<QScrollBar*, 2> HScroll2{};
    std::array<QScrollBar*, 2> HScroll3{};
    std::array<QLabel*, 2> Label4{};
    std::array<QLabel*, 2> Label5{};

    // Which frame is shown and active: numbers, dates, or neither.
    void ShowNumbers();
    void ShowDates();
    void HideBoth();
    bool NumbersActive() const { return numbersTag_ == "ok"; }
    bool DatesActive() const { return datesTag_ == "ok"; }

    // The ranges' ends: numbers read by their leading number, dates as the
    // boxes hold them; the smaller or earlier first.
    RangeOperand NumberRange() const;
    RangeOperand DateRange() const;
    // Both date boxes read as dates.
    bool DatesValid() const;

    // Puts "low～high" of an operand into the shown range's boxes; an operand
    // without "～" leaves them. False when nothing was put.
    bool TakeOperand(const std::string& operand);

    // The number step by a spinner's value (as a moved bar does).
    void SpinNumber(int index, int delta);
    void SpinDate(int index, int delta);

private:
    void TypedIntoNumber(int index, char32_t character);
    void TypedIntoDate(int index, char32_t character);
    void Apply(RangeTextBox* box, const TypedCharacterOutcome& outcome);
    void PickDate(int index);
    void KeepNumbersInOrder(int moved);
    void KeepDatesInOrder(int moved);

    bool spinnerGuard_ = false;
    std::string numbersTag_;
    std::string datesTag_;
};

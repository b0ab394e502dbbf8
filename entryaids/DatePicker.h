#pragma once
// The date picker "日期输入" (InRQ): a small modal window with a month calendar
// whose days carry their lunar names, year and month bars, a link to today and,
// for a start text with a time of day, bars for the hour, minute and second.
// The rules live in DatePickerModel and MonthLayout; this window shows them.
#include "entryaids/DatePickerModel.h"

#include <QDialog>

#include <array>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class MonthGridView;

// Where the picker's top-left corner goes (twips): the wanted place, moved
// left and up so that the window ends inside the screen; a window that starts
// left of or above the screen is left there.
QPoint PickerPosition(QPointF wantedTwips, QSize windowTwips, QSize screenTwips);

class InRQ : public QDialog {
    Q_OBJECT
public:
    // Shows the picker modally with its top-left corner at (left, top), screen
    // twips, and returns the picked day "yyyy-mm-dd" (with " hh:mm:ss" when
    // the start text carries a time), today's link as today's "yyyy-mm-dd", or,
    // when the window is closed without a pick, the start text (today as
    // "yyyy-mm-dd" when the start text is no date). While a picker is open a
    // second call returns "" at once.
    static std::string InputRQ(float left, float top, std::string_view text);

    // The picker InputRQ is showing, or nullptr.
    static InRQ* Shown();

    const DatePickerModel& Model() const { return model_; }
    int HeightTwips() const { return model_.WindowHeightTwips(); }

    // Redraws the month grid for the year and month of the two bars.
    void Cll();

    // The window's controls, under their designer names.
    QLineEdit* Text1 = nullptr;          // year box
    QLabel* Label1 = nullptr;            // "年"
    QScrollBar* HScroll3 = nullptr;      // year bar 100 .. 9999
    QLabel* Label2 = nullptr;            // month name; a click opens the month menu
    QScrollBar* HScroll1 = nullptr;      // month bar 0 .. 13
    QLabel* Label3 = nullptr;            // weekday header
    MonthGridView* Picture1 = nullptr;   // month grid with the today link
    std::array<QScrollBar*, 3> HScroll2{}; // hour, minute, second
    std::array<QLabel*, 3> Label5{};     // their captions
    QMenu* ye = nullptr;                 // month menu "一月" .. "十二月"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    InRQ(std::string_view startText, QWidget* parent);

    void BuildControls();
    void BuildTimeBars();
    void BuildMonthMenu();
    void ShowYear();
    void ShowMonth();
    void YearBarChanged(int value);
    void MonthBarChanged(int value);
    void ApplyTypedYear(bool applied);

    DatePickerModel model_;
};

/*
 * Builds the two range editors and carries each user action through to the box texts. Typed and
 * input-method text is split into characters by RangeTextBox, judged by JudgeRangeBoxKey and
 * carried out by Apply. Spinner movements arrive through valueChanged, change the text, and send
 * the bar back to 0. The two tags hold which editor is active, and TakeOperand fills only that
 * one. The callbacks keep a pointer to the RangeBoxes object, so it must stay at its address while
 * they can run.
 */
#include "filters/RangeBoxes.h"

#include "books/WindowParts.h"
#include "core/DateText.h"
#include "core/MessageBoxes.h"
#include "core/Twips.h"
#include "core/ValText.h"
#include "core/dialogs/DialogLayout.h"
#include "entryaids/DatePicker.h"
#include "pages/PageFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

namespace {

constexpr int NumberBoxLength = 16;

QScrollBar* PlaceSpinner(QWidget* parent, int left, int top, int minimum, int maximum)
{
    // The bar rests at 0, so its value is also the distance moved: an arrow gives 1 or -1, a click
    // in the trough 10 or -10. The value is set before the caller connects valueChanged, so no
    // step runs during construction.
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setGeometry(TwipsRect(left, top, 540, 300));
    bar->setRange(minimum, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(0);
    return bar;
}

QWidget* PlaceFrame(QWidget* parent, int width, int height)
{
    auto* frame = new QWidget(parent);
    frame->setGeometry(TwipsRect(0, 0, width, height));
    frame->setAutoFillBackground(true);
    // Hidden explicitly, because Qt would otherwise show the child together with its parent.
    frame->hide();
    return frame;
}

} // namespace

RangeTextBox::RangeTextBox(QWidget* parent)
    : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

bool RangeTextBox::AllSelected() const
{
    // An empty box counts as wholly selected, so a step key in it steps from 0 or from today.
    return text().isEmpty() || selectedText().size() == text().size();
}

TypedTextHook RangeTextBox::EachCharacter()
{
    if (!typed)
        return {};
    return [this](const QString& text) {
        // Split by code point, so a character stored as two QChars reaches `typed` once. Each call
        // sees the text as the previous character left it.
        for (const char32_t c : text.toUcs4())
            typed(c);
    };
}

void RangeTextBox::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc stay the window's, for its buttons.
    const int key = event->key();
    const bool enterOrEscape = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (!enterOrEscape && SendTypedKey(*event, EachCharacter())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void RangeTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    // The base handler is passed as a callback because it is protected in QLineEdit and can only
    // be called from inside the class.
    if (!SendCommittedText(*event, [this](QInputMethodEvent* ending) { QLineEdit::inputMethodEvent(ending); },
                           EachCharacter()))
        QLineEdit::inputMethodEvent(event);
}

void RangeTextBox::focusInEvent(QFocusEvent* event)
{
    // The base handler runs first so that it cannot undo the selection. With everything selected,
    // a step key works at once and a typed character replaces the old text.
    QLineEdit::focusInEvent(event);
    selectAll();
}

void RangeTextBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A press that is dragged off the box and released outside is no click. The base class has
    // finished with the release before the picker opens.
    if (clicked && rect().contains(event->position().toPoint()))
        clicked();
}

RangeBoxes::RangeBoxes(QWidget* parent)
    // The number frame ends with its second row, as the date frame does, so
    // that in the detailed filter it stays clear of the editor's buttons.
    : Frame2(PlaceFrame(parent, 3150, 765))
    , Frame3(PlaceFrame(parent, 3225, 765))
{
    const char* numberCaptions[] = {"开始数：", "结束数："};
    const char* dateCaptions[] = {"开始日期：", "结束日期："};
    const char* numberStarts[] = {"0", "10"};
    for (int i = 0; i < 2; ++i) {
        // The rows start at 0 and 405 twips; the second ends at 405 + 300 = 705, inside the
        // frame's height of 765.
        const int top = i * 405;
        Label4[i] = PlaceLabel(Frame2, numberCaptions[i], 0, top + 45, 1000, 255);
        Text1[i] = new RangeTextBox(Frame2);
        Text1[i]->setGeometry(TwipsRect(1020, top, 1530, 300));
        Text1[i]->setMaxLength(NumberBoxLength);
        Text1[i]->setText(numberStarts[i]);
        Text1[i]->typed = [this, i](char32_t c) { TypedIntoNumber(i, c); };
        HScroll2[i] = PlaceSpinner(Frame2, 2580, top, -100, 100);
        // The frame is the connection's context object, so the connection ends when the frame is
        // destroyed.
        QObject::connect(HScroll2[i], &QScrollBar::valueChanged, Frame2, [this, i](int value) { SpinNumber(i, value); });

        Label5[i] = PlaceLabel(Frame3, dateCaptions[i], 0, top + 45, 1080, 255);
        Text2[i] = new RangeTextBox(Frame3);
        Text2[i]->setGeometry(TwipsRect(1095, top, 1530, 300));
        Text2[i]->setText(QString::fromStdString(DateText(Today())));
        Text2[i]->typed = [this, i](char32_t c) { TypedIntoDate(i, c); };
        Text2[i]->clicked = [this, i] { PickDate(i); };
        HScroll3[i] = PlaceSpinner(Frame3, 2655, top, -10, 10);
        QObject::connect(HScroll3[i], &QScrollBar::valueChanged, Frame3, [this, i](int value) { SpinDate(i, value); });
    }
}

void RangeBoxes::ShowNumbers()
{
    // The other editor's tag is cleared before this one is set, so both are never "ok" together.
    // The tags are kept apart from visibility because a child widget does not count as visible
    // until its window is shown.
    Frame3->hide();
    datesTag_.clear();
    Frame2->show();
    numbersTag_ = "ok";
}

void RangeBoxes::ShowDates()
{
    Frame2->hide();
    numbersTag_.clear();
    Frame3->show();
    datesTag_ = "ok";
}

void RangeBoxes::HideBoth()
{
    Frame2->hide();
    Frame3->hide();
    numbersTag_.clear();
    datesTag_.clear();
}

RangeOperand RangeBoxes::NumberRange() const
{
    return NumberRangeEnds(Text1[0]->text().toStdString(), Text1[1]->text().toStdString());
}

RangeOperand RangeBoxes::DateRange() const
{
    return DateRangeEnds(Text2[0]->text().toStdString(), Text2[1]->text().toStdString());
}

bool RangeBoxes::DatesValid() const
{
    // DateRange hands back unreadable texts as they are, so this is the check that tells whether
    // its ends are dates.
    return ReadsAsDate(Text2[0]->text().toStdString()) && ReadsAsDate(Text2[1]->text().toStdString());
}

bool RangeBoxes::TakeOperand(const std::string& operand)
{
    if (operand.find(FilterWords::RangeSeparator) == std::string::npos)
        return false;
    const RangeOperand range = SplitRangeOperand(operand);
    // With the numbers active, "5～20" puts 5 and 20 into Text1. With neither editor active nothing
    // is written. setText does not pass through `typed`, so the operand's characters are not
    // judged.
    std::array<RangeTextBox*, 2>* boxes = NumbersActive() ? &Text1 : DatesActive() ? &Text2 : nullptr;
    if (!boxes)
        return false;
    (*boxes)[0]->setText(QString::fromStdString(range.low));
    (*boxes)[1]->setText(QString::fromStdString(range.high));
    return true;
}

void RangeBoxes::Apply(RangeTextBox* box, const TypedCharacterOutcome& outcome)
{
    switch (outcome.kind) {
    case TypedCharacterOutcome::Kind::Type:
        // insert replaces the selection, or adds at the cursor when nothing is selected.
        box->insert(QString::fromUcs4(&outcome.character, 1));
        break;
    case TypedCharacterOutcome::Kind::Step:
        box->setText(QString::fromStdString(outcome.text));
        // Selected again so that the next step key steps once more instead of being typed.
        box->selectAll();
        break;
    case TypedCharacterOutcome::Kind::Refuse:
        ShowMessage(outcome.warning, ProgramTitle, MessageIcon::Warning);
        break;
    default:
        break;
    }
}

void RangeBoxes::TypedIntoNumber(int index, char32_t character)
{
    RangeTextBox* box = Text1[index];
    Apply(box, JudgeRangeBoxKey(RangeBoxKind::Number, box->text().toStdString(), box->AllSelected(), character, Today()));
}

void RangeBoxes::TypedIntoDate(int index, char32_t character)
{
    RangeTextBox* box = Text2[index];
    // A whole text that is no date becomes today's first, whatever the key.
    if (box->AllSelected() && !ReadsAsDate(box->text().toStdString())) {
        box->setText(QString::fromStdString(DateText(Today())));
        // setText drops the selection. Without this line AllSelected would be false below, and "+"
        // would be judged as a typed character instead of stepping from today.
        box->selectAll();
    }
    Apply(box, JudgeRangeBoxKey(RangeBoxKind::Date, box->text().toStdString(), box->AllSelected(), character, Today()));
}

void RangeBoxes::SpinNumber(int index, int delta)
{
    // Setting the bar back to 0 emits valueChanged again; the guard stops that inner call from
    // running a second step with a delta of 0.
    if (spinnerGuard_)
        return;
    Text1[index]->setText(QString::fromStdString(SpinNumberBox(Text1[index]->text().toStdString(), delta)));
    spinnerGuard_ = true;
    // Without the return to 0, a second arrow click would report 2 instead of 1.
    HScroll2[index]->setValue(0);
    spinnerGuard_ = false;
    KeepNumbersInOrder(index);
    Text1[index]->selectAll();
}

void RangeBoxes::SpinDate(int index, int delta)
{
    if (spinnerGuard_)
        return;
    Text2[index]->setText(QString::fromStdString(SpinDateBox(Text2[index]->text().toStdString(), delta, Today())));
    spinnerGuard_ = true;
    HScroll3[index]->setValue(0);
    spinnerGuard_ = false;
    KeepDatesInOrder(index);
    Text2[index]->selectAll();
}

void RangeBoxes::KeepNumbersInOrder(int moved)
{
    // The box just moved wins and the other takes its text. With 10 in both boxes, spinning the
    // start up to 11 makes the end 11 too; equal values are left alone.
    if (CellNumber(Text1[1]->text().toStdString()) < CellNumber(Text1[0]->text().toStdString()))
        Text1[1 - moved]->setText(Text1[moved]->text());
}

void RangeBoxes::KeepDatesInOrder(int moved)
{
    // Compared as texts, character by character, as the boxes are written.
    if (Text2[0]->text().toStdString() > Text2[1]->text().toStdString())
        Text2[1 - moved]->setText(Text2[moved]->text());
}

void RangeBoxes::PickDate(int index)
{
    RangeTextBox* box = Text2[index];
    const QPoint at = box->mapToGlobal(QPoint(0, 0));
    // The box's top left corner is passed in screen twips, converted from pixels, along with its
    // present text. An empty answer leaves the box as it was.
    const std::string picked = InRQ::InputRQ(static_cast<float>(at.x() * TwipsPerPixel),
                                             static_cast<float>(at.y() * TwipsPerPixel), box->text().toStdString());
    if (!picked.empty())
        box->setText(QString::fromStdString(picked));
}

/*
 * Runs the print window: the option controls become a PageSetup, the current print target a sheet
 * layout, and both together a table of pages that preview, printer and bitmap files draw from. The
 * order is fixed: 显示 fills layout_, 测页行 cuts table_ from it, and 预览 or 打印页 draws one page of that
 * table. The constructor only builds and connects; Timerok's tick loads the stored options and
 * makes the first pass. SettingsLoading keeps changes made while loading apart from the user's,
 * and paginatedSetup_ with paginatedLayout_ tells whether table_ still fits the options.
 */
#include "reporting/Form18.h"

#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/BusyPointer.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/SettingsFile.h"
#include "core/dialogs/HelpFile.h"
#include "core/dialogs/MessageHook.h"
#include "core/dialogs/OpenSaveDialogs.h"
#include "core/Twips.h"
#include "pages/PageState.h"
#include "reporting/BitmapFile.h"
#include "reporting/PaperSizeName.h"
#include "reporting/PrintLayoutSettings.h"
#include "reporting/PrintNames.h"
#include "reporting/PrintOutput.h"
#include "reporting/PrintPreviewWidgets.h"
#include "reporting/PrintTarget.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <exception>

namespace {

// Folded, Frame2 ends at 42 (1 + 41), above the preview that starts at 47; unfolded it reaches 351
// and lies over the preview, which is why BuildOptions raises it.
constexpr int FoldedHeight = 41;
constexpr int UnfoldedHeight = 350;
constexpr const char* Folded = "∨";
constexpr const char* Unfolded = "∧";
constexpr const char* PrintedText = "    已将所有资料送往打印机，\r\n请查看打印输出。";
constexpr const char* SavedText = "    已将所有资料保存在磁盘中，\r\n\r\n请查看你所选的文件夹";
// The page chooser's place in the bottom strip: its left end as designed
// (it moves right only when the page label needs the room), the gap it keeps
// from the label, its right end and the least width it is given.
constexpr int PageChooserLeft = 316;
constexpr int PageChooserGap = 4;
constexpr int PageChooserRight = 436;
constexpr int PageChooserLeastWidth = 60;

// One flag for the whole process, shared by every Form18. Closing does not clear it, so after one
// change each window closed later in the same run stores its options too.
bool& ChangedInThisRun()
{
    static bool changed = false;
    return changed;
}

PageHeaderSource& HeaderSource()
{
    static PageHeaderSource source;
    return source;
}

// A label as wide as its text's glyphs: the last one may reach a pixel past
// its advance.
void FitLabel(QLabel* label)
{
    label->adjustSize();
    label->resize(label->width() + 1, label->height());
}

QLabel* MakeLabel(QWidget* parent, const std::string& text, int left, int top, bool bold = false)
{
    auto* label = new QLabel(Q(text), parent);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->move(left, top);
    FitLabel(label);
    return label;
}

QScrollBar* MakeBar(QWidget* parent, Qt::Orientation orientation, QRect place, int minimum, int maximum, int value,
                    int largeStep = 1)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setGeometry(place);
    // The range goes in before the value: a new QScrollBar runs from 0 to 99, and a value of 100,
    // as HScroll4 starts with, would be cut to 99.
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setPageStep(largeStep);
    return bar;
}

Command* MakeButton(QWidget* parent, const std::string& caption, QRect place, std::function<void()> onClick)
{
    return PlaceButton(parent, caption, place.x() * TwipsPerPixel, place.y() * TwipsPerPixel,
                       place.width() * TwipsPerPixel, place.height() * TwipsPerPixel, std::move(onClick));
}

// "1.25", "1.5", "2": a number as a decimal without trailing zeros.
std::string DecimalText(double value) { return QString::number(value, 'g', 6).toStdString(); }

void SetLabel(QLabel* label, const std::string& text)
{
    label->setText(Q(text));
    FitLabel(label);
}

std::string PageLabelText(int page, int pages) { return "页：" + std::to_string(page) + "/" + std::to_string(pages); }

std::string TodayText() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

int Clamped(const QScrollBar* bar, int value) { return std::clamp(value, bar->minimum(), bar->maximum()); }

// Whether pages cut for one setup and sheet break where they would for the
// other: everything but the footer text and the view (fit or 1:1) counts.
bool CutAlike(const PageSetup& a, const PreviewLayout& sheetA, const PageSetup& b, const PreviewLayout& sheetB)
{
    // Comparing doubles with == works because scale and line spacing come from whole bar positions
    // by the same division, so equal positions give equal values. A new option that moves page
    // breaks must be added here, or changing it would leave the old cut in use.
    return a.scale == b.scale && a.lineSpacing == b.lineSpacing && a.offsetLeft == b.offsetLeft
        && a.offsetTop == b.offsetTop && a.linesLeftFree == b.linesLeftFree && a.firstSerial == b.firstSerial
        && a.lastSerial == b.lastSerial && a.printable == b.printable && sheetA.ratio == sheetB.ratio
        && sheetA.sheet == sheetB.sheet;
}

} // namespace

void SetPageHeaderSource(PageHeaderSource source) { HeaderSource() = std::move(source); }

bool Form18::SettingsChanged() { return ChangedInThisRun(); }
void Form18::ResetSettingsChanged() { ChangedInThisRun() = false; }

Form18::Form18(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("澄岚电脑记簿打印"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    resize(501, 502);
    // The three builders come first because Connect uses their controls. The starting values they
    // set reach no handler, so they neither mark a change nor start a preview.
    BuildPreview();
    BuildOptions();
    BuildBottomStrip();
    Connect();

    hook_ = new MessageHook(this);
    hook_->被拦截ID(this);
    hook_->限制窗口大小(0, 0, 460, 350);
    hook_->开始拦截消息();

    // The range bars' handler writes the range label.
    const int entries = std::max(EntryCount(), 1);
    for (QScrollBar* bar : HScroll7)
        bar->setRange(1, entries);
    HScroll7[0]->setValue(1);
    HScroll7[1]->setValue(entries);
    // Called by hand because a bar emits valueChanged only when its value really changes: with one
    // entry or none both bars stay at 1, and the label would keep its designed "1-100".
    RangeMoved(1);

    Timerok = FirstTick(this, 100, [this] { TimerokTick(); });
}

Form18::~Form18() = default;

void Form18::BuildPreview()
{
    Picture2 = new PreviewArea(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(5, 47, 491, 422);
    Picture1 = new PagePicture(Picture2);
    Picture1->hide();
    Option2[0] = new QRadioButton(QStringLiteral("显示全部"), this);
    Option2[0]->move(302, 5);
    Option2[0]->setChecked(true);
    Option2[1] = new QRadioButton(QStringLiteral("1:1 显示"), this);
    Option2[1]->move(303, 23);
    for (QRadioButton* option : Option2) {
        option->adjustSize();
        option->resize(option->width(), 18);
    }
    帮助按钮 = MakeButton(this, "帮助", QRect(388, 13, 59, 22), [] { ShowHelp("dy"); });
    帮助按钮->setToolTip(Q(HelpTip));
}

void Form18::BuildOptions()
{
    Frame2 = new CaptionFrame(QStringLiteral("选项"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(5, 1, 285, FoldedHeight);
    Label1[0] = MakeLabel(Frame2, "打印机：", 4, 16, true);
    Combo1 = new QComboBox(Frame2);
    Combo1->setGeometry(52, 14, 202, 20);
    Command5 = MakeButton(Frame2, Folded, QRect(257, 14, 21, 21), [this] { FoldClicked(); });
    Label1[2] = MakeLabel(Frame2, "打印端口：", 4, 43);
    Label3[0] = MakeLabel(Frame2, "纸张：", 4, 60);
    Label1[8] = MakeLabel(Frame2, "打印范围(序号)：1-100", 8, 84);
    HScroll7[0] = MakeBar(Frame2, Qt::Horizontal, QRect(24, 100, 241, 17), 1, 1, 1);
    HScroll7[1] = MakeBar(Frame2, Qt::Horizontal, QRect(24, 122, 241, 17), 1, 1, 1);
    Label1[4] = MakeLabel(Frame2, "打印比例：1", 8, 149);
    // The value labels run up to "打印比例：1.25" and "左右偏向：200mm": their bars stand clear of them.
    HScroll4 = MakeBar(Frame2, Qt::Horizontal, QRect(100, 147, 81, 17), 50, 200, 100);
    auto* orientationBox = new QWidget(Frame2);
    orientationBox->setGeometry(192, 149, 90, 44);
    Option1[0] = new QRadioButton(QStringLiteral("纸张纵向"), orientationBox);
    Option1[0]->move(0, 0);
    Option1[1] = new QRadioButton(QStringLiteral("纸张横向"), orientationBox);
    Option1[1]->move(0, 22);
    for (QRadioButton* option : Option1)
        option->adjustSize();
    Label3[2] = MakeLabel(Frame2, "左右偏向：5mm", 8, 173);
    HScroll2 = MakeBar(Frame2, Qt::Horizontal, QRect(109, 169, 72, 17), 0, 200, 5);
    Label3[1] = MakeLabel(Frame2, "上下偏向：5mm", 5, 201);
    VScroll2 = MakeBar(Frame2, Qt::Vertical, QRect(106, 190, 31, 33), 0, 200, 5);
    Label1[1] = MakeLabel(Frame2, "打印份数：1", 8, 232);
    HScroll1 = MakeBar(Frame2, Qt::Horizontal, QRect(144, 214, 77, 19), 1, 100, 100, 10);
    Label1[5] = MakeLabel(Frame2, "行    距：1.5", 8, 254);
    HScroll5 = MakeBar(Frame2, Qt::Horizontal, QRect(104, 252, 77, 19), 10, 50, 15, 10);
    Label1[6] = MakeLabel(Frame2, "行数减少：0", 8, 278);
    HScroll6 = MakeBar(Frame2, Qt::Horizontal, QRect(102, 278, 77, 19), 0, 20, 0);
    Label1[3] = MakeLabel(Frame2, "附加信息：", 8, 302);
    Text1 = new QLineEdit(Frame2);
    Text1->setGeometry(6, 318, 261, 19);
    Text1->setText(Q(DefaultFooterText));
    Frame2->raise();
}

void Form18::BuildBottomStrip()
{
    Frame3 = new QWidget(this);
    Frame3->setGeometry(5, 476, 483, 30);
    Command1 = MakeButton(Frame3, "打印全部", QRect(0, 0, 60, 22), [this] { PrintAll(); });
    Command3 = MakeButton(Frame3, "打印当前页", QRect(64, 0, 70, 22), [this] { PrintCurrentPage(); });
    Command3->setToolTip(QStringLiteral("打印当前预览所显示一样的页"));
    Command4 = MakeButton(Frame3, "打印到文件", QRect(138, 0, 65, 22), [this] { PrintToFiles(); });
    Command4->setToolTip(QStringLiteral("将每个页面以BMP格式保存在磁盘中"));
    Command2 = MakeButton(Frame3, "关闭", QRect(207, 0, 48, 22), [this] { close(); });
    Label1[7] = MakeLabel(Frame3, "页：", 263, 5);
    HScroll3 = MakeBar(Frame3, Qt::Horizontal, QRect(316, 2, 120, 17), 1, 1, 1);
}

void Form18::Connect()
{
    // Bar positions are whole numbers, so the scale is held in hundredths (125 gives 1.25) and the
    // line spacing below in tenths (15 gives 1.5).
    connect(HScroll4, &QScrollBar::valueChanged, this, [this](int value) {
        PrintScale = value / 100.0;
        SetLabel(Label1[4], "打印比例：" + DecimalText(PrintScale));
        MarkChanged();
    });
    connect(HScroll5, &QScrollBar::valueChanged, this, [this](int value) {
        LineSpacing = value / 10.0;
        SetLabel(Label1[5], "行    距：" + DecimalText(LineSpacing));
        MarkChanged();
    });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this](int value) {
        SetLabel(Label3[2], "左右偏向：" + std::to_string(value) + "mm");
        MarkChanged();
    });
    connect(VScroll2, &QScrollBar::valueChanged, this, [this](int value) {
        SetLabel(Label3[1], "上下偏向：" + std::to_string(value) + "mm");
        MarkChanged();
    });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        SetLabel(Label1[1], "打印份数：" + std::to_string(value));
        MarkChanged();
    });
    connect(HScroll6, &QScrollBar::valueChanged, this, [this](int value) {
        SetLabel(Label1[6], "行数减少：" + std::to_string(value));
        MarkChanged();
    });
    connect(Text1, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    for (int i = 0; i < 2; ++i) {
        // setChecked does not emit clicked, so code that checks one of these buttons has to call
        // OrientationClicked or ViewClicked itself.
        connect(Option1[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { OrientationClicked(i); });
        connect(Option2[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this] { ViewClicked(); });
        connect(HScroll7[static_cast<std::size_t>(i)], &QScrollBar::valueChanged, this, [this, i] { RangeMoved(i); });
    }
    connect(HScroll3, &QScrollBar::valueChanged, this, [this](int value) {
        ShowPageNumber();
        if (!SettingsLoading)
            预览(value);
    });
    connect(Combo1, &QComboBox::activated, this, [this] { PrinterChosen(); });
}

void Form18::MarkChanged()
{
    if (!SettingsLoading)
        ChangedInThisRun() = true;
}

void Form18::TimerokTick()
{
    Timerok->stop();
    SetTopmost(this, AlwaysOnTop);
    SettingsLoading = true;
    // These match the designed bar positions 15 and 100. A stored value equal to them moves no bar
    // and fires no handler, so the variables need their values beforehand.
    LineSpacing = 1.5;
    PrintScale = 1;
    ApplyStoredSettings();
    const std::vector<std::string> names = PrintTargetNames();
    const std::string current = CurrentPrintTarget().DeviceName();
    int chosen = 0;
    {
        const QSignalBlocker blocker(Combo1);
        Combo1->clear();
        for (std::size_t i = 0; i < names.size(); ++i) {
            Combo1->addItem(Q(names[i]));
            if (names[i] == current)
                chosen = static_cast<int>(i);
        }
        Combo1->setCurrentIndex(chosen);
    }
    // Called directly because activated is emitted only for a user's choice. 显示, reached inside
    // it, already ends the loading state, so controls whose setting must not count as a change
    // have to be set before that point.
    PrinterChosen();
    SettingsLoading = false;
}

void Form18::ApplyStoredSettings()
{
    const StoredPrintSettings stored = ReadPrintSettings(SettingsFilePath());
    if (stored.footer)
        Text1->setText(Q(*stored.footer));
    // Values beyond a bar's range stop at its end.
    if (stored.scale)
        HScroll4->setValue(Clamped(HScroll4, *stored.scale));
    if (stored.offsetLeft)
        HScroll2->setValue(Clamped(HScroll2, *stored.offsetLeft));
    if (stored.offsetTop)
        VScroll2->setValue(Clamped(VScroll2, *stored.offsetTop));
    if (stored.copies)
        HScroll1->setValue(Clamped(HScroll1, *stored.copies));
    // The two flags are tested in turn, so if both are stored, landscape is applied last and
    // stands.
    if (stored.portrait) {
        Option1[0]->setChecked(true);
        OrientationClicked(0);
    }
    if (stored.landscape) {
        Option1[1]->setChecked(true);
        OrientationClicked(1);
    }
    if (stored.lineSpacing)
        HScroll5->setValue(Clamped(HScroll5, *stored.lineSpacing));
    HScroll6->setValue(Clamped(HScroll6, stored.linesLeftFree));
}

void Form18::PrinterChosen()
{
    // If no target can be made for the chosen name, the current one stays in use and the rest of
    // the method describes that one.
    if (std::unique_ptr<PrintTarget> target = MakePrintTarget(S(Combo1->currentText())))
        SetCurrentPrintTarget(std::move(target));
    PrintTarget& target = CurrentPrintTarget();
    const int orientation = target.Orientation() == 1 ? 0 : 1;
    if (!Option1[static_cast<std::size_t>(orientation)]->isChecked()) {
        Option1[static_cast<std::size_t>(orientation)]->setChecked(true);
        OrientationClicked(orientation);
    }
    const int copies = target.Copies();
    if (copies > 0 && copies <= HScroll1->maximum())
        HScroll1->setValue(copies);
    SetLabel(Label1[2], "打印端口：" + target.Port());
    // The order matters: 测页行 needs the sheet that 显示 lays out, and 预览 needs the pages cut by 测页行,
    // which also leaves the chooser on the last page.
    显示();
    测页行();
    预览(HScroll3->value());
}

void Form18::OrientationClicked(int index)
{
    // The target counts orientations from 1: button 0 gives 1, button 1 gives 2. During loading
    // only the target is told, and PrinterChosen lays the sheet out later. Otherwise the sheet
    // changes at once, while the pages wait for the next preview or print to be cut anew.
    CurrentPrintTarget().SetOrientation(index + 1);
    if (SettingsLoading)
        return;
    显示();
    ChangedInThisRun() = true;
}

void Form18::ViewClicked()
{
    if (SettingsLoading)
        return;
    显示();
    预览(HScroll3->value());
}

void Form18::RangeMoved(int index)
{
    QScrollBar* first = HScroll7[0];
    QScrollBar* last = HScroll7[1];
    // The bar being moved wins and pushes the other along: with 10～20, dragging the last to 5
    // gives 5～5. setValue re-enters this method for the other bar, where both are already equal,
    // so it goes no further.
    if (index == 1 && last->value() < first->value())
        first->setValue(last->value());
    if (index == 0 && last->value() < first->value())
        last->setValue(first->value());
    SetLabel(Label1[8], "打印范围(序号)：" + std::to_string(first->value()) + "～" + std::to_string(last->value()));
}

void Form18::FoldClicked()
{
    if (Command5->Caption() == Folded) {
        Command5->SetCaption(Unfolded);
        Frame2->resize(Frame2->width(), UnfoldedHeight);
        return;
    }
    Command5->SetCaption(Folded);
    Frame2->resize(Frame2->width(), FoldedHeight);
    测页行();
    预览(HScroll3->value());
}

// Recomputes the sheet from the target's metrics, the chosen view and the size of Picture2; it
// neither cuts nor draws pages. With a reduction of 1 Picture1 itself is visible; otherwise it is
// hidden and merely holds the drawn page that Picture2 shows reduced.
void Form18::显示()
{
    layout_ = LayOutSheet(CurrentPrintTarget().Metrics(), Option2[0]->isChecked(), Picture2->size());
    Picture1->resize(layout_.sheet);
    Picture1->move(layout_.sheetPlace);
    Picture1->SetPrintableFrame(layout_.printable);
    Picture1->setVisible(layout_.reduction == 1);
    if (layout_.reduction == 1)
        Picture2->ClearReduced();
    const PrintTargetMetrics metrics = CurrentPrintTarget().Metrics();
    SetLabel(Label3[0], "纸张：" + PaperSizeName(metrics.paperSizeCode, metrics.paperTwips));
    SettingsLoading = false;
}

PageSetup Form18::Setup() const
{
    PageSetup setup;
    setup.scale = PrintScale;
    setup.lineSpacing = LineSpacing;
    setup.offsetLeft = HScroll2->value();
    setup.offsetTop = VScroll2->value();
    setup.linesLeftFree = HScroll6->value();
    setup.firstSerial = HScroll7[0]->value();
    // The bars do not go below 1, so on a page without entries the upper bar says 1 and
    // EntryCount() brings lastSerial to 0, below firstSerial: an empty range.
    setup.lastSerial = std::min(HScroll7[1]->value(), EntryCount());
    setup.footer = S(Text1->text());
    setup.printable = layout_.printable;
    return setup;
}

void Form18::测页行()
{
    BusyPointer busy;
    // Recorded before the cut is tried, so a failed one counts as done for these options: table_
    // keeps its former pages, and the next 预览 does not run into the same error message again.
    paginated_ = true;
    paginatedSetup_ = Setup();
    paginatedLayout_ = layout_;
    try {
        table_ = PaginatePrint(Setup(), layout_, PageEntries, ColumnAttributes, names_ ? *names_ : BookNames());
    } catch (const std::exception& error) {
        ShowMessage({std::string("打印帐目时发生出错\r\n\r\n错误原因：\r\n\r\n") + error.what(), "错误信息",
                     MessageIcon::Error});
    }
    // Blocked because valueChanged would call 预览 from here; callers draw the page themselves. With
    // an empty table the chooser still stands at 1 of 1.
    const QSignalBlocker blocker(HScroll3);
    HScroll3->setMaximum(std::max(table_.PageCount(), 1));
    HScroll3->setValue(table_.PageCount());
    ShowPageNumber();
}

// The page label is as wide as the widest text of the present page count
// (the last page's), so every page's number shows whole and the chooser does
// not move while it is dragged; the chooser starts clear of the label and
// keeps its right end.
void Form18::ShowPageNumber()
{
    QLabel* label = Label1[7];
    const int pages = HScroll3->maximum();
    SetLabel(label, PageLabelText(pages, pages));
    label->setText(Q(PageLabelText(HScroll3->value(), pages)));
    // right() is the last pixel inside the label, hence the + 1. For a label at 263 and 70 wide
    // the chooser starts at 337 and is 99 wide; for one 120 wide it starts at 387, and its right
    // end moves from 436 to 447 to keep 60 pixels.
    const int left = std::max(PageChooserLeft, label->geometry().right() + 1 + PageChooserGap);
    const int right = std::max(PageChooserRight, left + PageChooserLeastWidth);
    HScroll3->setGeometry(left, HScroll3->y(), right - left, HScroll3->height());
}

// The options panel applies its changes when it is folded; a page drawn or
// printed while it is still open (or after a change of orientation) would
// otherwise follow the old cut: a landscape sheet with pages cut for
// portrait, or the whole page when a range was set. So the pages are cut
// anew first whenever the options moved since the last cut; the page chosen
// stays chosen as far as the new cut has it. True when they were cut anew.
bool Form18::RepaginateIfOptionsMoved()
{
    if (paginated_ && CutAlike(paginatedSetup_, paginatedLayout_, Setup(), layout_))
        return false;
    const int chosen = HScroll3->value();
    测页行();
    // 测页行 went to the last page; the earlier choice is put back without a signal, since 预览 calls
    // this method and would be entered again. With page 7 chosen and 4 pages now, page 4 is taken.
    const QSignalBlocker blocker(HScroll3);
    HScroll3->setValue(std::clamp(chosen, 1, HScroll3->maximum()));
    ShowPageNumber();
    return true;
}

void Form18::预览(int page)
{
    if (RepaginateIfOptionsMoved())
        page = HScroll3->value();
    BusyPointer busy;
    Picture2->ClearReduced();
    const PageHeaderContent header = HeaderSource() ? HeaderSource()() : PageHeaderContent{};
    const PageSetup setup = Setup();
    const PrintDocument document{setup, table_, header, PageEntries, ColumnAttributes, TodayText()};
    Picture1->SetPage(DrawPagePicture(document, page, layout_, names_ ? *names_ : BookNames()));
    ShowReducedPage();
}

void Form18::ShowReducedPage()
{
    if (layout_.reduction == 1)
        return;
    const QSizeF size = layout_.reducedSheet;
    // Centred in the area: a sheet 291 wide in 491 leaves 100 on each side. The picture comes from
    // Picture1, so a page has to be drawn there first.
    const QRectF sheet(QPointF((Picture2->width() - size.width()) / 2, (Picture2->height() - size.height()) / 2), size);
    Picture2->ShowReduced(Picture1->Page(), sheet, layout_.reducedPrintable);
}

bool Form18::打印页(int page)
{
    BusyPointer busy;
    const PageHeaderContent header = HeaderSource() ? HeaderSource()() : PageHeaderContent{};
    const PageSetup setup = Setup();
    const PrintDocument document{setup, table_, header, PageEntries, ColumnAttributes, TodayText()};
    return PrintPageOn(CurrentPrintTarget(), document, page, layout_, names_ ? *names_ : BookNames());
}

bool Form18::PrintPages(int first, int last)
{
    if (!CurrentPrintTarget().BeginPrinting(this))
        return false;
    // The pages that could not be printed are each reported on their way.
    int failed = 0;
    // A failed page does not stop the job, and the result is true once printing began, whatever
    // the number of failures.
    for (int page = first; page <= last; ++page)
        if (!打印页(page))
            ++failed;
    if (failed == 0)
        ShowMessage(PrintedText);
    else
        ShowMessage("    有 " + std::to_string(failed) + " 页没有送往打印机，\r\n其余的页已送往打印机。");
    return true;
}

void Form18::PrintAll()
{
    // The cut comes before maximum() is read, or the loop would run to the old page count; 预览 then
    // brings the shown page in line with what is printed.
    if (RepaginateIfOptionsMoved())
        预览(HScroll3->value());
    PrintPages(1, HScroll3->maximum());
}

void Form18::PrintCurrentPage()
{
    if (RepaginateIfOptionsMoved())
        预览(HScroll3->value());
    PrintPages(HScroll3->value(), HScroll3->value());
}

void Form18::PrintToFiles()
{
    std::string name;
    if (!ShowSaveDialog(this, FileDialogFlag::SaveWithOverwritePrompt, "请输入一个字即可", name))
        return;
    RepaginateIfOptionsMoved();
    if (!Option2[1]->isChecked()) {
        Option2[1]->setChecked(true);
        ViewClicked();
    }
    // Each page is drawn into Picture1 and saved from there. The first failure is reported and
    // ends the run; files of earlier pages stay on the disk.
    for (int page = 1; page <= HScroll3->maximum(); ++page) {
        预览(page);
        std::string error;
        if (!SaveBitmapFile(Picture1->Page(), PageBitmapFile(name, page), error)) {
            出错报告::报告({"480", "Form18", "打印到文件"}, error);
            return;
        }
    }
    ShowMessage(SavedText);
}

void Form18::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Timerok is null while the constructor runs and active until its tick; before that there is
    // no layout to adapt.
    if (!Timerok || Timerok->isActive())
        return;
    // The margins match the designed places: a window of 501 by 502 gives 491 by 422. The page
    // already drawn is only fitted to the new area, not cut or drawn again.
    Picture2->setGeometry(5, 47, width() - 10, height() - 80);
    Frame3->move(Frame3->x(), height() - 28);
    显示();
    ShowReducedPage();
}

void Form18::closeEvent(QCloseEvent* event)
{
    Closing();
    QDialog::closeEvent(event);
}

// Esc reaches done without a close event, while a close event can lead here as well; closed_ lets
// Closing do its work once in either case.
void Form18::done(int result)
{
    Closing();
    QDialog::done(result);
}

void Form18::Closing()
{
    if (closed_)
        return;
    closed_ = true;
    hook_->停止拦截消息();
    if (ChangedInThisRun()) {
        // Bar positions are stored, not the values derived from them (125 for a scale of 1.25),
        // since ApplyStoredSettings puts them straight back on the bars.
        PrintSettingsValues values;
        values.footer = S(Text1->text());
        values.scale = HScroll4->value();
        values.offsetLeft = HScroll2->value();
        values.offsetTop = VScroll2->value();
        values.copies = HScroll1->value();
        values.portrait = Option1[0]->isChecked();
        values.landscape = Option1[1]->isChecked();
        values.lineSpacing = HScroll5->value();
        values.linesLeftFree = HScroll6->value();
        WritePrintSettings(SettingsFilePath(), values);
    }
}

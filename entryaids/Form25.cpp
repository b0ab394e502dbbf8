/*
 * Shows the batch-fill dialog for one column and carries the fill out. The constructor only lays
 * out the controls and starts a timer; SetUp, run from that timer, reads the column tag, names the
 * column in the label and may replace the start value. A click on 填写 runs Fill, which passes a row
 * of checks, turns the box texts into a plan or a refusal, and then runs the plan. An early return
 * leaves the window open for another try, except when the category has gone, which closes it.
 */
#include "entryaids/Form25.h"

#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/BusyPointer.h"
#include "core/DateText.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/ValText.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "entryaids/BatchFill.h"
#include "mainwindow/EntryCommandSupport.h"
#include "mainwindow/Form1.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/EntryLock.h"
#include "pages/PageState.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace {

// QLineEdit cuts longer text set from code as well as typed text, so the date SetUp writes into
// the first box must fit too.
constexpr int kBoxLength = 20;

} // namespace

Form25::Form25(Form1& owner, std::function<std::string()> columnTag)
    : QDialog(&owner), owner_(owner), columnTag_(std::move(columnTag))
{
    setWindowTitle("批量填写");
    MakeFixedDialog(*this, 3600, 3225);
    Label2 = PlaceLabel(this, "栏目：", 120, 120, 3360, 255);
    // Row order fixes the meaning of the Text1 indexes: Fill passes them on by position, and a
    // refusal's focusBox indexes the same array. The table needs a row for each element of Text1.
    const struct {
        const char* label;
        const char* text;
        int top;
    } boxes[] = {{"开始：", "1", 480}, {"增量：", "1", 870}, {"前端：", "", 1620}, {"后端：", "", 2010}};
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        PlaceLabel(this, boxes[i].label, 120, boxes[i].top + 30, 660, 255);
        Text1[i] = PlaceBox(this, 780, boxes[i].top, 2700, 300);
        Text1[i]->setMaxLength(kBoxLength);
        Text1[i]->setText(QString::fromUtf8(boxes[i].text));
    }
    PlaceLabel(this, "如果栏目类型是“文本”", 120, 1290, 3360, 255);
    Check1 = new QCheckBox(QStringLiteral("跳过注消的帐目"), this);
    Check1->setGeometry(TwipsRect(120, 2400, 2400, 255));
    Check1->setChecked(true);
    HelpButton = PlaceButton(this, "帮助", 1320, 2760, 885, 345, [] { ShowHelp("pltx"); });
    HelpButton->setToolTip(HelpTip);
    Command1 = PlaceButton(this, "填写", 2400, 2760, 1080, 345, [this] { Fill(); });
    Timerok = FirstTick(this, 100, [this] { SetUp(); });
}

void Form25::SetUp()
{
    // Stopped before the column check, so the early return cannot leave the timer running; another
    // tick would put today's date over a start value already typed.
    Timerok->stop();
    SetTopmost(this, AlwaysOnTop);
    const int column = static_cast<int>(Val(columnTag_()));
    // Column numbers run from 1 to ColumnCount() inclusive and index ColumnAttributes directly.
    // Outside that range the label keeps its bare "栏目：" and columnName_ stays empty.
    if (column < 1 || column > ColumnCount())
        return;
    const ColumnRecord& attributes = ColumnAttributes[static_cast<std::size_t>(column)];
    if (attributes.类型 == ColumnType::日期)
        Text1[0]->setText(QString::fromStdString(DateText(Today())));
    columnName_ = attributes.栏目名;
    Label2->setText(QString::fromStdString("栏目：" + attributes.栏目名));
}

void Form25::Fill()
{
    if (!category_.Holds()) {
        close();
        return;
    }
    if (!owner_.AllowModificationChecked()) {
        ShowAllowModificationRefusal();
        return;
    }
    // The open cell first: a refused commit stops the fill with the typed
    // text in view, before it writes over a page read again.
    if (!OpenCellCommitted())
        return;
    BatchFillInput input{columnTag_(),
                         columnName_,
                         Text1[0]->text().toStdString(),
                         Text1[1]->text().toStdString(),
                         Text1[2]->text().toStdString(),
                         Text1[3]->text().toStdString(),
                         Check1->isChecked()};
    // Declared outside the inner scope because the messages and redraw below still read them after
    // BusyPointer has ended.
    std::optional<BatchFillPlan> plan;
    bool done = false;
    {
        BusyPointer busy;
        // Lets pending repaints through while clicks and keys stay queued, so a second click on 填写
        // cannot enter Fill again from here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        try {
            auto planned = PlanBatchFill(input);
            if (auto* refusal = std::get_if<BatchFillRefusal>(&planned)) {
                ShowWarning(refusal->text, refusal->title);
                // A negative focusBox means that no box is to blame, so the focus stays where it
                // is.
                if (refusal->focusBox >= 0)
                    Text1[static_cast<std::size_t>(refusal->focusBox)]->setFocus();
                return;
            }
            plan = std::get<BatchFillPlan>(std::move(planned));
        } catch (const std::exception& error) {
            出错报告::报告(ErrorContext{"480", "Form25.Command1_Click", "批量填写"}, error.what());
            return;
        }
        done = RunBatchFill(*plan);
    }
    if (!done)
        return; // reported; nothing changed, the window stays for another try
    // An empty plan has changed no entry, so a hint gives the reason and the redraw is skipped;
    // the window closes in both cases.
    if (plan->values.empty()) {
        ShowHint(plan->protectedMet ? "帐目被保护了，所以没有帐目被修改，请先正常化帐目。" : "没有帐目被选取，所以没有帐目被修改");
    } else {
        if (plan->protectedMet)
            ShowHint(SomeEntriesProtectedMessage("跳过了没有被修改"));
        EditPort().RedrawColumnStrip();
        EditPort().RedrawRows();
    }
    close();
}

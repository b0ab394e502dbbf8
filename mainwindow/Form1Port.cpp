// The main window as the page engine sees it (EditingPort).
#include "mainwindow/Form1.h"

#include "controls/Command.h"
#include "controls/ProgressBar.h"
#include "controls/TreeView.h"
#include "controls/VScroll.h"
#include "core/ScopedWindows.h"
#include "pages/PageModel.h"
#include "pages/PageSync.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int PageTreeRootKey = 1;
} // namespace

void Form1::StopSyncTimer() { syncTimer_->stop(); }
void Form1::StartSyncTimer() { syncTimer_->start(); }

void Form1::CloseCellEditor()
{
    if (editor_.close)
        editor_.close();
}

void Form1::ClearGrid() { pageView_->Picture6->Cls(); }

// The page being read has left the grid: nothing is drawn until it is whole.
void Form1::HideVerticalScroll()
{
    const bool suppressed = pageView_->RedrawSuppressed;
    pageView_->RedrawSuppressed = true;
    SetVerticalScroll(false, vscroll_->Max(), 0);
    pageView_->RedrawSuppressed = suppressed;
}

void Form1::SetVerticalScroll(bool visible, int maximum, int value)
{
    const bool suppressed = pageView_->RedrawSuppressed;
    const int before = vscroll_->value();
    pageView_->RedrawSuppressed = true;
    vscroll_->SetMax(std::max(maximum, 0));
    vscroll_->SetValue(std::clamp(value, 0, std::max(maximum, 0)));
    vscroll_->setVisible(visible);
    pageView_->RedrawSuppressed = suppressed;
    // The rows moved: they are drawn at once, and the cell editor stands over
    // its entry again (or hides while that is not drawn), so that no click,
    // key or offered text acts on rows the screen no longer shows. A caller
    // that holds the drawing back draws the page itself once it is whole.
    if (!suppressed && vscroll_->value() != before && BookIsOpen())
        pageView_->显示();
}

void Form1::ShowProgress(const std::string& caption, int minimum, int maximum)
{
    progress_->setGeometry(32, client_->height() / 2 - 15, std::max(width() - 80, 10), 30);
    progress_->Set标题(QString::fromStdString(caption));
    progress_->Set最小值(minimum);
    progress_->Set最大值(std::max(maximum, minimum));
    progress_->Set值(minimum);
    progress_->show();
    progress_->raise();
}

void Form1::SetProgress(int value) { progress_->Set值(value); }
void Form1::HideProgress() { progress_->hide(); }

void Form1::ShowNormalPointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void Form1::ShowBusyPointer()
{
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Form1::ProcessPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Form1::SetUndoRedoTips(const std::string& undoTip, const std::string& redoTip)
{
    toolTips_[9] = undoTip;
    toolTips_[10] = redoTip;
    ToolTab(9)->setToolTip(QString::fromStdString(undoTip));
    ToolTab(10)->setToolTip(QString::fromStdString(redoTip));
}

void Form1::RecomputeTotalWidth() { pageView_->帐目总宽设置(); }

void Form1::CloseBookAfterFatalError()
{
    if (!commands_->RunHandler("帐本关闭"))
        EnterClosedState();
}

void Form1::CloseCategoryWindows() { CloseScopedWindows(WindowScope::Category); }

std::string Form1::CellEditorText() { return editor_.text ? editor_.text() : std::string(); }
std::string Form1::CellEditorTag() { return editor_.tag ? editor_.tag() : std::string(); }

void Form1::OfferCellText(int column, int row, const std::string& text)
{
    if (editor_.offer)
        editor_.offer(column, row, text);
}

std::optional<std::string> Form1::CellEditorStartCell()
{
    return editor_.startCell ? editor_.startCell() : std::nullopt;
}

void Form1::CellEditorEntryRefreshed(int row)
{
    if (editor_.entryRefreshed)
        editor_.entryRefreshed(row);
}

void Form1::BringCellEditorIntoView()
{
    if (editor_.bringIntoView)
        editor_.bringIntoView();
}

bool Form1::AllowModificationChecked() { return commands_->IsChecked("帐目允许修改"); }

void Form1::LockModification()
{
    commands_->SetChecked("帐目允许修改", false);
    ToolTab(LockButton)->Set复选值(true);
}

bool Form1::CopyPreviousEntryChecked() { return commands_->IsChecked("帐目抄写上一条"); }
int Form1::VerticalScrollValue() { return vscroll_->value(); }
int Form1::VisibleRowCount() { return pageView_->VisibleRowCount; }
void Form1::RedrawColumnStrip() { pageView_->显示栏目(); }
void Form1::RedrawRows() { pageView_->显示(); }
bool Form1::SyncSwitchDown() { return ToolTab(SyncSwitchButton)->复选值(); }
void Form1::ReleaseSyncSwitch() { ToolTab(SyncSwitchButton)->Set复选值(false); }

void Form1::MarkPageNode(int page, bool marked)
{
    const int node = tree_->F_查Key(PageNodeKeyBase + page);
    if (node >= 0)
        tree_->SetX_选则(node, marked);
}

void Form1::RepaintPageTree() { tree_->显示(); }
int Form1::PageNodeCount() { return tree_->F_查子数(PageTreeRootKey); }

std::string Form1::PageNodeText(int page)
{
    const int node = tree_->F_查Key(PageNodeKeyBase + page);
    return node >= 0 ? tree_->L_数据(node).toStdString() : std::string();
}

void Form1::RedrawHeader() { pageView_->显示帐头(); }
int Form1::VerticalScrollMaximum() { return vscroll_->Max(); }
int Form1::HorizontalScrollValue() { return hscroll_->value(); }
int Form1::HorizontalScrollMaximum() { return hscroll_->maximum(); }

void Form1::SetHorizontalScroll(int maximum, int value)
{
    hscroll_->setMaximum(maximum);
    hscroll_->setValue(value);
}

void Form1::SetRedrawSuppressed(bool suppressed) { pageView_->RedrawSuppressed = suppressed; }

/*
 * Joins the cell editor and the mouse handlers to the boxes of a page view. The constructor makes
 * four parts on one shared context, lets three of them hide the hover boxes of the fourth, then
 * hooks into the view's painting and connects the mouse signals of the boxes to the parts that
 * answer them. Wheel turns over the editor end in WheelTurned, which moves the grid or the page
 * tree.
 */
#include "grid/PageEditing.h"

#include "grid/CellTextBox.h"
#include "grid/PageView.h"

#include <QWheelEvent>

namespace {

// Qt counts 120 units to a usual wheel notch. The rest of a division is dropped, but a turn
// smaller than a notch still counts as one step: 300 gives 2, 40 gives 1 and -40 gives -1.
int WheelSteps(const QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return 0;
    const int steps = delta / 120;
    return steps != 0 ? steps : (delta > 0 ? 1 : -1);
}

} // namespace

PageEditing::PageEditing(PageView& view, QWidget* window) : view_(view), context_{view, host, window}
{
    editor_ = std::make_unique<CellEditor>(context_);
    hover_ = std::make_unique<GridHover>(context_);
    rowStrip_ = std::make_unique<RowStripMouse>(context_);
    header_ = std::make_unique<ColumnHeaderMouse>(context_);

    auto hideHover = [this] { hover_->Hide(); };
    editor_->hideGridHover = hideHover;
    rowStrip_->hideGridHover = hideHover;
    header_->hideGridHover = hideHover;
    // The editor is refreshed only when its tag names a cell in the changed row; a tag that is no
    // cell address is passed over.
    rowStrip_->entryStatusChanged = [this](int row) {
        const auto address = ParseCellAddress(editor_->Tag);
        if (address && address->row == row) {
            editor_->EntryRefreshed(row); // its stamp columns changed too
            editor_->ReapplyLock();
        }
    };

    // The hooks stay in the view after this object is gone, so each tests a weak pointer before
    // touching a member. A shared pointer captured here would keep the flag alive, and the test
    // could not fail.
    std::weak_ptr<bool> alive = alive_;
    view.host.beforeRowsPainted = [this, alive] {
        if (!alive.expired())
            editor_->HideList();
    };
    view.host.afterRowsPainted = [this, alive] {
        if (alive.expired())
            return;
        editor_->FollowRow();
        hover_->RowsDrawn();
    };
    view.host.focusEditor = [this, alive] {
        if (!alive.expired())
            editor_->FocusWhenShown();
    };

    PictureBox* grid = view.Picture6;
    // With guard_ as their context, these connections end when this object is destroyed, even if
    // the boxes live on.
    QObject::connect(grid, &PictureBox::mousePressed, &guard_, [this](QMouseEvent* e) { editor_->GridPressed(e); });
    QObject::connect(grid, &PictureBox::mouseReleased, &guard_, [this](QMouseEvent* e) { editor_->GridReleased(e); });
    QObject::connect(grid, &PictureBox::doubleClicked, &guard_, [this](QMouseEvent* e) { editor_->GridDoubleClicked(e); });
    QObject::connect(grid, &PictureBox::mouseMoved, &guard_, [this](QMouseEvent* e) { hover_->Moved(e); });
    QObject::connect(view.Picture2, &PictureBox::mousePressed, &guard_, [this](QMouseEvent* e) { rowStrip_->Pressed(e); });
    QObject::connect(view.Picture2, &PictureBox::mouseMoved, &guard_, [this](QMouseEvent* e) { rowStrip_->Moved(e); });
    QObject::connect(view.Picture3, &PictureBox::mousePressed, &guard_, [this](QMouseEvent* e) { header_->HeaderPressed(e); });
    QObject::connect(view.Picture3, &PictureBox::mouseMoved, &guard_, [this](QMouseEvent* e) { header_->HeaderMoved(e); });
    QObject::connect(view.Picture3, &PictureBox::mouseReleased, &guard_, [this](QMouseEvent* e) { header_->HeaderReleased(e); });
    QObject::connect(view.Picture5, &PictureBox::mousePressed, &guard_, [this](QMouseEvent* e) { header_->TotalsPressed(e); });
    QObject::connect(view.Picture5, &PictureBox::mouseMoved, &guard_, [this](QMouseEvent* e) { header_->TotalsMoved(e); });
    QObject::connect(view.Picture5, &PictureBox::mouseReleased, &guard_, [this](QMouseEvent* e) { header_->TotalsReleased(e); });
    editor_->Text1->wheelTurned = [this](QWheelEvent* e) { WheelTurned(WheelSteps(e)); };
}

PageEditing::~PageEditing() = default;

void PageEditing::WheelTurned(int steps)
{
    for (int i = 0; i < std::abs(steps); ++i) {
        const int step = steps > 0 ? -1 : 1;
        if (WheelTarget == 1) {
            if (host.scrollTree)
                host.scrollTree(step);
            continue;
        }
        if (WheelTarget != 2)
            continue;
        // The value is read again on each step, so a turn stops at the ends: at 5 with a maximum
        // of 6, three steps down go to 6 and stay there.
        const int value = context_.VerticalValue();
        if (step < 0 && value > 0)
            context_.SetVerticalValue(value - 1);
        else if (step > 0 && value < context_.VerticalMaximum())
            context_.SetVerticalValue(value + 1);
    }
}

#pragma once
// In-place editing on the page view: the cell editor with its candidate list,
// the row strip's selection and status marks, the column header's menus and
// hover, the grid's hover and drag scrolling, and the mouse wheel over the
// editor. The main window makes one after its page view, fills `host`, and
// answers its EditingPort's CellEditorText, CellEditorTag and CloseCellEditor
// from it.
#include "grid/CellEditor.h"
#include "grid/ColumnHeaderMouse.h"
#include "grid/EditingContext.h"
#include "grid/GridHover.h"
#include "grid/RowStripMouse.h"

#include <QObject>

#include <memory>
#include <string>

class PageView;
class QWidget;

class PageEditing {
public:
    // Attaches to the page view's boxes and sets the view's editing hooks
    // (beforeRowsPainted, afterRowsPainted, focusEditor). `window` is the main
    // window: the candidate list and the pop-up menus belong to it.
    PageEditing(PageView& view, QWidget* window);
    ~PageEditing();
    PageEditing(const PageEditing&) = delete;
    PageEditing& operator=(const PageEditing&) = delete;

    EditingHost host;

    CellEditor& Editor() { return *editor_; }
    GridHover& Hover() { return *hover_; }
    RowStripMouse& RowStrip() { return *rowStrip_; }
    ColumnHeaderMouse& ColumnHeader() { return *header_; }

    // The cell editor Text1: its text and tag (the cell address).
    std::string CellEditorText() const { return editor_->CellEditorText(); }
    std::string CellEditorTag() const { return editor_->CellEditorTag(); }
    // The page loader's "hide the editor and forget its cell".
    void CloseCellEditor() { editor_->CloseEditor(); }
    // 模拟按下 (column, drawn row); a column beyond the last is written back.
    void 模拟按下(int& column, int row) { editor_->模拟按下(column, row); }
    // The allow-modification switch changed: the open editor takes the lock it now has.
    void AllowModificationChanged() { editor_->ApplyAllowModification(); }

    // Mouse wheel steps (positive: away from the user) over the grid, the
    // strips or the cell editor: the grid scrolls one entry per step when
    // WheelTarget is 2, the page tree when it is 1.
    void WheelTurned(int steps);

private:
    // Connections and the view's hooks end with the editing: the window may
    // let its page view outlive it, or the other way round.
    QObject guard_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    PageView& view_;
    EditingContext context_;
    std::unique_ptr<CellEditor> editor_;
    std::unique_ptr<GridHover> hover_;
    std::unique_ptr<RowStripMouse> rowStrip_;
    std::unique_ptr<ColumnHeaderMouse> header_;
};

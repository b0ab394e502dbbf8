#pragma once
// The fixture book's page "全部的帐目" of 日常收支 in a page view with the
// in-place editing attached, inside a small window, offscreen: the scroll
// bars are plain numbers and the window's editing port answers from the
// editor, so clicks, keys and commits run as in the program.
//
// Rows 1..7 are the live entries with IDs 1, 2, 3 (voided), 4 (protected 2),
// 5 (protected 3), 6 (protected 4) and 9. Columns: [2]日期 10 [3]摘要 20
// [4]客户 10 [5]物品 8 [6]收入 10 [7]支出 10 [8]差额 10 [9]余额 12 [10]操作员 6
// [11]修改时间 19.
#include "DailyPageTest.h"
#include "core/DateText.h"
#include "core/MessageBoxes.h"
#include "grid/EntryAidsPort.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "pages/EditingPort.h"
#include "support/FixtureBook.h"

#include <QWidget>

#include <memory>
#include <string>

namespace EditColumn {
inline constexpr int 日期 = 2, 摘要 = 3, 客户 = 4, 收入 = 6, 支出 = 7, 余额 = 9, 修改时间 = 11;
}

// The main window as the page engine and the editing see it.
class EditingWindowPort : public EditingPort {
public:
    std::string CellEditorText() override;
    std::string CellEditorTag() override;
    void CloseCellEditor() override;
    bool AllowModificationChecked() override { return allowModification; }
    int VerticalScrollValue() override { return verticalValue; }
    int VerticalScrollMaximum() override { return verticalMaximum; }
    int VisibleRowCount() override;
    void SetVerticalScroll(bool visible, int maximum, int value) override;
    void HideVerticalScroll() override { verticalValue = 0; }
    void RedrawColumnStrip() override;
    void RedrawRows() override;

    PageView* view = nullptr;
    PageEditing* editing = nullptr;
    bool allowModification = true;
    int verticalValue = 0;
    int verticalMaximum = 0;
};

class EditingPageTest : public DailyPageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the page again (after rows were added to the book).
    void Reload();
    // Adds live rows to the book's entry table 1 (摘要 "行N").
    void AddBookRows(int count);
    EntryRecord& Row(int r);
    int DrawnRows() const;
    // A point inside the cell of `column` on drawn row `drawnRow`, in grid pixels.
    QPoint CellPoint(int column, int drawnRow) const;
    // Press and release with the left (or another) button, `aside` pixels apart.
    void Click(const QPoint& at, Qt::MouseButton button = Qt::LeftButton, QPoint aside = {});
    void ClickCell(int column, int drawnRow) { Click(CellPoint(column, drawnRow)); }
    // Types text as keys (one key event per character).
    void TypeKeys(const QString& text);
    // Commits text through an input method.
    void CommitByInputMethod(const QString& text);
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    std::string EditorText() const;
    void SetEditorText(const QString& text);

    ScopedClock clock{QDateTime(QDate(2024, 1, 13), QTime(12, 0, 0))};
    ScopedMessageRecorder messages;
    QWidget window;
    QWidget* pageArea = nullptr;
    std::unique_ptr<PageView> view;
    std::unique_ptr<PageEditing> editing;
    EditingWindowPort port;
    EditingPort* previousPort = nullptr;
    GridEntryAids previousAids;
    int horizontalValue = 0;
    int horizontalMaximum = 200;
    std::string hint;
    std::vector<std::string> commandsRun;
};

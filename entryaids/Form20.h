#pragma once
// The entry editor "帐目编辑" (Form20): one entry of the page on screen in a
// window of its own, one label and one field per column of the category in a
// scrolled panel, with the buttons 上一条, 下一条, 修改 (save) and 新增 under
// it and a hint line at the bottom. The fields are built 100 ms after the
// window shows; moving to another entry offers to save a changed one first.
// The field events (keys, typing, candidates, formulas) are in
// Form20Fields.cpp, the save in EntryFormSave.h.
#include "entryaids/EntryFormSave.h"
#include "mainwindow/EntryCommandSupport.h"
#include "pages/PageCategoryBinding.h"

#include <exception>
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class Command;
class EditedEntry;
class EntryFieldBox;
class MessageHook;
class QKeyEvent;
class QLabel;
class QListWidget;
class QScrollBar;
class QTimer;

// The window's places in twips, from its outer width W and height H (the
// inside plus the frame a sizeable window has: 120 twips wide, 510 high).
// The hint at the bottom has room for two lines, as a date's hint needs at
// the window's first width: the buttons and the field panel stand higher by
// the second line.
struct Form20Layout {
    static constexpr int FrameWidth = 120, FrameHeight = 510;
    static constexpr int HintLine = 270, HintHeight = 2 * HintLine, HintBottomGap = 30;
    int W = 0, H = 0;
    int picture1Width() const { return W - 165; }
    int picture1Height() const { return H - 1245 - HintLine; }
    int buttonsTop() const { return H - 1200 - HintLine; }
    int fieldWidth() const { return W - 1455; }
    int listWidth() const { return W - 1695; }
    // The scroll range for `fields` fields, in pixels (0: nothing to scroll).
    int ScrollMaximum(int fields) const;
};

class Form20 : public QDialog {
    Q_OBJECT
public:
    // 帐目编辑: opens the editor modally over `owner` on the entry of the
    // grid's open cell (entry 1 when no cell is open). A page without entries
    // or a category of one column gets a message instead. The sync timer
    // waits while the editor is open, so the page under it never changes but
    // by the editor's own writes: one refused because the category was
    // deleted elsewhere takes the page to another category, and the editor
    // closes with it (PageCategoryBinding.h).
    static void Edit(QWidget* owner, const EntryEditorAccess& cellEditor);

    Form20(QWidget* owner, EntryEditorAccess cellEditor);
    ~Form20() override;

    // The window state.
    int ShownEntryRow = 1;           // the entry shown, 1..number of entries
    bool LoadingFields = false;      // the editor writes field texts itself
    std::string EditorVisitedColumns; // "3,4,": columns done in one 栏目计算 run

    // Shows entry `row` in the fields.
    void 加载帐目(int& row);
    // Each field shows what entry `row` holds; what they show is then what
    // a save compares its fields with.
    void ShowEntryFields(int row);
    // Recomputes the formula fields that depend on `column` (the caller
    // empties EditorVisitedColumns first).
    void 栏目计算(int column);
    // A new run of 栏目计算 from the field typed in.
    void PreviewFormulas(int column);

    void Command1_Click(); // 上一条
    void Command2_Click(); // 下一条
    void Command3_Click(); // 修改: the save
    void Command4_Click(); // 新增

    // Closing: the unsaved-change question, then the hook stops.
    void reject() override;
    // Closes at once, without the question (the book closes under it, or the
    // page leaves the category).
    void Discard();

    // The number of fields (columns) built so far.
    int FieldCount() const { return static_cast<int>(Text1.size()) - 1; }

    // The date picker of a date field's double click (left, top in screen
    // twips, start text) -> the picked text; replaceable for tests.
    std::function<std::string(float, float, const std::string&)> pickDate;

    // The controls, under their designer names; Label1 and Text1 by column
    // (element 0 unused).
    QWidget* Picture1 = nullptr;
    QWidget* Frame1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QWidget* Frame2 = nullptr;
    Command* 帮助按钮 = nullptr;
    Command* Command1 = nullptr;
    Command* Command2 = nullptr;
    Command* Command3 = nullptr;
    Command* Command4 = nullptr;
    QLabel* Text2 = nullptr; // the hint, wrapped over two lines
    QListWidget* List1 = nullptr;
    int List1Tag = 0; // the column whose field the list serves
    std::vector<QLabel*> Label1;
    std::vector<EntryFieldBox*> Text1;
    QTimer* Timer1 = nullptr;
    MessageHook* 窗口消息拦截1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void AddField(int column);
    void SetUp();
    void ApplyLayout();
    // 修改: the typed fields saved into the shown entry; after a refusal the
    // editor shows that entry as the book holds it with the typed fields
    // over it, or closes (the message shows what was typed).
    EntryFormSaved SaveShownEntry();
    // Before the shown entry is left: asks whether its typed fields are
    // saved. False when the save was refused: the entry is not left.
    bool AskToSaveChanges();
    // Closes the editor when the page has left the category it was opened
    // on: nothing more of it may be written.
    bool LeftItsCategory();
    // A field's lookup failed: reported, or the page leaves its category
    // when another computer deleted it.
    void ReportFieldFailure(const char* place, const std::exception& error);
    // After a save refused as the entry changed elsewhere, once the fields
    // show the book's row: each field typed into (`typed` differs from
    // `loaded`, what it showed before) shows the typed text again, and 修改
    // saves it.
    void KeepTypedFields(const std::vector<std::string>& typed, const std::vector<std::string>& loaded);
    // Shows entry `row`, or the nearest one the page still has; closes the
    // editor when another computer took the page's last entry away.
    void ShowRow(int row);
    // After a step refused, where the page may have been read again: shows
    // the entry held, found by its row ID, or closes the editor when the
    // page no longer shows it; never another entry.
    void ShowHeldEntry(const EditedEntry& entry);
    void ScrollRows(int rows);
    void WheelTurned(bool forward);
    std::string Type(int column) const;
    std::vector<std::string> FieldTexts() const;
    // Notes whether the field's text is the user's (typed, picked, kept
    // after a refusal) or the editor's own (shown, a formula's preview).
    void MarkTyped(int column, bool typed);
    // The fields typed into since the entry was loaded or saved, each as
    // "<column name>：<text>", one a line; empty when none.
    std::string TypedFields() const;

    // Field events (Form20Fields.cpp).
    void ConnectField(int column);
    void FieldChanged(int column);
    void JumpToTypedRow();
    void ShowCandidates(int column, const std::string& search);
    bool FieldKeyDown(int column, QKeyEvent* event);
    void EnterPressed(int column);
    void MoveFieldBy(int column, int step);
    void FocusField(int column);
    void FieldTyped(int column, char32_t character);
    void FieldDoubleClicked(int column);
    void FieldHint(int column);
    void FieldFocused(int column);
    void PlaceList(int column);
    void ShowList(int column);
    void ListClicked();
    void TakeListItem(int column);
    bool FieldInView(int column, bool below) const;

    EntryEditorAccess cellEditor_;
    PageCategoryBinding category_; // the category whose columns the fields stand for
    std::vector<std::string> loadedTexts_; // what the fields showed at the last load or save
    std::vector<bool> typedFields_;        // by column: the user's text since then (what a save takes)
    std::int64_t columnMark_ = 0;          // PageColumnMark the fields were made for
    bool discarding_ = false;
    bool focusFromList_ = false;
    int hintedField_ = 0; // the column whose hint the hint line shows; 0 none
};

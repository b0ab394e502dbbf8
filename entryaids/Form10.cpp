/*
 * Shows the candidate texts as a two-level tree, category nodes at the top and text nodes below
 * them, and edits or sends the selected one. A node's tag carries the book's id of its category or
 * text, so the commands find the stored row through the tree and keep no list of their own.
 * Adding, changing and deleting go to the store first and reach the tree only when that succeeds,
 * so a failing call leaves the node as it was. Sending leaves the store alone and writes into the
 * cell editor that the callback returns at that moment.
 */
#include "entryaids/Form10.h"

#include "books/WindowParts.h"
#include "controls/Command.h"
#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/ValText.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/dialogs/InputBox.h"
#include "entryaids/CandidateTextStore.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "mainwindow/EntryCommandSupport.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QTimer>

#include <exception>

namespace {

constexpr const char* kAllCategoriesNode = "在【所有类别】中使用";
constexpr const char* kPickFirst = "   请在左边先一个";
// How much wider than designed the tree is (twips).
constexpr int TreeWidening = 360;

// A warning of two parts with an empty line between them.
void Warn(const std::string& first, const std::string& second) { ShowWarning(first + "\r\n\r\n" + second); }

void ReportFailure(const char* title, const std::exception& error)
{
    出错报告::报告(ErrorContext{"480", "Form10", title}, error.what());
}

std::string CategoryNodeText(const std::string& name) { return "在【" + name + "】类别中使用"; }

} // namespace

Form10::Form10(QWidget* owner, std::function<CellEditor*()> editor) : QDialog(owner), editor_(std::move(editor))
{
    setWindowTitle("文本候选");
    // The tree is wide enough for a category node of a four-character name
    // with a two-digit count beside the vertical scroll bar; the buttons stand
    // right of it, clear of the window's edge, and the note ends clear of the
    // window's bottom edge.
    MakeFixedDialog(*this, 3525 + TreeWidening, 4710);
    TreeView2 = new TreeView(this);
    TreeView2->setGeometry(TwipsRect(120, 60, 2835 + TreeWidening, 4065));
    const int buttons = 3075 + TreeWidening;
    Command4 = PlaceButton(this, "发送", buttons, 60, 390, 645, [this] { 发送(); });
    Command1 = PlaceButton(this, "新增", buttons, 825, 390, 645, [this] { 新增(); });
    Command2 = PlaceButton(this, "修改", buttons, 1590, 390, 645, [this] { 修改(); });
    Command3 = PlaceButton(this, "删除", buttons, 2355, 390, 645, [this] { 删除(); });
    HelpButton = PlaceButton(this, "帮助", buttons + 15, 3480, 390, 645, [] { ShowHelp("wb"); });
    HelpButton->setToolTip(HelpTip);
    Label1 = PlaceLabel(this, "双击类别，展开此类别中可用文本，双击文本，将此发送到输入框中。", 105, 4185,
                        3240 + TreeWidening, 435, QColor(0, 0, 255));
    connect(TreeView2, &TreeView::DblClick, this, [this] { 发送(); });
    // The nodes are loaded on this first tick, not while the window is being built. LoadTree only
    // adds nodes and does not clear the tree, so running it twice would list every text twice.
    Timerok = FirstTick(this, 100, [this] {
        SetTopmost(this, AlwaysOnTop);
        LoadTree();
    });
}

void Form10::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window: its tree is kept for the next showing.
    event->ignore();
    hide();
}

// The parent is named by its key, not by its node index. The id goes into the tag, where 修改 and 删除
// read it back to address the stored text.
void Form10::AddTextNode(int parentKey, const std::string& text, int id)
{
    TreeView2->A_增加(parentKey, QString::fromStdString(text), NextKey(), QString::number(id));
}

// Every node takes its key from the one counter behind NextKey, so categories and texts cannot
// collide. With two texts for all categories, that branch gets key 1, its texts 2 and 3, and the
// first category 4. A lookup that throws ends the loading, but the nodes added before it stay and
// are still displayed.
void Form10::LoadTree()
{
    try {
        const int allKey = NextKey();
        // The tag "0" is the category id under which the texts for all categories are stored, so
        // 新增 needs no special case for this branch.
        TreeView2->A_增加(0, kAllCategoriesNode, allKey, "0");
        for (const CandidateText& text : CandidateTextsOf(0))
            AddTextNode(allKey, text.text, text.id);
        for (const CandidateCategory& category : CandidateCategories()) {
            const int key = NextKey();
            TreeView2->A_增加(0, QString::fromStdString(CategoryNodeText(category.name)), key,
                              QString::number(category.id));
            for (const CandidateText& text : CandidateTextsOf(category.id))
                AddTextNode(key, text.text, text.id);
        }
    } catch (const std::exception& error) {
        ReportFailure("文本候选", error);
    }
    TreeView2->显示();
}

// One step up is enough because texts hang directly below a top-level node. A negative parent
// marks such a node, which is then the answer itself.
int Form10::SelectedCategoryNode() const
{
    const int selected = TreeView2->X_选中();
    if (selected < 0)
        return -1;
    const int parent = TreeView2->F_查父级(selected);
    return parent < 0 ? selected : parent;
}

int Form10::SelectedTextNodeOrRefuse() const
{
    const int selected = TreeView2->X_选中();
    if (selected < 0) {
        Warn("你还没选一个文本！", kPickFirst);
        return -1;
    }
    if (TreeView2->F_查父级(selected) < 0) {
        Warn("你应该选一个文本，不是类别！", "   请选一个文本再试");
        return -1;
    }
    return selected;
}

void Form10::新增()
{
    const int category = SelectedCategoryNode();
    if (category < 0) {
        Warn("你还没选一个类别！", kPickFirst);
        return;
    }
    const std::string answer = InputBox::InputBX("新文本", "新增文本，", {}, this);
    // The answer is cleaned before it is compared and stored, so the duplicate check sees the very
    // text that would be saved. An answer that cleans to nothing ends the command without a
    // message.
    const std::string text = CleanCandidateText(answer);
    if (text.empty())
        return;
    const int categoryId = static_cast<int>(Val(TreeView2->Tag_数据(category).toStdString()));
    try {
        if (CandidateTextExists(text, categoryId)) {
            Warn("你的新增文本，已经有了！", "   请用不同的文本");
            return;
        }
        // The store comes first because the new node needs the id it returns.
        const int id = AddCandidateText(text, categoryId);
        const int key = NextKey();
        // `category` is a node index while A_增加 wants the parent's key, hence Key(). The other way
        // round, F_查Key turns the new key into the index that the selection takes. With the new
        // text selected, another 新增 goes to the same category.
        TreeView2->A_增加(TreeView2->Key(category), QString::fromStdString(text), key, QString::number(id));
        TreeView2->SetX_选中(TreeView2->F_查Key(key));
        ChangedFlag = true;
    } catch (const std::exception& error) {
        ReportFailure("新增文本", error);
    }
    TreeView2->显示();
}

void Form10::修改()
{
    const int node = SelectedTextNodeOrRefuse();
    if (node < 0)
        return;
    const std::string old = TreeView2->L_数据(node).toStdString();
    const std::string text = CleanCandidateText(InputBox::InputBX(old, "修改文本，" + old, {}, this));
    if (text.empty())
        return;
    // The parent exists here, since SelectedTextNodeOrRefuse has already turned away top-level
    // nodes.
    const int categoryId = static_cast<int>(Val(TreeView2->Tag_数据(TreeView2->F_查父级(node)).toStdString()));
    try {
        if (CandidateTextExists(text, categoryId)) {
            Warn("你的新增文本，已经有了！", "   请用不同的文本");
            return;
        }
        const int id = static_cast<int>(Val(TreeView2->Tag_数据(node).toStdString()));
        if (!ChangeCandidateText(id, text)) {
            // Someone else removed the text meanwhile: nothing is added in its place.
            Warn("这个文本已经不存在了！", "   可能已被删除");
            return;
        }
        // Only the label changes. The tag keeps the id, so later commands still reach the same
        // stored text.
        TreeView2->SetL_数据(node, QString::fromStdString(text));
        ChangedFlag = true;
    } catch (const std::exception& error) {
        ReportFailure("修改文本", error);
    }
    TreeView2->显示();
}

void Form10::删除()
{
    const int node = SelectedTextNodeOrRefuse();
    if (node < 0)
        return;
    try {
        DeleteCandidateText(static_cast<int>(Val(TreeView2->Tag_数据(node).toStdString())));
        // The node goes only after the store has deleted the text; if that throws, it stays in the
        // tree.
        TreeView2->D_删除(node);
        ChangedFlag = true;
    } catch (const std::exception& error) {
        ReportFailure("删除文本", error);
    }
    TreeView2->显示();
}

void Form10::发送()
{
    const int node = TreeView2->X_选中();
    if (node < 0) {
        Warn("你还没选一个类别！", kPickFirst);
        return;
    }
    if (TreeView2->F_查父级(node) < 0)
        return; // a category node only opens or closes
    // The editor is asked for at each sending, because it may be missing or closed by now while
    // this window stays open.
    CellEditor* editor = editor_ ? editor_() : nullptr;
    if (!editor || !editor->IsOpen()) {
        ShowMessage("没有编辑输入框", ProgramTitle, MessageIcon::Warning);
        return;
    }
    if (editor->IsLocked()) {
        ShowMessage(AllowModificationRefusalText, ProgramTitle, MessageIcon::Warning);
        return;
    }
    CellTextBox* box = editor->Text1;
    QTextCursor cursor = box->textCursor();
    // Without a selection, start and end are both the caret, so length is 0 and the text is
    // inserted; otherwise it takes the selection's place. With "abcdef", characters 2 to 4
    // selected and "XY" sent, the box gets "abXYef" and the caret lands at 4.
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    const QString text = TreeView2->L_数据(node);
    const QString old = box->Text();
    box->SetText(old.left(start) + text + old.mid(start + length));
    // The cursor is fetched again because SetText has replaced the content that the earlier one
    // was placed in.
    cursor = box->textCursor();
    cursor.setPosition(start + static_cast<int>(text.size()));
    box->setTextCursor(cursor);
    box->setFocus();
    editor->List1->hide();
}

#include "entryaids/Form20.h"

#include "books/WindowParts.h"
#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/Colours.h"
#include "core/MessageBoxes.h"
#include "core/ScopedWindows.h"
#include "core/ValText.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/dialogs/MessageHook.h"
#include "entryaids/DatePicker.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/EntryFormSave.h"
#include "grid/CellEditor.h"
#include "grid/RowText.h"
#include "pages/CellCommit.h"
#include "pages/ColumnMark.h"
#include "pages/EditedEntry.h"
#include "pages/EditingPort.h"
#include "pages/NewEntry.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/RowFields.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int kDesignWidth = 6495, kDesignHeight = 5145; // outer size, twips
constexpr int kLabelLeft = 120, kLabelTop = 150, kLabelWidth = 795;
constexpr int kFieldLeft = 930, kFieldTop = 90, kFieldHeight = 285;
constexpr int kFieldStep = 300;                          // twips from one field to the next
constexpr int kRowPixels = kFieldStep / 15;              // one field row of the scroll bar
constexpr int kFrame2Width = 5490, kFrame2Height = 375;
constexpr ColorRef kListBack = Rgb(255, 255, 192);       // &H00C0FFFF

int Pixels(int twips) { return TwipsToPixelsHalfEven(twips); }

// The most characters typing leaves in a field, by type (0: no limit).
int TypingLimit(std::string_view type)
{
    constexpr std::pair<std::string_view, int> limits[] = {
        {ColumnType::物品, 25}, {ColumnType::客户, 30}, {ColumnType::序号, 4},
        {ColumnType::数字, 12}, {ColumnType::日期, 10}, {ColumnType::文本, 100},
    };
    for (const auto& [limited, characters] : limits)
        if (type == limited)
            return characters;
    return 0;
}

// The text field `column` shows for the entry; nullopt for a type it leaves alone.
std::optional<std::string> ShownText(const EntryRecord& entry, int row, int column, NameLookup& names)
{
    const std::string_view type = ColumnAttributes[static_cast<std::size_t>(column)].类型;
    if (type == ColumnType::物品 || type == ColumnType::客户) {
        const std::int64_t id = ReferenceId(entry.Cells[column]);
        if (id <= 0)
            return std::string();
        try {
            return type == ColumnType::物品 ? names.GoodsText(id) : names.CustomerText(id);
        } catch (const std::exception&) {
            return std::string(); // a name that cannot be read shows as none
        }
    }
    if (type == ColumnType::序号)
        return std::to_string(row);
    if (type == ColumnType::余额)
        return entry.Balance.toText();
    if (type == ColumnType::修改时间)
        return entry.修改时间;
    if (type == ColumnType::操作员) {
        if (entry.操作员 < 1)
            return std::string();
        try {
            return names.UserName(entry.操作员);
        } catch (const std::exception&) {
            return std::string();
        }
    }
    if (type == ColumnType::文本)
        return std::string(TypedTextOf(entry.Cells[column]));
    if (type == ColumnType::数字 || type == ColumnType::日期)
        return entry.Cells[column];
    return std::nullopt;
}

} // namespace

int Form20Layout::ScrollMaximum(int fields) const
{
    const int visible = static_cast<int>(std::nearbyint((picture1Height() - 800) / 15.0));
    const int needed = fields * kRowPixels;
    return visible < needed ? needed - visible : 0;
}

void Form20::Edit(QWidget* owner, const EntryEditorAccess& cellEditor)
{
    if (EntryCount() < 1) {
        ShowHint("当前页没有帐目，没有可以编辑的帐目。");
        return;
    }
    if (ColumnCount() < 2) {
        ShowHint("当前类别只有一个栏目，没有可以编辑的内容。");
        return;
    }
    // A reload by the sync would move the entries under the editor, and its
    // save into another entry: the sync waits until the editor closes.
    const PageSyncPause noSync;
    Form20 editor(owner, cellEditor);
    RegisterScopedWindow(&editor, WindowScope::Category, [&editor] { editor.Discard(); });
    editor.exec();
}

Form20::Form20(QWidget* owner, EntryEditorAccess cellEditor) : QDialog(owner), cellEditor_(std::move(cellEditor))
{
    setObjectName("Form20");
    setWindowTitle("帐目编辑");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize((kDesignWidth - Form20Layout::FrameWidth) / 15, (kDesignHeight - Form20Layout::FrameHeight) / 15);
    pickDate = [](float left, float top, const std::string& text) { return InRQ::InputRQ(left, top, text); };
    BuildControls();

    // The cell editor's typed mark is the cell editor's: a text typed there
    // and not committed stays marked, to be committed or offered again there.
    LoadingFields = false;
    窗口消息拦截1 = new MessageHook(this);
    窗口消息拦截1->限制窗口大小(0, 0, 200, 200);
    窗口消息拦截1->被拦截ID(this);
    窗口消息拦截1->开始拦截消息();
    connect(窗口消息拦截1, &MessageHook::wheelTurned, this,
            [this](int, bool forward, int, int) { WheelTurned(forward); });
    Timer1 = FirstTick(this, 100, [this] { SetUp(); });
}

Form20::~Form20() = default;

void Form20::BuildControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    Frame1 = new QWidget(Picture1);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(TwipsRect(-15, 0, 4725, 3735));
    VScroll1 = new QScrollBar(Qt::Vertical, Picture1);
    VScroll1->setObjectName("VScroll1");
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) { Frame1->move(0, -value); });

    Label1.assign(1, nullptr);
    Text1.assign(1, nullptr);
    AddField(1);
    Label1[1]->setText("序号");
    Text1[1]->setText("Text1");

    List1 = new QListWidget(Frame1);
    List1->setObjectName("List1");
    List1->setGeometry(TwipsRect(945, 435, 3255, 1110));
    QPalette colours = List1->palette();
    colours.setColor(QPalette::Base, ToQColor(kListBack));
    List1->setPalette(colours);
    List1->hide();
    connect(List1, &QListWidget::itemClicked, this, [this] { ListClicked(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] {
        TakeListItem(List1Tag);
        List1->hide();
    });

    Frame2 = new QWidget(this);
    Frame2->setObjectName("Frame2");
    Frame2->setGeometry(TwipsRect(495, 4500, kFrame2Width, kFrame2Height));
    帮助按钮 = PlaceButton(Frame2, "帮助", 0, 0, 885, 330, [] { ShowHelp("zmbj"); });
    帮助按钮->setToolTip(HelpTip);
    Command1 = PlaceButton(Frame2, "上一条", 1665, 15, 735, 315, [this] { Command1_Click(); });
    Command2 = PlaceButton(Frame2, "下一条", 2595, 15, 735, 315, [this] { Command2_Click(); });
    Command3 = PlaceButton(Frame2, "修改", 3555, 15, 735, 315, [this] { Command3_Click(); });
    Command3->SetEnabled(false);
    Command4 = PlaceButton(Frame2, "新增", 4515, 15, 735, 315, [this] { Command4_Click(); });

    Text2 = new QLabel(this);
    Text2->setObjectName("Text2");
    Text2->setWordWrap(true);
    Text2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Form20::AddField(int column)
{
    const int top = (column - 1) * kFieldStep;
    auto* label = new QLabel(Frame1);
    label->setGeometry(TwipsRect(kLabelLeft, kLabelTop + top, kLabelWidth, kFieldHeight));
    auto* field = new EntryFieldBox(Frame1);
    const int width = Text1.size() > 1 ? Text1[1]->width() : Pixels(3495);
    field->setGeometry(Pixels(kFieldLeft), Pixels(kFieldTop + top), width, Pixels(kFieldHeight));
    Label1.push_back(label);
    Text1.push_back(field);
    ConnectField(column);
    label->show();
    field->show();
}

void Form20::SetUp()
{
    SetTopmost(this, AlwaysOnTop);
    columnMark_ = PageColumnMark;
    for (int column = 2; column <= ColumnCount(); ++column)
        AddField(column);
    Frame1->resize(Frame1->width(), Text1.back()->y() + Pixels(600));
    List1->raise();
    ApplyLayout();
    int row = 1;
    const std::string tag = cellEditor_.Tag();
    if (cellEditor_.IsVisible() && !tag.empty())
        row = static_cast<int>(Val(std::string_view(tag).substr(std::min<std::size_t>(2, tag.size()))));
    // A tag naming no entry of the page shows the first one.
    if (row < 1 || row > EntryCount())
        row = 1;
    ShownEntryRow = row;
    加载帐目(ShownEntryRow);
}

void Form20::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ApplyLayout();
}

void Form20::ApplyLayout()
{
    const Form20Layout layout{width() * 15 + Form20Layout::FrameWidth, height() * 15 + Form20Layout::FrameHeight};
    const int W = layout.W;
    Picture1->setGeometry(TwipsRect(30, 30, std::max(0, layout.picture1Width()), std::max(0, layout.picture1Height())));
    VScroll1->setGeometry(TwipsRect(W - 480, 0, 255, std::max(0, layout.picture1Height() - 60)));
    VScroll1->raise();
    List1->resize(Pixels(std::max(0, layout.listWidth())), List1->height());
    // The panel ends where the scroll bar begins, so the bar never lies over it.
    Frame1->resize(Pixels(std::max(0, W - 480)), Frame1->height());
    Frame2->move(Pixels((W - kFrame2Width) / 2), Pixels(layout.buttonsTop()));
    for (std::size_t i = 1; i < Text1.size(); ++i)
        Text1[i]->resize(Pixels(std::max(0, layout.fieldWidth())), Text1[i]->height());
    const int maximum = layout.ScrollMaximum(FieldCount());
    if (maximum > 0) {
        VScroll1->setMaximum(maximum);
        VScroll1->setEnabled(true);
    } else {
        VScroll1->setValue(0);
        VScroll1->setMaximum(0);
        VScroll1->setEnabled(false);
    }
    // The hint stands at the bottom of the window's inside, where it can be
    // read, clear of the window's edge.
    Text2->setGeometry(TwipsRect(60, height() * 15 - Form20Layout::HintBottomGap - Form20Layout::HintHeight,
                                 std::max(0, width() * 15 - 120), Form20Layout::HintHeight));
}

void Form20::加载帐目(int& row)
{
    if (row < 1 || row > EntryCount())
        return;
    LoadingFields = true;
    for (int i = 1; i <= FieldCount(); ++i) {
        const std::string& type = ColumnAttributes[static_cast<std::size_t>(i)].类型;
        Label1[static_cast<std::size_t>(i)]->setText(QString::fromStdString(ColumnAttributes[static_cast<std::size_t>(i)].栏目名));
        EntryFieldBox* field = Text1[static_cast<std::size_t>(i)];
        if (const int limit = TypingLimit(type))
            field->SetTypingLimit(limit);
        if (IsSystemFilledColumn(type))
            field->SetLocked(true);
    }
    ShowEntryFields(row);
    if (FieldCount() >= 2) {
        Text1[2]->SelectAllFromStart();
        Text1[2]->setFocus();
    }
    LoadingFields = false;
}

void Form20::ShowEntryFields(int row)
{
    const bool loading = LoadingFields;
    LoadingFields = true;
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    BookNameLookup names;
    for (int i = 1; i <= FieldCount(); ++i) {
        EntryFieldBox* field = Text1[static_cast<std::size_t>(i)];
        // A field that shows its text already keeps its caret and selection.
        if (const auto text = ShownText(entry, row, i, names); text && field->text().toStdString() != *text)
            field->setText(QString::fromStdString(*text));
    }
    loadedTexts_ = FieldTexts();
    typedFields_.assign(Text1.size(), false);
    LoadingFields = loading;
}

std::string Form20::Type(int column) const
{
    if (column < 1 || column > ColumnCount())
        return {};
    return ColumnAttributes[static_cast<std::size_t>(column)].类型;
}

void Form20::MarkTyped(int column, bool typed)
{
    if (column < 0)
        return;
    if (static_cast<std::size_t>(column) >= typedFields_.size())
        typedFields_.resize(std::max(Text1.size(), static_cast<std::size_t>(column) + 1), false);
    typedFields_[static_cast<std::size_t>(column)] = typed;
}

std::vector<std::string> Form20::FieldTexts() const
{
    std::vector<std::string> texts(Text1.size());
    for (std::size_t i = 1; i < Text1.size(); ++i)
        texts[i] = Text1[i]->text().toStdString();
    return texts;
}

std::string Form20::TypedFields() const
{
    std::string typed;
    const std::vector<std::string> texts = FieldTexts();
    for (int k = 2; k <= std::min(FieldCount(), ColumnCount()); ++k) {
        const std::string& text = texts[static_cast<std::size_t>(k)];
        if (static_cast<std::size_t>(k) < loadedTexts_.size() && text == loadedTexts_[static_cast<std::size_t>(k)])
            continue;
        typed += (typed.empty() ? "" : "\r\n") + ColumnAttributes[static_cast<std::size_t>(k)].栏目名 + "：" + text;
    }
    return typed;
}

bool Form20::AskToSaveChanges()
{
    if (!Command3->Enabled())
        return true;
    const MessageAnswer answer = ShowMessage({"帐目被修改过，而且还没有保存！\r\n\r\n你是否要保存他？", "帐目没有保存",
                                              MessageIcon::Question, MessageButtons::YesNo});
    if (answer != MessageAnswer::Yes) {
        Command3->SetEnabled(false);
        return true;
    }
    const EditedEntry shown(ShownEntryRow);
    // A save refused (with its message) stops the step that asked for it.
    // The typed fields stay on their own entry, to be corrected there; or
    // another computer changed the entry meanwhile, and the editor shows it
    // as the book holds it now, the typed fields kept over it: the user
    // checks it there before going anywhere; or the page no longer shows
    // it, and the editor closed.
    return SaveShownEntry() == EntryFormSaved::Saved && !shown.PageReadAgain() && !discarding_;
}

void Form20::Command1_Click()
{
    if (ShownEntryRow < 2) {
        ShowHint("再上一条，没有帐目了。");
        return;
    }
    if (!AskToSaveChanges())
        return;
    VScroll1->setValue(0);
    ShowRow(ShownEntryRow - 1);
}

void Form20::Command2_Click()
{
    if (ShownEntryRow >= EntryCount()) {
        ShowHint("再下一条，没有帐目了。");
        return;
    }
    if (!AskToSaveChanges())
        return;
    VScroll1->setValue(0);
    ShowRow(ShownEntryRow + 1);
}

bool Form20::LeftItsCategory()
{
    if (category_.Holds())
        return false;
    Discard();
    return true;
}

void Form20::Command3_Click() { SaveShownEntry(); }

EntryFormSaved Form20::SaveShownEntry()
{
    if (LeftItsCategory())
        return EntryFormSaved::NotSaved;
    const EditedEntry shown(ShownEntryRow);
    const std::string typed = TypedFields();
    const std::vector<std::string> typedTexts = FieldTexts();
    const std::vector<std::string> loadedBefore = loadedTexts_;
    const EntryFormSaved saved
        = SaveEntryForm(ShownEntryRow, FieldTexts(), loadedTexts_, typedFields_, EditPort().AllowModificationChecked());
    switch (saved) {
    case EntryFormSaved::Saved:
        Command3->SetEnabled(false);
        // The fields show what the entry holds now: a number as the book
        // stores it, a text cut to what its field keeps.
        ShowEntryFields(ShownEntryRow);
        break;
    case EntryFormSaved::NotSaved:
        // Refused as the category was deleted elsewhere: the editor closes
        // with the category, and what the user typed is shown, not dropped.
        if (!category_.Holds() && !typed.empty())
            ShowMessage(UnplacedTypedTextNote + typed, "提示", MessageIcon::Warning);
        break;
    case EntryFormSaved::EntryReplaced:
        // The fields show what the book holds now of their own entry, and
        // the fields the user typed into keep what was typed, unsaved: the
        // user sees both and saves again or moves on. An entry deleted
        // elsewhere left the page, and its row shows another entry now: the
        // editor closes.
        Command3->SetEnabled(false);
        ShowHeldEntry(shown);
        // Closed: what the user typed goes into no other entry, but is shown.
        if (discarding_ && !typed.empty())
            ShowMessage(UnplacedTypedTextNote + typed, "提示", MessageIcon::Warning);
        if (!discarding_)
            KeepTypedFields(typedTexts, loadedBefore);
        break;
    }
    // Refused as the category was deleted elsewhere: the page shows another
    // category now, whose entries these fields must never be saved into.
    LeftItsCategory();
    return saved;
}

void Form20::KeepTypedFields(const std::vector<std::string>& typed, const std::vector<std::string>& loaded)
{
    bool kept = false;
    LoadingFields = true;
    for (int k = 2; k <= FieldCount() && static_cast<std::size_t>(k) < std::min(typed.size(), loaded.size()); ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (typed[i] == loaded[i] || Text1[i]->Locked())
            continue;
        if (Text1[i]->text().toStdString() != typed[i])
            Text1[i]->setText(QString::fromStdString(typed[i]));
        MarkTyped(k, true);
        kept = kept || typed[i] != loadedTexts_[i];
    }
    LoadingFields = false;
    Command3->SetEnabled(kept);
}

void Form20::Command4_Click()
{
    // A save refused as its category was deleted elsewhere leaves the page
    // in another category, where no entry was asked for.
    if (!AskToSaveChanges() || LeftItsCategory())
        return;
    const EditedEntry shown(ShownEntryRow);
    if (新增一条帐目())
        ShowRow(EntryCount());
    else
        ShowHeldEntry(shown);
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

void Form20::ShowRow(int row)
{
    // The page read the category's columns again (a save refused because
    // they changed elsewhere) or left the category: the fields, one per old
    // column, would stand for other columns now.
    if (EntryCount() < 1 || columnMark_ != PageColumnMark || !category_.Holds()) {
        Discard();
        return;
    }
    ShownEntryRow = std::clamp(row, 1, EntryCount());
    加载帐目(ShownEntryRow);
}

void Form20::ShowHeldEntry(const EditedEntry& entry)
{
    if (const int row = entry.RowNow(); row != 0)
        ShowRow(row);
    else
        Discard();
}

void Form20::ScrollRows(int rows)
{
    VScroll1->setValue(std::clamp(VScroll1->value() + rows * kRowPixels, 0, VScroll1->maximum()));
}

void Form20::WheelTurned(bool forward)
{
    if (forward && VScroll1->value() > 0)
        VScroll1->setValue(VScroll1->value() - 1);
    else if (!forward && VScroll1->value() < VScroll1->maximum())
        VScroll1->setValue(VScroll1->value() + 1);
}

void Form20::keyPressEvent(QKeyEvent* event)
{
    // No key closes the editor: Esc belongs to the fields' candidate list.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form20::Discard()
{
    if (discarding_)
        return;
    discarding_ = true;
    reject();
}

void Form20::reject()
{
    if (!discarding_ && !AskToSaveChanges())
        return;
    窗口消息拦截1->停止拦截消息();
    QDialog::reject();
}

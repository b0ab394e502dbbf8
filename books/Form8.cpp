/*
 * Shows the book's users in a list and adds, modifies, deletes or prints them. Each list row
 * carries the user's id as its key, and the writes go by that id. Adding and modifying share one
 * panel: AddClicked or ModifyClicked fills it and sets adding_ and editedId_, and SaveClicked
 * reads these two to decide what to write. Rights are judged before the panel opens or a deletion
 * is asked about, and the role to be given is checked again on saving. After a successful write
 * the list is read afresh from the book and ChangedFlag is set.
 */
#include "books/Form8.h"

#include "books/ListPrintAdapter.h"
#include "books/UserAdmin.h"
#include "books/WindowParts.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/Drawing.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "core/ScopedWindows.h"
#include "core/SettingsFile.h"
#include "core/dialogs/DialogLayout.h"
#include "core/dialogs/HelpFile.h"
#include "core/storage/BookError.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* Section = "用户列表";
const QColor PanelColour(0xCC, 0xEC, 0xF4); // &H00F4ECCC&

// One heading of the user list, with its width in pixels. The order of UserColumns must match the
// order of UserRow's cells, and the handlers read columns by position: 0 name, 1 role, 2 ban, 5
// remark. The stored widths are numbered by position as well, so moving a column affects all of
// these.
struct ColumnSpec {
    const char* header;
    int width;
    int alignment;
    int type = 0; // 1: a number, sorted by value
};
// The date columns are wide enough for a date and a time of day.
constexpr ColumnSpec UserColumns[] = {
    {"名称 ", 70, 0},    {"性质", 35, 0}, {"禁止", 30, 0},     {"禁止者", 45, 0},
    {"禁止日期", 120, 0}, {"备注 ", 60, 0}, {"登入次数", 55, 2, 1}, {"最后登入日期", 120, 0},
};

void Refusal(const std::string& text)
{
    ShowMessage(text, "出错", MessageIcon::Warning);
}

} // namespace

void Form8::ShowUserManager(QWidget* owner)
{
    Form8 window(owner);
    RegisterScopedWindow(&window, WindowScope::Book, [&window] { window.reject(); });
    window.exec();
}

Form8::Form8(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("用户管理"));
    MakeFixedDialog(*this, 7365, 4665);
    setFont(MakeControlFont(9, "宋体"));
    // BuildControls has to come first, as it creates the list that 加载用户 fills.
    BuildControls();
    BuildPanel();
    加载用户();

    timerOk_ = FirstTick(this, 100, [this] {
        SetTopmost(this, AlwaysOnTop);
        ApplyColumnWidths();
    });
    timerOk_->setObjectName(QStringLiteral("Timerok"));
}

void Form8::BuildControls()
{
    listView1_ = new ListView(this);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setGeometry(TwipsRect(60, 60, 7185, 3015));
    listView1_->Set显示图标(false);
    for (const ColumnSpec& column : UserColumns)
        listView1_->IA_增加列表头(column.header, column.alignment, column.type, column.width);
    connect(listView1_, &ListView::Click, this, &Form8::SelectionChanged);

    help_ = PlaceButton(this, "帮助", 960, 3135, 885, 330, [] { ShowHelp("yh"); });
    help_->setToolTip(Q(HelpTip));
    command6_ = PlaceButton(this, "打印", 2115, 3135, 945, 330, [this] { PrintClicked(); });
    // Asked once, when the window is built; PrintList asks the port again at the time of printing.
    command6_->SetEnabled(PrintPort().CanPrint());
    command2_ = PlaceButton(this, "新增", 3270, 3120, 900, 345, [this] { AddClicked(); });
    command3_ = PlaceButton(this, "删除", 4575, 3120, 900, 345, [this] { DeleteClicked(); });
    command1_ = PlaceButton(this, "修改", 5940, 3120, 900, 345, [this] { ModifyClicked(); });

    PlaceLabel(this, "总裁：是这个帐本的创建者，也是拥有此帐本的最高操作权。", 150, 3555, 6690, 270);
    PlaceLabel(this, "经理：基本上与总裁相同，只是不能删除客户", 150, 3825, 6690, 270);
    PlaceLabel(this, "员工：只可以录入帐目，不可以修改设置与帐目", 150, 4095, 6690, 270);
    PlaceLabel(this, "客人：只能是查看帐目，一切修改及用户管理都不能。", 165, 4365, 6690, 270);
}

void Form8::BuildPanel()
{
    frame1_ = new QGroupBox(QStringLiteral("修改"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    // The panel ends above the row of buttons, which stay in reach while it is open.
    frame1_->setGeometry(TwipsRect(1050, 30, 5265, 3090));
    // The panel lies over the list, and a group box paints no background of its own, so without
    // this the list would show through.
    frame1_->setAutoFillBackground(true);
    QPalette palette = frame1_->palette();
    palette.setColor(QPalette::Window, PanelColour);
    frame1_->setPalette(palette);

    PlaceLabel(frame1_, "名称：", 105, 300, 585, 240);
    text1_[0] = PlaceBox(frame1_, 690, 255, 1545, 285);
    PlaceLabel(frame1_, "性质：", 2370, 300, 645, 240);
    combo1_ = new QComboBox(frame1_);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setGeometry(TwipsRect(3015, 255, 1395, 300));
    PlaceLabel(frame1_, "禁止使用的理由：没有输入时（没有文字）为取消禁止", 195, 615, 4530, 240);
    text1_[1] = PlaceBox(frame1_, 195, 855, 4575, 450);
    text1_[1]->setMaxLength(50);
    PlaceLabel(frame1_, "备注： 暂时没什么用处", 210, 1365, 2850, 225);
    text1_[2] = PlaceBox(frame1_, 195, 1590, 3195, 480);
    for (size_t i = 0; i < text1_.size(); ++i)
        text1_[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    command4_ = PlaceButton(frame1_, "完成", 4020, 1725, 1005, 345, [this] { SaveClicked(); });
    command5_ = PlaceButton(frame1_, "取消", 4035, 2160, 975, 345, [this] { ClosePanel(); });
    PlaceLabel(frame1_,
               "新增的用户，第一密码和第二密码全为空，需用户自己登入后重新设置，密码是64位MD5算法，不可逆加密处理的，"
               "除了自己，任何人都没办法也不可能在帐本中获得密码内容的。",
               150, 2115, 3630, 840);
    frame1_->hide();
}

// Joins the cells of a user with "\r", one part per column: "A", "B", "C" become "A\rB\rC". The
// user's id goes along as the row key that ModifyClicked and DeleteClicked read back. ReadUsers
// finishes before the first row is added, so when it fails the list stays empty.
void Form8::加载用户()
{
    listView1_->C_清除列表();
    try {
        for (const UserRow& user : ReadUsers()) {
            std::string text;
            for (size_t c = 0; c < user.cells.size(); ++c)
                text += (c ? "\r" : "") + user.cells[c];
            listView1_->A_增加列表(text, -1, false, kNoColour, kNoColour, user.id);
        }
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form8", "加载用户", failure.what());
    }
    listView1_->SetX_选中(-1);
}

// Puts back the widths that done() stored. The keys count from 1 and the list's columns from 0, so
// 宽度1 belongs to column 0. A missing, empty or unreadable value keeps the built-in width. The
// number is the part before the first space, rounded: "69.6 x" gives 70.
void Form8::ApplyColumnWidths()
{
    for (int i = 1; i <= listView1_->列表头个数(); ++i) {
        const std::string text = IniRead(SettingsFilePath(), Section, "宽度" + std::to_string(i), IniNoRecord);
        if (text.empty() || text == IniNoRecord)
            continue;
        bool ok = false;
        const double width = Q(text).section(QLatin1Char(' '), 0, 0).toDouble(&ok);
        if (ok)
            listView1_->Set_I_列表头宽度(i - 1, int(width + 0.5));
    }
}

// Modifying and deleting need a row; -1 means that none is selected.
void Form8::SelectionChanged()
{
    const bool selected = listView1_->X_选中() != -1;
    command1_->SetEnabled(selected);
    command3_->SetEnabled(selected);
}

// Fills the role box with the roles the current user may give, and returns false, after telling
// why, when there are none. Callers must stop then, before they touch the panel's state.
bool Form8::FillRoles()
{
    combo1_->clear();
    const std::string actorRole = CurrentRoleName();
    const std::vector<std::string> roles = OfferedRoles(actorRole);
    if (roles.empty()) {
        // Level 0 stands for a role that could not be recognised; any other role without an offer
        // gets the message for guests.
        Refusal(RoleLevel(actorRole) == 0 ? "无法确认你的用户性质，不能管理用户。" : "客人不能新增用户。");
        return false;
    }
    for (const std::string& role : roles)
        combo1_->addItem(Q(role));
    combo1_->setCurrentIndex(0);
    return true;
}

// Callers fill the boxes and set adding_ and editedId_ first. The list and the add, modify and
// delete buttons are locked until ClosePanel, so neither the selection nor the user being edited
// can change under an open panel.
void Form8::OpenPanel(const char* caption)
{
    frame1_->setTitle(QString::fromUtf8(caption));
    frame1_->show();
    frame1_->raise();
    command1_->SetEnabled(false);
    command2_->SetEnabled(false);
    command3_->SetEnabled(false);
    listView1_->SetEnabled(false);
    text1_[0]->setFocus();
}

void Form8::AddClicked()
{
    if (!FillRoles())
        return;
    adding_ = true;
    // SaveClicked passes this id to the name check, so the id of an earlier edit must not remain
    // here.
    editedId_ = 0;
    text1_[0]->setText(QStringLiteral("新的用户名称"));
    text1_[1]->clear();
    text1_[2]->clear();
    OpenPanel("新增用户");
}

// Returns true when the change is refused, after showing the reason. The verdict comes as an int
// because the class header does not declare UserChangeVerdict. A value outside the cases would be
// refused without a message.
bool Form8::Refuse(int verdict)
{
    switch (UserChangeVerdict(verdict)) {
    case UserChangeVerdict::Allowed: return false;
    case UserChangeVerdict::OwnRow:
        Refusal(std::string("自己不能修改自己的属性。") + CrLf + CrLf + "只有上级才有权修改下级的用户，总裁也不行");
        break;
    case UserChangeVerdict::SameLevel:
        Refusal(std::string("同一级别的用户是不能修改的。") + CrLf + CrLf + "只有上级才有权修改下级的用户。");
        break;
    case UserChangeVerdict::HigherLevel:
        Refusal(std::string("上一级别的用户是不能修改的。") + CrLf + CrLf + "只能是上级修改下级的用户。");
        break;
    case UserChangeVerdict::GuestActor: Refusal("客人不能新增用户。"); break;
    case UserChangeVerdict::NoRights: Refusal("无法确认你的用户性质，不能管理用户。"); break;
    }
    return true;
}

void Form8::ModifyClicked()
{
    const int row = listView1_->X_选中();
    if (row < 0)
        return;
    const std::string name = listView1_->L_列表(row, 0);
    if (Refuse(int(JudgeUserChange(CurrentRoleName(), CurrentUserName, name, listView1_->L_列表(row, 1)))))
        return;
    // Must run before the role is preselected below, because it clears the box and goes back to
    // the first entry.
    if (!FillRoles())
        return;
    adding_ = false;
    editedId_ = listView1_->Key(row);
    text1_[0]->setText(Q(name));
    // In a list that cannot be edited, setCurrentText does nothing for a text that is not offered;
    // the first role then stays selected.
    combo1_->setCurrentText(Q(listView1_->L_列表(row, 1)));
    text1_[1]->setText(Q(listView1_->L_列表(row, 2)));
    text1_[2]->setText(Q(listView1_->L_列表(row, 5)));
    OpenPanel("修改用户");
}

void Form8::SaveClicked()
{
    const UserFields fields{text1_[0]->text().toStdString(), combo1_->currentText().toStdString(),
                            text1_[1]->text().toStdString(), text1_[2]->text().toStdString()};
    try {
        // The names are read from the book again rather than from the list, which may be older
        // than a change made on another computer. On a clash the panel stays open with the typed
        // text.
        if (UserNameTaken(ReadUsers(), fields.name, editedId_)) {
            ShowMessage(std::string("用户名称已经存在。") + CrLf + CrLf + "请改用另一个用户名。", "出错",
                        MessageIcon::Warning);
            return;
        }
        // The role must lie strictly below the current user's: for a user of level 3, a role of
        // level 2 passes and one of level 3 is turned down. This holds whatever the role box
        // offered.
        if (fields.role.empty() || RoleLevel(fields.role) >= RoleLevel(CurrentRoleName()))
            return; // no role it may give: nothing is written
        if (adding_)
            AddUser(fields, CurrentUserName, Today());
        else
            ModifyUser(editedId_, fields, CurrentUserName, Today());
    } catch (const BookError& failure) {
        出错报告::报告("480", "Form8.Command4_Click", "修改用户", failure.what());
        // The panel stays open after a failure, so the input is kept and can be saved again.
        return;
    }
    加载用户();
    ChangedFlag = true;
    ClosePanel();
}

// Also serves as the cancel button, so it writes nothing. Modify and delete are enabled without
// looking at the selection; both handlers return on row -1, and those checks have to stay.
void Form8::ClosePanel()
{
    frame1_->hide();
    command1_->SetEnabled(true);
    command2_->SetEnabled(true);
    command3_->SetEnabled(true);
    listView1_->SetEnabled(true);
}

void Form8::DeleteClicked()
{
    const int row = listView1_->X_选中();
    if (row < 0)
        return;
    const std::string name = listView1_->L_列表(row, 0);
    // Judged as for a modification, but with messages of its own, which is why Refuse is not used
    // here.
    switch (JudgeUserChange(CurrentRoleName(), CurrentUserName, name, listView1_->L_列表(row, 1))) {
    case UserChangeVerdict::Allowed: break;
    case UserChangeVerdict::OwnRow:
        Refusal(std::string("自己是不能删除自己。") + CrLf + CrLf + "只有上级才有权删除下级的用户，总裁也不行");
        return;
    case UserChangeVerdict::SameLevel:
        Refusal(std::string("同一级别的用户是不能删除的。") + CrLf + CrLf + "只有上级才有权删除下级的用户。");
        return;
    case UserChangeVerdict::HigherLevel:
        Refusal(std::string("上一级别的用户是不能删除的。") + CrLf + CrLf + "只能是上级删除下级的用户。");
        return;
    case UserChangeVerdict::GuestActor:
    case UserChangeVerdict::NoRights: Refusal("你没有删除用户的权限。"); return;
    }
    MessageRequest question;
    question.text = "删除用户《" + name + "》" + CrLf + CrLf + "删除此用户后也将会影响到此用户所" + CrLf +
                    "修改过的帐目，修改人一栏同时变空白。" + CrLf + CrLf + "你确定要删除吗？";
    question.icon = MessageIcon::Warning;
    question.buttons = MessageButtons::OkCancel;
    // The second button, Cancel, is the default, so a hasty Enter does not delete the user.
    question.defaultButton = 2;
    if (ShowMessage(question) == MessageAnswer::Ok) {
        try {
            // The row is turned into the user's id before the list is filled again, as row numbers
            // do not outlast a reload.
            DeleteUser(listView1_->Key(row));
            ChangedFlag = true;
        } catch (const BookError& failure) {
            出错报告::报告("480", "Form8.Command3_Click", "删除用户", failure.what());
        }
    }
    // Runs after a cancel and after a failure too, so the selection is gone in each case.
    加载用户();
}

void Form8::PrintClicked() { PrintList(this, *listView1_, {"用户列表", "一个用户都没有，你要打印什么啊？", "没有用户"}); }

// Stores the widths however the dialog ends, since accept and reject both come through here. Keys
// and numbering must stay the same as in ApplyColumnWidths.
void Form8::done(int r)
{
    for (int i = 1; i <= listView1_->列表头个数(); ++i)
        IniWrite(SettingsFilePath(), Section, "宽度" + std::to_string(i),
                 std::to_string(listView1_->I_列表头宽度(i - 1)));
    QDialog::done(r);
}

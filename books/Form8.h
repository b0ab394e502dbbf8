#pragma once
// The user manager "用户管理": lists the users of the open book and lets the
// logged-in user add users, change a lower user's name, role, ban and remark,
// delete lower users and print the list (UserAdmin.h holds the rules). Shown
// modally over the main window; the main window refuses "客人" before.
#include <QDialog>

#include <array>
#include <string>

class Command;
class ListView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

class Form8 : public QDialog {
    Q_OBJECT
public:
    // Shows the window modally over `owner`.
    static void ShowUserManager(QWidget* owner);

    explicit Form8(QWidget* owner = nullptr);

    void 加载用户();      // fills the list again; no row selected afterwards
    void AddClicked();    // 新增
    void ModifyClicked(); // 修改
    void SaveClicked();   // 完成
    void ClosePanel();    // 取消
    void DeleteClicked(); // 删除
    void PrintClicked();  // 打印

    ListView* ListView1() const { return listView1_; }
    QGroupBox* Frame1() const { return frame1_; }
    QLineEdit* Text1(int index) const { return text1_[size_t(index)]; }
    QComboBox* Combo1() const { return combo1_; }
    Command* Command1() const { return command1_; }
    Command* Command2() const { return command2_; }
    Command* Command3() const { return command3_; }
    Command* Command4() const { return command4_; }
    Command* Command5() const { return command5_; }
    Command* Command6() const { return command6_; }
    QTimer* Timerok() const { return timerOk_; }

protected:
    void done(int r) override;

private:
    void BuildControls();
    void BuildPanel();
    void ApplyColumnWidths();
    bool FillRoles();
    void OpenPanel(const char* caption);
    void SelectionChanged();
    bool Refuse(int verdict);

    ListView* listView1_;
    QGroupBox* frame1_;
    std::array<QLineEdit*, 3> text1_{};
    QComboBox* combo1_;
    Command* command1_;
    Command* command2_;
    Command* command3_;
    Command* command4_;
    Command* command5_;
    Command* command6_;
    Command* help_;
    QTimer* timerOk_;
    bool adding_ = false;
    int editedId_ = 0; // the user being modified
};

using 用户管理 = Form8;

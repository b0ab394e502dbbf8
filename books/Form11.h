#pragma once
// The message manager "提醒管理": the logged-in user sends messages to one
// user or to all users of the book and changes, deletes and prints the
// messages this user has sent (only those: not others', not the system's).
// Modeless, owned by the main window; every role may open it.
#include <QDialog>

#include <string>

class Command;
class ListView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

class Form11 : public QDialog {
    Q_OBJECT
public:
    // Shows the one message manager over `owner` (modeless), creating it when
    // needed; it deletes itself when closed.
    static Form11* ShowMessageManager(QWidget* owner);

    explicit Form11(QWidget* owner = nullptr);

    void 加载();          // reloads the receivers and the own sent messages
    void AddClicked();    // 新增 (Command2)
    void ModifyClicked(); // 修改 (Command1)
    void PickDate();      // the date's 修改 (Command4)
    void SaveClicked();   // 完成 (Command5)
    void ClosePanel();    // 取消 (Command6)
    void DeleteClicked(); // 删除 (Command3)
    void PrintClicked();  // 打印 (Command7)

    // The receive date the panel holds (Label1(1) from its 9th character on).
    std::string receiveDate() const;

    ListView* ListView2() const { return listView2_; }
    QGroupBox* Frame1() const { return frame1_; }
    QComboBox* Combo1() const { return combo1_; }
    QLabel* DateLabel() const { return dateLabel_; }
    QLineEdit* Text1() const { return text1_; }
    QPlainTextEdit* Text2() const { return text2_; }
    Command* Command1() const { return command1_; }
    Command* Command2() const { return command2_; }
    Command* Command3() const { return command3_; }
    Command* Command4() const { return command4_; }
    Command* Command5() const { return command5_; }
    Command* Command7() const { return command7_; }
    QTimer* Timerok() const { return timerOk_; }

private:
    void BuildControls();
    void BuildPanel();
    void OpenPanel(const char* caption);
    void Browsing(bool on);
    bool Refuse(const std::string& text, QWidget* focus);
    bool Write(int replacedId);

    ListView* listView2_;
    QGroupBox* frame1_;
    QComboBox* combo1_;
    QLabel* dateLabel_;
    QLineEdit* text1_;
    QPlainTextEdit* text2_;
    Command* command1_;
    Command* command2_;
    Command* command3_;
    Command* command4_;
    Command* command5_;
    Command* command6_;
    Command* command7_;
    Command* help_;
    QTimer* timerOk_;
    int editedId_ = 0; // the message being replaced; 0 when adding
};

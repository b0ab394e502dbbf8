#pragma once
// The customer details form "新客户登记": registers a new customer of the
// open book (完成, or 下一个 to go on with the next one) or shows a customer's
// details and changes them (修改). Only 总裁 and 经理 save; the others are
// refused 100 ms later.
#include <QDialog>

#include <array>
#include <string>

class Command;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
struct CustomerFields;

class Form5 : public QDialog {
    Q_OBJECT
public:
    // New mode, in the category named `category` (the first one when none has that name).
    static void ShowNew(QWidget* owner, const std::string& category);
    // View and change of the customer `customerId` listed as `name`.
    static void ShowDetails(QWidget* owner, const std::string& category, int customerId, const std::string& name);

    Form5(QWidget* owner, std::string category, int customerId = 0, std::string name = {});

    void SetUp();             // Timerok's one-shot set-up
    void FreeNumberClicked(); // 空的编号
    void FinishClicked();     // 完成 / 修改
    void NextClicked();       // 下一个

    QComboBox* Combo1() const { return combo1_; }
    QComboBox* Combo2() const { return combo2_; }
    // 0 名称, 1 编号, 2 联系人, 3 电话, 4 传真, 5 地址, 6 银行, 7 帐号, 8 税号.
    QLineEdit* Text1(int index) const { return text1_[std::size_t(index)]; }
    QPlainTextEdit* RemarkBox() const { return remark_; } // Text1(9)
    QLabel* Image1() const { return image1_; }
    QLineEdit* Text2() const { return text2_; }
    Command* Command1() const { return command1_; }
    Command* Command2() const { return command2_; }
    Command* Command3() const { return command3_; }
    QTimer* Timer1() const { return timer1_; }
    QTimer* Timerok() const { return timerOk_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildBoxes();
    void BuildButtons();
    void ShowIcon(int index);
    void LoadCustomer();
    CustomerFields BoxFields() const;
    bool SaveAllowed();
    // Validates and writes; false when refused (the user has been told).
    bool Save();
    // Save behind the role check, a failure reported under `place`; true when stored.
    bool SaveReporting(const char* place);

    std::string category_;
    int customerId_ = 0;
    std::string name_;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    std::array<QLineEdit*, 9> text1_{};
    QPlainTextEdit* remark_ = nullptr;
    QLabel* image1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    Command* command1_ = nullptr;
    Command* command2_ = nullptr;
    Command* command3_ = nullptr;
    Command* help_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timerOk_ = nullptr;
    std::string timer1Tag_;
};

using 新客户登记 = Form5;

#pragma once
// The goods manager "物品管理": lists the goods of the open book, narrowed by
// category and by texts contained in name, number and description; adds,
// changes and deletes goods in its panel (GoodsStore.h holds the rules) and
// prints the list. Shown modally over the main window, for every role; the
// buttons check the role themselves.
#include <QDialog>

#include <array>
#include <string>
#include <vector>

class Command;
class ListView;
class QComboBox;
class QGroupBox;
class QTimer;
class QLineEdit;
class QPlainTextEdit;
struct GoodsRow;

class Form9 : public QDialog {
    Q_OBJECT
public:
    // Shows the window modally over `owner`.
    static void ShowGoodsManager(QWidget* owner);

    explicit Form9(QWidget* owner = nullptr);

    void SetUp();         // the set-up: widths, category boxes, filters back to "全部", the list
    void ListGoods();     // fills the list from the filters
    void AddClicked();    // 新增
    void ModifyClicked(); // 修改
    void DeleteClicked(); // 删除
    void FreeNumberClicked(); // 取没用过的编号
    void SaveClicked();   // 完成
    void CancelClicked(); // 取消
    void PrintClicked();  // 打印

    ListView* ListView1() const { return listView1_; }
    QWidget* Frame2() const { return frame2_; } // the list and its filter row
    QGroupBox* Frame1() const { return frame1_; }
    // 0 number, 1 name, 2 description (editable), 3 category (list).
    QComboBox* Combo1(int index) const { return combo1_[std::size_t(index)]; }
    QComboBox* Combo2() const { return combo2_; }
    QLineEdit* Text1(int index) const { return index == 0 ? name_ : number_; } // 0 name, 1 number
    QPlainTextEdit* DescriptionBox() const { return description_; }             // Text1(2)
    Command* Command1() const { return command1_; }
    Command* Command2() const { return command2_; }
    Command* Command3() const { return command3_; }
    Command* Command4() const { return command4_; }
    Command* Command5() const { return command5_; }
    Command* Command6() const { return command6_; }
    Command* Command7() const { return command7_; }
    QTimer* Timerok() const { return timerOk_; }

protected:
    void done(int r) override;

private:
    void BuildList();
    void BuildFilterRow();
    void BuildButtons();
    void BuildPanel();
    void ResetFilterBoxes();
    void FillCategoryBoxes();
    void AddListRow(const GoodsRow& row);
    void OpenPanel(const char* caption);
    // Browsing: the list, its filters and the buttons 打印, 新增, 删除, 修改
    // usable; otherwise the panel is open and they are not.
    void SetBrowsing(bool on);
    bool ValidateAndWrite();
    std::string CategoryNameOfId(int id) const;

    ListView* listView1_ = nullptr;
    QWidget* frame2_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    std::array<QComboBox*, 4> combo1_{};
    QComboBox* combo2_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* number_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    Command* command1_ = nullptr;
    Command* command2_ = nullptr;
    Command* command3_ = nullptr;
    Command* command4_ = nullptr;
    Command* command5_ = nullptr;
    Command* command6_ = nullptr;
    Command* command7_ = nullptr;
    Command* help_ = nullptr;
    QTimer* timerOk_ = nullptr;
    int editedId_ = 0; // the goods row the panel changes; 0 while adding
};

using 物品管理 = Form9;

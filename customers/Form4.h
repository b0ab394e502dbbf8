#pragma once
// The customer manager "客户管理器": the customers of the open book by
// category, narrowed by six filter boxes; registers (新建), shows and changes
// (信息), copies, renames, deletes and prints them, totals their balances
// (统计) and hands the chosen one back to the main window (打开, a double
// click). Shown modally by InputBX; the buttons check the role themselves and
// show their refusals 100 ms later.
#include "controls/McImageList.h"
#include "core/Currency.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Command;
class ListView;
class ProgressBar;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTimer;
class VList;

class Form4 : public QDialog {
    Q_OBJECT
public:
    // Shows the window modally over `owner`; the chosen customer's ID as
    // decimal text, "" when the window was closed without a choice.
    static std::string InputBX(QWidget* owner = nullptr);

    explicit Form4(QWidget* owner = nullptr);

    void SetUp();               // the one-shot set-up: categories, widths, the current category chosen
    void RefreshCustomerList(); // filters back to "全部", the list, a new suggestion walk
    void CustomersChanged();    // the page tree and the list after a copy, rename or delete
    void ListCustomers();       // the list from the chosen category and the filters
    void ToolbarClicked(int index);
    void CopyCustomer();
    void RenameCustomer();
    void 客户删除();
    void 打印();
    void 统计余额();            // the balance of row BalanceRow
    void StatisticsRun();       // 统计
    void MoreFiltersClicked();  // 更多筛选 / 关闭更多

    const std::string& ChosenCustomerId() const { return chosenCustomerId_; }
    int BalanceRow() const { return balanceRow_; }
    // The sum of the last statistics run; it outlives the window.
    static Currency LastTotalBalance();

    Command* Command5(int index) const { return command5_[std::size_t(index)]; }
    VList* VList1() const { return vlist1_; }
    QComboBox* Combo1(int index) const { return combo1_[std::size_t(index)]; }
    Command* Command1() const { return command1_; }
    QComboBox* Combo2() const { return combo2_; }
    QGroupBox* Frame1() const { return frame1_; }
    ListView* ListView1() const { return listView1_; }
    ProgressBar* 进度条1() const { return progress_; }
    Command* Command2() const { return command2_; }
    QLineEdit* Text1() const { return text1_; }
    const McImageList& McImageList1() const { return images_; }
    QTimer* Timer1() const { return timer1_; }
    QTimer* Timer2() const { return timer2_; }
    QTimer* Timerok() const { return timerOk_; }

protected:
    void done(int r) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void BuildFilters();
    void BuildList();
    void BuildProgress();
    void FillDateRanges();
    void FillCategories();
    void AddListRow(const struct CustomerListRow& row);
    void ListClicked();
    void ListDoubleClicked();
    std::string ListHint() const;
    void SuggestTick();
    void Refuse(const std::string& text);
    void SetWorking(bool working);
    void OpenDetails(bool existing);
    int SelectRowNamed(const std::string& name);
    std::string CategoryTextOf(int categoryId) const;

    std::array<Command*, 9> command5_{};
    VList* vlist1_ = nullptr;
    std::array<QComboBox*, 6> combo1_{};
    Command* command1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    ListView* listView1_ = nullptr;
    ProgressBar* progress_ = nullptr;
    Command* command2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    McImageList images_;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTimer* timerOk_ = nullptr;
    std::string timer1Tag_;

    std::string chosenCustomerId_;
    bool stopRequested_ = false;
    bool running_ = false;
    int suggestRow_ = 0;
    int balanceRow_ = 0;
    std::vector<std::uint8_t> categoryRowOfId_;
    static Currency lastTotalBalance_;
};

using 客户管理器 = Form4;

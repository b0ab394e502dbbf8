// The customer manager's operations on the selected row: copy, rename,
// deletion, printing and the balances of the statistics run.
#include "customers/Form4.h"

#include "books/ListPrintAdapter.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "controls/ProgressBar.h"
#include "controls/ProgressBarPump.h"
#include "controls/VList.h"
#include "core/AmountText.h"
#include "core/AppGlobals.h"
#include "core/BusyPointer.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "core/dialogs/InputBox.h"
#include "core/storage/BookError.h"
#include "core/storage/BookSchema.h"
#include "core/storage/BookSettings.h"
#include "customers/CustomerBalances.h"
#include "customers/CustomerCopy.h"
#include "customers/CustomerStore.h"
#include "pages/CellCommit.h"
#include "pages/PageCache.h"
#include "pages/PageDisplay.h"
#include "pages/PageSave.h"
#include "pages/EditingPort.h"
#include "pages/PageState.h"
#include "pages/PageSync.h"
#include "pages/PageTree.h"
#include "pages/ShownPages.h"
#include "pages/WriteFailure.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPointer>

#include <exception>
#include <optional>

namespace {

constexpr int BalanceColumn = 8;
constexpr const char* NameTakenText = "你输入的新客户名有存在了。";

// A book held by another computer is told in the words every write uses.
void ReportFailure(const char* title, const std::exception& failure)
{
    TellWriteFailure(failure, ErrorContext{"480", "Form4", title});
}

// Every cached page of the category may hold entries that are gone.
void ForgetCachedPagesOf(int categoryId)
{
    for (const PageCacheSlot& slot : PageCache) {
        if (slot.page < 0)
            continue;
        if (slot.page == CurrentPage || ShownPageOf(slot.page).categoryId == categoryId)
            FreePageCacheSlot(slot.page);
    }
}

// The entries a copy added are this computer's own: the pages of their
// category read them in, so that no change of this computer's takes them for
// entries added elsewhere, or moves contents past them unseen.
void PagesReadCopiedEntries(int newCustomerId)
{
    const std::optional<int> categoryId = CategoryOfCustomer(newCustomerId);
    if (!categoryId)
        return;
    ForgetCachedPagesOf(*categoryId);
    if (*categoryId != CurrentCategoryId || CurrentPage < 0)
        return;
    ReloadPageKeepingScroll();
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

} // namespace

void Form4::CopyCustomer()
{
    const int row = ListView1()->X_选中();
    if (row < 0)
        return;
    // The copy may read the page again, which would drop a typed text: it is
    // committed first, and one that stays in the editor (refused, and told)
    // stops the copy.
    if (!OpenCellCommitted())
        return;
    const std::string name = InputBox::InputBX("新_" + ListView1()->L_列表(row, 0), "新客户的名称", "", this);
    if (name.empty())
        return;
    const BusyPointer busy;
    if (SelectRowNamed(name) >= 0) {
        ShowMessage(NameTakenText);
        return;
    }
    try {
        int newId = 0;
        const CopyProblem problem = CopyCustomerRow(ListView1()->Key(row), name, newId);
        if (problem != CopyProblem::None) {
            ShowMessage(CopyProblemText(problem));
            return;
        }
        PagesReadCopiedEntries(newId);
    } catch (const BookError& failure) {
        ReportFailure("复制客户", failure);
        return;
    }
    CustomersChanged();
}

// After a copy, a rename or a delete: the page tree lists the customers as
// they are now, and so does the list.
void Form4::CustomersChanged()
{
    加载类别();
    RefreshCustomerList();
}

void Form4::RenameCustomer()
{
    const int row = ListView1()->X_选中();
    if (row < 0)
        return;
    const int id = ListView1()->Key(row);
    const std::string name = InputBox::InputBX(ListView1()->L_列表(row, 0), "新客户的名称", "", this);
    if (name.empty())
        return;
    if (SelectRowNamed(name) >= 0) {
        ShowMessage(NameTakenText);
        return;
    }
    try {
        const CopyProblem problem = RenameCustomerRow(id, name);
        if (problem != CopyProblem::None) {
            ShowMessage(problem == CopyProblem::NameTooLong ? "客户名不能多于50个字。" : CopyProblemText(problem));
            return;
        }
    } catch (const BookError& failure) {
        ReportFailure("客户更名", failure);
        return;
    }
    CustomersChanged();
}

void Form4::客户删除()
{
    const int row = ListView1()->X_选中();
    if (row < 0)
        return;
    MessageRequest question;
    question.text = "《" + ListView1()->L_列表(row, 0) + "》\r\n\r\n删除此客户及其所有的帐目吗？";
    question.icon = MessageIcon::Warning;
    question.buttons = MessageButtons::OkCancel;
    question.defaultButton = 2;
    if (ShowMessage(question) != MessageAnswer::Ok)
        return;
    const std::string role = CurrentRoleName();
    if (role != "总裁") {
        if (RoleLevel(role) > 0)
            Refuse("只有【总裁】身份的用户，才有权删除客户。");
        return;
    }
    int categoryId = 0;
    try {
        categoryId = DeleteCustomerRow(ListView1()->Key(row));
    } catch (const BookError& failure) {
        ReportFailure("客户删除", failure);
        return;
    }
    ForgetCachedPagesOf(categoryId);
    if (CurrentPage >= 0) {
        ShownPage emptied = ShownPageOf(CurrentPage);
        emptied.filter.clear();
        emptied.categoryId = CurrentCategoryId;
        emptied.forALook = false;
        StorePageSettings(CurrentPage, emptied);
        WriteBookSetting(BookSchema::SettingKey::CurrentPage, std::to_string(CurrentPage));
        try {
            显示页内容(CurrentPage);
        } catch (const std::exception& failure) {
            ReportFailure("客户删除", failure);
        }
    }
    CustomersChanged();
}

void Form4::打印()
{
    PrintList(this, *ListView1(),
              {"客户列表", "一个客户都没有，你要打印什么啊？", "没有客户", BalanceColumn + 1, 2});
}

void Form4::统计余额()
{
    const std::optional<Currency> balance = CustomerBalance(ListView1()->Key(balanceRow_));
    Currency amount;
    if (balance) {
        if (const std::optional<Currency> total = lastTotalBalance_.checkedAdd(*balance)) {
            lastTotalBalance_ = *total;
            amount = *balance;
        }
    }
    ListView1()->SetL_列表(balanceRow_, BalanceColumn, GroupedAmountText(amount));
}

void Form4::SetWorking(bool working)
{
    running_ = working;
    ListView1()->SetEnabled(!working);
    VList1()->SetEnabled(!working);
    Frame1()->setEnabled(!working);
    for (int i = 0; i < 6; ++i)
        Combo1(i)->setEnabled(!working);
    for (int i = 0; i < 9; ++i)
        Command5(i)->SetEnabled(!working);
}

void Form4::StatisticsRun()
{
    const int rows = ListView1()->列表个数();
    SetWorking(true);
    ProgressBar* bar = 进度条1();
    bar->Set标题(QStringLiteral("统计本列表中客户的余额"));
    bar->Set最小值(0);
    bar->Set最大值(rows);
    bar->show();
    bar->raise();
    balanceRow_ = 0;
    lastTotalBalance_ = Currency();
    stopRequested_ = false;
    const QPointer<Form4> alive(this);
    while (balanceRow_ <= rows - 1) {
        统计余额();
        if (balanceRow_ % 5 == 0) {
            bar->Set标题(QStringLiteral("统计本列表中客户的余额__%1/%2").arg(balanceRow_).arg(rows));
            bar->Set值(balanceRow_);
            RunPendingEvents({Command2(), Combo2(), Command1()});
            if (!alive)
                return;
        }
        if (stopRequested_)
            break;
        ++balanceRow_;
    }
    stopRequested_ = false;
    bar->hide();
    SetWorking(false);
    ListView1()->显示();
    ListClicked();
}

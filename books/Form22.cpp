#include "books/Form22.h"

#include "books/ListPrintAdapter.h"
#include "books/WindowParts.h"
#include "controls/Command.h"
#include "controls/ListView.h"
#include "core/AppGlobals.h"
#include "core/ScopedWindows.h"
#include "core/dialogs/DialogLayout.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Recordset.h"

#include <QCoreApplication>
#include <QTimer>

#include <exception>

Form22* Form22::ShowLog(QWidget* owner)
{
    auto* window = new Form22(owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    RegisterScopedWindow(window, WindowScope::Book);
    window->show();
    return window;
}

Form22::Form22(QWidget* owner) : QDialog(owner)
{
    setWindowTitle("日志");
    // The inside holds the list and the 打印 button below it (its bottom edge
    // lies at 5745 twips), as the other windows of books hold their controls.
    MakeFixedDialog(*this, 4950, 5865);
    listView2_ = new ListView(this);
    listView2_->setGeometry(TwipsRect(60, 90, 4785, 5265));
    listView2_->Set显示图标(false);
    listView2_->IA_增加列表头("日期", 0, 0, 120); // a day and a time of day
    listView2_->IA_增加列表头("内容", 0, 0, 195);
    command1_ = PlaceButton(this, "打印", 3750, 5400, 990, 345, [this] { print(); });
    command1_->SetEnabled(PrintPort().CanPrint());
    timer1_ = FirstTick(this, 100, [this] {
        SetTopmost(this, AlwaysOnTop);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        fill();
    });
}

void Form22::fill()
{
    timer1_->stop();
    try {
        Recordset log = TheBookDatabase().OpenRecordset("select * from 日志  order by 日期 ASC");
        for (; !log.Eof(); log.MoveNext())
            listView2_->A_增加列表(log.Text("日期") + "\r" + log.Text("操作"));
        log.Close();
    } catch (const std::exception&) {
        // The window opens only over an open book; a failing read leaves
        // whatever was listed so far.
    }
}

void Form22::print()
{
    PrintList(this, *listView2_, {"日志列表", "一个日志都没有，你要打印什么啊？", "没有日志"});
}

#pragma once
// The log window "日志": every line of the open book's log, oldest first,
// filled once 100 ms after it opens; 打印 prints the list (ListPrintAdapter.h)
// and stays disabled while no print window is installed.
// Modeless, owned by the main window, deleted when closed.
#include <QDialog>

class Command;
class ListView;
class QTimer;

class Form22 : public QDialog {
    Q_OBJECT
public:
    // Creates and shows the window modeless over `owner` (工具日志).
    static Form22* ShowLog(QWidget* owner);

    explicit Form22(QWidget* owner = nullptr);

    ListView* list() const { return listView2_; } // ListView2
    Command* printButton() const { return command1_; }
    // Fills the list now (what the first timer tick does).
    void fill();

private:
    void print();

    ListView* listView2_;
    Command* command1_;
    QTimer* timer1_;
};

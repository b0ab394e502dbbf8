#pragma once
// The find-and-replace window "查找与替换" (Form19), modeless over the main
// window: 查找下一个 opens the cell editor on the next hit with the hit
// selected, 替换 puts the replacement in place of the editor's selection, and
// 替换全部 replaces every hit of the page as one change with one undo step.
// It keeps no page data: each command reads the page as it stands and learns
// where the last hit was from the cell editor. Closing only hides it, so its
// boxes, histories and check boxes stay; the book closing (or another user
// logging in) unloads it, so none of its commands runs without the book.
#include <QDialog>

#include <array>
#include <string>

class Command;
class Form1;
class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
struct FindOptions;

class Form19 : public QDialog {
    Q_OBJECT
public:
    explicit Form19(Form1& owner);

    void FindNext();   // Command1 "查找下一个"
    void Replace();    // Command2 "替换"
    void ReplaceAll(); // Command3 "替换全部"

    QLabel* Label2 = nullptr;
    QComboBox* Combo1 = nullptr; // find text and its history
    QComboBox* Combo2 = nullptr; // replacement and its history
    std::array<QCheckBox*, 2> Check1{}; // 全字区配, 区分大小写
    Command* Command1 = nullptr;
    Command* Command2 = nullptr;
    Command* Command3 = nullptr;
    Command* HelpButton = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FindOptions Options() const;
    // The box's text, moved to the top of its history when not empty.
    static QString TakeText(QComboBox* box);
    void ShowHit(int row, int column, int position, int length);

    Form1& owner_;
};

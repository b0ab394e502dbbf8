#pragma once
// The book manager "帐本管理": the user browses the drives and folders, sees
// the books of the current folder and the books opened recently, and chooses
// the book to open; the window also creates, copies, optimises, renames,
// deletes and converts books and resets a user's password. It works on files
// only: it never opens the chosen book, and no book may be open in the
// program while it is shown.
//
// The main window's book-management command calls Form2::InputBX(): the
// chosen book's full path, or "" when the user closed the window without one.
// A book another computer holds alone (optimising or deleting it) is not
// chosen: the user is told to try again later and the window stays. The
// caller's mark that the book is open (BookPresence) is taken as the book is
// chosen, so no other computer can take it alone before the opening.
// Opening a book from here records it first in the recent-book list (section
// "历史帐本" of the settings file, RecentBooks.h); closing the window writes
// the current folder to 帐本/路径.
#include "books/BookUpgradePort.h"
#include "books/RecentBooks.h"
#include "controls/McImageList.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class BookPresence;
class Command;
class FolderList;
class ListView;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;

class Form2 : public QDialog, public BookManagerView {
    Q_OBJECT
public:
    // Shows the window modally (no owner unless given) and returns the chosen
    // book's full path, or "" when none was chosen. `opening`, when given,
    // holds the chosen book shared on return (and nothing when none was chosen).
    static std::string InputBX(QWidget* owner = nullptr, BookPresence* opening = nullptr);

    explicit Form2(QWidget* owner = nullptr);
    ~Form2() override;

    // The result holder: the path InputBX returns.
    const std::string& result() const { return result_; }
    // The current folder, with a trailing "/".
    std::string currentFolder() const;
    // Makes `folder` the current folder (as a change of Dir1) and lists it;
    // false, nothing changed, when it is not a readable folder.
    bool SetFolder(const std::string& folder);
    // The file name of the selected book row ("" when none) and its path.
    std::string selectedName() const;
    std::string selectedPath() const override;

    // The operations, as their buttons and list events run them.
    void 加载帐本();         // lists the current folder (Algorithm "listing the books")
    void SelectBookRow(int row); // selects a row of ListView2 as a click does
    void OpenSelectedBook();
    void OpenRecentBook();   // ListView1 double click
    void NewBook();
    void CopyBook();
    void OptimizeBook();
    void RenameBook();
    void DeleteBook();
    void ResetPassword();
    void UpgradeBook();

    // For the converter (BookManagerView).
    void BeginUpgradeDisplay() override;
    void EndUpgradeDisplay() override;

    // The controls, as tests drive them.
    QComboBox* Drive1() const { return drive1_; }
    FolderList* Dir1() const { return dir1_; }
    ListView* ListView2() const { return listView2_; }
    ListView* ListView1() const { return listView1_; }
    QCheckBox* Check1() const { return check1_; }
    Command* Command2(int index) const { return command2_[size_t(index)]; }
    Command* HelpButton() const { return help_; }
    QLineEdit* Text1() const { return text1_; }
    QFrame* Frame1() const { return frame1_; }
    QFrame* Frame2() const { return frame2_; }
    QLabel* Label2() const { return label2_; }
    Command* Command1() const { return command1_; }
    QTimer* Timer1() const { return timer1_; }
    QTimer* Timer2() const { return timer2_; }
    McImageList& McImageList1() { return images_; }

    // The recent books as ListView1 shows them.
    std::vector<RecentBook> recentRows() const;

protected:
    void done(int r) override;

private:
    void BuildControls();
    void BuildButtons();
    void BuildFrames();
    void LoadWindow();
    void ReadRecentBooks();
    void UpdateButtons();
    void ChangeDrive(int index);
    void RunButton(int index);
    void StepBack();
    void StepForward();
    void ChooseBook(const std::string& folder, const std::string& name);
    bool RefuseReadOnly(const std::string& path);
    bool RefuseHeldElsewhere(const std::string& path);
    void AnimateUpgrade();
    void FinishUpgradeShown();

    std::string result_;
    BookPresence* opening_ = nullptr; // InputBX's holder of the chosen book
    McImageList images_;
    QComboBox* drive1_;
    FolderList* dir1_;
    ListView* listView2_;
    ListView* listView1_;
    QCheckBox* check1_;
    std::array<Command*, 8> command2_{};
    Command* help_;
    QLineEdit* text1_;
    QFrame* frame1_;
    QFrame* frame2_;
    QLabel* label2_;
    Command* command1_;
    QTimer* timer1_;
    QTimer* timer2_;
    QTimer* timerOk_;
    int upgradeStep_ = 0; // Timer1's tag
    bool hourglass_ = false;
};

#pragma once
// The new-book dialog 新帐本: the user picks a source (a ".模板8" template in
// the program folder or a book of the current folder), a mode and a name, and
// the dialog builds the book in the current folder (CreateBook.h). It does not
// open the new book.
#include <QDialog>

#include <string>

class Command;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTimer;

class NewBookDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally for `folder` (the book manager's current
    // folder); returns the full path of the new book, empty when none was made.
    static std::string ShowModal(const std::string& folder, QWidget* owner = nullptr);

    NewBookDialog(const std::string& folder, QWidget* owner = nullptr);

    const std::string& createdPath() const { return created_; }

    // The controls, as tests and the book manager drive them.
    QListWidget* templateList() const { return list1_; }   // List1
    QListWidget* bookList() const { return list2_; }       // List2
    QLineEdit* sourceBox() const { return text1_; }        // Text1
    QRadioButton* continuation() const { return option1_[1]; } // Option1(1) 延续方式
    QRadioButton* imitation() const { return option1_[2]; }    // Option1(2) 仿制方式
    // Text2(0) user, (1)/(2) password twice, (3) book name, (4)/(5) second password twice.
    QLineEdit* text2(int index) const { return text2_[index]; }
    Command* okButton() const { return command2_; }
    Command* cancelButton() const { return command3_; }
    Command* helpButton() const { return help_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadSources();
    void chooseTemplate(int row);
    void chooseBook(int row);
    // The row of a list becomes the source of the new book.
    void takeSource(QListWidget* list, int row, bool isTemplate);
    void applyMode();
    void focusBox(int index);
    void enterIn(int index);
    void createBook();
    bool refuse(const std::string& text, int boxIndex);
    std::string sourcePath() const;

    std::string folder_;
    std::string created_;
    std::string sourceFile_; // the chosen file's own name
    bool sourceIsTemplate_ = false;
    QListWidget* list1_;
    QListWidget* list2_;
    QLineEdit* text1_;
    QRadioButton* option1_[3] = {};
    QLineEdit* text2_[6] = {};
    Command* command2_;
    Command* command3_;
    Command* help_;
    QTimer* timerOk_;
};

using 新帐本 = NewBookDialog;

#pragma once
// The options window "选项": the two mirror folders, the display switches,
// the page-cache switch, the page header's picture and the text appended to
// its title. Every change is stored the moment it is made (OptionsSettings.h);
// a change of a switch or of the title text reaches the open page when the
// window closes, through a reload and redraw of the page. Modeless over the
// main window.
#include <QWidget>

#include <array>

class Command;
class Form1;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;

class Form13 : public QWidget {
    Q_OBJECT
public:
    // Shows the window over `main` (the one already open is raised instead).
    static Form13* ShowOptions(Form1& main);

    explicit Form13(Form1& main);

    void SetUp(); // the first tick of Timerok
    void BrowseMirrorFolder(int index);
    void ClearPicture();
    void LoadPicture();

    QCheckBox* Check1(int index) const { return check1_[std::size_t(index)]; }
    QLineEdit* Text6(int index) const { return text6_[std::size_t(index)]; }
    Command* Command1(int index) const { return command1_[std::size_t(index)]; }
    QCheckBox* Check2() const { return switches_[0]; }
    QCheckBox* Check3() const { return switches_[1]; }
    QCheckBox* Check4() const { return switches_[2]; }
    QCheckBox* Check5() const { return switches_[3]; }
    QLabel* Image1() const { return preview_; }
    Command* Command2(int index) const { return command2_[std::size_t(index)]; }
    QLineEdit* Text5() const { return text5_; }
    QTimer* Timerok() const { return timerOk_; }
    bool DisplayChanged() const { return displayChanged_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMirrorRows();
    void BuildSwitches();
    void BuildPictureRow();
    void MirrorBoxClicked(int index);
    void StoreMirrors();
    void SwitchClicked(int index);
    void TitleChanged();
    void ShowPreview(const QImage& image);
    void RefreshPage();

    Form1& main_;
    std::array<QCheckBox*, 2> check1_{};
    std::array<QLineEdit*, 2> text6_{};
    std::array<Command*, 2> command1_{};
    std::array<QCheckBox*, 4> switches_{};
    QFrame* frame3_ = nullptr;
    QLabel* preview_ = nullptr;
    std::array<Command*, 2> command2_{};
    QLineEdit* text5_ = nullptr;
    Command* help_ = nullptr;
    QTimer* timerOk_ = nullptr;
    bool fillingControls_ = false;
    bool displayChanged_ = false;
};

using 选项 = Form13;

#pragma once
// The print window "澄岚电脑记簿打印": previews, prints and saves as bitmaps
// whatever stands in PageEntries and ColumnAttributes, under the main
// window's page header. It changes neither table. Its options (section 打印
// of the settings file) are stored when the window closes after the user
// changed one in this run of the program.
#include "reporting/PageDrawing.h"
#include "reporting/PreviewLayout.h"

#include <QDialog>

#include <array>
#include <functional>

class Command;
class MessageHook;
class PagePicture;
class PreviewArea;
class QComboBox;
class CaptionFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QTimer;
class QWidget;
class NameLookup;

// The main window's page header as it stands when a page is drawn.
using PageHeaderSource = std::function<PageHeaderContent()>;
void SetPageHeaderSource(PageHeaderSource source);

class Form18 : public QDialog {
    Q_OBJECT
public:
    explicit Form18(QWidget* owner = nullptr);
    ~Form18() override;

    // The names behind reference cells (the open book unless replaced).
    void SetNameLookup(NameLookup* names) { names_ = names; }

    // Public members of the window.
    void 显示();
    void 测页行();
    void 预览(int page);
    // False after the failure was reported.
    bool 打印页(int page);

    // The controls, by their names.
    CaptionFrame* Frame2;
    QComboBox* Combo1;
    Command* Command5;
    std::array<QLabel*, 9> Label1{};
    std::array<QLabel*, 3> Label3{};
    std::array<QScrollBar*, 2> HScroll7{};
    QScrollBar* HScroll4;
    std::array<QRadioButton*, 2> Option1{};
    QScrollBar* HScroll2;
    QScrollBar* VScroll2;
    QScrollBar* HScroll1;
    QScrollBar* HScroll5;
    QScrollBar* HScroll6;
    QLineEdit* Text1;
    std::array<QRadioButton*, 2> Option2{};
    Command* 帮助按钮;
    PreviewArea* Picture2;
    PagePicture* Picture1;
    QWidget* Frame3;
    Command* Command1;
    Command* Command3;
    Command* Command4;
    Command* Command2;
    QScrollBar* HScroll3;
    QTimer* Timerok = nullptr;

    // Window variables.
    double PrintScale = 1;
    double LineSpacing = 1.5;
    bool SettingsLoading = false;
    const PreviewLayout& Layout() const { return layout_; }
    const PageTable& Pages() const { return table_; }
    int PageCount() const { return table_.PageCount(); }
    // Set once the user changed a stored option in this run of the program.
    static bool SettingsChanged();
    static void ResetSettingsChanged(); // tests

    // What Timerok's one tick does: the stored options, the printer list and
    // the first layout, pagination and preview.
    void TimerokTick();

    // The button clicks.
    void PrintAll();
    void PrintCurrentPage();
    void PrintToFiles();
    void FoldClicked();
    void PrinterChosen();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void BuildOptions();
    void BuildPreview();
    void BuildBottomStrip();
    void Connect();
    void ApplyStoredSettings();
    void MarkChanged();
    void RangeMoved(int index);
    void OrientationClicked(int index);
    void ViewClicked();
    void ShowReducedPage();
    PageSetup Setup() const;
    bool RepaginateIfOptionsMoved();
    void ShowPageNumber();
    bool PrintPages(int first, int last);
    void Closing();
    bool closed_ = false;

    MessageHook* hook_;
    NameLookup* names_ = nullptr;
    PreviewLayout layout_;
    PageTable table_;
    // What the pages of table_ were cut for: the options and the sheet then.
    bool paginated_ = false;
    PageSetup paginatedSetup_;
    PreviewLayout paginatedLayout_;
};

#pragma once
// Where printed pages go: a system printer or a PDF file. The print window
// measures the sheet of the current target, and each printed page is a job of
// its own. The current target belongs to the program, not to the window: the
// one chosen last stays chosen for the rest of the run.
#include <QRect>
#include <QSizeF>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QWidget;

inline constexpr const char* PdfTargetName = "PDF 文件";

struct PrintTargetMetrics {
    int paperSizeCode = 0;   // Windows paper code (QPageSize::windowsId()), 0 = none
    QSizeF paperTwips;       // the sheet as it lies (orientation applied), twips
    int dotsPerInch = 96;    // the target's resolution
    QRect printablePixels;   // the printable area on the sheet, target pixels
};

// One page on its way: a painter over the target's printable area (origin at
// its top-left corner, target pixels). Dropping a job that was not finished
// abandons it: nothing of it is printed or kept.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual QPainter& Painter() = 0;
    // Ends the job; false, with the reason, when the page did not get out.
    virtual bool Finish(std::string& error) = 0;
};

class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual std::string DeviceName() const = 0;
    virtual std::string Port() const = 0;
    virtual int Orientation() const = 0;           // 1 portrait, 2 landscape
    virtual void SetOrientation(int orientation) = 0;
    virtual int Copies() const = 0;
    virtual PrintTargetMetrics Metrics() const = 0;
    // Before the jobs of one print command (the PDF target asks for a file
    // name here); false: the user cancelled, nothing is printed.
    virtual bool BeginPrinting(QWidget* owner) { (void)owner; return true; }
    // A new job; nullptr, with the reason, when none can start.
    virtual std::unique_ptr<PrintJob> BeginJob(std::string& error) = 0;
};

using PrintTargetFactory = std::function<std::unique_ptr<PrintTarget>()>;

// The targets offered, in order: the system's printers, targets added by
// AddPrintTarget, and "PDF 文件" last.
std::vector<std::string> PrintTargetNames();
// The target of that name with its own default settings; nullptr when there is none.
std::unique_ptr<PrintTarget> MakePrintTarget(const std::string& name);
// Offers one more target (tests: a fake printer). Replaces one of the same name.
void AddPrintTarget(const std::string& name, PrintTargetFactory factory);
void RemoveAddedPrintTargets();

// The current target: at first the system's default printer (the PDF
// target when there is none), afterwards the one chosen last.
PrintTarget& CurrentPrintTarget();
void SetCurrentPrintTarget(std::unique_ptr<PrintTarget> target);
// Back to the start state (tests).
void ResetCurrentPrintTarget();

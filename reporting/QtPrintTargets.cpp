/*
 * Implements the two kinds of print target, one over a system printer and one that writes PDF
 * files. A target holds the settings and measures the sheet; BeginJob makes a job with an open
 * painter, the caller draws on it, and Finish sends the page out. A printer job paints straight on
 * the target's printer, while a PDF job paints into memory and writes its file at Finish. The PDF
 * target needs a successful BeginPrinting before its first job, since the file name comes from
 * there.
 */
#include "reporting/QtPrintTargets.h"

#include "core/dialogs/OpenSaveDialogs.h"

#include "core/FileErrorText.h"
#include "core/FileSafety.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>

namespace {

// Millimetres are exact for the ISO sizes; Qt keeps points and inches rounded.
constexpr double TwipsPerMillimetre = 1440 / 25.4;
// Shared by the metrics and the writer, so that positions measured on the sheet fit the page
// drawn.
constexpr int PdfDotsPerInch = 600;

QSizeF PaperTwips(const QPageLayout& layout)
{
    // fullRect has the orientation applied. A4 upright is 210 mm wide, and 210 * 1440 / 25.4 gives
    // about 11905.5 twips; lying, that is its height.
    return layout.fullRect(QPageLayout::Millimeter).size() * TwipsPerMillimetre;
}

int OrientationCode(const QPageLayout& layout)
{
    return layout.orientation() == QPageLayout::Portrait ? 1 : 2;
}

QPageLayout::Orientation QtOrientation(int code)
{
    return code == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Borrows the printer of its target, so the target must outlive the job.
class PrinterJob : public PrintJob {
public:
    explicit PrinterJob(QPrinter& printer) : printer_(printer) {}
    ~PrinterJob() override
    {
        // The order matters: ending the painter first would complete the document and let it
        // print, so the printer is told to abort while the painter is still active.
        if (!finished_ && painter_.isActive()) {
            printer_.abort();
            painter_.end();
        }
    }
    bool Start() { return painter_.begin(&printer_); }
    QPainter& Painter() override { return painter_; }
    bool Finish(std::string& error) override
    {
        // Set before anything can fail: after Finish the destructor leaves the printer alone,
        // whatever the result.
        finished_ = true;
        // Ending the painter closes the document, so the printer's state is asked for only
        // afterwards.
        if (!painter_.end() || printer_.printerState() == QPrinter::Error) {
            error = "打印机没有接受这一页";
            return false;
        }
        return true;
    }

private:
    QPrinter& printer_;
    QPainter painter_;
    bool finished_ = false;
};

class SystemPrinterTarget : public PrintTarget {
public:
    explicit SystemPrinterTarget(const QPrinterInfo& info) : info_(info), printer_(info, QPrinter::HighResolution) {}
    std::string DeviceName() const override { return info_.printerName().toStdString(); }
    std::string Port() const override { return info_.location().toStdString(); }
    int Orientation() const override { return OrientationCode(printer_.pageLayout()); }
    void SetOrientation(int orientation) override { printer_.setPageOrientation(QtOrientation(orientation)); }
    int Copies() const override { return printer_.copyCount(); }
    PrintTargetMetrics Metrics() const override
    {
        const QPageLayout layout = printer_.pageLayout();
        const int dpi = printer_.resolution();
        return {layout.pageSize().windowsId(), PaperTwips(layout), dpi, layout.paintRectPixels(dpi)};
    }
    std::unique_ptr<PrintJob> BeginJob(std::string& error) override
    {
        auto job = std::make_unique<PrinterJob>(printer_);
        if (!job->Start()) {
            error = "无法在打印机“" + DeviceName() + "”上开始打印";
            return nullptr;
        }
        return job;
    }

private:
    QPrinterInfo info_;
    QPrinter printer_;
};

class PdfJob : public PrintJob {
public:
    // The document is drawn in memory and goes through the file door whole
    // once finished: a refused name is told before drawing, and a failed
    // print leaves no part of a document under the name.
    PdfJob(const std::string& path, const QPageLayout& layout) : path_(path), buffer_(&bytes_), layout_(layout) {}
    ~PdfJob() override
    {
        if (!finished_)
            Discard();
    }
    bool Start(std::string& error)
    {
        if (const std::error_code refusal = JudgeTarget(path_, WrittenFile::Other, ExistingTarget::Replace)) {
            error = WriteFailureText(path_, refusal, "打印的文件");
            return false;
        }
        // The buffer must be open before the writer puts anything into it, and resolution and
        // layout are set before the painter begins the first page.
        buffer_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        writer_->setResolution(PdfDotsPerInch);
        writer_->setPageLayout(layout_);
        if (!painter_.begin(writer_.get())) {
            error = "无法开始写入文件 " + path_;
            return false;
        }
        return true;
    }
    QPainter& Painter() override { return painter_; }
    bool Finish(std::string& error) override
    {
        finished_ = true;
        const bool drawn = painter_.end();
        // Taken down in the reverse order of Start, painter, writer, buffer, so that none outlives
        // the device it writes to. Only then is bytes_ read.
        writer_.reset();
        buffer_.close();
        if (!drawn) {
            error = "无法写入文件 " + path_;
            return false;
        }
        std::error_code failure;
        if (WriteFileWhole(path_, std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size())),
                           ExistingTarget::Replace, failure))
            return true;
        error = WriteFailureText(path_, failure, "打印的文件");
        return false;
    }

private:
    // Nothing needs deleting: the bytes reach the disk only through Finish. Ending the painter
    // here releases the writer before the members go.
    void Discard()
    {
        if (painter_.isActive())
            painter_.end();
    }
    // The order of the members counts. They are destroyed from the last to the first, so the
    // painter goes before the writer, the writer before the buffer and the buffer before its
    // bytes.
    std::string path_;
    QByteArray bytes_;
    QBuffer buffer_;
    QPageLayout layout_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    bool finished_ = false;
};

class PdfTarget : public PrintTarget {
public:
    std::string DeviceName() const override { return PdfTargetName; }
    std::string Port() const override { return "FILE:"; }
    int Orientation() const override { return orientation_; }
    // Any code but 2 counts as portrait, as in QtOrientation.
    void SetOrientation(int orientation) override { orientation_ = orientation == 2 ? 2 : 1; }
    int Copies() const override { return 1; }
    PrintTargetMetrics Metrics() const override
    {
        const QPageLayout layout = Layout();
        return {layout.pageSize().windowsId(), PaperTwips(layout), PdfDotsPerInch,
                layout.paintRectPixels(PdfDotsPerInch)};
    }
    bool BeginPrinting(QWidget* owner) override
    {
        std::string name;
        // On cancel the earlier name and job count stay as they were.
        if (!ShowSaveDialog(owner, FileDialogFlag::SaveWithOverwritePrompt, "PDF 文件|*.pdf", name))
            return false;
        chosenName_ = name;
        // Each print command numbers its files from _001 again.
        jobs_ = 0;
        return true;
    }
    std::unique_ptr<PrintJob> BeginJob(std::string& error) override
    {
        if (chosenName_.empty()) {
            error = "没有选择文件名";
            return nullptr;
        }
        // The number is used up even when Start fails. The job gets its own copy of the layout, so
        // a later SetOrientation affects only later jobs.
        auto job = std::make_unique<PdfJob>(PdfJobFileName(chosenName_, ++jobs_), Layout());
        if (!job->Start(error))
            return nullptr;
        return job;
    }

private:
    QPageLayout Layout() const
    {
        // With no margins the paint rectangle is the whole sheet.
        return QPageLayout(QPageSize(QPageSize::A4), QtOrientation(orientation_), QMarginsF(0, 0, 0, 0));
    }
    int orientation_ = 1;
    std::string chosenName_;
    int jobs_ = 0;
};

} // namespace

std::vector<std::string> SystemPrinterNames()
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

std::string DefaultSystemPrinterName() { return QPrinterInfo::defaultPrinterName().toStdString(); }

std::unique_ptr<PrintTarget> MakeSystemPrinterTarget(const std::string& name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull())
        return nullptr;
    return std::make_unique<SystemPrinterTarget>(info);
}

std::unique_ptr<PrintTarget> MakePdfTarget() { return std::make_unique<PdfTarget>(); }

// "List.PDF" with job 7 gives "List_007.pdf". Three digits are a minimum width: job 1000 gives
// "_1000".
std::string PdfJobFileName(const std::string& chosenName, int job)
{
    std::string base = chosenName;
    if (base.size() >= 4) {
        std::string tail = base.substr(base.size() - 4);
        // std::tolower is undefined for negative values, which the bytes of non-ASCII names can be
        // where char is signed; hence the cast to unsigned char.
        for (char& c : tail)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == ".pdf")
            base.resize(base.size() - 4);
    }
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", job);
    return base + number + ".pdf";
}

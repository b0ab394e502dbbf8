/*
 * Gives the print tests a printer without hardware and a reader for what it printed. The fake
 * target hands out one job per page, numbers the jobs and paints each into its own PDF, with the
 * orientation and resolution the target holds at that moment. ReadPdf then runs the poppler tools
 * on such a file and gathers their output into PdfFacts. WithPrintWindow drives a modal window
 * from inside its own event loop, so a test must pass its checks in as a function.
 */
#include "PrintTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

class FakeJob : public PrintJob {
public:
    FakeJob(const std::string& path, int dpi, const QPageLayout& layout) : writer_(QString::fromStdString(path))
    {
        // Resolution and layout come before begin, so that the first page already has them.
        writer_.setResolution(dpi);
        writer_.setPageLayout(layout);
        painter_.begin(&writer_);
    }
    QPainter& Painter() override { return painter_; }
    bool Finish(std::string& error) override
    {
        // A painter whose begin failed, for instance on a path that cannot be written, is not
        // active; its end returns false, and the failure surfaces here.
        if (painter_.end())
            return true;
        error = "写入失败";
        return false;
    }

private:
    // Declared before the painter, so it is destroyed after it.
    QPdfWriter writer_;
    QPainter painter_;
};

// Waits up to 20 seconds. A program that cannot start yields an empty string.
std::string Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return process.readAllStandardOutput().toStdString();
}

// A missing attribute captures nothing and reads as 0, which leaves the maxima in ReadWordBoxes as
// they were.
double Attribute(const QString& tag, const char* name)
{
    const QRegularExpression pattern(QStringLiteral("%1=\"([-0-9.]+)\"").arg(QLatin1String(name)));
    return pattern.match(tag).captured(1).toDouble();
}

void ReadWordBoxes(const std::string& boxes, PdfFacts& facts)
{
    const QString html = QString::fromStdString(boxes);
    const QRegularExpression tags(QStringLiteral("<(page|word) [^>]*>"));
    for (auto it = tags.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        if (tag.startsWith(QStringLiteral("<page"))) {
            facts.sheetWidth = std::max(facts.sheetWidth, Attribute(tag, "width"));
            facts.sheetHeight = std::max(facts.sheetHeight, Attribute(tag, "height"));
        } else {
            facts.textRight = std::max(facts.textRight, Attribute(tag, "xMax"));
            facts.textBottom = std::max(facts.textBottom, Attribute(tag, "yMax"));
        }
    }
}

} // namespace

ColumnRecord PrintedColumn(const char* name, const char* type, int width, bool totalled)
{
    ColumnRecord column;
    column.栏目名 = name;
    column.类型 = type;
    column.显示字数 = width;
    column.打印 = FlagTrue;
    column.小数点 = 2;
    column.对齐方式 = 2;
    column.允许结总 = totalled ? FlagTrue : FlagFalse;
    return column;
}

FakePrintTarget::FakePrintTarget(std::string name, int dpi, std::string folder, int failingJob)
    : name_(std::move(name)), dpi_(dpi), folder_(std::move(folder)), failingJob_(failingJob)
{
}

QPageLayout FakePrintTarget::Layout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation_ == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

PrintTargetMetrics FakePrintTarget::Metrics() const
{
    const QPageLayout layout = Layout();
    // The sheet size goes from millimetres to 1440ths of an inch: 210 mm becomes about 11906.
    return {9, layout.fullRect(QPageLayout::Millimeter).size() * (1440 / 25.4), dpi_, layout.paintRectPixels(dpi_)};
}

std::unique_ptr<PrintJob> FakePrintTarget::BeginJob(std::string& error)
{
    // A refused job still uses up its number, so the file after a refused second job is job_003.
    // Counting starts at 1, so a failingJob of 0 refuses nothing.
    if (++jobs_ == failingJob_) {
        error = "打印机脱机";
        return nullptr;
    }
    return std::make_unique<FakeJob>(JobFile(jobs_), dpi_, Layout());
}

std::string FakePrintTarget::JobFile(int job) const
{
    char name[32];
    std::snprintf(name, sizeof name, "/job_%03d.pdf", job);
    return folder_ + name;
}

std::string WithoutBlanks(const std::string& text)
{
    // Works byte by byte; UTF-8 bytes of Chinese characters are never equal to these ASCII blanks.
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\f' && c != '\r' && c != '\t')
            out += c;
    return out;
}

PdfFacts ReadPdf(const std::string& path)
{
    PdfFacts facts;
    const QString file = QString::fromStdString(path);
    const std::string info = Run("pdfinfo", {file});
    for (const QString& line : QString::fromStdString(info).split('\n')) {
        if (line.startsWith("Pages:"))
            facts.pages = line.mid(6).trimmed().toInt();
        if (line.startsWith("Page size:"))
            facts.pageSize = line.mid(10).trimmed().toStdString();
    }
    facts.text = WithoutBlanks(Run("pdftotext", {"-layout", file, "-"}));
    ReadWordBoxes(Run("pdftotext", {"-bbox", file, "-"}), facts);
    return facts;
}

bool WithPrintWindow(const std::function<void()>& open, const std::function<void(Form18&)>& act)
{
    // The function re-arms itself through a shared pointer it also captures; it is overwritten
    // after `open` returns to cut that cycle.
    bool found = false;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&found, &act, poll] {
        auto* window = qobject_cast<Form18*>(QApplication::activeModalWidget());
        if (window && window->Timerok && !window->Timerok->isActive()) {
            found = true;
            act(*window);
            window->close();
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    // Queued before `open`, which blocks until the window closes; the timer fires in the modal
    // loop.
    QTimer::singleShot(0, *poll);
    open();
    *poll = [] {};
    return found;
}

/*
 * Connects layout, pagination and drawing to their outputs. PageMeasures supplies the font
 * measures PaginatePrint cuts the pages with; the resulting table then reaches DrawPagePicture or
 * PrintPageOn inside the document. Both draw through DrawPage and differ in origin, unit and pen
 * width. Each run wraps the name source in a fresh PrintNames, so its cache and its single failure
 * report last for that run.
 */
#include "reporting/PrintOutput.h"

#include "core/ErrorReport.h"
#include "reporting/PrintNames.h"

#include <QPainter>

#include <cmath>
#include <cstdio>
#include <exception>

namespace {

constexpr double MetresPerInch = 0.0254;

ErrorContext Form18Context(const char* title) { return {"480", "Form18", title}; }

} // namespace

QImage SheetPicture(QSize size, double dotsPerInch)
{
    // At least one pixel each way, since a painter cannot work on an image of size zero.
    QImage picture(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Qt stores the resolution per metre, and point sizes turn into pixels through it: 96 dots per
    // inch become 3780.
    const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch / MetresPerInch));
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    picture.fill(Qt::white);
    return picture;
}

std::vector<PageMeasure> PageMeasures(const PreviewLayout& layout, double scale, double lineSpacing)
{
    std::vector<PageMeasure> targets;
    // The page picture must come first, because Paginate takes the line height for its break limit
    // from the first target.
    for (const double unit : {1.0, layout.ratio}) {
        // One pixel is enough: the font measures depend on the resolution, not on the size.
        QImage measuring = SheetPicture(QSize(1, 1), ScreenDotsPerInch * unit);
        targets.push_back({MeasurePage(&measuring, scale, lineSpacing), unit});
    }
    return targets;
}

PageTable PaginatePrint(const PageSetup& setup, const PreviewLayout& layout, const std::vector<EntryRecord>& entries,
                        const std::vector<ColumnRecord>& columns, NameLookup& names)
{
    PrintNames lookups(names, Form18Context("显示转换"));
    return Paginate(setup, PageMeasures(layout, setup.scale, setup.lineSpacing), entries, columns, lookups);
}

QImage DrawPagePicture(const PrintDocument& document, int page, const PreviewLayout& layout, NameLookup& names)
{
    QImage picture = SheetPicture(layout.sheet);
    QPainter painter(&picture);
    const PageSetup& setup = document.setup;
    PagePlacement placement;
    placement.origin = QPointF(setup.offsetLeft * PixelsPerMillimetre + layout.printable.left(),
                               setup.offsetTop * PixelsPerMillimetre + layout.printable.top());
    placement.unit = 1;
    // A reduced view shrinks the picture, and lines one pixel wide could fade away in it.
    placement.penWidth = layout.reduction == 1 ? 1 : 3;
    try {
        PrintNames lookups(names, Form18Context("显示转换"));
        DrawPage(painter, document, page, placement, lookups);
    } catch (const std::exception& error) {
        出错报告::报告(Form18Context("预览打印"), error.what());
    }
    return picture;
}

bool PrintPageOn(PrintTarget& target, const PrintDocument& document, int page, const PreviewLayout& layout,
                 NameLookup& names)
{
    std::string error;
    try {
        // Checked before BeginJob, so a page outside the table starts no job.
        if (!document.table.HasPage(page))
            throw std::out_of_range("第 " + std::to_string(page) + " 页不在分页之内");
        std::unique_ptr<PrintJob> job = target.BeginJob(error);
        if (job) {
            const double r = layout.ratio;
            const PageSetup& setup = document.setup;
            PagePlacement placement;
            // Unlike in DrawPagePicture, the printable area's corner is not added: the offsets
            // count from the job painter's own origin.
            placement.origin = QPointF(setup.offsetLeft * PixelsPerMillimetre * r, setup.offsetTop * PixelsPerMillimetre * r);
            placement.unit = r;
            // A ratio of 6.25 gives a pen of 6; the lower bound keeps coarse targets at 1.
            placement.penWidth = std::max(1, static_cast<int>(std::nearbyint(r)));
            PrintNames lookups(names, Form18Context("显示转换"));
            DrawPage(job->Painter(), document, page, placement, lookups);
            if (job->Finish(error))
                return true;
        }
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Reached when no job began, when Finish gave false and when something threw; error holds the
    // text in each case. The job is already destroyed by now.
    出错报告::报告(Form18Context("打印帐目"), error);
    return false;
}

std::string PageBitmapFile(const std::string& chosenName, int page)
{
    // An int needs at most 11 characters, so with the underscore and the final zero 13 of the 16
    // are used. Page 7 gives "_007".
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", page);
    return chosenName + number + ".BMP";
}

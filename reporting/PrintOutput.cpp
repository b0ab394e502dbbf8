#include "reporting/PrintOutput.h"

#include "core/ErrorReport.h"
#include "reporting/PrintNames.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <cstdio>
#include <exception>

namespace {

constexpr int DotsPerMetreAt96 = 3780;

ErrorContext Form18Context(const char* title) { return {"480", "Form18", title}; }

} // namespace

QImage DrawPagePicture(const PrintDocument& document, int page, const PreviewLayout& layout, NameLookup& names)
{
    QImage picture(layout.sheet.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture.setDotsPerMeterX(DotsPerMetreAt96);
    picture.setDotsPerMeterY(DotsPerMetreAt96);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const PageSetup& setup = document.setup;
    PagePlacement placement;
    placement.origin = QPointF(setup.offsetLeft * PixelsPerMillimetre + layout.printable.left(),
                               setup.offsetTop * PixelsPerMillimetre + layout.printable.top());
    placement.unit = 1;
    placement.penWidth = layout.reduction == 1 ? 1 : 3;
    try {
        PrintNames lookups(names, Form18Context("显示转换"));
        DrawPage(painter, document, page, placement, lookups);
    } catch (const std::exception& error) {
        出错报告::报告(Form18Context("预览打印"), error.what());
    }
    return picture;
}

bool 打印页(PrintTarget& target, const PrintDocument& document, int page, const PreviewLayout& layout,
           NameLookup& names)
{
    std::string error;
    try {
        if (!document.table.HasPage(page))
            throw std::out_of_range("第 " + std::to_string(page) + " 页不在分页之内");
        std::unique_ptr<PrintJob> job = target.BeginJob(error);
        if (job) {
            const double r = layout.ratio;
            const PageSetup& setup = document.setup;
            PagePlacement placement;
            placement.origin = QPointF(setup.offsetLeft * PixelsPerMillimetre * r, setup.offsetTop * PixelsPerMillimetre * r);
            placement.unit = r;
            placement.penWidth = std::max(1, static_cast<int>(std::nearbyint(r)));
            PrintNames lookups(names, Form18Context("显示转换"));
            DrawPage(job->Painter(), document, page, placement, lookups);
            if (job->Finish(error))
                return true;
        }
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    出错报告::报告(Form18Context("打印帐目"), error);
    return false;
}

std::string PageBitmapFile(const std::string& chosenName, int page)
{
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", page);
    return chosenName + number + ".BMP";
}

bool SavePageBitmap(const QImage& picture, const std::string& path, std::string& error)
{
    QSaveFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly) && picture.save(&file, "BMP") && file.commit())
        return true;
    error = "无法保存文件 " + path + "：" + file.errorString().toStdString();
    return false;
}

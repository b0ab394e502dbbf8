// links: reporting test_support Qt6::Widgets
// Paginating a page of 100,000 entries and drawing its last page, as the
// print window does when it opens, against a floor that formats the same
// fields of every entry with FitText/WrapTextLines/FormatCellNumber (the
// customer and user names read once by raw SQLite into maps), sums the
// heights, and draws one page of such lines with QPainter::drawText into an
// image of the same size. Both run in the same process and alternate which
// goes first.
#include "bench/LargeDailyBook.h"
#include "core/CellText.h"
#include "core/Gbk.h"
#include "pages/PageState.h"
#include "reporting/EntryLines.h"
#include "reporting/PrintNames.h"
#include "reporting/PrintOutput.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QPainter>

#include <map>
#include <memory>

namespace {

constexpr int kEntries = 100000;
constexpr int kTextWidth = 10; // "日常开支摘要12345" wraps onto a second line

// The fixture book with 100,000 more entries in 日常收支, loaded as one page
// whose 摘要 column is narrow enough to wrap.
class PrintedPage {
public:
    PrintedPage()
    {
        book_.Open();
        AddDailyEntries(kEntries, SpreadDate);
        LoadWholeDailyPage();
        for (std::size_t i = 1; i < ColumnAttributes.size(); ++i)
            if (ColumnAttributes[i].栏目名 == "摘要")
                ColumnAttributes[i].显示字数 = kTextWidth;
        layout.sheet = QSize(794, 1123);
        layout.printable = QRectF(0, 0, 794, 1123);
        setup.printable = layout.printable;
        setup.lastSerial = EntryCount();
        setup.footer = DefaultFooter;
        header.labels[1] = {"全部的帐目", "宋体", 9, QPoint(300, 150)};
    }
    ~PrintedPage() { book_.Close(); }

    static constexpr const char* DefaultFooter = "由《澄岚_电脑记簿8》软件创建且打印的帐目";
    PreviewLayout layout;
    PageSetup setup;
    PageHeaderContent header;

private:
    FixtureBook book_;
};

PrintedPage& Page()
{
    return KeptFixture<PrintedPage>();
}

// The own work: pagination and the last page, as the print window draws them.
int PaginateAndDrawLastPage(PrintedPage& page)
{
    const PageTable table = PaginatePrint(page.setup, page.layout, PageEntries, ColumnAttributes, BookNames());
    const PrintDocument document{page.setup, table, page.header, PageEntries, ColumnAttributes, "2024-01-01"};
    benchmark::DoNotOptimize(DrawPagePicture(document, table.PageCount(), page.layout, BookNames()));
    return table.ends.back() - table.ends[static_cast<std::size_t>(table.PageCount() - 1)];
}

std::map<std::int64_t, std::string> RawNames(const char* sql)
{
    std::map<std::int64_t, std::string> names;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(TheBookDatabase().handle(), sql, -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        names[sqlite3_column_int64(statement, 0)] = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    sqlite3_finalize(statement);
    return names;
}

std::string NameOf(const std::map<std::int64_t, std::string>& names, std::int64_t id)
{
    const auto found = names.find(id);
    return found == names.end() ? std::string() : found->second;
}

// The floor: every entry's fields formatted, heights summed, one page of lines drawn.
void FormatSumAndDrawOnePage(int linesOnLastPage)
{
    const auto customers = RawNames("SELECT ID, 名称 FROM 客户");
    const auto users = RawNames("SELECT ID, 名称 FROM 用户");
    const double h = 14, l = 21;
    double height = 0;
    std::vector<std::string> lastLines;
    for (int serial = 1; serial <= EntryCount(); ++serial) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(serial)];
        if (entry.状态 == EntryStatus::Voided)
            continue;
        EntryLines lines;
        for (std::size_t i = 1; i < ColumnAttributes.size(); ++i) {
            const ColumnRecord& column = ColumnAttributes[i];
            const int w = column.类型 == "序号" ? 4 : column.显示字数;
            if (w < 1)
                continue;
            std::string text;
            if (column.类型 == "数字")
                text = FormatCellNumber(std::string_view(entry.Cells[static_cast<int>(i)]), w, column.小数点, column.对齐方式);
            else if (column.类型 == "客户")
                text = NameOf(customers, std::atoll(entry.Cells[static_cast<int>(i)].c_str()));
            else if (column.类型 == "操作员")
                text = NameOf(users, entry.操作员);
            else if (column.类型 == "序号")
                text = std::to_string(serial);
            else
                text = entry.Cells[static_cast<int>(i)];
            const auto field = WrapTextLines(text, w, column.对齐方式);
            for (std::size_t k = 1; k <= 3; ++k)
                lines[k] += field[k];
        }
        height += l + (IsBlankLine(lines[2]) ? 0 : h) + (IsBlankLine(lines[3]) ? 0 : h);
        if (EntryCount() - serial < linesOnLastPage)
            lastLines.push_back(lines[1]);
    }
    QImage picture(794, 1123, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(PageFont(1));
    double y = 100;
    for (const std::string& line : lastLines) {
        painter.drawText(QPointF(20, y), QString::fromStdString(line));
        y += l;
    }
    benchmark::DoNotOptimize(height);
    benchmark::DoNotOptimize(picture);
}

void BM_PaginateAndDrawLastPage(benchmark::State& state)
{
    PrintedPage& page = Page();
    ComparedMilliseconds ms;
    std::int64_t round = 0;
    int lastPageEntries = 0;
    for (auto _ : state)
        TimeBesideFloor(state, round++, ms, [&] { lastPageEntries = PaginateAndDrawLastPage(page); },
                        [&] { FormatSumAndDrawOnePage(std::max(lastPageEntries, 40)); });
    const double n = static_cast<double>(state.iterations());
    state.counters["entries"] = EntryCount();
    state.counters["own_ms"] = ms.own / n;
    state.counters["floor_ms"] = ms.floor / n;
    state.counters["ratio"] = ms.own / ms.floor;
}

BENCHMARK(BM_PaginateAndDrawLastPage)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    // A page this big warns the user; here nobody is there to answer.
    SetMessageAnswerer(std::make_shared<RecordingMessageAnswerer>());
    return RunOffscreenBenchmarksIn<QApplication>(argc, argv);
}

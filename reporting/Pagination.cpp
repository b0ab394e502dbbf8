/*
 * Walks the print range once and records the last serial of each page. Each target has its own
 * TargetRows, because font heights do not scale evenly between resolutions; all of them advance by
 * the same entries and break together, so one table serves them all.
 */
#include "reporting/Pagination.h"

#include "reporting/EntryLines.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Where the rows of a page stand on one target, in page-picture pixels.
class TargetRows {
public:
    // Font measures come in target pixels and are divided by unit, while bandBottom and pageBottom
    // are page-picture pixels already. The first row starts one line below the band, which leaves
    // room for the column names.
    TargetRows(const PageMeasure& target, double bandBottom, double pageBottom)
        : m_(target.metrics), unit_(target.unit), firstRowTop_(bandBottom + m_.L / unit_),
          lastRowBottom_(pageBottom - TotalsAndFooterHeight(m_) / unit_), position_(firstRowTop_)
    {
    }
    double Position() const { return position_; }
    double Height(const EntryLines& lines) const { return (m_.L + ExtraLinesHeight(lines, m_.H)) / unit_; }
    bool Fits(const EntryLines& lines) const { return position_ + Height(lines) <= lastRowBottom_; }
    void NewPage() { position_ = firstRowTop_; }
    void Add(const EntryLines& lines) { position_ += Height(lines); }

private:
    PageMetrics m_;
    double unit_;
    double firstRowTop_;
    double lastRowBottom_;
    double position_;
};

} // namespace

bool IsVoided(const EntryRecord& entry) { return entry.状态 == EntryStatus::Voided; }

// Text of height H centred in a line of height L ends (L + H) / 2 below the line's top. With H =
// 12 and L = 18 the result is 18 + 15 = 33.
double TotalsAndFooterHeight(const PageMetrics& m)
{
    // The totals row is a line high; the footer's text stands centred in the next line.
    return m.L + (m.L + m.H) / 2;
}

PageTable Paginate(const PageSetup& setup, const std::vector<PageMeasure>& targets,
                   const std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, NameLookup& names)
{
    if (targets.empty())
        throw std::invalid_argument("没有可以量度的打印目标");
    const double s = setup.scale;
    const double top = setup.offsetTop * PixelsPerMillimetre + setup.printable.top();
    const double L = targets.front().metrics.L / targets.front().unit;
    double limit = setup.printable.height() - (HeaderBandHeight * s + top) - setup.linesLeftFree * L;
    // Many free lines could push the limit to zero or below; two line heights are its floor.
    if (2 * L > limit)
        limit = 2 * L;
    std::vector<TargetRows> rows;
    for (const PageMeasure& target : targets)
        rows.emplace_back(target, top + HeaderBandHeight * s, setup.printable.bottom());

    // Serials index the entries directly and element 0 is never printed, so the highest usable
    // serial is size - 1. An empty list gives -1 and the loop does not run.
    const int last = std::min(setup.lastSerial, static_cast<int>(entries.size()) - 1);
    PageTable table;
    table.ends.push_back(setup.firstSerial - 1);
    bool pageHasEntries = false;
    for (int serial = std::max(setup.firstSerial, 1); serial <= last; ++serial) {
        const EntryRecord& entry = entries[static_cast<std::size_t>(serial)];
        // A voided entry takes no height but stays inside the serial range of its page.
        if (IsVoided(entry))
            continue;
        const EntryLines lines = 显示转换(serial, entry, columns, names);
        const bool fits = std::all_of(rows.begin(), rows.end(), [&](const TargetRows& r) { return r.Fits(lines); });
        if (rows.front().Position() >= limit || (pageHasEntries && !fits)) {
            table.ends.push_back(serial - 1);
            for (TargetRows& r : rows)
                r.NewPage();
        }
        for (TargetRows& r : rows)
            r.Add(lines);
        // This never needs resetting: a new page at once receives the entry that caused the break.
        pageHasEntries = true;
    }
    // The last page ends at the range's end even when the final entries are voided. A range
    // without entries still gives one page.
    table.ends.push_back(setup.lastSerial);
    return table;
}

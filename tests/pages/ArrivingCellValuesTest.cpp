// The check every value arriving in a cell passes: which texts a number and a
// date column take and how they store them, a text cut as its field keeps
// it.
#include "core/DateText.h"
#include "pages/ArrivingCellValues.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One text arriving in a column of the given type, and the outcome expected; `cell` is compared
// only when `why` is None.
struct ValueCase {
    std::string_view type;
    std::string value;
    CellRefusal why;
    std::string cell; // the value taken, when not refused
};

TEST(ArrivingCellValues, EachColumnTakesWhatItCanHoldAndNothingElse)
{
    // A bare day number is checked against the current month, so the clock is fixed in a February
    // of 28 days: "28" is taken and "29" refused on whatever day the test runs.
    const ScopedClock clock(QDateTime::fromString("2030-02-10 08:00:00", "yyyy-MM-dd HH:mm:ss"));
    using enum CellRefusal;
    // Number texts are stored normalised, while date texts taken here stay as typed, even " 7"
    // with its blank. Full-width digits count in a number column but not in a date column. The
    // range is checked after rounding to four places: 999999999999.00005 comes down to the limit
    // and is taken, 999999999999.0001 stays above it and is refused.
    const ValueCase cases[] = {
        {ColumnType::数字, "12.5", None, "12.5"},
        {ColumnType::数字, "  \t12.50\n", None, "12.5"},
        {ColumnType::数字, "００７", None, "7"},
        {ColumnType::数字, "－．５", NotANumber, ""}, // the full-width full stop is no point
        {ColumnType::数字, "－。5", None, "-0.5"},
        {ColumnType::数字, "5.", None, "5"},
        {ColumnType::数字, "-0", None, "0"},
        {ColumnType::数字, "0.00005", None, "0"},      // halves to even, as the book rounds money
        {ColumnType::数字, "0.00015", None, "0.0002"},
        {ColumnType::数字, "", None, ""},
        {ColumnType::数字, "  ", None, ""},
        {ColumnType::数字, "-999999999999", None, "-999999999999"},
        {ColumnType::数字, "999999999999.00005", None, "999999999999"}, // rounds to the largest
        {ColumnType::数字, "999999999999.0001", BeyondNumberRange, ""},
        {ColumnType::数字, "-999999999999.0001", BeyondNumberRange, ""},
        {ColumnType::数字, std::string(400, '9'), BeyondNumberRange, ""},
        {ColumnType::数字, "-", NotANumber, ""},
        {ColumnType::数字, ".", NotANumber, ""},
        {ColumnType::数字, "+5", NotANumber, ""},
        {ColumnType::数字, "5-", NotANumber, ""},
        {ColumnType::数字, "- 5", NotANumber, ""},
        {ColumnType::数字, "1.2.3", NotANumber, ""},
        {ColumnType::数字, "1,234", NotANumber, ""},
        {ColumnType::数字, "1e5", NotANumber, ""},
        {ColumnType::数字, "nan", NotANumber, ""},
        {ColumnType::数字, "十", NotANumber, ""},
        {ColumnType::数字, "一千", NotANumber, ""},
        {ColumnType::数字, "1.5.2", NotANumber, ""},
        {ColumnType::数字, "2024-03-05", NotANumber, ""},
        {ColumnType::数字, "1234567890123", BeyondNumberRange, ""},
        {ColumnType::数字, "99999999999999", BeyondNumberRange, ""},
        {ColumnType::日期, "", None, ""},
        {ColumnType::日期, "7", None, "7"},
        {ColumnType::日期, " 7", None, " 7"},
        {ColumnType::日期, "28", None, "28"},
        {ColumnType::日期, "29", NotADate, ""}, // not in February 2030
        {ColumnType::日期, "07", None, "07"},
        {ColumnType::日期, "0", NotADate, ""},
        {ColumnType::日期, "７", NotADate, ""},
        {ColumnType::日期, "3月", NotADate, ""},
        {ColumnType::日期, "3x", NotADate, ""},
        {ColumnType::日期, "x3", NotADate, ""},
        {ColumnType::日期, "#N/A", NotADate, ""},
        {ColumnType::日期, "2024年3月5日", None, "2024年3月5日"},
        {ColumnType::日期, "2024-03-2024-12-25", NotADate, ""},
        {ColumnType::日期, "2024-12-25", None, "2024-12-25"},
        {ColumnType::文本, "任何 text 1-2", None, "任何 text 1-2"},
        {ColumnType::客户, "不查", None, "不查"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " \"" + c.value + "\"");
        // The check rewrites its argument in place, so it gets a copy and the case keeps the
        // original to compare a refused value with.
        std::string value = c.value;
        EXPECT_EQ(TakeArrivingValue(value, c.type), c.why);
        EXPECT_EQ(value, c.why == None ? c.cell : c.value) << "a refused value stays as it was, to be named";
    }
}

TEST(ArrivingCellValues, ATextIsCutToTheWholeCharactersItsFieldHolds)
{
    // 199 one-byte letters and two characters of three bytes each make 205 bytes. The first 长
    // would end at byte 202; a cut inside it would leave broken UTF-8, so the text falls back to
    // 199 bytes.
    std::string text(199, 'a');
    text += "长长";
    TakeArrivingValue(text, ColumnType::文本);
    EXPECT_EQ(text, std::string(199, 'a')) << "a character that does not fit whole goes";
    // 150 bytes are below the length that the text above was cut to, so nothing may be removed.
    std::string fits(100, 'b');
    fits += std::string(50, 'c');
    const std::string kept = fits;
    TakeArrivingValue(fits, ColumnType::文本);
    EXPECT_EQ(fits, kept);
}

} // namespace

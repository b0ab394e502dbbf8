// Number cells as texts: the two date systems with the 1900 system's day
// that never was, rounding to the second, numbers that have no date, RK
// values, and which format codes make dates and times.
#include "mainwindow/Biff8CellFormats.h"
#include "mainwindow/Biff8NumberTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Shape = Biff8NumberShape;

struct ShapedCase {
    double value;
    Shape shape;
    bool dates1904;
    const char* text;
};

TEST(Biff8NumberTexts, DatesAndTimesInBothSystems)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ShapedCase cases[] = {
        {1, Shape::Date, false, "1900-01-01"},
        {59, Shape::Date, false, "1900-02-28"},
        {60, Shape::Date, false, "1900-02-29"},
        {61, Shape::Date, false, "1900-03-01"},
        {45000.75, Shape::Date, false, "2023-03-15"},
        {2958465, Shape::Date, false, "9999-12-31"},
        {73051, Shape::Date, false, "2100-01-01"},
        {73110, Shape::Date, false, "2100-03-01"}, // 2100 is no leap year
        {0, Shape::Date, true, "1904-01-01"},
        {45000, Shape::Date, true, "2027-03-16"},
        {2957003, Shape::Date, true, "9999-12-31"},
        {0.5, Shape::Time, false, "12:00:00"},
        {1.23, Shape::Time, false, "05:31:12"},
        {45000.25, Shape::Time, true, "06:00:00"},
        {0.9999999, Shape::Time, false, "00:00:00"},
        {45000.5, Shape::DateTime, false, "2023-03-15 12:00:00"},
        {45000.9999999, Shape::DateTime, false, "2023-03-16 00:00:00"},
        {1.5, Shape::DateTime, true, "1904-01-02 12:00:00"},
        // no such day: a number
        {0, Shape::Date, false, "0"},
        {-1, Shape::Date, false, "-1"},
        {2958466, Shape::Date, false, "2958466"},
        {2957004, Shape::Date, true, "2957004"},
        {-0.5, Shape::Time, false, "-0.5"},
        {0.5, Shape::DateTime, false, "0.5"},
        {1e300, Shape::DateTime, false, "1e+300"},
        {nan, Shape::Date, false, "nan"},
        // plain numbers
        {12.5, Shape::Number, false, "12.5"},
        {-0.0001, Shape::Number, false, "-0.0001"},
        {123456789012, Shape::Number, false, "123456789012"},
        {1e20, Shape::Number, false, "1e+20"},
    };
    for (const ShapedCase& c : cases)
        EXPECT_EQ(ShapedNumberText(c.value, c.shape, c.dates1904), c.text)
            << c.value << " shape " << static_cast<int>(c.shape) << (c.dates1904 ? " (1904)" : "");
}

TEST(Biff8NumberTexts, RkValues)
{
    EXPECT_EQ(RkNumber((3u << 2) | 2), 3);
    EXPECT_EQ(RkNumber(static_cast<std::uint32_t>(-2 << 2) | 2), -2);
    EXPECT_EQ(RkNumber((123u << 2) | 3), 1.23);
    EXPECT_EQ(RkNumber(0x3FF00000u), 1.0) << "the upper bits of a double";
    EXPECT_EQ(RkNumber(0x3FF00000u | 1), 0.01);
    EXPECT_EQ(RkNumber(0xFFFFFFFEu), -1) << "the largest negative whole number";
}

TEST(Biff8NumberTexts, FormatCodesOfDatesAndTimes)
{
    const std::pair<const char16_t*, Shape> cases[] = {
        {u"yyyy-mm-dd", Shape::Date},
        {u"d-mmm", Shape::Date},
        {u"mmm-yy", Shape::Date},
        {u"[$-404]e/m/d", Shape::Date},
        {u"yyyy\"年\"m\"月\"d\"日\"", Shape::Date},
        {u"hh:mm:ss", Shape::Time},
        {u"mm:ss", Shape::Time},
        {u"h:mm AM/PM", Shape::Time},
        {u"[h]:mm", Shape::Time},
        {u"[mm]:ss", Shape::Time},
        {u"yyyy-mm-dd hh:mm:ss", Shape::DateTime},
        {u"d/m/yy\\ h:mm;@", Shape::DateTime},
        {u"General", Shape::Number},
        {u"0.00", Shape::Number},
        {u"\"y\"0.00", Shape::Number},
        {u"[Red]0.00", Shape::Number},
        {u"0.00\\d", Shape::Number},
        {u"#,##0_);(#,##0)", Shape::Number},
        {u"0.00E+00", Shape::Number},
        {u"@", Shape::Number},
    };
    for (const auto& [code, shape] : cases)
        EXPECT_EQ(FormatCodeShape(code), shape) << std::u16string_view(code).size() << " units, case "
                                                << (&code - &cases[0].first);
}

} // namespace

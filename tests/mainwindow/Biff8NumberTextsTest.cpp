// Number cells as texts: the two date systems with the 1900 system's day
// that never was, rounding to the second, numbers that have no date, RK
// values, and which format codes make dates and times.
#include "mainwindow/workbook/Biff8CellFormats.h"
#include "mainwindow/workbook/Biff8NumberTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <utility>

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
        {45000.9999999, Shape::Date, false, "2023-03-16"}, // rounds to the second as a date and time does
        {45000.999994, Shape::Date, false, "2023-03-15"},
        {0.9999999, Shape::Date, false, "1900-01-01"},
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
        {1e20, Shape::DateTime, false, "1e+20"},
        {nan, Shape::Date, false, "nan"},
        // numbers: the shortest text that reads back as the number, with an
        // exponent from 1e16 on and below 0.0001, as a spreadsheet reader shows it
        {12.5, Shape::Number, false, "12.5"},
        {-0.0001, Shape::Number, false, "-0.0001"},
        {0.0001, Shape::Number, false, "0.0001"},
        {0.00001, Shape::Number, false, "1e-05"},
        {123456789012, Shape::Number, false, "123456789012"},
        {9999999999999998, Shape::Number, false, "9999999999999998"},
        {1e16, Shape::Number, false, "1e+16"},
        {1e20, Shape::Number, false, "1e+20"},
        {-1e20, Shape::Number, false, "-1e+20"},
        {1e-20, Shape::Number, false, "1e-20"},
        {1.5e300, Shape::Number, false, "1.5e+300"},
        {5.551115123125783e-17, Shape::Number, false, "5.551115123125783e-17"},
        {0.1 + 0.2, Shape::Number, false, "0.30000000000000004"},
        {0, Shape::Number, false, "0"},
        {std::numeric_limits<double>::infinity(), Shape::Number, false, "inf"},
    };
    for (const ShapedCase& c : cases)
        EXPECT_EQ(ShapedNumberText(c.value, c.shape, c.dates1904), c.text)
            << c.value << " shape " << static_cast<int>(c.shape) << (c.dates1904 ? " (1904)" : "");
}

// A column that takes numbers by their value reads a number's text back in
// plain decimal: the same number, never an exponent.
TEST(Biff8NumberTexts, PlainDecimalOfANumbersText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12.5", "12.5"},
        {"-0.0001", "-0.0001"},
        {"1e-05", "0.00001"},
        {"1e+20", "100000000000000000000"},
        {"-1e+16", "-10000000000000000"},
        {"5.551115123125783e-17", "0.00000000000000005551115123125783"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"nan", "nan"},
        {"12元", "12元"}, // no number: as it is
        {"", ""},
    };
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(PlainNumberText(text), plain) << text;
    for (const double value : {1e20, 1e-20, 1.5e300, 0.1 + 0.2, 5.551115123125783e-17, -4.9e-324})
        EXPECT_EQ(std::strtod(PlainNumberText(NumberText(value)).c_str(), nullptr), value) << value;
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

// The formats a workbook names by number alone, with no FORMAT record:
// those Excel has built in, Chinese, Japanese and Korean ones among them
// (27–36, 50–58, here in their Chinese meanings); a FORMAT record of the
// same number counts before them.
TEST(Biff8NumberTexts, BuiltInFormatsWithoutFormatRecords)
{
    auto xfNaming = [](std::uint16_t numberFormat) {
        std::string body(20, '\0');
        body[2] = static_cast<char>(numberFormat & 0xFF);
        body[3] = static_cast<char>(numberFormat >> 8);
        return body;
    };
    Biff8CellFormats formats;
    for (std::uint16_t n = 0; n < 64; ++n)
        formats.AddXfRecord(xfNaming(n));
    auto shapeOf = [&formats](std::uint16_t n) { return formats.Shape(n); };
    for (std::uint16_t n : {14, 15, 16, 17, 27, 28, 29, 30, 31, 36, 50, 51, 52, 53, 54, 57, 58})
        EXPECT_EQ(shapeOf(n), Shape::Date) << "format " << n;
    for (std::uint16_t n : {18, 19, 20, 21, 32, 33, 34, 35, 45, 46, 47, 55, 56})
        EXPECT_EQ(shapeOf(n), Shape::Time) << "format " << n;
    EXPECT_EQ(shapeOf(22), Shape::DateTime);
    for (std::uint16_t n : {0, 1, 2, 10, 23, 26, 37, 44, 48, 49, 59, 63})
        EXPECT_EQ(shapeOf(n), Shape::Number) << "format " << n;
    EXPECT_EQ(ShapedNumberText(45000, shapeOf(31), false), "2023-03-15");
    EXPECT_EQ(ShapedNumberText(0.75, shapeOf(33), false), "18:00:00");

    // A FORMAT record of number 31 showing a plain number.
    std::string general = std::string("\x1F\x00\x07\x00\x00", 5) + "General";
    ASSERT_TRUE(formats.AddFormatRecord(general));
    EXPECT_EQ(shapeOf(31), Shape::Number);
    EXPECT_FALSE(formats.AddFormatRecord(general.substr(0, 8))) << "a code running past its record";
}

} // namespace

// The stored print options and the names of paper sizes.
#include "reporting/PaperSizeName.h"
#include "reporting/PrintLayoutSettings.h"

#include "core/SettingsFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StoredNumberTest, TakesTheLeadingNumberToTheNearestEvenWhole)
{
    // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14. Leading blanks and text after
    // the number are passed over; text without a number, and a number too large for an int such as
    // 1e30, give 0.
    const std::pair<const char*, int> cases[] = {{"15", 15}, {"0", 0}, {"abc", 0}, {"", 0}, {"12.5", 12},
                                                 {"13.5", 14}, {" 20mm", 20}, {"-3", -3}, {"1e30", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StoredNumber(text), value) << text;
}

TEST(PaperSizeNameTest, KnownCodesAndUserDefinedSheets)
{
    EXPECT_EQ(PaperSizeName(9, {11906, 16838}), "A4, 210 x 297 毫米");
    EXPECT_EQ(PaperSizeName(1, {}), "信笺， 8 1/2 x 11 英寸。");
    EXPECT_EQ(PaperSizeName(41, {}), "德国法律复写簿， 8 1/2 x 13 英寸。");
    // Code 0 names no known sheet, so the name comes from the size in twips: 11906 / 1440 × 25.4
    // is 210 millimetres.
    EXPECT_EQ(PaperSizeName(0, {11906, 16838}), "用户定义210×297毫米");
    // 20 twips are about 0.35 millimetres, which rounds to 0, and a zero is left out of the name.
    EXPECT_EQ(PaperSizeName(42, {5670, 20}), "用户定义100×毫米");
}

// Each test gets a new folder, so the settings file does not exist until the test writes to it.
class PrintSettingsFileTest : public ::testing::Test {
protected:
    std::string File() const { return dir.filePath("记簿配置.INI").toStdString(); }
    void Write(const char* key, const char* value) const { IniWrite(File(), PrintSection, key, value); }
    QTemporaryDir dir;
};

TEST_F(PrintSettingsFileTest, NothingStoredReadsAsNotSet)
{
    const StoredPrintSettings stored = ReadPrintSettings(File());
    EXPECT_FALSE(stored.footer);
    EXPECT_FALSE(stored.scale);
    EXPECT_FALSE(stored.lineSpacing);
    EXPECT_FALSE(stored.portrait);
    EXPECT_FALSE(stored.landscape);
    // A missing count reads as 0, not as unset like the options above.
    EXPECT_EQ(stored.linesLeftFree, 0);
}

TEST_F(PrintSettingsFileTest, LineSpacingCountsOnlyAboveZero)
{
    const std::pair<const char*, std::optional<int>> cases[] = {{"0", std::nullopt}, {"abc", std::nullopt},
                                                                {"-5", std::nullopt}, {"25", 25}};
    for (const auto& [text, value] : cases) {
        Write("行距", text);
        EXPECT_EQ(ReadPrintSettings(File()).lineSpacing, value) << text;
    }
}

TEST_F(PrintSettingsFileTest, WrittenValuesReadBackWithTheFooterTrimmed)
{
    PrintSettingsValues values;
    values.footer = "  页脚  ";
    values.scale = 125;
    values.landscape = true;
    values.portrait = false;
    values.lineSpacing = 20;
    values.linesLeftFree = 3;
    WritePrintSettings(File(), values);
    const StoredPrintSettings stored = ReadPrintSettings(File());
    EXPECT_EQ(stored.footer, std::optional<std::string>("页脚"));
    EXPECT_EQ(stored.scale, 125);
    EXPECT_TRUE(stored.landscape);
    EXPECT_FALSE(stored.portrait);
    EXPECT_EQ(stored.lineSpacing, 20);
    EXPECT_EQ(stored.linesLeftFree, 3);

    // The second write has to replace the footer stored before: an empty one reads back as not
    // set, neither as the old text nor as an empty string.
    values.footer.clear();
    WritePrintSettings(File(), values);
    EXPECT_FALSE(ReadPrintSettings(File()).footer);
}

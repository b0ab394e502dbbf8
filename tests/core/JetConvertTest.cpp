// Values converted into what a field of a Jet type holds, as assignments and
// changes of a column's type convert them.
#include "core/storage/BookError.h"
#include "core/storage/JetConvert.h"

#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced unchecked, so word must be a type spelling that ParseJetType
// accepts.
JetType Type(const char* word) { return *ParseJetType(word); }

} // namespace

TEST(JetConvert, ConvertsBetweenTypesAsTheOldEngineDid)
{
    // Text and kind are both compared because the same text can come from different kinds: "3"
    // could be an integer or money. The date rows count days from 1899-12-30, so 1900-01-01 is day
    // 2 and noon adds a half, giving 2.5 in both directions.
    struct Case { FieldValue value; const char* type; std::string text; FieldValue::Kind kind; };
    const Case cases[] = {
        {FieldValue(" 12.5 "), "CURRENCY", "12.5", FieldValue::Kind::Money},
        {FieldValue(3), "CURRENCY", "3", FieldValue::Kind::Money},
        {FieldValue(*Currency::parse("2.5")), "LONG", "2", FieldValue::Kind::Integer},  // halves to even
        {FieldValue(*Currency::parse("3.5")), "LONG", "4", FieldValue::Kind::Integer},
        {FieldValue("7.5"), "SHORT", "8", FieldValue::Kind::Integer},
        {FieldValue(*Currency::parse("1234.5678")), "TEXT(20)", "1234.5678", FieldValue::Kind::Text},
        {FieldValue::StoredDateTime("2024-01-05 00:00:00"), "TEXT(20)", "2024-01-05", FieldValue::Kind::Text},
        {FieldValue::StoredDateTime("1900-01-01 12:00:00"), "DOUBLE", "2.5", FieldValue::Kind::Double},
        {FieldValue(2.5), "DATETIME", "1900-01-01 12:00:00", FieldValue::Kind::DateTime},
        {FieldValue("2024/3/7"), "DATETIME", "2024-03-07", FieldValue::Kind::DateTime},
        {FieldValue("yes"), "BIT", "True", FieldValue::Kind::Boolean},
        {FieldValue("0"), "BIT", "False", FieldValue::Kind::Boolean},
        {FieldValue("   "), "CURRENCY", "", FieldValue::Kind::Null},
        {FieldValue(), "TEXT(5)", "", FieldValue::Kind::Null},
        {FieldValue("中文五个字"), "TEXT(5)", "中文五个字", FieldValue::Kind::Text},
    };
    for (const Case& c : cases) {
        const FieldValue converted = ConvertForField(c.value, Type(c.type));
        EXPECT_EQ(converted.ToText(), c.text) << c.value.ToText() << " as " << c.type;
        EXPECT_EQ(converted.kind(), c.kind) << c.value.ToText() << " as " << c.type;
    }
}

TEST(JetConvert, RefusesWhatDoesNotFit)
{
    // TEXT sizes count characters, not UTF-8 bytes: five Chinese characters fit TEXT(5) in the
    // test above although they take 15 bytes, and the sixth is what fails here. BYTE takes 0 to
    // 255, so both 256 and -1 overflow.
    struct Case { FieldValue value; const char* type; int error; };
    const Case cases[] = {
        {FieldValue("abc"), "CURRENCY", JetError::ConversionError},
        {FieldValue("12abc"), "LONG", JetError::ConversionError},
        {FieldValue("no date"), "DATETIME", JetError::ConversionError},
        {FieldValue(256), "BYTE", JetError::NumericOverflow},
        {FieldValue(-1), "BYTE", JetError::NumericOverflow},
        {FieldValue(40000), "SHORT", JetError::NumericOverflow},
        {FieldValue("中文六个字了"), "TEXT(5)", JetError::FieldTooSmall},
        {FieldValue(1e300), "CURRENCY", JetError::NumericOverflow},
    };
    for (const Case& c : cases) {
        try {
            ConvertForField(c.value, Type(c.type));
            // Reached only if the conversion did not throw. The failure is recorded without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.value.ToText() << " as " << c.type << " was taken";
        } catch (const BookError& e) {
            EXPECT_EQ(e.number(), c.error) << c.value.ToText() << " as " << c.type;
        }
    }
}

TEST(FieldValues, KeepTextOfAnyLengthAndCopyIndependently)
{
    const std::string longText(1000, 'x');
    // c is copied while a still holds the long text, so it must keep that text when a is assigned
    // again below.
    FieldValue a(longText), b("短"), c = a;
    // b goes from a short text to one of 1000 characters, then must not follow the change of a.
    b = a;
    a = FieldValue("其他");
    EXPECT_EQ(b.ToText(), longText);
    EXPECT_EQ(c.ToText(), longText);
    FieldValue moved(std::move(c));
    EXPECT_EQ(moved.ToText(), longText);
    // A stored date keeps its spelling, unlike the conversion of "2024/3/7" above, which comes out
    // zero-padded.
    EXPECT_EQ(FieldValue::StoredDateTime("2024-1-5").ToText(), "2024-1-5"); // kept as stored
    EXPECT_EQ(FieldValue::StoredDateTime("2024-01-05 08:09:10").StoredText(), "2024-01-05 08:09:10");
    EXPECT_EQ(FieldValue(std::string(16, 'a')).ToText(), std::string(16, 'a'));
    EXPECT_EQ(FieldValue(std::string(17, 'b')).ToText(), std::string(17, 'b'));
}

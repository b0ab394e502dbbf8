/*
 * Maps between DAO type numbers, Jet type words and the column types a book declares. ParseJetType
 * reads a word, with its synonyms and optional size, into a JetType. DeclaredTypeWord turns a
 * JetType back into the one word stored in the table, borrowing JetTypeName for the types without
 * a size. JetTypeOfDeclared reads such a stored word again through ParseJetType, so a word
 * DeclaredTypeWord writes must stay readable there. Nothing here keeps state apart from one
 * constant word table.
 */
#include "core/storage/JetTypes.h"

#include "core/TrimBlanks.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string JetTypeName(int daoType)
{
    switch (daoType) {
    case DaoType::Boolean: return "BIT";
    case DaoType::Byte: return "BYTE";
    case DaoType::Integer: return "SHORT";
    case DaoType::Long: return "LONG";
    case DaoType::Currency: return "CURRENCY";
    case DaoType::Single: return "SINGLE";
    case DaoType::Double: return "DOUBLE";
    case DaoType::Date: return "DATETIME";
    case DaoType::Text: return "TEXT(200)";
    case DaoType::LongBinary: return "LONGBINARY";
    case DaoType::Memo: return "LONGTEXT";
    default: return {};
    }
}

std::optional<JetType> ParseJetType(std::string_view word)
{
    // Upper-casing first lets the word table below hold capitals only. "text(50)" becomes
    // "TEXT(50)", which splits into the word "TEXT" and size 50; size stays -1 when no brackets
    // were given.
    std::string text = Upper(TrimWhiteSpace(word));
    int size = -1;
    const auto open = text.find('(');
    if (open != std::string::npos) {
        const auto close = text.find(')', open);
        // Only blanks may follow the closing bracket, so "TEXT(50) NULL" is rejected rather than
        // read as TEXT.
        if (close == std::string::npos || TrimWhiteSpace(std::string_view(text).substr(close + 1)).size() != 0)
            return std::nullopt;
        const std::string digits(TrimWhiteSpace(std::string_view(text).substr(open + 1, close - open - 1)));
        // Nine digits at most keep the number within an int, so std::stoi cannot throw. A sign, a
        // comma or an empty pair of brackets is refused too.
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
            return std::nullopt;
        size = std::stoi(digits);
        text = std::string(TrimWhiteSpace(std::string_view(text).substr(0, open)));
    }
    struct Word { const char* name; int dao; bool counter; };
    static const Word words[] = {
        {"BIT", DaoType::Boolean, false}, {"YESNO", DaoType::Boolean, false},
        {"LOGICAL", DaoType::Boolean, false}, {"LOGICAL1", DaoType::Boolean, false},
        {"BOOLEAN", DaoType::Boolean, false},
        {"BYTE", DaoType::Byte, false}, {"TINYINT", DaoType::Byte, false}, {"INTEGER1", DaoType::Byte, false},
        {"SHORT", DaoType::Integer, false}, {"SMALLINT", DaoType::Integer, false}, {"INTEGER2", DaoType::Integer, false},
        {"LONG", DaoType::Long, false}, {"INTEGER", DaoType::Long, false}, {"INT", DaoType::Long, false},
        {"INTEGER4", DaoType::Long, false},
        {"COUNTER", DaoType::Long, true}, {"AUTOINCREMENT", DaoType::Long, true},
        {"CURRENCY", DaoType::Currency, false}, {"MONEY", DaoType::Currency, false},
        {"SINGLE", DaoType::Single, false}, {"REAL", DaoType::Single, false}, {"FLOAT4", DaoType::Single, false},
        {"IEEESINGLE", DaoType::Single, false},
        {"DOUBLE", DaoType::Double, false}, {"FLOAT", DaoType::Double, false}, {"FLOAT8", DaoType::Double, false},
        {"NUMBER", DaoType::Double, false}, {"NUMERIC", DaoType::Double, false}, {"IEEEDOUBLE", DaoType::Double, false},
        {"DATETIME", DaoType::Date, false}, {"DATE", DaoType::Date, false}, {"TIME", DaoType::Date, false},
        {"TIMESTAMP", DaoType::Date, false},
        {"BINARY", DaoType::Binary, false}, {"VARBINARY", DaoType::Binary, false},
        {"TEXT", DaoType::Text, false}, {"CHAR", DaoType::Text, false}, {"VARCHAR", DaoType::Text, false},
        {"CHARACTER", DaoType::Text, false}, {"STRING", DaoType::Text, false}, {"ALPHANUMERIC", DaoType::Text, false},
        {"LONGBINARY", DaoType::LongBinary, false}, {"OLEOBJECT", DaoType::LongBinary, false},
        {"GENERAL", DaoType::LongBinary, false}, {"IMAGE", DaoType::LongBinary, false},
        {"LONGTEXT", DaoType::Memo, false}, {"MEMO", DaoType::Memo, false}, {"NOTE", DaoType::Memo, false},
        {"LONGCHAR", DaoType::Memo, false},
    };
    for (const Word& w : words) {
        if (text != w.name)
            continue;
        JetType type{w.dao, 0, w.counter};
        if (type.dao == DaoType::Text) {
            // A text field takes 1 to 255 characters: "TEXT(0)" and "TEXT(256)" are refused, while
            // a bare "TEXT" gets 255.
            type.size = size < 0 ? 255 : size;
            if (type.size < 1 || type.size > 255)
                return std::nullopt;
        } else if (type.dao == DaoType::Binary) {
            // A binary field has the same default of 255, but a size written out is taken as it
            // is, with no upper limit of 255.
            type.size = size < 0 ? 255 : size;
        } else if (size >= 0) {
            // A size on any other type makes the whole word unreadable, so "LONG(4)" gives
            // nullopt.
            return std::nullopt;
        }
        return type;
    }
    return std::nullopt;
}

std::string DeclaredTypeWord(const JetType& type)
{
    // The counter test comes before the switch because a counter's dao is Long, which would
    // otherwise be declared as LONG.
    if (type.counter)
        return "INTEGER";
    switch (type.dao) {
    // Text and Binary are written here with their own size: JetTypeName would give TEXT(200) for
    // any text field and nothing for a binary one.
    case DaoType::Text: return "TEXT(" + std::to_string(type.size) + ")";
    case DaoType::Binary: return "BINARY(" + std::to_string(type.size) + ")";
    default: return JetTypeName(type.dao);
    }
}

JetType JetTypeOfDeclared(std::string_view declared, bool integerPrimaryKey)
{
    // The word alone cannot tell a counter: ParseJetType reads "INTEGER" as a plain Long. The
    // caller therefore passes the key information separately, and it overrides the word.
    if (integerPrimaryKey)
        return {DaoType::Long, 0, true};
    const auto type = ParseJetType(declared);
    // A declared type that cannot be read is treated as Memo, so its values are read as text
    // instead of failing.
    return type ? *type : JetType{DaoType::Memo, 0, false};
}

#pragma once
// Field types by their DAO numbers and their Jet type words. A book column is
// declared with its Jet word ("TEXT(50)", "CURRENCY", ...), so the number can
// always be read back from the table's definition.
#include <optional>
#include <string>
#include <string_view>

namespace DaoType {
constexpr int Boolean = 1;
constexpr int Byte = 2;
constexpr int Integer = 3;
constexpr int Long = 4;
constexpr int Currency = 5;
constexpr int Single = 6;
constexpr int Double = 7;
constexpr int Date = 8;
constexpr int Binary = 9;
constexpr int Text = 10;
constexpr int LongBinary = 11;
constexpr int Memo = 12;
} // namespace DaoType

// The type word of a creation statement for a DAO type number: 1 "BIT",
// 2 "BYTE", 3 "SHORT", 4 "LONG", 5 "CURRENCY", 6 "SINGLE", 7 "DOUBLE",
// 8 "DATETIME", 10 "TEXT(200)" (whatever the field's size), 11 "LONGBINARY",
// 12 "LONGTEXT"; 9 and every other number give the empty text.
std::string JetTypeName(int daoType);

// A Jet type as a creation statement writes it.
struct JetType {
    int dao = 0;        // DAO type number
    int size = 0;       // characters of a text field, bytes of a binary one
    bool counter = false; // COUNTER: an auto-numbered Long
};

// Reads a Jet type word with its synonyms ("TEXT(50)", "VARCHAR", "MEMO",
// "INTEGER", "MONEY", "YESNO", "COUNTER", ...), case-insensitively. A bare
// TEXT is 255 characters, as in Jet. nullopt for an unknown word.
std::optional<JetType> ParseJetType(std::string_view word);

// The declared type the book stores for a Jet type: its canonical word
// ("TEXT(50)", "LONG", ...); a counter is declared INTEGER, which makes it the
// table's row ID.
std::string DeclaredTypeWord(const JetType& type);

// The Jet type a declared column type of a book table stands for.
JetType JetTypeOfDeclared(std::string_view declared, bool integerPrimaryKey);

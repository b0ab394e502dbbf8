#pragma once
// A failure of the book database layer. It carries the error number and the
// description the old database engine gave for the same kind of failure, so
// error reports and callers that test a number keep their meaning.
#include <stdexcept>
#include <string>

namespace JetError {
constexpr int FileNotFound = 3024;
constexpr int NoCurrentRecord = 3021;
constexpr int UpdateWithoutEdit = 3020;
constexpr int DuplicateKey = 3022;
constexpr int ReadOnly = 3027;
constexpr int InvalidPassword = 3031;
constexpr int DiskIo = 3043;
constexpr int InvalidPath = 3044;
constexpr int CannotOpen = 3049;
constexpr int TableExists = 3010;
constexpr int SyntaxError = 3075;
constexpr int TableNotFound = 3078;
constexpr int FieldTooSmall = 3163;
constexpr int FieldNotUpdatable = 3164;
constexpr int DuplicateField = 3191;
constexpr int DatabaseExists = 3204;
constexpr int Locked = 3218;
constexpr int ItemNotFound = 3265;
constexpr int UnrecognizedFormat = 3343;
constexpr int NumericOverflow = 3349;
constexpr int ObjectInvalid = 3420;
constexpr int ConversionError = 3421;
constexpr int TooFewParameters = 3061;
constexpr int UnknownInsertField = 3127;
constexpr int RecordDeleted = 3167;
constexpr int WriteConflict = 3197;
constexpr int NotUpdatable = 3326;
constexpr int InvalidOperation = 3219;
} // namespace JetError

class BookError : public std::runtime_error {
public:
    BookError(int number, const std::string& description);
    int number() const { return number_; }
    // The engine's description, as an error report shows it.
    std::string description() const { return what(); }

private:
    int number_;
};

// The default description of a number above.
std::string JetErrorDescription(int number);

// Throws BookError with the number and its default description, optionally
// followed by a detail (a name, a path) in Chinese quotes.
[[noreturn]] void ThrowBookError(int number, const std::string& detail = {});

// Translates an SQLite result code and message into the matching BookError.
[[noreturn]] void ThrowSqliteError(int resultCode, const std::string& message);

/*
 * Keeps a book's history as marks in rows of 配置: the present mark, a first row of recent past
 * marks, and numbered rows that the first row is moved to when full. A mark joins a session and a
 * count, so one mark stands for all lower counts of its session. StoreStateMark advances the
 * history, BookStatesOf reads it back newest first, and StateOfCopy looks up a copy's mark in it
 * through BookStates::Had. The functions on an open database start no transaction, so a caller
 * that needs their several writes to stand or fall together must supply one.
 */
#include "core/storage/BookState.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookIdentity.h"
#include "core/storage/BookSchema.h"
#include "core/storage/SqlStatement.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <string_view>


namespace {

namespace Key = BookSchema::SettingKey;

std::string NewStateMark()
{
    // 64 bits give 16 hexadecimal digits, padded with zeros, plus the terminator. Neither the dot
    // nor the blank used as separators can occur among them.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(QRandomGenerator::system()->generate64()));
    return text;
}

constexpr char CountMark = '.';

std::string MarkOf(const std::string& session, std::uint64_t count)
{
    return session + CountMark + std::to_string(count);
}

// A mark's session and count (0 when it has none, as an earlier program's).
struct MarkParts {
    // A view into the text given to PartsOf, which must outlive these parts.
    std::string_view session;
    std::uint64_t count = 0;
};

MarkParts PartsOf(std::string_view mark)
{
    // "ab.12" gives session "ab" and count 12 (1, then 1*10+2). "ab.1x" and "ab.1.2" contain
    // something other than digits after the first dot, so the whole text becomes the session with
    // count 0.
    const std::size_t at = mark.find(CountMark);
    if (at == std::string_view::npos)
        return {mark, 0};
    MarkParts parts{mark.substr(0, at), 0};
    for (const char digit : mark.substr(at + 1)) {
        if (digit < '0' || digit > '9')
            return {mark, 0}; // not a count: the mark as a whole
        parts.count = parts.count * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    return parts;
}

// Whether the state marked `later` is the state marked `earlier` or grew from it.
bool Covers(std::string_view later, const MarkParts& earlier)
{
    // "s.7" covers "s.5" and "s.7" but not "s.9"; marks of different sessions never cover each
    // other.
    const MarkParts parts = PartsOf(later);
    return parts.session == earlier.session && parts.count >= earlier.count;
}

std::vector<std::string> Marks(std::string_view text)
{
    std::vector<std::string> marks;
    for (std::size_t at = 0; at < text.size();) {
        // At the last mark find returns npos, which min cuts to the text's length. In "a  b" the
        // second blank gives end == at and is skipped, so no empty mark arises.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            marks.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return marks;
}

std::string Joined(const std::vector<std::string>& marks)
{
    std::string text;
    text.reserve(marks.size() * 17);
    for (const std::string& mark : marks)
        text += (text.empty() ? "" : " ") + mark;
    return text;
}

bool HasSettingsTable(BookDatabase& db)
{
    SqlStatement st = db.Prepare("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
    st.Bind(1, FieldValue(BookSchema::配置));
    return st.Step() && st.ColumnInteger(0) > 0;
}

// The number of a row of marks moved from the first (帐本旧状态<n>); 0: none.
int FilledRowNumber(std::string_view key)
{
    const std::string_view first = Key::PastStates;
    if (key.size() <= first.size() || key.substr(0, first.size()) != first)
        return 0;
    int number = 0;
    for (const char digit : key.substr(first.size())) {
        // The limit is tested before multiplying: the largest number let through, 100000000, grows
        // to at most 1000000009, which still fits an int.
        if (digit < '0' || digit > '9' || number > 100000000)
            return 0;
        number = number * 10 + (digit - '0');
    }
    return number;
}

// Every row of the settings table whose name begins with the first row's of
// past marks (the rows moved from it have their number after that name).
SqlStatement PastRows(BookDatabase& db)
{
    // The upper bound appends the UTF-8 bytes of U+10FFFF, the highest code point, so names that
    // continue the first one sort below it. The range can also return names with a tail that is no
    // number; FilledRowNumber gives 0 for those.
    SqlStatement st = db.Prepare("SELECT 名称,内容 FROM 配置 WHERE 名称>=? AND 名称<?");
    const std::string first = Key::PastStates;
    st.BindAll({FieldValue(first), FieldValue(first + "\xF4\x8F\xBF\xBF")});
    return st;
}

void StoreStates(BookDatabase& db, const std::string& mark, const std::vector<std::string>& past)
{
    // One statement writes both rows, so the present mark and the past list cannot be replaced one
    // without the other.
    db.RunSql("INSERT OR REPLACE INTO 配置 (名称,内容) VALUES (?,?),(?,?)",
              {FieldValue(Key::StateMark), FieldValue(mark), FieldValue(Key::PastStates), FieldValue(Joined(past))});
}

} // namespace

bool BookStates::Had(const std::string& stateMark) const
{
    // A copy without a mark cannot be shown to be an earlier state, so StateOfCopy reports it as
    // changed.
    if (stateMark.empty())
        return false;
    const MarkParts parts = PartsOf(stateMark);
    return Covers(mark, parts) ||
           std::any_of(past.begin(), past.end(), [&](const std::string& earlier) { return Covers(earlier, parts); });
}

namespace {

// The identity and the present mark.
BookStates IdentityAndMark(BookDatabase& db)
{
    BookStates states;
    SqlStatement st = db.Prepare("SELECT 名称,内容 FROM 配置 WHERE 名称 IN (?,?)");
    st.BindAll({FieldValue(Key::Identity), FieldValue(Key::StateMark)});
    while (st.Step()) {
        const std::string_view key = st.ColumnText(0);
        const std::string value(st.ColumnText(1));
        if (key == Key::Identity) {
            states.identity = value.find_first_not_of(' ') == std::string::npos ? std::string() : value;
        } else {
            const std::vector<std::string> marks = Marks(value);
            states.mark = marks.empty() ? std::string() : marks.front();
        }
    }
    return states;
}

template <typename Reading>
BookStates ReadFile(const std::string& path, Reading reading)
{
    try {
        BookDatabase book;
        book.OpenForReading(path, BookSchema::BookPassword());
        return reading(book);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

BookStates BookStatesOf(BookDatabase& db)
{
    BookStates states = IdentityAndMark(db);
    std::vector<std::string> newest;
    std::map<int, std::vector<std::string>> filled; // by number: the later filled, the newer
    for (SqlStatement st = PastRows(db); st.Step();) {
        const std::string_view key = st.ColumnText(0);
        if (key == Key::PastStates)
            newest = Marks(st.ColumnText(1));
        else if (const int number = FilledRowNumber(key))
            filled[number] = Marks(st.ColumnText(1));
    }
    // With numbered rows 1 and 2 the order becomes first row, row 2, row 1. Each row is itself
    // newest first, because StoreStateMark inserts at the front.
    states.past = std::move(newest);
    for (auto row = filled.rbegin(); row != filled.rend(); ++row)
        states.past.insert(states.past.end(), row->second.begin(), row->second.end());
    return states;
}

// The past list stays empty here, so Had on this result compares with the present mark alone.
BookStates BookMarkOf(BookDatabase& db) { return IdentityAndMark(db); }

BookStates ReadBookFileStates(const std::string& path)
{
    return ReadFile(path, [](BookDatabase& book) { return BookStatesOf(book); });
}

BookStates ReadBookFileMark(const std::string& path)
{
    return ReadFile(path, [](BookDatabase& book) { return IdentityAndMark(book); });
}

std::string NewStateSession() { return NewStateMark(); }

// The short way works only while the stored mark still begins with this session and its dot: for a
// 16-digit session, the first 17 characters. If another session has stored its mark meanwhile, the
// UPDATE matches no row and the full way below files that mark among the past ones.
std::string StoreStateMark(BookDatabase& db, const std::string& session, std::uint64_t count, bool sessionMarked)
{
    const std::string mark = MarkOf(session, count);
    // Within a session only the present mark is rewritten: a change costs one row.
    if (sessionMarked && db.RunSql("UPDATE 配置 SET 内容=? WHERE 名称=? AND substr(内容,1,?)=?",
                                   {FieldValue(mark), FieldValue(Key::StateMark),
                                    FieldValue(static_cast<int>(session.size() + 1)),
                                    FieldValue(session + CountMark)}) == 1)
        return mark;
    // Without 配置 there is nowhere to keep a mark; the empty result tells the caller that none was
    // stored.
    if (!HasSettingsTable(db))
        return {};
    const BookStates states = IdentityAndMark(db);
    std::vector<std::string> newest;
    int lastFilled = 0;
    for (SqlStatement st = PastRows(db); st.Step();) {
        const std::string_view key = st.ColumnText(0);
        if (key == Key::PastStates)
            newest = Marks(st.ColumnText(1));
        else
            lastFilled = std::max(lastFilled, FilledRowNumber(key));
    }
    // Another computer's change came between two of this session's: the
    // session's earlier mark there gives way to the one that joins now.
    std::erase_if(newest, [&](const std::string& earlier) { return PartsOf(earlier).session == session; });
    // If the present mark is "A.3" and session B stores count 1, "A.3" goes to the front of the
    // past and "B.1" becomes present. When A then stores "A.4", its "A.3" has been erased above
    // and "B.1" joins instead.
    if (!states.mark.empty() && PartsOf(states.mark).session != session) {
        // The full row is copied to the next number before StoreStates overwrites it, so a failure
        // in between leaves marks twice instead of losing them. Rising numbers are what
        // BookStatesOf takes for age.
        if (static_cast<int>(newest.size()) >= MarksPerRow) {
            db.RunSql("INSERT OR REPLACE INTO 配置 (名称,内容) VALUES (?,?)",
                      {FieldValue(Key::PastStates + std::to_string(lastFilled + 1)), FieldValue(Joined(newest))});
            newest.clear();
        }
        newest.insert(newest.begin(), states.mark);
    }
    StoreStates(db, mark, newest);
    return mark;
}

std::string StoreNewStateMark(BookDatabase& db) { return StoreStateMark(db, NewStateSession(), 1, false); }

void StartBookStates(BookDatabase& db)
{
    // The numbers are collected first so that no row is deleted while the query over the same rows
    // is still running.
    std::vector<int> filled;
    for (SqlStatement st = PastRows(db); st.Step();)
        if (const int number = FilledRowNumber(st.ColumnText(0)))
            filled.push_back(number);
    for (const int number : filled)
        db.RunSql("DELETE FROM 配置 WHERE 名称=?", {FieldValue(Key::PastStates + std::to_string(number))});
    // The first row needs no deletion, since the empty list overwrites it.
    StoreStates(db, NewStateMark(), {});
}

BookStates EnsureBookFileStates(const std::string& path)
{
    // This call may write an identity and a first mark, so the states are read only afterwards.
    if (EnsureBookFileIdentity(path).empty())
        return {};
    return ReadBookFileStates(path);
}

CopyState StateOfCopy(const std::string& path, const BookStates& book)
{
    // Two missing identities would compare equal below, and any file without one would pass for a
    // copy of this book.
    if (book.identity.empty())
        return CopyState::Other;
    const BookStates copy = ReadBookFileMark(path);
    if (copy.identity != book.identity)
        return CopyState::Other;
    return book.Had(copy.mark) ? CopyState::Unchanged : CopyState::Changed;
}

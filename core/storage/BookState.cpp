#include "core/storage/BookState.h"

#include "core/storage/BookDatabase.h"
#include "core/storage/BookIdentity.h"
#include "core/storage/BookSchema.h"
#include "core/storage/SqlStatement.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sstream>


namespace {

namespace Key = BookSchema::SettingKey;

std::string NewStateMark()
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(QRandomGenerator::system()->generate64()));
    return text;
}

std::vector<std::string> Marks(const std::string& text)
{
    std::vector<std::string> marks;
    std::istringstream words(text);
    for (std::string mark; words >> mark;)
        marks.push_back(mark);
    return marks;
}

std::string Joined(const std::vector<std::string>& marks)
{
    std::string text;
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

void StoreStates(BookDatabase& db, const std::string& mark, const std::vector<std::string>& past)
{
    db.RunSql("INSERT OR REPLACE INTO 配置 (名称,内容) VALUES (?,?),(?,?)",
              {FieldValue(Key::StateMark), FieldValue(mark), FieldValue(Key::PastStates), FieldValue(Joined(past))});
}

} // namespace

bool BookStates::Had(const std::string& stateMark) const
{
    return !stateMark.empty() && (stateMark == mark || std::find(past.begin(), past.end(), stateMark) != past.end());
}

BookStates BookStatesOf(BookDatabase& db)
{
    BookStates states;
    SqlStatement st = db.Prepare("SELECT 名称,内容 FROM 配置 WHERE 名称 IN (?,?,?)");
    st.BindAll({FieldValue(Key::Identity), FieldValue(Key::StateMark), FieldValue(Key::PastStates)});
    while (st.Step()) {
        const std::string_view key = st.ColumnText(0);
        const std::string value(st.ColumnText(1));
        if (key == Key::Identity) {
            states.identity = value.find_first_not_of(' ') == std::string::npos ? std::string() : value;
        } else if (key == Key::StateMark) {
            const std::vector<std::string> marks = Marks(value);
            states.mark = marks.empty() ? std::string() : marks.front();
        } else {
            states.past = Marks(value);
        }
    }
    return states;
}

BookStates ReadBookFileStates(const std::string& path)
{
    try {
        BookDatabase book;
        book.OpenForReading(path, BookSchema::BookPassword());
        return BookStatesOf(book);
    } catch (const std::exception&) {
        return {};
    }
}

std::string StoreNewStateMark(BookDatabase& db)
{
    if (!HasSettingsTable(db))
        return {};
    const BookStates states = BookStatesOf(db);
    std::vector<std::string> past;
    if (!states.mark.empty())
        past.push_back(states.mark);
    for (const std::string& mark : states.past)
        if (static_cast<int>(past.size()) < RememberedStates && mark != states.mark)
            past.push_back(mark);
    const std::string mark = NewStateMark();
    StoreStates(db, mark, past);
    return mark;
}

void StartBookStates(BookDatabase& db) { StoreStates(db, NewStateMark(), {}); }

BookStates EnsureBookFileStates(const std::string& path)
{
    if (EnsureBookFileIdentity(path).empty())
        return {};
    return ReadBookFileStates(path);
}

CopyState StateOfCopy(const std::string& path, const BookStates& book)
{
    if (book.identity.empty())
        return CopyState::Other;
    const BookStates copy = ReadBookFileStates(path);
    if (copy.identity != book.identity)
        return CopyState::Other;
    return book.Had(copy.mark) ? CopyState::Unchanged : CopyState::Changed;
}

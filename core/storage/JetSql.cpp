/*
 * Turns Jet SQL into SQL that SQLite runs, and gives SQLite the functions and text order such
 * statements rely on. Tokenize cuts the statement into tokens that already carry their translated
 * text. TranslateJetSql then rewrites the tokens whose meaning depends on their neighbours and
 * joins them, while ParseJetSchemaStatement walks the same tokens without spaces and returns a
 * description of the table change. InstallJetFunctions has to run on each connection, as SQLite
 * keeps functions and collations per connection. JetLikeMatch and JetCompareText hold the matching
 * and ordering rules behind them.
 */
#include "core/storage/JetSql.h"

#include "core/storage/BookError.h"
#include "core/DateText.h"
#include "core/Utf8Text.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

enum class TokenKind { Space, Word, Number, String, Name, Date, Param, Punct };

// Join writes `text` alone, so clearing it removes a token from the output while its `raw` stays
// readable. Keyword tests look at `raw`.
struct Token {
    TokenKind kind;
    std::string text; // the translated text
    std::string raw;  // the word itself (Word, Number) or the unquoted name (Name)
};

// Bytes from 0x80 up count as word bytes, so a UTF-8 name is not cut in the middle of a character.
bool IsWordByte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The cast matters: tolower is undefined for a negative char, which a UTF-8 byte can be.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool AllDigits(std::string_view text)
{
    // Tokenize relies on this: a point may only continue a word that already has a digit.
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// "12", "1.5" and "2e5" pass; "e5" fails because no digit comes before the e, and "2e" because
// nothing follows it. Signs are separate tokens and do not get here.
bool IsNumberText(std::string_view text)
{
    bool digit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (c != '.' && !((c == 'e' || c == 'E') && digit && i + 1 < text.size()))
            return false;
    }
    return digit;
}

// Inner quotes are doubled, so O'Brien becomes 'O''Brien'.
std::string SqlString(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// "#2024-01-05#", also Jet's own month/day/year form.
std::string DateLiteral(std::string_view inner)
{
    if (auto stored = DateTimeTextOf(inner))
        return SqlString(*stored);
    int month = 0, day = 0, year = 0;
    char rest[64] = {};
    const std::string text(inner);
    // For "1/5/2024 10:30" this reads month 1, day 5, year 2024 and the rest " 10:30", which is
    // put together as "2024-1-5 10:30". Without a time three items are read and `rest` stays
    // empty. The width 63 leaves room for the terminator.
    if (std::sscanf(text.c_str(), "%d/%d/%d%63[^\n]", &month, &day, &year, rest) >= 3) {
        const std::string rebuilt = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + rest;
        if (auto stored = DateTimeTextOf(rebuilt))
            return SqlString(*stored);
    }
    ThrowBookError(JetError::SyntaxError, "#" + text + "#");
}

// The text between the opening mark at i and its closing mark, where a doubled
// closing mark stands for one; i moves past the closing mark. A piece left
// open is a syntax error.
std::string ReadQuoted(std::string_view sql, std::size_t& i, char close)
{
    // The opening position is kept so that the error can quote the statement from the unclosed
    // mark onward.
    const std::size_t open = i++;
    std::string text;
    for (;;) {
        if (i >= sql.size())
            ThrowBookError(JetError::SyntaxError, std::string(sql.substr(open)));
        if (sql[i] == close) {
            // With a quote as the mark, 'a''b' yields a'b. A doubled mark at the very end counts
            // as text, so the piece is then still open and raises the error.
            if (i + 1 < sql.size() && sql[i + 1] == close) {
                text += close;
                i += 2;
                continue;
            }
            ++i;
            return text;
        }
        text += sql[i++];
    }
}

// Each branch moves i forward, which is what ends the loop. Spaces are kept as tokens because Join
// adds none of its own.
std::vector<Token> Tokenize(std::string_view sql)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < sql.size()) {
        const unsigned char c = sql[i];
        const std::size_t start = i;
        if (std::isspace(c)) {
            while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
                ++i;
            tokens.push_back({TokenKind::Space, std::string(sql.substr(start, i - start)), {}});
        } else if (c == '\'' || c == '"') {
            // Jet takes both quote marks for text, while in SQLite double quotes mark a name, so
            // both come out in single quotes.
            const std::string value = ReadQuoted(sql, i, static_cast<char>(c));
            tokens.push_back({TokenKind::String, SqlString(value), value});
        } else if (c == '[') {
            const std::string name = ReadQuoted(sql, i, ']');
            tokens.push_back({TokenKind::Name, QuoteSqlName(name), name});
        } else if (c == '#') {
            const std::size_t close = sql.find('#', i + 1);
            if (close == std::string_view::npos)
                ThrowBookError(JetError::SyntaxError, std::string(sql.substr(start)));
            tokens.push_back({TokenKind::Date, DateLiteral(sql.substr(i + 1, close - i - 1)), {}});
            i = close + 1;
        } else if (IsWordByte(c)) {
            // A point joins the word only while everything before it is digits: 12.5 is one token,
            // but t1.name splits into a word, a point and a word.
            while (i < sql.size() && (IsWordByte(static_cast<unsigned char>(sql[i]))
                                      || (sql[i] == '.' && AllDigits(sql.substr(start, i - start)))))
                ++i;
            const std::string word(sql.substr(start, i - start));
            // A word that starts with a digit but is no number, such as 2024a, can only be a name,
            // and SQLite needs it quoted.
            if (IsNumberText(word))
                tokens.push_back({TokenKind::Number, word, word});
            else if (std::isdigit(c))
                tokens.push_back({TokenKind::Name, QuoteSqlName(word), word});
            else
                tokens.push_back({TokenKind::Word, word, word});
        } else if (c == '?') {
            ++i;
            tokens.push_back({TokenKind::Param, "?", {}});
        } else if (c == '&') {
            ++i;
            // Jet's text joining operator is written || in SQLite.
            tokens.push_back({TokenKind::Punct, "||", {}});
        } else {
            ++i;
            // One byte at a time is enough: "<=" becomes two tokens that Join puts side by side
            // again.
            tokens.push_back({TokenKind::Punct, std::string(1, static_cast<char>(c)), {}});
        }
    }
    return tokens;
}

// The index of the next non-space token after i, or tokens.size().
std::size_t NextToken(const std::vector<Token>& tokens, std::size_t i)
{
    ++i;
    while (i < tokens.size() && tokens[i].kind == TokenKind::Space)
        ++i;
    return i;
}

// Bracketed names have the kind Name, so [select] is not mistaken for the keyword.
bool IsWord(const Token& t, const char* lowerWord) { return t.kind == TokenKind::Word && Lower(t.raw) == lowerWord; }

void TranslateTokens(std::vector<Token>& tokens)
{
    // The row count of a TOP, empty until one is found. It is only added after the loop, because
    // inserting into the vector would invalidate the reference `t`.
    std::string limit;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind == TokenKind::Word) {
            const std::string word = Lower(t.raw);
            // True is -1 here, matching the way flags are stored.
            if (word == "true")
                t.text = "-1";
            else if (word == "false")
                t.text = "0";
            else if (word == "from" || word == "into" || word == "update" || word == "table" || word == "join") {
                // After these words an all-digit token is a table name: FROM 2024 must come out as
                // a quoted name, while 2024 elsewhere stays a number.
                const std::size_t next = NextToken(tokens, i);
                if (next < tokens.size() && tokens[next].kind == TokenKind::Number && AllDigits(tokens[next].raw))
                    tokens[next] = {TokenKind::Name, QuoteSqlName(tokens[next].raw), tokens[next].raw};
            } else if (word == "select" && limit.empty()) {
                // TOP may follow DISTINCT or ALL. Both lookups can run off the end of the tokens,
                // hence the size checks before each access.
                std::size_t next = NextToken(tokens, i);
                if (next < tokens.size() && (IsWord(tokens[next], "distinct") || IsWord(tokens[next], "all")))
                    next = NextToken(tokens, next);
                const std::size_t count = next < tokens.size() ? NextToken(tokens, next) : tokens.size();
                if (next < tokens.size() && IsWord(tokens[next], "top") && count < tokens.size()
                    && tokens[count].kind == TokenKind::Number && AllDigits(tokens[count].raw)) {
                    limit = tokens[count].raw;
                    tokens[next].text.clear();
                    tokens[count].text.clear();
                }
            }
        }
    }
    if (!limit.empty()) {
        // SQLite wants the limit at the end but ahead of a closing semicolon: "SELECT TOP 5 a FROM
        // t;" becomes "SELECT a FROM t LIMIT 5;", apart from leftover spaces.
        std::size_t end = tokens.size();
        while (end > 0 && (tokens[end - 1].kind == TokenKind::Space || tokens[end - 1].text == ";"))
            --end;
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(end), {TokenKind::Punct, " LIMIT " + limit, {}});
    }
}

std::string Join(const std::vector<Token>& tokens, std::size_t from = 0, std::size_t to = std::string::npos)
{
    std::string out;
    for (std::size_t i = from; i < tokens.size() && i < to; ++i)
        out += tokens[i].text;
    return out;
}

// Schema statement parsing works on the non-space tokens.
struct Cursor {
    std::vector<Token> tokens;
    std::size_t at = 0;
    bool AtEnd() const { return at >= tokens.size(); }
    const Token& Peek() const { return tokens[at]; }
    // Moves on only when the word matches, so callers can try one alternative after another from
    // the same place. Peek, in contrast, needs a token to be there.
    bool Accept(const char* lowerWord)
    {
        if (!AtEnd() && IsWord(Peek(), lowerWord)) {
            ++at;
            return true;
        }
        return false;
    }
    bool AcceptPunct(const char* p)
    {
        if (!AtEnd() && Peek().kind == TokenKind::Punct && Peek().text == p) {
            ++at;
            return true;
        }
        return false;
    }
    [[noreturn]] void Fail() const { ThrowBookError(JetError::SyntaxError, Join(tokens)); }
    std::string Name()
    {
        if (AtEnd())
            Fail();
        const Token& t = tokens[at++];
        // Plain words are accepted even if they are keywords, and numbers too, so a table may be
        // called 2024. The name is returned without quotes or brackets.
        if (t.kind == TokenKind::Word || t.kind == TokenKind::Name || t.kind == TokenKind::Number)
            return t.raw;
        Fail();
    }
};

Cursor MakeCursor(std::string_view jet)
{
    Cursor cursor;
    for (Token& t : Tokenize(jet))
        if (t.kind != TokenKind::Space)
            cursor.tokens.push_back(std::move(t));
    return cursor;
}

// name type [(size)] [PRIMARY KEY] [NOT NULL] [UNIQUE] ...
FieldDef ParseField(Cursor& c)
{
    FieldDef field;
    field.name = c.Name();
    std::string typeWord = c.Name();
    if (c.AcceptPunct("(")) {
        if (c.AtEnd() || c.Peek().kind != TokenKind::Number)
            c.Fail();
        // Name, bracket and size are glued back without spaces, so "TEXT ( 50 )" reaches
        // ParseJetType as "TEXT(50)".
        typeWord += "(" + c.tokens[c.at++].raw + ")";
        if (!c.AcceptPunct(")"))
            c.Fail();
    }
    const auto type = ParseJetType(typeWord);
    if (!type)
        c.Fail();
    field.type = *type;
    // The options may come in any order. The first token that is none of them stays unread for the
    // caller, which expects a comma, a bracket or the end.
    for (;;) {
        if (c.Accept("primary")) {
            if (!c.Accept("key"))
                c.Fail();
            field.primaryKey = true;
        } else if (c.Accept("not")) {
            if (!c.Accept("null"))
                c.Fail();
            field.notNull = true;
        } else if (c.Accept("null") || c.Accept("unique")) {
        } else {
            break;
        }
    }
    return field;
}

} // namespace

// The reverse of reading a bracketed name in Tokenize: a]b becomes [a]]b].
std::string JetName(std::string_view name)
{
    std::string out = "[";
    for (char c : name) {
        out += c;
        if (c == ']')
            out += ']';
    }
    return out + "]";
}

// Makes a pattern that matches the text itself: "5*" becomes "5[*]". A "]" needs no wrapping
// because outside a group it matches itself. Quotes are left alone, so the result is a pattern and
// not yet a quoted SQL string.
std::string JetLikeLiteral(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '#' || c == '[')
            out += std::string("[") + c + "]";
        else
            out += c;
    }
    return out;
}

std::string TranslateJetSql(std::string_view jet)
{
    std::vector<Token> tokens = Tokenize(jet);
    TranslateTokens(tokens);
    return Join(tokens);
}

// An empty result means the statement is of another kind, such as a SELECT or CREATE INDEX. Once
// the kind is recognised, a mistake raises a syntax error instead. An unclosed quote or bad date
// raises one for any statement, since the whole text is cut into tokens first.
std::optional<JetSchemaStatement> ParseJetSchemaStatement(std::string_view jet)
{
    Cursor c = MakeCursor(jet);
    if (c.Accept("create")) {
        if (!c.Accept("table"))
            return std::nullopt;
        JetSchemaStatement st{JetSchemaStatement::Kind::CreateTable, {}, {}};
        st.table.name = c.Name();
        if (!c.AcceptPunct("("))
            c.Fail();
        // At least one field is required, and a comma must be followed by another.
        do {
            st.table.fields.push_back(ParseField(c));
        } while (c.AcceptPunct(","));
        if (!c.AcceptPunct(")"))
            c.Fail();
        c.AcceptPunct(";");
        // Anything after the optional semicolon is an error, so a second statement is not silently
        // dropped.
        if (!c.AtEnd())
            c.Fail();
        return st;
    }
    if (!c.Accept("alter") || !c.Accept("table"))
        return std::nullopt;
    // Starts out as AddColumn; the other two branches set their own kind.
    JetSchemaStatement st{JetSchemaStatement::Kind::AddColumn, {}, {}};
    st.table.name = c.Name();
    if (c.Accept("alter")) {
        // The word COLUMN is optional in all three forms. A column that is itself called column
        // therefore has to be written in brackets.
        c.Accept("column");
        st.kind = JetSchemaStatement::Kind::AlterColumn;
        st.field = ParseField(c);
    } else if (c.Accept("add")) {
        c.Accept("column");
        st.field = ParseField(c);
    } else if (c.Accept("drop")) {
        c.Accept("column");
        st.kind = JetSchemaStatement::Kind::DropColumn;
        st.field.name = c.Name();
    } else {
        return std::nullopt;
    }
    c.AcceptPunct(";");
    if (!c.AtEnd())
        c.Fail();
    return st;
}

namespace {

// Folds A to Z only, so Ä and ä stay different. Pattern matching and the NOCASE order both depend
// on this.
char32_t FoldCase(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Matches one pattern element (not "*") at p[pi] against the character c;
// returns the index after the element, or npos when it does not match.
std::size_t MatchElement(const std::u32string& p, std::size_t pi, char32_t c)
{
    const char32_t pc = p[pi];
    if (pc == U'?')
        return pi + 1;
    if (pc == U'#')
        return (c >= U'0' && c <= U'9') ? pi + 1 : std::u32string::npos;
    if (pc == U'[') {
        // The search skips the first place after "[", so a "]" there is a member of the group:
        // "[]]" matches "]". A "[" that is never closed matches itself.
        const std::size_t close = pi + 2 <= p.size() ? p.find(U']', pi + 2) : std::u32string::npos;
        if (close == std::u32string::npos)
            return FoldCase(c) == U'[' ? pi + 1 : std::u32string::npos;
        std::size_t k = pi + 1;
        // "!" negates only when something follows it inside the group; "[!]" matches an
        // exclamation mark.
        const bool negate = p[k] == U'!' && close > k + 1;
        if (negate)
            ++k;
        bool found = false;
        const char32_t tc = FoldCase(c);
        for (; k < close; ++k) {
            // A range needs a character on both sides of the hyphen, so "[a-]" holds "a" and "-".
            // Both ends are folded, which lets "[A-C]" match "b".
            if (k + 2 < close && p[k + 1] == U'-') {
                found = found || (tc >= FoldCase(p[k]) && tc <= FoldCase(p[k + 2]));
                k += 2;
            } else {
                found = found || tc == FoldCase(p[k]);
            }
        }
        return found != negate ? close + 1 : std::u32string::npos;
    }
    return FoldCase(pc) == FoldCase(c) ? pi + 1 : std::u32string::npos;
}

// Wildcard matching with one remembered star: linear backtracking, no recursion.
bool MatchPattern(const std::u32string& p, const std::u32string& t)
{
    std::size_t pi = 0, ti = 0;
    std::size_t starP = std::u32string::npos, starT = 0;
    // For "*ab" against "aab", the star first takes nothing, "a" matches and "b" fails on the
    // second "a". The star then takes one character, and "ab" matches the rest.
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == U'*') {
            starP = ++pi;
            starT = ti;
            continue;
        }
        const std::size_t next = pi < p.size() ? MatchElement(p, pi, t[ti]) : std::u32string::npos;
        if (next != std::u32string::npos) {
            pi = next;
            ++ti;
        } else if (starP != std::u32string::npos) {
            // Retries just after the star, which now covers one character more. Only the latest
            // star needs remembering, as giving an earlier one more text cannot open a match the
            // latest one lacks.
            pi = starP;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // Stars left over match empty text, so "a*" matches "a".
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

// The whole text of a value, an embedded NUL included.
std::string_view TextOfValue(sqlite3_value* value)
{
    // The text must be fetched before its length: the first call may convert the value, and the
    // byte count then refers to the converted form. The view points into SQLite's memory, so it
    // must not outlive the function call.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

void LikeFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    // SQLite passes the pattern as the first argument and the tested text as the second. Null on
    // either side gives Null, so such a row passes neither LIKE nor NOT LIKE in a WHERE clause.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    sqlite3_result_int(context, JetLikeMatch(TextOfValue(args[0]), TextOfValue(args[1])) ? 1 : 0);
}

int NoCaseCollation(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return JetCompareText({static_cast<const char*>(a), static_cast<std::size_t>(lengthA)},
                          {static_cast<const char*>(b), static_cast<std::size_t>(lengthB)});
}

void NowFunction(sqlite3_context* context, int, sqlite3_value**)
{
    const std::string now = LocalDateTimeText();
    // SQLITE_TRANSIENT makes SQLite take a copy, which is needed because `now` is gone when the
    // function returns.
    sqlite3_result_text(context, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

} // namespace

// Both sides are decoded first, so "?" stands for one character and not for one byte of it.
bool JetLikeMatch(std::string_view pattern, std::string_view text)
{
    return MatchPattern(CodePoints(pattern), CodePoints(text));
}

// Compares bytes as unsigned values, so non-ASCII text sorts after ASCII, and a text that is the
// start of another comes first: "Ab" before "abc". Changing this order would make existing NOCASE
// indexes wrong.
int JetCompareText(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int x = static_cast<unsigned char>(FoldCase(static_cast<unsigned char>(a[i])));
        const int y = static_cast<unsigned char>(FoldCase(static_cast<unsigned char>(b[i])));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void InstallJetFunctions(sqlite3* db)
{
    // Replaces the engine's own NOCASE, which stops comparing at a NUL; on
    // texts without one both order alike, so existing indexes stay valid.
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, NoCaseCollation);
    // Registering "like" with two arguments takes over the LIKE operator itself; the form with
    // ESCAPE calls a three-argument function and is not affected.
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunction, nullptr, nullptr);
    // Not marked deterministic, because its result changes with the clock.
    sqlite3_create_function(db, "now", 0, SQLITE_UTF8, nullptr, NowFunction, nullptr, nullptr);
}

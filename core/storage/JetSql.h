#pragma once
// The Jet SQL spellings the program's statements use, turned into the
// engine's SQL: [name] quoting (with "]]" standing for a "]" inside a name),
// "text" string literals, #date# literals, TOP n, True/False, & for joining
// texts, and entry tables named by bare numbers. LIKE keeps Jet's patterns
// (* any text, ? one character, # one digit, [abc] / [!abc] character lists),
// compared ignoring letter case. "?" outside literals marks a bound value.
//
// Values never belong in statement text: callers bind them ("名称=?") and
// quote names with JetName.
#include "core/storage/TableDef.h"

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

// [name] with any "]" doubled, for building Jet SQL text.
std::string JetName(std::string_view name);

// A text as a LIKE pattern that matches exactly that text (*, ?, #, [ in brackets).
std::string JetLikeLiteral(std::string_view text);

// Translates one Jet SQL statement (or a condition) into the engine's SQL.
// Throws BookError (syntax) for an unreadable #date# literal or open quote.
std::string TranslateJetSql(std::string_view jet);

// Schema statements the engine does not take as Jet writes them.
struct JetSchemaStatement {
    enum class Kind { CreateTable, AlterColumn, AddColumn, DropColumn };
    Kind kind;
    TableDef table;  // CreateTable: the whole definition; else the table's name
    FieldDef field;  // AlterColumn / AddColumn: the field with its new type; DropColumn: its name
};
// Recognises CREATE TABLE, ALTER TABLE .. ALTER/ADD/DROP COLUMN; nullopt for
// any other statement. Throws BookError for a malformed one of these kinds.
std::optional<JetSchemaStatement> ParseJetSchemaStatement(std::string_view jet);

// Jet's LIKE: the pattern matched against the whole text, ignoring ASCII case.
bool JetLikeMatch(std::string_view pattern, std::string_view text);

// Jet's comparison of texts: the whole text (an embedded NUL included), ASCII
// letters without regard to case, every other byte as it is; a text that is
// the start of a longer one comes first. <0, 0 or >0.
int JetCompareText(std::string_view a, std::string_view b);

// Installs Jet's LIKE, Now() and text comparison (as the NOCASE collation of
// text columns) on a connection.
void InstallJetFunctions(sqlite3* db);

#pragma once
// The book's candidate texts (table 侯选文本): short phrases kept for typing
// into cells, offered in every category (类别ID 0) or in one. Every typed
// text reaches the book as a bound value. Failures throw BookError.
#include <string>
#include <vector>

// Texts kept here are at most this many characters, without "\".
inline constexpr int CandidateTextMaxLength = 25;

// A typed text as it is kept: every "\" removed, blanks trimmed from both
// ends, cut to its first 25 characters. Empty: nothing to keep.
std::string CleanCandidateText(std::string_view typed);

struct CandidateCategory {
    int id = 0;
    std::string name;
};
struct CandidateText {
    int id = 0;
    std::string text;
};

// The categories of the book in table order.
std::vector<CandidateCategory> CandidateCategories();
// The texts of one category (0: every category) in table order.
std::vector<CandidateText> CandidateTextsOf(int categoryId);

// Whether the category already keeps that text (compared as the book
// compares texts).
bool CandidateTextExists(const std::string& text, int categoryId);
// Adds the text; returns its row ID.
int AddCandidateText(const std::string& text, int categoryId);
// Changes the text of row `id`; false when that row is gone (nothing added).
bool ChangeCandidateText(int id, const std::string& text);
void DeleteCandidateText(int id);

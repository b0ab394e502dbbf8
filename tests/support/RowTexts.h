#pragma once
// The rows of a recordset as text, to compare what the book holds before and
// after a step.
#include <string>
#include <vector>

class Recordset;

// The rows from where the recordset stands, each as its field texts with a
// "|" after every one.
std::vector<std::string> RowTexts(Recordset& rs);

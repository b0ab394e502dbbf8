#pragma once
// Copying, renaming and deleting a customer of the open book. Each change
// runs in one transaction: when a step fails the book is as before and the
// BookError reaches the caller. None of them sets ChangedFlag.
#include <string>

enum class CopyProblem {
    None,
    NameTaken,        // the category already holds a customer of that name
    NameTooLong,      // more than the 50 characters of 名称
    NoFreeNumber,     // every number 0..99999 is taken
    SourceGone,       // the customer row is not there
    NoCustomerColumn, // its category has no 客户 column (or the customer belongs to every category)
};
std::string CopyProblemText(CopyProblem problem);

// A new customer named `newName` in the source's category, with the smallest
// free number, the time of now as creation date and every other field of
// the source (empty ones stay empty); then a copy of each of the source's
// entries (every status, operator and time kept) naming the new customer in
// the category's first 客户 column. `newId` receives the new customer's ID.
CopyProblem CopyCustomerRow(int sourceId, const std::string& newName, int& newId);

// Gives the customer a new name; NameTaken / NameTooLong / SourceGone refuse.
CopyProblem RenameCustomerRow(int customerId, const std::string& newName);

// Deletes the customer and every entry of its category's entry table that
// names it in any 客户 column, recording their rows for the category's pages
// (PageOrder.h). Returns the category, whose pages showed the entries. Throws BookError, before anything changes, when the customer is
// gone or its category has no 客户 column.
int DeleteCustomerRow(int customerId);

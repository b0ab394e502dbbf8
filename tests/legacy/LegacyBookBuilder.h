#pragma once
// Builds generation-7 books for the tests with the container writer: users
// with their fields in the hidden form, pages with their sixteen attribute
// items, customers with their items and entry lines, and the list pages.
#include "Gen7StandardPage.h"
#include "legacy/LegacyBookLayout.h"

#include <map>
#include <string>
#include <vector>

struct Gen7User {
    std::string name;
    std::string password{}, answer{}, role = "总裁", ban{};
    bool hasPassword = true; // false: no 密码 item at all
};

struct Gen7Customer {
    int number = 1;
    std::string name;
    std::map<std::string, std::string> items; // by item name; 余额 "0" unless given
    std::vector<std::string> lines;
};

struct Gen7Page {
    std::string name;
    LegacyBookLayout::PageAttributes attributes;
    std::vector<Gen7Customer> customers;
};

struct Gen7Book {
    std::string version = "7.3";
    std::vector<Gen7User> users;
    std::vector<Gen7Page> pages;
};

// The page of StandardColumns() with its title texts and their places.
LegacyBookLayout::PageAttributes StandardPage();

// A book with two users, one page of two customers and four entries.
Gen7Book SampleBook();

// Writes the book into a new container file at `path` (which must not exist).
// Books below 7.3 get the old root lists and no list pages; 7.3 books get the
// four list pages after their own.
void WriteGen7Book(const std::string& path, const Gen7Book& book);

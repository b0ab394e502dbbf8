#pragma once
// A fixture for tests of a book's copies: books made from the fixture book
// with a number of entries more, and what a file reads back as once it holds
// so many entries more than the fixture.

#include "books/OtherComputer.h"
#include "support/FixtureBook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class BookCopiesFixture : public ::testing::Test {
protected:
    void SetUp() override { base = std::stoi(EntriesReadBack(fixture.path())); }
    static std::string Dir(const QTemporaryDir& dir) { return dir.path().toStdString() + "/"; }
    // A book of its own (an older program's: no identity yet) at `path`, with `entries` more than the fixture.
    std::string MakeBook(const std::string& path, int entries) const
    {
        std::filesystem::create_directories(std::filesystem::u8path(path).parent_path());
        std::filesystem::copy_file(std::filesystem::u8path(fixture.path()), std::filesystem::u8path(path));
        AddEntries(path, entries);
        return path;
    }
    std::string Whole(int entries) const { return WholeWithEntries(base + entries); }

    FixtureBook fixture;
    int base = 0;
};

#pragma once
// A folder of books for the book manager's tests: a real book 家用.kx8 (the
// fixture book), its backups, a previous-generation file, another file of the
// family and a book named only ".kx8"; the program folder (and so the
// settings file) is a temporary folder of its own.
#include "support/FixtureBook.h"

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << bytes;
}

class BookShelfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Book(const std::string& name) const { return folder + name; }
    // The names in the shelf folder, sorted.
    QStringList Names() const;

    FixtureBook fixture;
    QTemporaryDir programDir;
    QTemporaryDir shelfDir;
    std::string folder;     // the shelf, with a trailing "/"
    std::string bookBytes;  // 家用.kx8 as made
    std::string savedAppDir;
};

#pragma once
// What the conversion tests share: a scratch folder holding one book, the
// conversion run with a display that counts its calls, and the converted
// book's tables read back as text.
#include "LegacyBookBuilder.h"

#include "core/MessageBoxes.h"
#include "legacy/BookConversion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

struct CountingDisplay : ConversionDisplay {
    int begun = 0, finished = 0, abandoned = 0, prompts = 0, kept = 0;
    void Begin() override { ++begun; }
    void KeepAlive() override { ++kept; }
    void BeforePrompt() override { ++prompts; }
    void Finish() override { ++finished; }
    void Abandon() override { ++abandoned; }
};

class ConversionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/";
    ScopedMessageRecorder messages;
    CountingDisplay display;

    void TearDown() override;

    std::string Path(const std::string& name) const { return folder + name; }
    void Write(const Gen7Book& book, const std::string& name = "Book.KX7") { WriteGen7Book(Path(name), book); }
    ConversionResult Convert(const std::string& name = "Book.KX7", const ConversionOptions& options = {});
    // Names in the folder, sorted (hidden ones included).
    std::vector<std::string> FolderNames() const;
    std::vector<std::string> PromptTexts();

    // Rows of a table of the converted book ("BOOK.kx8"), each field as text,
    // in ID order (or the given order); the book is closed again afterwards.
    std::vector<std::vector<std::string>> Rows(const std::string& table, const std::vector<std::string>& fields,
                                               const std::string& order = "ID", const std::string& book = "BOOK.kx8");
    // Every table of the converted book as text: a fingerprint of its content.
    std::map<std::string, std::vector<std::vector<std::string>>> WholeBook(const std::string& book = "BOOK.kx8");
};

// Every statement of the program that writes rows into a table, found in its
// sources: one whose table is not named in it (an entry table is named by its
// category's ID) is either a writer of entry rows that takes each cell through
// the door of an entry's cells (EntryCellDoor.h), or a writer named here with
// the tables it writes, none of them an entry table. A writer added anywhere
// else fails this test, naming its file and line, until it goes through the
// door or is named below.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the program's libraries.
const char* const LibraryFolders[] = {"core",    "controls",  "pages",     "grid",      "books",     "mainwindow",
                                      "categories", "entryaids", "filters", "customers", "reporting", "legacy", "app"};

// The writers of entry rows: each calls the door for every cell it writes.
const std::map<std::string, std::string> EntryRowWriters = {
    {"pages/RowWrite.cpp", "the row writer: every command of the page (commit, entry editor, replace, batch fill, "
                           "import, paste, new entry, insert, move, delete, undo, redo)"},
    {"customers/CustomerCopy.cpp", "the copy of a customer with its entries"},
    {"legacy/BookWriter.cpp", "the conversion of an old book"},
    {"categories/ColumnRetype.cpp", "a column given another type, its values converted"},
};
const char* const DoorCalls[] = {"TakeWrittenCells(", "TakeEntryCell(", "AdmitEntryField("};

// Writers whose table is given to them, never an entry table.
const std::map<std::string, std::string> OtherTableWriters = {
    {"core/storage/Recordset.cpp", "the recordset's own statements, for the recordset writers below"},
    {"core/storage/ColumnRebuild.cpp", "a table rebuilt with its stored rows as they are (a field dropped or retyped)"},
    {"core/storage/BookSettings.cpp", "配置 (recordset)"},
    {"core/storage/BookDatabaseOps.cpp", "a named table's one value (recordset)"},
    {"pages/PageSave.cpp", "类别 (recordset)"},
    {"pages/CustomerPage.cpp", "客户 (recordset)"},
    {"books/Messages.cpp", "提醒 (recordset)"},
    {"books/OperationLog.cpp", "日志 (recordset)"},
    {"books/CreateBook.cpp", "用户, 客户, 物品 of a new book"},
    {"categories/StoredRow.cpp", "类别, 类别属性 by row ID"},
};

// A write of rows: an INSERT or UPDATE statement's text, or a recordset's
// AddNew or Edit. Its table follows the keyword in the statement.
const std::regex WriteStatement(R"re("(INSERT INTO|insert into|UPDATE|update) (.?))re");
const std::regex RecordsetWrite(R"re(\.(AddNew|Edit)\(\))re");
// A table named in the statement itself: a word of letters (any Chinese
// name, sqlite_sequence), bracketed or quoted or not. An entry table's name
// is its category's number and is never written out.
const std::regex NamedTable(R"re(^(\[|\\")?[^\s"+\[\\]+)re");

struct Found {
    std::string file;
    int line = 0;
    std::string text;
};

bool IsComment(const std::string& line)
{
    const auto first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, 2, "//") == 0;
}

// The writes of rows into a table the statement does not name, file by file.
std::map<std::string, std::vector<Found>> WritersOfUnnamedTables(const fs::path& root)
{
    std::map<std::string, std::vector<Found>> found;
    for (const char* folder : LibraryFolders) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto& item : fs::recursive_directory_iterator(root / folder)) {
            if (item.path().extension() != ".cpp")
                continue;
            const std::string file = fs::relative(item.path(), root).generic_string();
            std::ifstream in(item.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (IsComment(line))
                    continue;
                std::smatch match;
                bool unnamed = std::regex_search(line, RecordsetWrite);
                if (!unnamed && std::regex_search(line, match, WriteStatement)) {
                    const std::string after = line.substr(static_cast<std::size_t>(match.position(2)));
                    unnamed = !std::regex_search(after, NamedTable);
                }
                if (unnamed)
                    found[file].push_back({file, number, line});
            }
        }
    }
    return found;
}

std::string TextOf(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EntryCellDoorSources, EveryWriterOfEntryRowsTakesItsCellsThroughTheDoor)
{
    const fs::path root = JIBU_SOURCE_ROOT;
    const auto writers = WritersOfUnnamedTables(root);
    for (const auto& [file, lines] : writers) {
        if (EntryRowWriters.count(file)) {
            const std::string text = TextOf(root / file);
            bool door = false;
            for (const char* call : DoorCalls)
                door = door || text.find(call) != std::string::npos;
            EXPECT_TRUE(door) << file << " writes entry rows (" << EntryRowWriters.at(file)
                              << ") without the door of an entry's cells";
            continue;
        }
        if (OtherTableWriters.count(file))
            continue;
        for (const Found& write : lines)
            ADD_FAILURE() << write.file << ":" << write.line << " writes rows of a table it does not name, "
                          << "passing by the door of an entry's cells (EntryCellDoor.h):\n" << write.text;
    }
    // Each writer named here is still one: the lists follow the sources.
    for (const auto* list : {&EntryRowWriters, &OtherTableWriters})
        for (const auto& [file, what] : *list)
            EXPECT_TRUE(writers.count(file)) << file << " (" << what << ") writes no such rows any more";
}

} // namespace

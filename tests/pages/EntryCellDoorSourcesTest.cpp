// Every statement of the program that writes rows into a table, found in its
// sources: one whose table is not named in it (an entry table is named by its
// category's ID) is either a writer of entry rows that takes each cell through
// the door of an entry's cells (EntryCellDoor.h), or a writer named here with
// the tables it writes, none of them an entry table. A writer added anywhere
// else fails this test, naming its file and line, until it goes through the
// door or is named below.
//
// The door is judged per function, not per file: the function holding the
// statement calls the door, or a function of its file that it names does
// (the cells it writes come from there), or every function of its file that
// names it is judged so in turn. A way into a write that passes by the door
// (a function no other one names and that takes no cell through it) fails,
// naming the function.
#include <gtest/gtest.h>

#include <cctype>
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
// Functions of the writers above that write rows of an entry table but no
// cell of them.
const std::map<std::string, std::string> CellFreeWrites = {
    {"pages/RowWrite.cpp ShiftStatus", "moves 状态 alone (delete, bring back, hold a row as shown)"},
};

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

// A block at the top of a source file (namespaces looked through): a
// function, a class or a table, named by the function or class, with its
// lines and its text without comments and string literals.
struct Block {
    std::string name;
    int firstLine = 0, lastLine = 0;
    std::string body;
};

// The text without comments and with every literal emptied, same length
// and lines, so that names are found only where the code names them.
std::string CodeOnly(const std::string& text)
{
    std::string code = text;
    enum { Code, Line, Comment, String, Char } state = Code;
    for (std::size_t k = 0; k < code.size(); ++k) {
        const char c = text[k], next = k + 1 < text.size() ? text[k + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/')
                state = Line;
            else if (c == '/' && next == '*')
                state = Comment;
            else if (c == '"')
                state = String;
            else if (c == '\'' && !(k > 0 && std::isxdigit(static_cast<unsigned char>(text[k - 1]))))
                state = Char;
            continue;
        case Line:
            if (c == '\n') {
                state = Code;
                continue;
            }
            break;
        case Comment:
            if (c == '*' && next == '/') {
                code[k] = code[k + 1] = ' ';
                ++k;
                state = Code;
                continue;
            }
            break;
        case String:
        case Char:
            if (c == '\\') {
                code[k] = ' ';
                if (k + 1 < code.size() && text[k + 1] != '\n')
                    code[++k] = ' ';
                continue;
            }
            if (c == (state == String ? '"' : '\'')) {
                state = Code;
                continue;
            }
            break;
        }
        if (c != '\n')
            code[k] = ' ';
    }
    return code;
}

std::string NameOf(const std::string& head)
{
    static const std::regex Type(R"re(\b(class|struct)\s+(\w+))re");
    static const std::regex Function(R"re((~?\w+)\s*$)re");
    std::smatch match;
    const std::size_t open = head.find('(');
    if (open == std::string::npos)
        return std::regex_search(head, match, Type) ? match[2].str() : std::string();
    const std::string before = head.substr(0, open);
    return std::regex_search(before, match, Function) ? match[1].str() : std::string();
}

std::vector<Block> BlocksOf(const std::string& text)
{
    const std::string code = CodeOnly(text);
    std::vector<Block> blocks;
    int line = 1, depth = 0, blockDepth = -1;
    std::size_t headStart = 0, bodyStart = 0;
    std::vector<bool> passedThrough; // the open braces, whether each is a namespace
    for (std::size_t k = 0; k < code.size(); ++k) {
        const char c = code[k];
        if (c == '\n')
            ++line;
        if (c == '{') {
            if (blockDepth < 0) {
                const std::string head = code.substr(headStart, k - headStart);
                const bool space = std::regex_search(head, std::regex(R"re(\bnamespace\b|extern\s*$)re"));
                passedThrough.push_back(space);
                if (!space) {
                    blockDepth = depth;
                    blocks.push_back({NameOf(head), line, line, {}});
                    bodyStart = k;
                }
            }
            ++depth;
        } else if (c == '}') {
            --depth;
            if (blockDepth >= 0 && depth == blockDepth) {
                blocks.back().lastLine = line;
                blocks.back().body = code.substr(bodyStart, k - bodyStart + 1);
                blockDepth = -1;
                headStart = k + 1;
            } else if (blockDepth < 0) {
                headStart = k + 1;
            }
        } else if (c == ';' && blockDepth < 0) {
            headStart = k + 1;
        }
    }
    return blocks;
}

bool Names(const std::string& body, const std::string& name)
{
    return !name.empty() && std::regex_search(body, std::regex("\\b" + name + "\\b"));
}

// Whether the function reaches the door, per the rules above.
class DoorJudge {
public:
    DoorJudge(const std::string& file, const std::string& text) : file_(file), text_(text), blocks_(BlocksOf(text))
    {
    }
    const Block* BlockAt(int line) const
    {
        for (const Block& block : blocks_)
            if (line >= block.firstLine && line <= block.lastLine)
                return &block;
        return nullptr;
    }
    bool Guarded(const Block& block)
    {
        std::set<const Block*> visiting;
        return Up(block, visiting);
    }

private:
    bool CallsDoor(const Block& block) const
    {
        for (const char* call : DoorCalls)
            if (block.body.find(call) != std::string::npos)
                return true;
        return false;
    }
    bool Down(const Block& block, std::set<const Block*>& visiting) const
    {
        if (CallsDoor(block))
            return true;
        if (!visiting.insert(&block).second)
            return false;
        for (const Block& other : blocks_)
            if (&other != &block && other.name != block.name && Names(block.body, other.name) && Down(other, visiting))
                return true;
        return false;
    }
    bool Up(const Block& block, std::set<const Block*>& visiting) const
    {
        if (CellFreeWrites.count(file_ + " " + block.name))
            return true;
        std::set<const Block*> down;
        if (Down(block, down))
            return true;
        if (!visiting.insert(&block).second)
            return true; // a way round: judged by the ways in
        bool named = false;
        for (const Block& other : blocks_) {
            if (&other == &block || other.name == block.name || !Names(other.body, block.name))
                continue;
            named = true;
            if (!Up(other, visiting))
                return false;
        }
        return named;
    }

    std::string file_;
    std::string text_;
    std::vector<Block> blocks_;
};

TEST(EntryCellDoorSources, EveryWriterOfEntryRowsTakesItsCellsThroughTheDoor)
{
    const fs::path root = JIBU_SOURCE_ROOT;
    const auto writers = WritersOfUnnamedTables(root);
    for (const auto& [file, lines] : writers) {
        if (EntryRowWriters.count(file)) {
            DoorJudge judge(file, TextOf(root / file));
            for (const Found& write : lines) {
                const Block* block = judge.BlockAt(write.line);
                EXPECT_TRUE(block && judge.Guarded(*block))
                    << file << ":" << write.line << " (" << (block ? block->name : std::string("outside a function"))
                    << ") writes entry rows (" << EntryRowWriters.at(file)
                    << ") on a way that passes by the door of an entry's cells:\n" << write.text;
            }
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

namespace {

// A writer whose every way in but one takes its cells through the door: the
// one that does not (a bulk add going straight to the insert) is found, and
// so is the statement it reaches; the same file with the door on that way
// passes.
TEST(EntryCellDoorSources, AWayIntoAWriteThatPassesByTheDoorIsFoundPerFunction)
{
    const std::string bypassing = R"src(
namespace {
void Normalise(Entry& entry) { entry.clean = true; }
} // namespace
void Writer::InsertHeld(Entry& entry)
{
    Run("INSERT INTO " + table_ + " (a) VALUES (?)", entry);
}
void Writer::Store(Entry& entry)
{
    TakeWrittenCells(entry, entry);
    InsertHeld(entry);
}
void Writer::AddAll(std::vector<Entry>& entries)
{
    for (Entry& entry : entries) {
        Normalise(entry); // a "{" in a comment
        InsertHeld(entry);
    }
}
)src";
    const auto judged = [](const std::string& text) {
        DoorJudge judge("pages/Example.cpp", text);
        const Block* block = judge.BlockAt(7);
        return block ? block->name + (judge.Guarded(*block) ? " guarded" : " bypassed") : std::string("none");
    };
    EXPECT_EQ(judged(bypassing), "InsertHeld bypassed");
    std::string mended = bypassing;
    mended.replace(mended.find("Normalise(entry);"), 17, "TakeWrittenCells(entry, entry);");
    EXPECT_EQ(judged(mended), "InsertHeld guarded");
}

} // namespace

// Every step of the program that begins by committing the open cell goes
// through one guard, OpenCellCommitted (pages/CellCommit.h), and heeds its
// answer: a refused commit stops the step with the typed text in view; and
// the cell editor closes, giving up or showing a typed text, through one
// door, CellEditorClosed. This test reads the program's own sources (not
// the tests or benchmarks) and names each place that calls 保存帐条 itself,
// outside the guard; each call of the guard (or of StoreCurrentPage, which
// begins with it, or of the door where it may stop the step) whose answer
// is dropped: a bare statement or a cast to void; each place that closes
// the cell editor or clears its mark of a typed text (EditorDirty) past the
// door; and each step that writes rows without the guard before its first
// write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the program's libraries and of the program.
const char* const ProgramFolders[] = {"core",     "controls",  "pages",     "grid",      "books",  "mainwindow", "categories",
                                      "entryaids", "filters", "customers", "reporting", "legacy", "app"};

// The commit itself and the guard over it.
const char* const GuardFiles[] = {"pages/CellCommit.h", "pages/CellCommit.cpp"};

// Besides the door (in the guard's file), the editor's close itself: the
// grid's answer to the window's close, and the window's close wired to it.
const char* const EditorCloseFiles[] = {"pages/CellCommit.cpp", "grid/PageEditing.h", "mainwindow/PageEditingInstall.cpp"};

// The source without comments and without the contents of string and
// character literals; line breaks are kept, so lines still count.
std::string CodeOnly(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
        } else if (c == '/' && next == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                if (text[i] == '\n')
                    out += '\n';
            ++i;
            out += ' ';
        } else if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// A call of the commit: its name followed by an opening parenthesis.
const std::regex& CommitCall()
{
    static const std::regex call("保存帐条\\s*\\(");
    return call;
}

// A call of the guard whose answer nobody reads: a statement of its own
// (after ";", "{", "}", a condition's ")", "else" or a label) or cast to void.
// The door's answer counts where it may stop the step.
const std::regex& DroppedAnswer()
{
    static const std::regex dropped(
        R"((^|[;{}:)]|\belse)\s*(\(\s*void\s*\)|static_cast\s*<\s*void\s*>\s*\()?\s*(OpenCellCommitted|StoreCurrentPage|CellEditorClosed(?=\s*\(\s*EditorClosing\s*::\s*Stop\b))\s*\()");
    return dropped;
}

// The cell editor closed through the window or the grid: a call of its
// close on an object (a declaration or definition names it bare).
const std::regex& EditorClose()
{
    static const std::regex close(R"((\.|->)\s*(CloseCellEditor|CloseEditor)\s*\()");
    return close;
}

// The mark of a typed text set to anything but true.
const std::regex& TypedMarkCleared()
{
    static const std::regex cleared(R"(\bEditorDirty\s*=(?!=)(?!\s*true\b))");
    return cleared;
}

// The mark's own definition ("bool EditorDirty = false;"), which starts it
// off and clears nothing.
bool IsDefinition(const std::string& code, std::size_t at)
{
    const std::size_t start = code.rfind('\n', at);
    const std::string before = code.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
    return std::regex_match(before, std::regex(R"(\s*bool\s+)"));
}

// A step that writes rows, by its file and function, and the call by which
// it first writes (or hands the rows to what writes them).
struct WritingStep {
    const char* name;
    const char* file;
    const char* function; // the definition's start, as written
    const char* write;    // a regular expression
};
const WritingStep WritingSteps[] = {
    {"替换全部", "entryaids/Form19.cpp", "void Form19::ReplaceAll()", R"(::ReplaceAll\s*\()"},
    {"批量填写", "entryaids/Form25.cpp", "void Form25::Fill()", R"(\bRunBatchFill\s*\()"},
    {"a status mark clicked", "grid/RowStripMouse.cpp", "void RowStripMouse::Pressed(", R"(\bClickStatusMark\s*\()"},
    {"a status command", "mainwindow/EntryStatusCommands.cpp", "bool ChangeSelectedStatus(",
     R"(\bRunAsOneEntryChange\s*\()"},
    {"insert", "mainwindow/EntryInsertDeleteMove.cpp", "bool InsertEntryAtEditor(", R"(\bRunAsOneEntryChange\s*\()"},
    {"delete", "mainwindow/EntryInsertDeleteMove.cpp", "bool DeleteSelectedEntries(", R"(\bRunAsOneEntryChange\s*\()"},
    {"move", "mainwindow/EntryInsertDeleteMove.cpp", "bool Move(", R"(\bRunMove\s*\()"},
    {"paste", "mainwindow/EntryClipboardCommands.cpp", "bool PasteEntries(", R"(\bAppendEntries\s*\()"},
    {"import", "mainwindow/ExcelCommands.cpp", "bool ImportEntriesFromWorkbook(", R"(\bAppendImportedEntries\s*\()"},
    {"undo", "pages/UndoRedo.cpp", "void 撤消操作()", R"(\bApplyStep\s*\()"},
    {"redo", "pages/UndoRedo.cpp", "void 重做操作()", R"(\bApplyStep\s*\()"},
};

// The guard, as a step begins with it.
const std::regex& GuardCall()
{
    static const std::regex guard(R"(\b(OpenCellCommitted|StoreCurrentPage|BeginEntryWork)\s*\()");
    return guard;
}

// The body of the function that begins with `start` in `code`, or nothing.
std::string FunctionBody(const std::string& code, const std::string& start)
{
    const std::size_t at = code.find(start);
    if (at == std::string::npos)
        return {};
    const std::size_t open = code.find('{', at);
    if (open == std::string::npos)
        return {};
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        depth += code[i] == '{' ? 1 : code[i] == '}' ? -1 : 0;
        if (depth == 0)
            return code.substr(open, i - open + 1);
    }
    return {};
}

// What the step does before its first write: "" when it begins with the
// guard, else why it does not.
std::string StepWithoutGuard(const WritingStep& step, const std::string& code)
{
    const std::string body = FunctionBody(code, step.function);
    if (body.empty())
        return std::string("not found: ") + step.function;
    std::smatch write;
    if (!std::regex_search(body, write, std::regex(step.write)))
        return std::string("no write found in ") + step.function;
    std::smatch guard;
    if (!std::regex_search(body, guard, GuardCall()) || guard.position(0) > write.position(0))
        return std::string("writes rows without the guard before: ") + step.function;
    return {};
}

struct Finding {
    std::vector<std::string> bypassing; // "file:line: text"
    std::vector<std::string> guarded;   // files that go through the guard
};

int LineOf(const std::string& code, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string LineText(const std::string& text, int line)
{
    std::istringstream lines(text);
    std::string current;
    for (int n = 1; std::getline(lines, current); ++n)
        if (n == line)
            break;
    const auto first = current.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : current.substr(first);
}

// What one file does: its calls of the commit past the guard and its
// dropped answers of the guard, each "file:line: the line".
std::vector<std::string> Bypasses(const std::string& relative, const std::string& text, bool& guarded)
{
    std::vector<std::string> found;
    const std::string code = CodeOnly(text);
    const bool isGuard = std::find(std::begin(GuardFiles), std::end(GuardFiles), relative) != std::end(GuardFiles);
    const auto note = [&](std::size_t offset, const char* what) {
        const int line = LineOf(code, offset);
        found.push_back(relative + ":" + std::to_string(line) + ": " + what + ": " + LineText(text, line));
    };
    if (!isGuard)
        for (auto it = std::sregex_iterator(code.begin(), code.end(), CommitCall()); it != std::sregex_iterator(); ++it)
            note(static_cast<std::size_t>(it->position()), "commits past the guard");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), DroppedAnswer()); it != std::sregex_iterator(); ++it)
        note(static_cast<std::size_t>(it->position(3)), "drops the guard's answer");
    const auto listed = [&relative](const auto& files) {
        return std::find(std::begin(files), std::end(files), relative) != std::end(files);
    };
    if (!listed(EditorCloseFiles))
        for (auto it = std::sregex_iterator(code.begin(), code.end(), EditorClose()); it != std::sregex_iterator(); ++it)
            note(static_cast<std::size_t>(it->position(2)), "closes the cell editor past the door");
    if (relative != "pages/CellCommit.cpp")
        for (auto it = std::sregex_iterator(code.begin(), code.end(), TypedMarkCleared()); it != std::sregex_iterator();
             ++it)
            if (!IsDefinition(code, static_cast<std::size_t>(it->position())))
                note(static_cast<std::size_t>(it->position()), "clears the typed mark past the door");
    for (const WritingStep& step : WritingSteps)
        if (relative == step.file)
            if (const std::string why = StepWithoutGuard(step, code); !why.empty())
                found.push_back(relative + ": " + step.name + " " + why);
    guarded = code.find("OpenCellCommitted(") != std::string::npos || code.find("StoreCurrentPage(") != std::string::npos;
    return found;
}

Finding ScanProgram(const fs::path& root)
{
    Finding finding;
    for (const char* folder : ProgramFolders) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto& item : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = item.path().extension().string();
            if (!item.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream file(item.path(), std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            const std::string relative = fs::relative(item.path(), root).generic_string();
            bool guarded = false;
            for (std::string& bypass : Bypasses(relative, text.str(), guarded))
                finding.bypassing.push_back(std::move(bypass));
            if (guarded)
                finding.guarded.push_back(relative);
        }
    }
    std::sort(finding.bypassing.begin(), finding.bypassing.end());
    std::sort(finding.guarded.begin(), finding.guarded.end());
    return finding;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    return joined;
}

} // namespace

TEST(OpenCellGuardSources, EveryStepThatCommitsTheOpenCellHeedsTheGuard)
{
    // Another tree can be scanned by naming it (to see what an older one did).
    const char* named = std::getenv("JIBU_SCAN_ROOT");
    const fs::path root = named && *named ? fs::path(named) : fs::path(JIBU_SOURCE_ROOT);
    ASSERT_TRUE(fs::exists(root / "pages/CellCommit.cpp")) << root;
    const Finding finding = ScanProgram(root);
    EXPECT_TRUE(finding.bypassing.empty())
        << "These places commit the open cell without heeding a refusal, close the cell editor or clear its "
           "typed mark past CellEditorClosed, or write rows without the guard first; begin a step with "
           "`if (!OpenCellCommitted()) return;` and close the editor with CellEditorClosed (pages/CellCommit.h):\n"
        << Joined(finding.bypassing);
    std::cout << "[ places   ] " << finding.bypassing.size() << " places past the guard or the door:\n"
              << Joined(finding.bypassing);
    // The steps found going through it, listed for whoever reads the run.
    std::cout << "[ guarded  ] " << finding.guarded.size() << " files begin steps with the guard:\n"
              << Joined(finding.guarded);
    EXPECT_GT(finding.guarded.size(), 10u);
    // The compiler too warns of an answer dropped.
    for (const auto& [header, guard] : {std::pair<const char*, const char*>{"pages/CellCommit.h", "OpenCellCommitted"},
                                        {"pages/PageSave.h", "StoreCurrentPage"}}) {
        std::ifstream file(root / header, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_TRUE(std::regex_search(CodeOnly(text.str()),
                                      std::regex(std::string(R"(\[\[nodiscard\]\]\s*bool\s+)") + guard + "\\s*\\(")))
            << header << ": " << guard << " is not [[nodiscard]]";
    }
}

// The scan finds a commit past the guard, a dropped answer, an editor closed
// or its typed mark cleared past the door, and nothing that only looks like
// one.
TEST(OpenCellGuardSources, FindsEveryBypassAndNoLookAlike)
{
    struct Case {
        const char* code;
        bool found;
    };
    const Case cases[] = {
        {"void F() { 保存帐条(); Go(); }", true},
        {"if (!保存帐条()) return;", true},
        {"commands.SetGuard(\"x\", [] { return 保存帐条(); });", true},
        {"void F() { OpenCellCommitted(); Go(); }", true},
        {"void F() {\n    OpenCellCommitted(OnRefusal::Stop);\n}", true},
        {"(void)OpenCellCommitted();", true},
        {"static_cast<void>(StoreCurrentPage());", true},
        {"if (column != 1) OpenCellCommitted();", true},
        {"else StoreCurrentPage();", true},
        {"if (!OpenCellCommitted()) return;", false},
        {"if (column != 1 && !OpenCellCommitted()) return;", false},
        {"return OpenCellCommitted();", false},
        {"settled = OpenCellCommitted(OnRefusal::ShowText);", false},
        {"if (!StoreCurrentPage())\n    return;", false},
        {"ReportRowWriteFailure(row, \"保存帐条\", error);", false},
        {"// 保存帐条(); in a comment", false},
        {"/* OpenCellCommitted(); */", false},
        {"void F() { CellEditorClosed(EditorClosing::Stop); Go(); }", true},
        {"if (!CellEditorClosed(EditorClosing::Stop)) return;", false},
        {"CellEditorClosed(EditorClosing::PageChanged);", false},
        {"port.CloseCellEditor();", true},
        {"PagePort().CloseCellEditor();", true},
        {"editor_->CloseEditor();", true},
        {"void Form1::CloseCellEditor() { if (editor_.close) editor_.close(); }", false},
        {"    void CloseCellEditor() override;", false},
        {"EditorDirty = false;", true},
        {"EditorDirty=dirty;", true},
        {"EditorDirty = true;", false},
        {"bool EditorDirty = false;", false},
        {"if (EditorDirty == false) return;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        bool guarded = false;
        EXPECT_EQ(!Bypasses("pages/Some.cpp", c.code, guarded).empty(), c.found);
    }
}

// A step that writes rows is found without its guard, with the guard after
// its first write, and renamed; and passes with the guard first.
TEST(OpenCellGuardSources, FindsAStepThatWritesRowsBeforeTheGuard)
{
    const WritingStep& fill = WritingSteps[1];
    ASSERT_EQ(std::string(fill.function), "void Form25::Fill()");
    struct Case {
        const char* code;
        bool found;
    };
    const Case cases[] = {
        {"void Form25::Fill()\n{\n    if (!OpenCellCommitted())\n        return;\n    done = RunBatchFill(*plan);\n}", false},
        {"void Form25::Fill()\n{\n    done = RunBatchFill(*plan);\n}", true},
        {"void Form25::Fill()\n{\n    done = RunBatchFill(*plan);\n    if (!OpenCellCommitted())\n        return;\n}", true},
        {"void Form25::FillAll()\n{\n    done = RunBatchFill(*plan);\n}", true},
        {"void Form25::Fill()\n{\n    if (!OpenCellCommitted())\n        return;\n}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        bool guarded = false;
        EXPECT_EQ(!Bypasses(fill.file, c.code, guarded).empty(), c.found);
    }
}

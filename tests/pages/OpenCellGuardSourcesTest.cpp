// Every step of the program that begins by committing the open cell goes
// through one guard, OpenCellCommitted (pages/CellCommit.h), and heeds its
// answer: a refused commit stops the step with the typed text in view. This
// test reads the program's own sources (not the tests or benchmarks) and
// names each place that calls 保存帐条 itself, outside the guard, and each
// call of the guard (or of StoreCurrentPage, which begins with it) whose
// answer is dropped: a bare statement or a cast to void.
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
const std::regex& DroppedAnswer()
{
    static const std::regex dropped(
        R"((^|[;{}:)]|\belse)\s*(\(\s*void\s*\)|static_cast\s*<\s*void\s*>\s*\()?\s*(OpenCellCommitted|StoreCurrentPage)\s*\()");
    return dropped;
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
        << "These steps commit the open cell without heeding a refusal; begin them with "
           "`if (!OpenCellCommitted()) return;` (pages/CellCommit.h):\n"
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

// The scan finds a commit past the guard and a dropped answer, and nothing
// that only looks like one.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        bool guarded = false;
        EXPECT_EQ(!Bypasses("pages/Some.cpp", c.code, guarded).empty(), c.found);
    }
}

/*
 * Lists the program's C and C++ files under a root and strips comments from source text, so that a
 * scan does not hit words inside them. The paths are relative to the root and must be joined to it
 * again before a file is opened.
 */
#include "ProgramSources.h"

#include <QDir>
#include <QDirIterator>

#include <cstdlib>

namespace {

// Not the program's own code.
const QStringList SkippedFolders = {"tests", "bench", "fuzz"};

bool Skipped(const QString& relative)
{
    // The topmost folder decides: build-x/a.cpp is skipped, core/tests/a.cpp is kept.
    const QString top = relative.section('/', 0, 0);
    return SkippedFolders.contains(top) || top.startsWith("build") || top.startsWith('.');
}

} // namespace

QString SourceRoot()
{
    // A variable that is set but empty counts as not set.
    if (const char* root = std::getenv("JIBU_SCAN_ROOT"); root && *root)
        return QString::fromLocal8Bit(root);
    return QStringLiteral(JIBU_SOURCE_DIR);
}

QStringList ProgramSources(const QString& root)
{
    QStringList sources;
    const QDir base(root);
    QDirIterator it(root, {"*.cpp", "*.h", "*.c", "*.cc", "*.hpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString relative = base.relativeFilePath(it.next()); !Skipped(relative))
            sources << relative;
    // The directory iterator promises no order.
    sources.sort();
    return sources;
}

QString WithoutComments(const QString& text, bool strings)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            // Puts back the line break the loop stopped at, so the next line stays separate.
            out += '\n';
        } else if (c == '/' && next == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'))
                ++i;
            ++i;
            out += ' ';
        } else if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < text.size() && text[i] != c; ++i) {
                // Steps over the escaped character, so an escaped quote does not end the literal.
                if (text[i] == '\\')
                    ++i;
                else if (strings)
                    out += text[i];
            }
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}


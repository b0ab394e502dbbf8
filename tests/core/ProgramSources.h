#pragma once
// The program's own source files, read by the tests that scan them (not the
// tests, benchmarks or fuzz targets, nor a build folder).
#include <QString>
#include <QStringList>

// The source tree scanned: this one, or another named by JIBU_SCAN_ROOT (to
// see what an older one did).
QString SourceRoot();

// Every source file of the program under `root`, relative to it, sorted.
QStringList ProgramSources(const QString& root);

// The text without comments; with `strings` false, without string literals too.
QString WithoutComments(const QString& text, bool strings);

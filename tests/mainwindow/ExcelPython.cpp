/*
 * Runs Python scripts in a child process and hands back exit code, stdout and stderr. Both
 * workbook functions go through RunPython: the reader passes a path and parses the JSON printed on
 * stdout, the writer passes a JSON description and checks only the exit code.
 */
#include "ExcelPython.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Writes UTF-8 bytes straight to the stdout buffer, so the encoding doesn't depend on the locale.
const char* ReaderScript = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
cells = [[[sheet.cell_type(r, c), sheet.cell_value(r, c)] for c in range(sheet.ncols)] for r in range(sheet.nrows)]
sys.stdout.buffer.write(json.dumps({"sheets": book.sheet_names(), "cells": cells}, ensure_ascii=False).encode("utf-8"))
)";

// The first matching key decides a cell's kind, so "n" with "format" must be tested before plain
// "n": {"n": 0.5, "format": "0%"} would otherwise lose its format.
const char* WriterScript = R"(
import sys, json, datetime, xlwt
def write(spec):
    book = xlwt.Workbook(encoding="utf-8")
    book.dates_1904 = spec.get("dates1904", False)
    sheet = book.add_sheet(spec["sheet"])
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    bold = xlwt.easyfont("bold true")
    for r, row in enumerate(spec["rows"]):
        for c, cell in enumerate(row):
            if cell is None:
                continue
            if "s" in cell: sheet.write(r, c, cell["s"])
            elif "n" in cell and "format" in cell: sheet.write(r, c, cell["n"], xlwt.easyxf(num_format_str=cell["format"]))
            elif "n" in cell: sheet.write(r, c, cell["n"])
            elif "bool" in cell: sheet.write(r, c, cell["bool"])
            elif "error" in cell: sheet.row(r).set_cell_error(c, cell["error"])
            elif "d" in cell: sheet.write(r, c, datetime.datetime.strptime(cell["d"], "%Y-%m-%d"), date_style)
            elif "f" in cell: sheet.write(r, c, xlwt.Formula(cell["f"]))
            elif "b" in cell: sheet.write(r, c, None, date_style)
            elif "r" in cell: sheet.write_rich_text(r, c, [(t, bold) if b else t for t, b in cell["r"]])
    if "merge" in spec:
        m = spec["merge"]
        sheet.merge(m[0], m[1], m[2], m[3])
    book.save(spec["path"])
specs = json.loads(sys.argv[1])
for spec in specs if isinstance(specs, list) else [specs]:
    write(spec)
)";

QString Interpreter()
{
    // The bare name is looked up on PATH.
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

} // namespace

PythonRun RunPython(const std::string& script, const std::string& argument)
{
    QProcess process;
    // With -c the argument arrives as sys.argv[1]; no shell is involved, so quotes and spaces need
    // no escaping.
    process.start(Interpreter(), {"-c", QString::fromStdString(script), QString::fromStdString(argument)});
    PythonRun run;
    // A failed start or 30 seconds without an end leaves exitCode at -1, which fails the callers'
    // checks.
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput().toStdString();
    run.errors = process.readAllStandardError().toStdString();
    return run;
}

QJsonDocument ReadWithXlrd(const std::string& path)
{
    PythonRun run = RunPython(ReaderScript, path);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Still reached after a failed check; empty or invalid output gives a null document.
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.output));
}

void WriteWithXlwt(const std::string& description)
{
    PythonRun run = RunPython(WriterScript, description);
    // ASSERT returns from this function only, so the calling test carries on.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
}

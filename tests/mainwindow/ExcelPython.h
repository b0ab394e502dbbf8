#pragma once
// Independent readers and writers of Excel 97–2000 workbooks for the tests:
// python3-xlrd reads what we write, python3-xlwt writes what we read.
#include <QJsonDocument>

#include <string>

// The Debian interpreter that has the xlrd and xlwt packages.
struct PythonRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};
PythonRun RunPython(const std::string& script, const std::string& argument);

// xlrd's view of a workbook: {"sheets": [names], "cells": [[[ctype, value], ...], ...]}
// for the first sheet (ctype 0 empty, 1 text, 2 number, 3 date ...).
QJsonDocument ReadWithXlrd(const std::string& path);

// Writes a workbook with xlwt from a JSON description:
// {"path": p, "sheet": name, "rows": [[cell, ...], ...], "merge": [r1, r2, c1, c2],
//  "dates1904": true} with a cell null (none), {"s": text}, {"n": number} (with
// "format": a number format code), {"d": "yyyy-mm-dd"}, {"f": formula},
// {"b": ""} (a formatted blank), {"bool": true}, {"error": "#DIV/0!"} (or the
// error's code: 42 for #N/A, which xlwt misnames "#N/A!") or {"r": [[text,
// bold], ...]} (rich text: pieces of one text, the bold ones with formatting
// runs). A JSON array of such descriptions writes each of them, all in one
// run of the interpreter.
void WriteWithXlwt(const std::string& description);

#pragma once
// The print targets over Qt's print support: the system's printers and the
// PDF writer. PrintTarget.h offers them by name.
#include "reporting/PrintTarget.h"

std::vector<std::string> SystemPrinterNames();
// Empty when the system has no default printer.
std::string DefaultSystemPrinterName();
// nullptr when no system printer has that name.
std::unique_ptr<PrintTarget> MakeSystemPrinterTarget(const std::string& name);
// A4 at 600 dots per inch, the whole sheet printable. Each print command asks
// for a name X and writes one file per job: X_001.pdf, X_002.pdf, ...
std::unique_ptr<PrintTarget> MakePdfTarget();
// The file of job n for the chosen name (a typed ".pdf" is not repeated).
std::string PdfJobFileName(const std::string& chosenName, int job);
